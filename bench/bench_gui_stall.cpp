// How long the main window's event loop can go unanswered while it works: while a send reaches
// 30 recipients of which 20 cannot be reached, and while 1,000 messages arrive in a burst.
// A 1 ms timer measures the gaps between its firings; the idle window is the baseline. Each gap is
// also measured in the GUI thread's own CPU time, which a busy machine's scheduler does not inflate.
// Loopback only: the window's copy is 127.0.60.2, its peers 127.0.60.3-12, the unreachable
// recipients 127.0.61.x (nothing listens there, so every connect is refused).
#include "gui/main_window.h"
#include "gui/widgets.h"
#include "messaging/ip_name_book.h"
#include "net/messenger.h"
#include "platform/dialogs.h"
#include "program_state.h"
#include "settings/language_table.h"
#include "text/cp949.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTimer>
#include <arpa/inet.h>
#include <cstdio>
#include <ctime>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// The main window's controls are its own; the bench finds them by name as the window tests do.
template <class T> T* control(QObject* window, const char* name) {
    T* found = window->findChild<T*>(QString::fromLatin1(name));
    if (!found)
        qFatal("no control %s", name);
    return found;
}

// Wall-clock gaps include time the scheduler gave to other processes; the thread's own CPU time
// within the longest gap tells how much of it the window spent working.
double thread_cpu_ns() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e9 + double(ts.tv_nsec);
}

class StallMeter {
public:
    StallMeter() {
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            const double cpu = thread_cpu_ns();
            if (m_last >= 0) {
                if (now - m_last > m_max && m_events)
                    m_events_in_max = *m_events - m_last_events;
                m_max = std::max(m_max, now - m_last);
                m_max_cpu = std::max(m_max_cpu, cpu - m_last_cpu);
            }
            m_last = now;
            m_last_cpu = cpu;
            if (m_events)
                m_last_events = *m_events;
        });
    }
    // Counts what happened in the longest gap (arrivals, for example), read from `events`.
    void count(const int* events) { m_events = events; }
    void start() {
        m_max = 0;
        m_max_cpu = 0;
        m_events_in_max = 0;
        m_last = -1;
        m_clock.start();
        m_timer.start();
    }
    double stop_ms() {
        m_timer.stop();
        return double(m_max) / 1e6;
    }
    // The most CPU time the GUI thread spent between two turns of its loop, in the last run.
    double busy_ms() const { return m_max_cpu / 1e6; }
    int events_in_longest() const { return m_events_in_max; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = -1;
    qint64 m_max = 0;
    double m_last_cpu = 0;
    double m_max_cpu = 0;
    const int* m_events = nullptr;
    int m_last_events = 0;
    int m_events_in_max = 0;
};

void run_until(const std::function<bool()>& done, int timeout_ms) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < timeout_ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Plain blocking sockets on another thread stand for the peers of the burst.
void burst(int count, const QByteArray& text, const char* target) {
    for (int i = 0; i < count; ++i) {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        inet_pton(AF_INET, "127.0.60.20", &local.sin_addr);
        // The port is picked at connect, where the system may reuse one whose earlier connection
        // is in TIME_WAIT; picked at bind, runs in a row soon search thousands of ports.
        const int no_port = 1;
        ::setsockopt(fd, IPPROTO_IP, IP_BIND_ADDRESS_NO_PORT, &no_port, sizeof no_port);
        ::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(6713);
        inet_pton(AF_INET, target, &to.sin_addr);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0)
            (void)::write(fd, text.constData(), size_t(text.size()));
        ::close(fd);
    }
}

// One answer datagram from each of `count` users spread over 40 networks, 127.0.200-239.x.
void answer_from_networks(int count, const char* to_address) {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(6711);
    inet_pton(AF_INET, to_address, &to.sin_addr);
    for (int n = 0; n < count; ++n) {
        const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in from{};
        from.sin_family = AF_INET;
        const QByteArray address = "127.0." + QByteArray::number(200 + n / 254) + '.' + QByteArray::number(1 + n % 254);
        inet_pton(AF_INET, address.constData(), &from.sin_addr);
        ::bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from);
        const QByteArray identity = "Net" + QByteArray::number(n / 254) + ":User" + QByteArray::number(n);
        (void)::sendto(fd, identity.constData(), size_t(identity.size()), 0, reinterpret_cast<sockaddr*>(&to),
                       sizeof to);
        ::close(fd);
        // Answers come back while the sweep goes on, not all in one instant.
        if (n % 100 == 99)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// The processing routine alone, called directly `count` times: with a window drawing every arrival,
// and in a copy without one. Milliseconds per message.
double direct_arrivals_ms(cw::Messenger& m, int count, const QString& text) {
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < count; ++i)
        m.process_message(text, u"127.0.60.20"_s);
    QCoreApplication::processEvents();
    return double(t.nsecsElapsed()) / 1e6 / count;
}

// The same burst into a copy without a window: the baseline of the arrival path.
qint64 headless_burst_ms(int count, const QByteArray& text) {
    QTemporaryDir dir;
    cw::Messenger lone(dir.path());
    lone.set_bind_address(QHostAddress(u"127.0.60.30"_s));
    lone.set_own_identity(u"Bench:Lone"_s);
    if (!lone.start())
        return -1;
    int arrived = 0;
    QObject::connect(&lone, &cw::Messenger::message_arrived, [&] { ++arrived; });
    QElapsedTimer t;
    t.start();
    std::thread sender(burst, count, text, "127.0.60.30");
    run_until([&] { return arrived >= count; }, 120000);
    sender.join();
    return t.elapsed();
}

// A copy with a window finds 10,160 users on 40 networks: how long until the window lists them
// all, the longest stall meanwhile, and what a change of the group filter then costs.
void large_network(StallMeter& meter) {
    constexpr int kUsers = 10160;
    QTemporaryDir dir;
    cw::Messenger big(dir.path());
    big.set_bind_address(QHostAddress(u"127.0.62.2"_s));
    big.set_own_identity(u"Bench:Big"_s);
    QStringList networks;
    for (int i = 0; i < 40; ++i)
        networks << u"127.0.%1."_s.arg(200 + i);
    big.set_other_networks(networks);
    if (!big.start()) {
        std::fprintf(stderr, "cannot listen on 127.0.62.2\n");
        return;
    }
    cw::TForm1 form;
    form.data_dir = dir.path();
    form.set_identity(big.own_identity());
    form.attach_messenger(&big);
    form.show();
    // As after the first tick: the start-up progress bar is gone (its busy animation would be measured).
    control<QProgressBar>(&form, "ProgressBar1")->hide();
    run_until([] { return false; }, 200);

    meter.start();
    QElapsedTimer t;
    t.start();
    big.search_network();
    std::thread answers(answer_from_networks, kUsers, "127.0.62.2");
    run_until([&] { return control<QListWidget>(&form, "ListBox9")->count() >= kUsers + 1 && !big.searching(); },
              30000);
    const qint64 listed_ms = t.elapsed();
    const double stall = meter.stop_ms();
    const double busy = meter.busy_ms();
    answers.join();
    const int listed = control<QListWidget>(&form, "ListBox9")->count();

    t.restart();
    control<QComboBox>(&form, "ComboBox1")
        ->setCurrentIndex(control<QComboBox>(&form, "ComboBox1")->findText(u"Net7"_s));
    const double filter_ms = double(t.nsecsElapsed()) / 1e6;
    const int in_group = control<QListWidget>(&form, "ListBox9")->count();
    t.restart();
    control<QComboBox>(&form, "ComboBox1")->setCurrentIndex(control<QComboBox>(&form, "ComboBox1")->findText(u"ALL"_s));
    const double back_ms = double(t.nsecsElapsed()) / 1e6;
    std::printf("10,160 users         listed %d of %d in %lld ms, longest stall %.2f ms (on the CPU %.2f ms); group "
                "filter %.2f ms (%d users), back to ALL %.2f ms\n",
                listed, kUsers + 1, static_cast<long long>(listed_ms), stall, busy, filter_ms, in_group, back_ms);
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    cw::language().read_default_language();
    cw::Dialogs::set_unattended(true);

    QTemporaryDir dir;
    cw::Messenger me(dir.path());
    me.set_bind_address(QHostAddress(u"127.0.60.2"_s));
    me.set_own_identity(u"Bench:Me"_s);
    me.set_max_msg(30);
    QStringList book;
    for (int i = 0; i < 20; ++i)
        book << u"127.0.61.%1:ghost%1"_s.arg(i + 2);
    me.set_ip_names(cw::IpNameBook(book));
    if (!me.start()) {
        std::fprintf(stderr, "cannot listen on 127.0.60.2\n");
        return 1;
    }
    std::vector<std::unique_ptr<QTemporaryDir>> peer_dirs;
    std::vector<std::unique_ptr<cw::Messenger>> peers;
    for (int i = 0; i < 10; ++i) {
        peer_dirs.push_back(std::make_unique<QTemporaryDir>());
        auto p = std::make_unique<cw::Messenger>(peer_dirs.back()->path());
        p->set_bind_address(QHostAddress(u"127.0.60.%1"_s.arg(i + 3)));
        p->set_own_identity(u"Bench:Peer%1"_s.arg(i));
        p->start();
        peers.push_back(std::move(p));
    }

    cw::TForm1 form;
    form.data_dir = dir.path();
    form.set_identity(me.own_identity());
    form.attach_messenger(&me);
    form.show();
    // As after the first tick: the start-up progress bar is gone (its busy animation would be measured).
    control<QProgressBar>(&form, "ProgressBar1")->hide();

    StallMeter meter;
    meter.start();
    run_until([] { return false; }, 1000);
    const double idle = meter.stop_ms();
    const double idle_busy = meter.busy_ms();

    // Find the peers, then send to them and to 20 addresses nobody answers.
    bool searched = false;
    QObject::connect(&me, &cw::Messenger::search_finished, [&] { searched = true; });
    me.search_network();
    run_until([&] { return searched && me.directory().size() >= 11; }, 10000);
    for (int i = 0; i < 10; ++i)
        control<QListWidget>(&form, "ListBox2")->addItem(u"Bench:Peer%1"_s.arg(i));
    for (int i = 0; i < 20; ++i)
        control<QListWidget>(&form, "ListBox2")->addItem(u"@ghost%1"_s.arg(i + 2));
    control<cw::Memo>(&form, "Memo2")->setPlainText(u"Stall test message 지연 시험"_s);
    bool sent = false;
    QObject::connect(&me, &cw::Messenger::send_finished, [&] { sent = true; });
    QElapsedTimer send_time;
    send_time.start();
    meter.start();
    form.send_action();
    run_until([&] { return sent; }, 120000);
    const double send_stall = meter.stop_ms();
    const double send_busy = meter.busy_ms();
    const qint64 send_ms = send_time.elapsed();

    // 1,000 messages in a burst.
    const QByteArray text = cw::to_cp949(u"Bench:Peer\r\n(12/13(Sun)AM10:00\r\nReceived with:Bench:Me,\r\n"
                                         "---------------------------\r\nburst 한글\r\n"_s);
    const int before = int(me.store().List1().size());
    int arrived = 0;
    QObject::connect(&me, &cw::Messenger::message_arrived, [&] { ++arrived; });
    QElapsedTimer burst_time;
    burst_time.start();
    meter.count(&arrived);
    meter.start();
    std::thread sender(burst, 1000, text, "127.0.60.2");
    run_until([&] { return arrived >= 1000; }, 120000);
    const double burst_stall = meter.stop_ms();
    const double burst_busy = meter.busy_ms();
    const int burst_in_longest = meter.events_in_longest();
    meter.count(nullptr);
    const qint64 burst_ms = burst_time.elapsed();
    sender.join();

    const int burst_arrived = arrived;
    const int burst_list = int(me.store().List1().size());
    const qint64 headless_ms = headless_burst_ms(1000, text);
    const QString message = cw::from_cp949(text);
    const double window_direct = direct_arrivals_ms(me, 1000, message);
    QTemporaryDir lone_dir;
    cw::Messenger lone(lone_dir.path());
    lone.set_own_identity(u"Bench:Lone"_s);
    const double headless_direct = direct_arrivals_ms(lone, 1000, message);

    std::printf("idle window          longest stall %7.2f ms (on the CPU %.2f ms)\n", idle, idle_busy);
    std::printf("send to 30 (20 fail) longest stall %7.2f ms (on the CPU %.2f ms), send took %lld ms, result: %s\n",
                send_stall, send_busy, static_cast<long long>(send_ms), qPrintable(me.last_result_line().left(60)));
    std::printf(
        "1000-message burst   longest stall %7.2f ms (on the CPU %.2f ms, %d arrivals in it), %d arrived in %lld "
        "ms, list %d -> %d\n",
        burst_stall, burst_busy, burst_in_longest, burst_arrived, static_cast<long long>(burst_ms), before, burst_list);
    std::printf("burst over TCP        window %.3f ms/message, headless %.3f ms/message (same sender)\n",
                double(burst_ms) / 1000.0, double(headless_ms) / 1000.0);
    std::printf("arrival path         window %.3f ms/message, headless %.3f ms/message (processing called directly)\n",
                window_direct, headless_direct);
    large_network(meter);
    return 0;
}

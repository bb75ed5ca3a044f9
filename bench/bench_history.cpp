// Message history figures: building history.db from 100,000 logged messages, searches over
// them, opening the history window, and what indexing adds to the arrival path.
//   build/bench/bench_history [MESSAGES]       (QT_QPA_PLATFORM=offscreen for the window)
#include "app/tool_history.h"
#include "gui/history_window.h"
#include "history/history_indexer.h"
#include "history/history_store.h"
#include "messaging/daily_log.h"
#include "net/messenger.h"
#include "settings/language_table.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListView>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// Benchmarks message history end to end. It writes synthetic daily logs into a temporary folder,
// then times building the history store from them, the command-line search tool, counted and paged
// searches over a loaded text scan, and the history window's opening and searches. Last, it times
// the per-message cost of the arrival path with and without an indexer connected to the
// messenger's logged signal. One generator with a fixed seed drives all the text, so for a given
// message count every run writes the same logs. Each figure is printed to standard output, some
// beside the target they are judged against.
const QStringList kWords = {u"회의"_s,       u"자료"_s,         u"점심"_s,    u"보고서"_s, u"내일"_s,
                            u"확인"_s,       u"부탁드립니다"_s, u"meeting"_s, u"report"_s, u"lunch"_s,
                            u"tomorrow"_s,   u"please"_s,       u"check"_s,   u"서버"_s,   u"업데이트"_s,
                            u"감사합니다"_s, u"file"_s,         u"budget"_s,  u"일정"_s};
// Sender names for the generated logs; some have a part before a colon and some are bare, and the
// first is also the conversation opened in the window and one of the search filters below.
const QStringList kPeople = {u"영업:김철수"_s, u"영업:이영희"_s, u"개발:박민수"_s, u"Lee"_s,
                             u"Park"_s,        u"총무:최지우"_s, u"개발:정우성"_s, u"Kim"_s};

// Shared state of the generator: every call to next_random advances it, so the order of calls
// decides every generated word, name and timestamp.
quint32 g_seed = 12345;
// A linear congruential step; the shift drops the low 8 bits, which repeat with short periods in a
// generator of this kind.
quint32 next_random() {
    g_seed = g_seed * 1103515245u + 12345u;
    return g_seed >> 8;
}

// A vocabulary of made-up Korean and English words; the named words above are each in about one
// message of twenty, the made-up ones far rarer, as in real conversation.
QStringList vocabulary() {
    // 24 Korean syllables and 12 two-letter Latin pieces; words built from them match short
    // searches such as the worst cases in main.
    static const QStringList syllables = {u"가"_s, u"나"_s, u"다"_s, u"라"_s, u"마"_s, u"바"_s, u"사"_s, u"아"_s,
                                          u"자"_s, u"차"_s, u"카"_s, u"타"_s, u"파"_s, u"하"_s, u"고"_s, u"노"_s,
                                          u"도"_s, u"로"_s, u"모"_s, u"보"_s, u"소"_s, u"오"_s, u"조"_s, u"호"_s};
    static const QStringList letters = {u"ka"_s, u"mo"_s, u"ri"_s, u"te"_s, u"su"_s, u"ne"_s,
                                        u"lo"_s, u"pi"_s, u"da"_s, u"vo"_s, u"ze"_s, u"bu"_s};
    QStringList words;
    // 3,000 words alternate between the two alphabets: even indexes take syllables and odd ones
    // take letter pairs.
    for (int i = 0; i < 3000; ++i) {
        const QStringList& from = i % 2 ? letters : syllables;
        QString w;
        // Each word has 2 to 4 pieces: next_random() % 3 gives 0, 1 or 2, plus 2.
        const int n = 2 + int(next_random() % 3);
        for (int k = 0; k < n; ++k)
            w += from[next_random() % from.size()];
        words.append(w);
    }
    return words;
}

// Builds a sentence of 4 to 11 words (4 + 0..7) and ends it with a number. The first call builds
// the made-up vocabulary, which also consumes values from the shared generator.
QString sentence() {
    static const QStringList made_up = vocabulary();
    QStringList w;
    const int n = 4 + int(next_random() % 8);
    for (int i = 0; i < n; ++i)
        w.append(next_random() % 20 == 0 ? kWords[next_random() % kWords.size()]
                                         : made_up[next_random() % made_up.size()]);
    // The trailing number below 100,000 gives every sentence digits, so numeric searches such as
    // "42424" can match.
    w.append(QString::number(next_random() % 100000));
    return w.join(u' ');
}

// Every stamp has the same fixed month, day and weekday; only the time changes. The hour is minute
// / 60 taken modulo 24 and shown on a 12-hour clock. For example, minute 750 gives h = 12, which
// prints as PM 12:30, and minute 5 gives h = 0, which prints as AM 12:05.
QString stamp(int minute) {
    const int h = (minute / 60) % 24;
    return u"(%1/%2(Fri)%3%4:%5"_s.arg(3, 2, 10, QChar(u'0'))
        .arg(15, 2, 10, QChar(u'0'))
        .arg(h < 12 ? u"AM"_s : u"PM"_s)
        .arg(h % 12 == 0 ? 12 : h % 12, 2, 10, QChar(u'0'))
        .arg(minute % 60, 2, 10, QChar(u'0'));
}

// `messages` entries over days of 1,000, four in five received.
void write_logs(const QString& dir, int messages) {
    // All logs start from one fixed date and move forward one day per 1,000 messages.
    const QDate first(2023, 1, 1);
    // Example: 2,500 messages make three days of 1,000, 1,000 and 500 entries, and the inner index
    // i is also the minute passed to stamp.
    for (int done = 0, day = 0; done < messages; ++day) {
        QByteArray log;
        for (int i = 0; i < 1000 && done < messages; ++i, ++done) {
            const QString person = kPeople[next_random() % kPeople.size()];
            // Every body is two sentences joined by CRLF, so each entry spans more than one line.
            const QString body = sentence() + u"\r\n"_s + sentence();
            if (next_random() % 5 != 0) {
                // A received entry is built from separate header fields: the sender with a
                // loopback address, the stamp with its closing parenthesis, the recipient line and
                // the separator. A sent entry gets the same header laid out as one CRLF-joined
                // text, plus the recipient list.
                log += cw::received_log_entry({person + u"[127.0.0.9]"_s, stamp(i) + u')', u"Received with:Me,"_s,
                                               u"---------------------------"_s, body});
            } else {
                log += cw::sent_log_entry(u"Me\r\n"_s + stamp(i) + u"\r\nReceived with:"_s + person +
                                              u",\r\n---------------------------\r\n"_s + body,
                                          {person}, false);
            }
        }
        // Each day's entries are collected first and appended with one call.
        cw::append_log(dir, first.addDays(day), log);
    }
}

// Nanoseconds as fractional milliseconds, so short spans keep their decimals.
double ms(const QElapsedTimer& t) {
    return double(t.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    // Keeps a platform the caller already set and otherwise picks offscreen. This has to happen
    // before QApplication is constructed, because that is when Qt chooses the platform plugin.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    cw::language().read_default_language();
    // A non-numeric argument gives 0 from toInt, and then write_logs writes nothing.
    const int messages = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    QTextStream out(stdout);
    // The folder and every log in it are removed when main returns.
    QTemporaryDir dir;

    QElapsedTimer t;
    t.start();
    write_logs(dir.path(), messages);
    out << u"logs written: %1 messages in %2 ms\n"_s.arg(messages).arg(ms(t), 0, 'f', 0);

    {
        t.restart();
        // Building the store is timed from its construction, so opening it counts as well as sync.
        // The block destroys the store before the tool below opens the same folder.
        cw::HistoryStore store(dir.path());
        store.open();
        // sync returns the number of entries it added, which is printed as the build count.
        const int added = store.sync();
        out << u"index build: %1 entries in %2 ms (target < 10000), full text: %3\n"_s.arg(added)
                   .arg(ms(t), 0, 'f', 0)
                   .arg(store.full_text() ? u"yes"_s : u"no"_s);
    }
    {
        // The command-line tool: open (with the file's check), catch up, search, print.
        for (const QString& piece : {u"회의"_s, u"보고서"_s}) {
            QString printed, errors;
            // The tool writes into strings rather than the console, so printing adds nothing to
            // its time; only its exit code is reported.
            QTextStream tool_out(&printed), tool_err(&errors);
            t.restart();
            const int code = cw::run_history_tool({u"history"_s, u"--search"_s, piece, u"--limit"_s, u"20"_s}, tool_out,
                                                  tool_err, dir.path());
            out << u"history tool --search %1 --limit 20: %2 ms (exit %3)\n"_s.arg(piece)
                       .arg(ms(t), 0, 'f', 0)
                       .arg(code);
        }
    }
    {
        cw::HistoryStore store(dir.path());
        store.open();
        t.restart();
        // Loading the scan is timed on its own, and the scan is then handed to the store with
        // adopt_scan before the searches run.
        std::shared_ptr<cw::TextScan> scan = store.load_scan();
        out << u"copy of the text for short pieces: %1 entries in %2 ms, %3 MB\n"_s.arg(scan->size())
                   .arg(ms(t), 0, 'f', 0)
                   .arg(scan->bytes() / 1e6, 0, 'f', 1);
        store.adopt_scan(std::move(scan));
        // Each query gives a with filter, a search text and an empty third field. Together they
        // cover common words, a number, a word the generator never produces, a name with text, and
        // a name alone.
        const QList<cw::HistoryQuery> queries = {
            {{}, u"보고서"_s, {}},
            {{}, u"budget"_s, {}},
            {{}, u"42424"_s, {}},
            {{}, u"회의"_s, {}},
            {u"Lee"_s, u"점심"_s, {}},
            {{}, u"zebra"_s, {}},
            {u"영업:김철수"_s, {}, {}},
            // Worst cases: a piece in a large share of all messages.
            {{}, u"가나"_s, {}},
            {{}, u"ka"_s, {}},
        };
        for (const cw::HistoryQuery& q : queries) {
            // What the window does for a search: the count, then the last page.
            QList<double> runs;
            int n = 0;
            // Five runs per query; after sorting, runs[2] is the median.
            for (int i = 0; i < 5; ++i) {
                t.restart();
                n = store.count(q);
                // Fetches the last page of at most 256 rows. With n = 1,000 the offset is 744;
                // with n = 100 it is 0.
                store.find(q, std::max(0, n - 256), 256);
                runs.append(ms(t));
            }
            std::sort(runs.begin(), runs.end());
            out << u"search with=\"%1\" text=\"%2\": %3 matches, median %4 ms (target < 50)\n"_s.arg(q.with, q.search)
                       .arg(n)
                       .arg(runs[2], 0, 'f', 1);
        }
    }
    {
        t.restart();
        // The opening is timed from construction through show and one pass of the event loop.
        cw::HistoryWindow window(dir.path());
        window.show();
        QApplication::processEvents();
        out << u"history window open (all %1 entries, newest on show): %2 ms (target < 200)\n"_s
                   .arg(window.MessageList->model()->rowCount())
                   .arg(ms(t), 0, 'f', 1);
        t.restart();
        // Waits in steps of at most 5 ms until the window reports its short-search copy ready,
        // giving up after 30 s.
        while (!window.short_search_ready() && t.elapsed() < 30000)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        out << u"copy of the text for short pieces ready %1 ms after the opening (read off the GUI thread)\n"_s.arg(
            ms(t), 0, 'f', 0);
        t.restart();
        window.show_conversation(kPeople[0]);
        QApplication::processEvents();
        out << u"conversation open: %1 ms\n"_s.arg(ms(t), 0, 'f', 1);
        t.restart();
        window.search(u"회의"_s);
        QApplication::processEvents();
        out << u"window search (2 syllables): %1 ms\n"_s.arg(ms(t), 0, 'f', 1);
    }
    {
        // The arrival path: the processing routine, without and with the index following the log.
        const int n = 2000;
        // The arrival text uses the same header layout as the logs. Its two sentences continue the
        // shared generator, so both rounds process the same text.
        const QString text = u"영업:김철수\r\n(03/15(Fri)PM02:31\r\nReceived with:Me,\r\n"
                             "---------------------------\r\n"_s +
                             sentence() + u"\r\n"_s + sentence();
        double plain = 0, indexed = 0;
        // Round 0 runs the messenger alone; round 1 first connects an indexer on the same folder
        // to its logged signal.
        for (int round = 0; round < 2; ++round) {
            // Each round gets a fresh folder, so the indexed round does not start from the plain
            // round's log.
            QTemporaryDir arrivals;
            cw::Messenger m(arrivals.path());
            m.set_max_msg(30);
            std::unique_ptr<cw::HistoryIndexer> index;
            if (round == 1) {
                index = std::make_unique<cw::HistoryIndexer>(arrivals.path());
                QObject::connect(&m, &cw::Messenger::logged, index.get(), &cw::HistoryIndexer::logged);
            }
            t.restart();
            for (int i = 0; i < n; ++i) {
                m.process_message(text, u"127.0.0.9"_s);
                m.mark_all_read();
            }
            (round == 0 ? plain : indexed) = ms(t) / n;
            // Events posted during the loop are handled after the timing has stopped, before the
            // messenger and indexer are destroyed.
            QApplication::processEvents();
        }
        out << u"arrival path: %1 ms per message plain, %2 ms with the index, overhead %3 ms (target < 1)\n"_s
                   .arg(plain, 0, 'f', 3)
                   .arg(indexed, 0, 'f', 3)
                   .arg(indexed - plain, 0, 'f', 3);
    }
    return 0;
}

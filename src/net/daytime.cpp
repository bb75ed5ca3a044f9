/*
 * Reads a Daytime answer and sets the clock from it. TimeSync runs one request at a time. It opens
 * a TCP socket, collects the answer bytes until the server closes or the timer runs out, parses
 * them as UTC and passes the time to the ClockSetter. finished reports the result once. m_busy
 * blocks overlapping requests and stops a second ending from emitting again.
 */
#include "net/daytime.h"

#include "clock.h"
#include "settings/language_table.h"
#include "settings/own_texts.h"
#include "settings/tool_texts.h"
#include "text/timestamp.h"

#include <QTimeZone>
#include <cerrno>
#include <cstring>
#include <ctime>

using namespace Qt::StringLiterals;

namespace cw {

std::optional<QDateTime> parse_daytime_answer(const QString& answer) {
    // The answer is trimmed and split on single spaces. Field 1 is the date and field 2 the time.
    const QStringList fields = answer.trimmed().split(u' ');
    if (fields.size() < 3)
        return std::nullopt;
    // Putting "20" in front turns a two-digit year yy into 20yy. A longer year part makes date[0]
    // longer than 4 and is refused below.
    const QStringList date = (u"20"_s + fields[1]).split(u'-');
    const QStringList time = fields[2].split(u':');
    if (date.size() != 3 || time.size() != 3 || date[0].size() > 4)
        return std::nullopt;
    bool ok[6];
    const int y = date[0].toInt(&ok[0]), mo = date[1].toInt(&ok[1]), d = date[2].toInt(&ok[2]);
    const int h = time[0].toInt(&ok[3]), mi = time[1].toInt(&ok[4]), s = time[2].toInt(&ok[5]);
    // All six parts must convert. QDate and QTime then refuse values out of range, such as month
    // 13 or hour 24.
    for (bool b : ok)
        if (!b)
            return std::nullopt;
    const QDate qd(y, mo, d);
    const QTime qt(h, mi, s);
    if (!qd.isValid() || !qt.isValid())
        return std::nullopt;
    return QDateTime(qd, qt, QTimeZone::utc());
}

const std::array<TimeServer, 3>& time_servers() {
    static const std::array<TimeServer, 3> servers{{
        {"time.nist.gov", "time.nist.gov"},
        {"time-a-g.nist.gov", "129.6.15.28"},
        {"time-b-g.nist.gov", "129.6.15.29"},
    }};
    return servers;
}

QString sync_time_text(const QDateTime& local) {
    const QTime t = local.time();
    return local.date().toString(u"yyyy-MM-dd"_s) + u' ' + am_pm(t) + u' ' + hour12(t) + t.toString(u":mm:ss"_s);
}

TimeSync::TimeSync(ClockSetter* setter, QObject* parent) : QObject(parent), m_setter(setter) {
    m_timer.setSingleShot(true);
    // One timer serves both phases. Once connected, any bytes received by the time it runs out are
    // taken as the whole answer.
    connect(&m_timer, &QTimer::timeout, this, [this] {
        if (m_socket && m_socket->state() == QAbstractSocket::ConnectedState && !m_answer.isEmpty())
            answer_complete();
        else
            fail(L(ToolText::TimeNoAnswer));
    });
}

bool TimeSync::sync_entry(int index) {
    if (index < 0 || index >= int(time_servers().size()))
        return false;
    return sync(QString::fromLatin1(time_servers()[index].host));
}

bool TimeSync::sync(const QString& host, quint16 port) {
    if (m_busy)
        return false;
    m_busy = true;
    m_answer.clear();
    m_socket = new QTcpSocket(this);
    m_socket->setReadBufferSize(4097); // an answer longer than that is refused anyway
    // The connect timeout is replaced by the read timeout once the connection is up.
    connect(m_socket, &QTcpSocket::connected, this, [this] { m_timer.start(kDaytimeReadTimeoutMs); });
    connect(m_socket, &QTcpSocket::readyRead, this, [this] {
        m_answer.append(m_socket->readAll());
        if (m_answer.size() > 4096)
            fail(L(ToolText::TimeAnswerTooLong));
    });
    // The server closing the connection marks the end of the answer, as does RemoteHostClosedError
    // below.
    connect(m_socket, &QTcpSocket::disconnected, this, [this] { answer_complete(); });
    connect(m_socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError e) {
        if (e == QAbstractSocket::RemoteHostClosedError) {
            answer_complete();
            return;
        }
        const QString reason = m_socket->errorString();
        // An answer before sync() has returned would reach a caller that is not ready for it.
        if (m_connecting)
            QTimer::singleShot(0, this, [this, reason] { fail(reason); });
        else
            fail(reason);
    });
    m_timer.start(kDaytimeConnectTimeoutMs);
    // The flag is set only for the length of the call, so an error raised inside it is delayed by
    // the handler above.
    m_connecting = true;
    m_socket->connectToHost(host, port);
    m_connecting = false;
    return true;
}

void TimeSync::answer_complete() {
    if (!m_busy)
        return;
    // Bytes still buffered when the close arrives are read before parsing.
    m_answer.append(m_socket->readAll());
    const auto utc = parse_daytime_answer(QString::fromLatin1(m_answer));
    if (!utc) {
        fail(L(ToolText::TimeUnreadable));
        return;
    }
    QString error;
    if (!m_setter->set_utc(*utc, &error)) {
        // Telling the user it worked when the system refused would leave the clock wrong unnoticed.
        end(false, L(Text::TimeNotSet).arg(error));
        return;
    }
    end(true,
        L(Text::TimeSettingSuccess) + u"\r\r"_s + L(Text::ComputerTime) + u" : "_s + sync_time_text(Clock::current()));
}

void TimeSync::fail(const QString& reason) {
    end(false, L(Text::FailToConnectToInternet) + u" ("_s + reason + u')');
}

void TimeSync::end(bool ok, const QString& text) {
    // Whatever ends the request first wins, and later timeouts or socket signals find m_busy
    // false.
    if (!m_busy)
        return;
    m_busy = false;
    m_timer.stop();
    // Disconnecting first keeps abort()'s own signals from coming back here. The socket is deleted
    // later because this may be running inside one of its signals.
    m_socket->disconnect(this);
    m_socket->abort();
    m_socket->deleteLater();
    m_socket = nullptr;
    Q_EMIT finished(ok, text);
}

} // namespace cw

#pragma once

#include "messaging/later_queue.h"

#include <QObject>
#include <QSet>

class QTimer;

namespace cw {

class Messenger;
struct ParcelOutcome;

// Delivers the messages kept for absent recipients: the one in the data folder's later.json,
// oldest first, when a presence answer or announcement of the recipient arrives, and after a
// quiet hourly announcement to each one's last address. Each goes as a normal (quiet) send: its
// result is shown and logged; a message that reached its recipient leaves the list.
class LaterDelivery : public QObject {
    Q_OBJECT
public:
    LaterDelivery(Messenger& messenger, const QString& path, QObject* parent = nullptr);

    // Loads the list and starts delivering (a running copy; a tool's short-lived copy only adds).
    void start();
    bool started() const { return m_started; }
    // How often the absent recipients are asked again (an hour unless changed).
    void set_retry_ms(int ms);

    const LaterQueue& queue() const { return m_queue; }
    // Reads the list again from the file (for a copy that did not start delivering).
    bool reload(QString* error = nullptr) { return m_queue.load(error); }

    // Keeps text and files for each recipient. An empty answer when all are kept, else the reason
    // (the list is full or cannot be saved) for the user.
    QString add(const QStringList& recipients, const QString& text, const QStringList& attachments,
                bool allow_plain = false);
    // Sends this one at once, whether its recipient was seen or not. False when there is no such
    // message; a send under way makes it wait its turn.
    bool send_now(qint64 id);
    bool drop(qint64 id, QString* error = nullptr);

Q_SIGNALS:
    void changed();
    // One waiting message went out: reached or not, and the result line.
    void attempted(qint64 id, bool reached, const QString& result_line);

private:
    void seen(const QString& identity);
    void next();
    void done(const cw::ParcelOutcome& outcome);

    Messenger& m_messenger;
    LaterQueue m_queue;
    bool m_started = false;
    QSet<QString> m_due;      // recipients seen since their last attempt
    QSet<qint64> m_now;       // messages asked to go at once
    qint64 m_current = 0;     // the message under way
    QTimer* m_wait = nullptr; // while the messenger is busy with another send
    QTimer* m_retry = nullptr;
};

} // namespace cw

#pragma once

#include <QObject>
#include <QStringList>
#include <atomic>
#include <memory>

class QTemporaryDir;
class QTimer;

namespace cw {

class Messenger;
struct SendOutcome;

// What one run of messages did: the first carries the text, each further file goes in a message
// of its own.
struct ParcelOutcome {
    QStringList recipients;
    QString text;
    QStringList attachments; // as asked: files and folders
    bool allow_plain = false;
    bool quiet = false;
    QString result_line;        // the combined result, also shown in the result box
    QStringList reached_names;  // by the first message
    QStringList failed_names;   // recipients the first message did not reach
    QStringList reasons;        // refusals on the secure link's account
    QStringList plain_possible; // present, but refused in clear for a pinned key (offered apart)
    int parts = 0;              // messages planned
    int parts_sent = 0;         // messages that reached someone
    QString error;              // a folder that could not be packed, or empty
};

// Sends a text with any number of files and folders, as today's messages: the text with the first
// file, then "(n/N) name" with each further file, to the same recipients, in order, each message
// waiting for the previous one's file to arrive. A folder goes as one ZIP file packed beforehand
// (on a worker thread, into a private temporary folder of the data folder). The messenger is held
// (sending()) from the start to the end of the run. One run at a time.
class ParcelSender : public QObject {
    Q_OBJECT
public:
    explicit ParcelSender(Messenger& messenger, QObject* parent = nullptr);
    ~ParcelSender() override;

    // False, doing nothing, while a run or another send goes on, or while a file transfer runs and
    // files are given. quiet: not the compose box's send (see Messenger::send_message); every
    // message of the run is quiet then.
    bool send(const QStringList& recipients, const QString& text, const QStringList& attachments,
              bool allow_plain = false, bool quiet = false);
    bool running() const { return m_run != nullptr; }

    // The text of the n-th message (from 1) of total that carries the file name.
    static QString part_text(int n, int total, const QString& name);

Q_SIGNALS:
    void started(bool quiet);
    // A folder is being packed: bytes done of total.
    void packing(const QString& name, qint64 done, qint64 total);
    void finished(const cw::ParcelOutcome& outcome);

private:
    struct Run;
    void pack_next();
    void send_part();
    void part_sent(const cw::SendOutcome& outcome);
    void part_done();
    void finish();

    Messenger& m_messenger;
    std::unique_ptr<Run> m_run;
};

} // namespace cw

Q_DECLARE_METATYPE(cw::ParcelOutcome)

#include "net/parcel_sender.h"

#include "files/zip_folder.h"
#include "messaging/sending.h"
#include "net/messenger.h"
#include "settings/language_table.h"
#include "settings/own_texts.h"

#include <QDir>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QTemporaryDir>
#include <QTimer>
#include <QtConcurrent>

using namespace Qt::StringLiterals;

namespace cw {

namespace {

struct PackState {
    std::atomic<qint64> done{0};
    std::atomic<qint64> total{0};
    std::atomic<bool> stop{false};
};

} // namespace

struct ParcelSender::Run {
    ParcelOutcome outcome;
    QStringList files; // what goes on the wire, folders replaced by their ZIP files
    int packing = -1;  // index in files of the folder being packed
    std::unique_ptr<QTemporaryDir> scratch;
    std::shared_ptr<PackState> pack;
    QFutureWatcher<PackResult>* watcher = nullptr;
    QTimer* pack_tick = nullptr;
    int part = 0;              // index of the message under way
    bool waiting_file = false; // its file transfer runs
    QStringList lines;         // result line of each message sent
};

ParcelSender::ParcelSender(Messenger& messenger, QObject* parent) : QObject(parent), m_messenger(messenger) {
    qRegisterMetaType<cw::ParcelOutcome>();
    connect(&m_messenger, &Messenger::send_finished, this, &ParcelSender::part_sent);
    connect(&m_messenger, &Messenger::quiet_send_finished, this, &ParcelSender::part_sent);
    connect(&m_messenger, &Messenger::file_send_finished, this, [this] {
        if (m_run && m_run->waiting_file) {
            m_run->waiting_file = false;
            part_done();
        }
    });
}

ParcelSender::~ParcelSender() {
    if (m_run && m_run->watcher) {
        m_run->pack->stop = true;
        m_run->watcher->waitForFinished();
    }
}

QString ParcelSender::part_text(int n, int total, const QString& name) {
    return u"(%1/%2) %3"_s.arg(n).arg(total).arg(name);
}

bool ParcelSender::send(const QStringList& recipients, const QString& text, const QStringList& attachments,
                        bool allow_plain, bool quiet) {
    if (m_run || m_messenger.sending() || (!attachments.isEmpty() && m_messenger.file_transfer_running()))
        return false;
    m_run = std::make_unique<Run>();
    Run& run = *m_run;
    run.outcome.recipients = recipients;
    run.outcome.text = text;
    run.outcome.attachments = attachments;
    run.outcome.allow_plain = allow_plain;
    run.outcome.quiet = quiet;
    run.outcome.parts = std::max<int>(1, int(attachments.size()));
    run.files = attachments;
    m_messenger.hold_sending(true);
    Q_EMIT started(quiet);
    // Without folders the first message starts at once, as a single send does: the window locks
    // the compose box before anything else can happen.
    pack_next();
    return true;
}

// Folders are packed one after the other before the first message leaves, so a folder that cannot
// be packed stops the run before anything was sent.
void ParcelSender::pack_next() {
    Run& run = *m_run;
    for (++run.packing; run.packing < run.files.size(); ++run.packing)
        if (QFileInfo(run.files[run.packing]).isDir())
            break;
    if (run.packing >= run.files.size()) {
        send_part();
        return;
    }
    if (!run.scratch) {
        // In the data folder: the same disk as the download folder more often than /tmp, and
        // Messenger::remove_leftovers clears what a killed copy left.
        run.scratch = std::make_unique<QTemporaryDir>(QDir(m_messenger.data_dir()).filePath(u".cw-pack-XXXXXX"_s));
        if (!run.scratch->isValid()) {
            run.outcome.error = L(Text::PackFailed).arg(run.files[run.packing], run.scratch->errorString());
            // Not from within send(): its caller connects to finished once it returned.
            QTimer::singleShot(0, this, [this] { finish(); });
            return;
        }
    }
    const QString folder = QFileInfo(run.files[run.packing]).absoluteFilePath();
    const QString name = QFileInfo(folder).fileName() + u".zip"_s;
    const QString zip = run.scratch->filePath(name);
    run.pack = std::make_shared<PackState>();
    run.watcher = new QFutureWatcher<PackResult>(this);
    run.pack_tick = new QTimer(run.watcher);
    run.pack_tick->setInterval(200);
    connect(run.pack_tick, &QTimer::timeout, this, [this, name] {
        // Until the folder is listed there is no total, and 0 of 0 would read as done.
        const qint64 total = m_run->pack->total.load();
        if (total > 0)
            Q_EMIT packing(name, m_run->pack->done.load(), total);
    });
    connect(run.watcher, &QFutureWatcher<PackResult>::finished, this, [this, zip, name] {
        Run& r = *m_run;
        const PackResult result = r.watcher->result();
        r.watcher->deleteLater();
        r.watcher = nullptr;
        Q_EMIT packing(name, r.pack->done.load(), r.pack->total.load());
        if (!result.ok) {
            r.outcome.error = L(Text::PackFailed).arg(r.files[r.packing], result.error);
            finish();
            return;
        }
        r.files[r.packing] = zip;
        pack_next();
    });
    run.pack_tick->start();
    std::shared_ptr<PackState> state = run.pack;
    run.watcher->setFuture(QtConcurrent::run([folder, zip, state] {
        return pack_folder(folder, zip, [state](qint64 done, qint64 total) {
            state->done = done;
            state->total = total;
            return !state->stop.load();
        });
    }));
}

void ParcelSender::send_part() {
    Run& run = *m_run;
    const int n = run.part;
    const QString file = run.files.value(n);
    const QString text = n == 0 ? run.outcome.text : part_text(n + 1, run.outcome.parts, QFileInfo(file).fileName());
    // The first message is the compose box's own send; the ones after it leave the box alone.
    const bool quiet = run.outcome.quiet || n > 0;
    // The hold keeps other senders out; send_message itself looks only at a send under way.
    if (!m_messenger.send_message(run.outcome.recipients, text, file, run.outcome.allow_plain, quiet)) {
        run.outcome.error = L(Text::FileIsSending_0_76);
        finish();
    }
}

void ParcelSender::part_sent(const SendOutcome& outcome) {
    if (!m_run || m_run->waiting_file)
        return;
    Run& run = *m_run;
    if (run.part == 0) {
        run.outcome.reached_names = outcome.reached_names;
        run.outcome.failed_names = outcome.failed_names;
        run.outcome.plain_possible = outcome.plain_possible;
    }
    run.outcome.reasons += outcome.reasons;
    if (!outcome.reached_names.isEmpty())
        ++run.outcome.parts_sent;
    if (outcome.file_transfer) {
        run.waiting_file = true;
        return;
    }
    part_done();
}

void ParcelSender::part_done() {
    Run& run = *m_run;
    run.lines.append(m_messenger.result_text().section(u'\n', 0, 0));
    // A message that reached nobody: the ones after it would not either.
    if (++run.part < run.outcome.parts && run.outcome.parts_sent == run.part) {
        QTimer::singleShot(0, this, [this] { send_part(); });
        return;
    }
    finish();
}

void ParcelSender::finish() {
    std::unique_ptr<Run> run = std::move(m_run);
    ParcelOutcome o = run->outcome;
    const int parts = o.parts;
    if (o.recipients.isEmpty()) {
        // Nothing was sent: the messenger's own notice says why.
    } else if (!o.error.isEmpty()) {
        o.result_line = o.error;
        m_messenger.show_result(o.error);
    } else if (parts > 1) {
        bool same = true;
        for (const QString& l : run->lines)
            same = same && l == run->lines.first();
        QString line;
        if (same && run->lines.size() == parts) {
            line = L(Text::PartsCombined).arg(run->lines.first()).arg(parts);
        } else {
            QStringList each;
            for (int i = 0; i < run->lines.size(); ++i)
                each.append(u"(%1/%2) "_s.arg(i + 1).arg(parts) + run->lines[i]);
            line = each.join(u" | "_s);
            if (run->lines.size() < parts)
                line += u" | "_s + L(Text::PartsNotSent).arg(parts - run->lines.size());
        }
        o.result_line = line;
        m_messenger.show_result(line);
    } else {
        o.result_line = run->lines.value(0);
    }
    run.reset(); // the packed files go with their scratch folder
    m_messenger.hold_sending(false);
    Q_EMIT finished(o);
}

} // namespace cw

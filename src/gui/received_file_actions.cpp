/*
 * Three menu actions over whatever file the supplied function names at the moment: open it, open
 * its folder, or extract a ZIP beside it. update() decides which actions are enabled and runs
 * again each time a menu shows. extract() hands the archive to a worker thread and reports through
 * the extracted signal, which the constructor turns into a notice when its text is not empty.
 */
#include "gui/received_file_actions.h"

#include "files/zip_extract.h"
#include "platform/desktop.h"
#include "platform/dialogs.h"
#include "settings/language_table.h"
#include "settings/own_texts.h"

#include <QAction>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QMenu>
#include <QStorageInfo>
#include <QWidget>
#include <QtConcurrent>

using namespace Qt::StringLiterals;

namespace cw {

QString extract_report(const ExtractResult& r, const QString& folder) {
    switch (r.problem) {
    case ExtractResult::None: {
        QString text = L(Text::ExtractDone).arg(QDir(folder).filePath(r.placed)).arg(r.files);
        if (r.skipped > 0)
            text += u'\n' + L(Text::ExtractSkipped).arg(r.skipped);
        return text;
    }
    case ExtractResult::TooManyEntries:
        return L(Text::ExtractTooMany).arg(r.detail);
    case ExtractResult::TooLarge:
        // detail holds a byte count; shifting by 20 gives whole MiB, so 104857600 shows as 100.
        return L(Text::ExtractTooLarge).arg(r.detail.toLongLong() >> 20);
    case ExtractResult::CannotOpen:
    case ExtractResult::Damaged:
        return L(Text::ExtractDamaged).arg(r.detail);
    case ExtractResult::CannotWrite:
        return L(Text::CannotWrite).arg(r.detail);
    // A stopped extraction yields empty text, which the notice handler skips.
    case ExtractResult::Stopped:
        break;
    }
    return {};
}

ReceivedFileActions::ReceivedFileActions(QWidget* owner, std::function<QString()> file)
    : QObject(owner), m_owner(owner), m_file(std::move(file)) {
    m_open = new QAction(L(Text::OpenFile), this);
    m_open->setObjectName(u"OpenReceivedFile"_s);
    m_show = new QAction(L(Text::ShowInFolder), this);
    m_show->setObjectName(u"ShowReceivedFile"_s);
    m_extract = new QAction(L(Text::ExtractHere), this);
    m_extract->setObjectName(u"ExtractHere"_s);
    const auto failed = [this](const QString& notice) { Dialogs::inform(m_owner, notice); };
    // The path is read again at each trigger, since the window may show another file by then.
    connect(m_open, &QAction::triggered, this, [this, failed] {
        const QString f = m_file();
        if (QFileInfo(f).isFile())
            Desktop::open_path(f, this, failed);
        else
            failed(L(Text::CannotOpen).arg(f));
    });
    connect(m_show, &QAction::triggered, this, [this, failed] {
        const QString f = m_file();
        if (QFileInfo(f).isFile())
            Desktop::open_path(QFileInfo(f).absolutePath(), this, failed);
        else
            failed(L(Text::CannotOpen).arg(f));
    });
    connect(m_extract, &QAction::triggered, this, &ReceivedFileActions::extract);
    connect(this, &ReceivedFileActions::extracted, this, [this](const QString& text) {
        if (!text.isEmpty())
            Dialogs::inform(m_owner, text);
    });
    update();
}

void ReceivedFileActions::add_to(QMenu* menu) {
    menu->addSeparator();
    menu->addAction(m_open);
    menu->addAction(m_show);
    menu->addAction(m_extract);
    connect(menu, &QMenu::aboutToShow, this, &ReceivedFileActions::update);
    update();
}

void ReceivedFileActions::update() {
    // Always-on actions stay usable except while an extraction runs; the triggers and extract()
    // report when there is no file.
    if (m_stay_enabled) {
        for (QAction* a : {m_open, m_show, m_extract})
            a->setEnabled(!m_extracting);
        return;
    }
    const QFileInfo f(m_file());
    const bool there = !f.filePath().isEmpty() && f.isFile();
    m_open->setEnabled(there);
    m_show->setEnabled(there);
    // The suffix test ignores case, so report.ZIP qualifies too.
    m_extract->setEnabled(there && !m_extracting && f.suffix().compare(u"zip"_s, Qt::CaseInsensitive) == 0);
}

void ReceivedFileActions::extract() {
    const QFileInfo f(m_file());
    // A second request during an extraction is dropped silently; any other refusal says the file
    // is not a ZIP.
    if (m_extracting || !f.isFile() || f.suffix().compare(u"zip"_s, Qt::CaseInsensitive) != 0) {
        if (!m_extracting)
            Q_EMIT extracted(L(Text::ExtractNotZip), false);
        return;
    }
    m_extracting = true;
    update();
    const QString zip = f.absoluteFilePath();
    const QString folder = f.absolutePath();
    // The limits are fixed now, from the archive's size and the folder's free space, before the
    // work starts.
    const ExtractLimits limits = extract_limits(f.size(), QStorageInfo(folder).bytesAvailable());
    auto* watcher = new QFutureWatcher<ExtractResult>(this);
    // The watcher is a child of this object, so this slot runs on the GUI thread; the busy flag is
    // cleared before emitting, so a listener can start another extraction.
    connect(watcher, &QFutureWatcher<ExtractResult>::finished, this, [this, watcher, folder] {
        const ExtractResult r = watcher->result();
        watcher->deleteLater();
        m_extracting = false;
        update();
        Q_EMIT extracted(extract_report(r, folder), r.ok());
    });
    // The worker gets only copied strings and limits and touches no widget or member.
    watcher->setFuture(QtConcurrent::run([zip, folder, limits] { return extract_zip(zip, folder, limits); }));
}

} // namespace cw

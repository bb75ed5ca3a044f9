#include "gui/parcel_view.h"

#include "gui/later_window.h"
#include "gui/main_window.h"
#include "gui/received_file_actions.h"
#include "net/later_delivery.h"
#include "net/messenger.h"
#include "net/parcel_sender.h"
#include "platform/dialogs.h"
#include "settings/language_table.h"
#include "settings/own_texts.h"

#include <QAction>
#include <QMenu>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace cw {

ParcelView::ParcelView(TForm1* form, Messenger* messenger) : QObject(form), m_form(form), m_messenger(messenger) {
    connect(&messenger->parcels(), &ParcelSender::packing, this,
            [this](const QString& name, qint64 done, qint64 total) {
                const int percent = total > 0 ? int(done * 100 / total) : 100;
                m_form->show_activity(L(Text::Packing).arg(name).arg(percent));
            });
    connect(&messenger->parcels(), &ParcelSender::finished, this, &ParcelView::finished);

    m_viewer_files = new ReceivedFileActions(form, [this] { return m_form->viewer_attachment_path(); });
    m_viewer_files->stay_enabled();
    // The viewer's menu opens the attachment already.
    form->add_viewer_action(m_viewer_files->show_action());
    form->add_viewer_action(m_viewer_files->extract_action());

    auto* later = new QAction(L(Text::LaterMenu), this);
    later->setObjectName(u"LaterMessages"_s);
    form->add_viewer_action(later);
    connect(later, &QAction::triggered, this, [this] { open_later_window(); });
}

LaterWindow* ParcelView::open_later_window() {
    if (!m_later_window)
        m_later_window = new LaterWindow(m_messenger->later(), m_form);
    m_later_window->show();
    m_later_window->raise();
    return m_later_window;
}

// After the window drew the send's end: the folder that could not be packed, or the offer to
// wait for those who did not answer.
void ParcelView::finished(const ParcelOutcome& outcome) {
    if (outcome.quiet)
        return;
    if (!outcome.error.isEmpty() && outcome.reached_names.isEmpty() && outcome.failed_names.isEmpty()) {
        QTimer::singleShot(0, this, [this, error = outcome.error] { m_form->show_message(error); });
        return;
    }
    QStringList absent;
    // A pinned peer refused only for want of the secure link is there: the window asks about clear
    // for it instead, and waiting would never end.
    for (const QString& f : outcome.failed_names)
        if (!f.startsWith(u'@') && !f.isEmpty() && !outcome.plain_possible.contains(f))
            absent.append(f);
    if (absent.isEmpty())
        return;
    QTimer::singleShot(0, this, [this, outcome, absent] {
        if (!Dialogs::ask_yes_no(m_form, L(Text::LaterOffer).arg(absent.join(u", "_s))))
            return;
        const QString error = m_messenger->later().add(absent, outcome.text, outcome.attachments, outcome.allow_plain);
        if (!error.isEmpty())
            m_form->show_message(error);
        else
            m_form->show_activity(L(Text::LaterQueued).arg(absent.join(u", "_s)));
    });
}

} // namespace cw

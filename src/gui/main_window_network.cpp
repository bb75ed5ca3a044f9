// The main window and the running copy's messenger: what arrives is drawn, what the user sends is
// handed over, and the window is kept from changing what a running send or search relies on.

#include "gui/button_images.h"
#include "gui/main_window.h"

#include "gui/history_link.h"

#include "gui/lossy_text.h"
#include "gui/parcel_view.h"
#include "gui/status_panel.h"
#include "gui/user_panel.h"
#include "messaging/firewall_help.h"
#include "messaging/message_text.h"
#include "net/messenger.h"
#include "net/parcel_sender.h"
#include "platform/dialogs.h"
#include "platform/sound.h"
#include "settings/language_table.h"
#include "settings/own_texts.h"
#include "settings/paths.h"
#include "text/cp949.h"
#include "text/text_file.h"

#include <QAction>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QTextCursor>
#include <QTimer>
#include <QToolButton>

#include <utility>

using namespace Qt::StringLiterals;

namespace cw {

void TForm1::attach_messenger(Messenger* m) {
    m_messenger = m;
    set_state(&m->state());
    attach_store(&m->store());
    local_address = m->own_address();
    m_users->set_own(m_identity, local_address);
    connect(this, &TForm1::searchRequested, m, &Messenger::search_network);
    connect_messenger_views(m);
    connect_messenger_activity(m);
    connect_secure(m);
    connect(BitBtn8, &QToolButton::clicked, m, &Messenger::search_network);

    if (m_store && !m_store->List1().isEmpty())
        show_received(m_store->recv_index);
    state().sent_view_fresh = m_store && !m_store->List2().isEmpty();
    attach_compose(m);
    m_history_link = new HistoryLink(*this);
}

void TForm1::connect_messenger_views(Messenger* m) {
    connect(m, &Messenger::status_text, m_status, &StatusPanel::show_activity);
    connect(m, &Messenger::result_text_changed, m_status, &StatusPanel::show_result);
    connect(m, &Messenger::notice, this, [this](const QString& t) { show_message(t); });
    connect(m, &Messenger::popup_requested, this, [this] {
        if (m_arrival_pops_up)
            pop_up_quietly();
    });
    connect(m, &Messenger::foreground_requested, this, [this] {
        if (!m_arrival_pops_up)
            return;
        if (!Dialogs::dialog_open() && isVisible())
            raise();
    });
    connect(m, &Messenger::message_arrived, this, &TForm1::on_message_arrived);
    connect(m, &Messenger::sound_requested, this, &TForm1::play_arrival_sound);
    connect(m, &Messenger::counters_changed, this, &TForm1::refresh_counters);
    // Answers to a search arrive by the thousand; the lists are redrawn at most a few times a second.
    connect(m, &Messenger::directory_changed, this, [this] {
        m_directory_dirty = true;
        if (!m_view_refresh->isActive())
            m_view_refresh->start();
    });
    connect(m_view_refresh, &QTimer::timeout, this, &TForm1::refresh_views);
}

void TForm1::refresh_views() {
    if (m_directory_dirty && m_messenger) {
        m_directory_dirty = false;
        // The hidden mirror lists are filled only while the diagnostic view shows them.
        if (ListBox6->isVisible())
            set_directory(m_messenger->directory().identities(), m_messenger->directory().addresses());
        else
            run_group_filter();
        m_marks_dirty = true;
    }
    if (m_marks_dirty)
        refresh_marks();
}

void TForm1::connect_messenger_activity(Messenger* m) {
    connect(m, &Messenger::search_started, this, [this, m] {
        // The network swept is the one of this address: the user sees which it is.
        local_address = m->own_address();
        m_users->set_own(m_identity, local_address);
        m_status->show_activity(L(Text::OwnAddress).arg(local_address));
        m_status->show_activity_hint(L(Text::OwnAddressHint).arg(local_address));
        BitBtn8->setEnabled(false);
        Skin->MakeImageDouble(BitBtn8, u"img37"_s, 1);
        update_send_enabled();
    });
    connect(m, &Messenger::search_finished, this, [this] {
        BitBtn8->setEnabled(true);
        refresh_views();
        update_send_enabled();
    });
    connect(m, &Messenger::send_started, this, [this] {
        // A send the user agreed to repeat in clear takes only what it repeats from the box.
        m_sending_text = m_repeat_text ? *std::exchange(m_repeat_text, std::nullopt) : Memo2->toPlainText();
        set_compose_locked(true);
        update_send_enabled();
    });
    connect(m, &Messenger::send_finished, this, &TForm1::on_send_finished);
    // Several files or a folder: the send button waits for the last message of the run.
    connect(m, &Messenger::hold_released, this, &TForm1::update_send_enabled);
    connect(&m->parcels(), &ParcelSender::started, this, &TForm1::update_send_enabled);
    new ParcelView(this, m);
    connect(m, &Messenger::listen_failed, this, [this](int port, const QString& reason) {
        // Told once the window is up; the rest of the program works without that port.
        QTimer::singleShot(0, this, [this, port, reason] {
            Dialogs::inform(this, L(Text::CannotListen).arg(port).arg(reason) + u"\n\n"_s + firewall_help());
        });
    });
    connect(m, &Messenger::send_finished, this, [this](const SendOutcome& outcome) {
        if (outcome.file_transfer) {
            ListBox1->clear();
            ListBox1->addItems(outcome.reached_addresses);
        }
    });
    connect(m, &Messenger::file_send_started, this, [this](const QString& name, qint64 size) {
        UploadFile1->setEnabled(false);
        ListBox5->addItem(u"send %1 (%2 bytes)"_s.arg(name).arg(size));
    });
    connect(m, &Messenger::file_send_finished, this, [this](const QString& summary, const QStringList& failed) {
        UploadFile1->setEnabled(true);
        ListBox5->addItem(summary);
        ListBox8->clear();
        ListBox8->addItems(failed);
    });
}

// A send or a search in progress: the send button waits, since the directory a search empties and
// refills is where the send looks up its recipients.
void TForm1::update_send_enabled() {
    const bool busy = m_messenger && (m_messenger->sending() || m_messenger->searching());
    BitBtn1->setEnabled(!busy);
    Send1->setEnabled(!busy);
}

// While a send runs the recipients and the attachment stay as they were, since the end of the send
// clears them. Typing goes on: the messenger took the text at the start, and the end of the send
// takes out only that text.
void TForm1::set_compose_locked(bool locked) {
    for (QWidget* w : compose_lock_widgets())
        w->setEnabled(!locked);
    for (QAction* a : {Reply1, ReplyAll1, Forward1, New1, MyMsg1})
        a->setEnabled(!locked);
    if (!locked) {
        const bool transfer = m_messenger && m_messenger->file_transfer_running();
        BitBtn23->setEnabled(!transfer);
        UploadFile1->setEnabled(!transfer);
    } else {
        UploadFile1->setEnabled(false);
    }
}

QList<QWidget*> TForm1::compose_lock_widgets() const {
    return {ListBox2, Edit3,    BitBtn10, BitBtn15, BitBtn34, BitBtn32, BitBtn33, BitBtn11, BitBtn9,  BitBtn44,
            BitBtn20, BitBtn23, BitBtn46, BitBtn6,  BitBtn41, BitBtn16, BitBtn17, BitBtn42, BitBtn18, BitBtn19,
            BitBtn24, BitBtn25, BitBtn26, BitBtn27, BitBtn28, BitBtn29, BitBtn30, BitBtn35, BitBtn45};
}

void TForm1::on_message_arrived(const ArrivedMessage& message) {
    remember_mark(message);
    if (!message.pinned) {
        Set_Recv_Memo(message.lines);
        Label11->setText(QString::number(m_store ? m_store->recv_index + 1 : 0));
    }
    if (m_store)
        Label4->setText(QString::number(m_store->List1().size()));
    top_scroll_memo();
}

void TForm1::send_action() {
    if (!m_messenger || !BitBtn1->isEnabled())
        return;
    QStringList recipients;
    for (int i = 0; i < ListBox2->count(); ++i)
        recipients << ListBox2->item(i)->text();
    const QStringList attachments = attachment_paths();
    // Ctrl+S in an empty box is more often a slip than a message; a file alone needs no text.
    if (!recipients.isEmpty() && attachments.isEmpty() && Memo2->toPlainText().trimmed().isEmpty() &&
        !Dialogs::ask_yes_no(this, L(Text::SendEmpty)))
        return;
    const QString text = Memo2->toPlainText();
    if (!recipients.isEmpty() && !accept_lossy(this, text))
        return;
    // Offered again in clear if a pinned peer's secure link does not answer: one plain file only.
    m_sending_attachment = attachments.size() == 1 && QFileInfo(attachments[0]).isFile() ? attachments[0] : QString();
    if (!m_messenger->parcels().send(recipients, cp949_kept(text), attachments) && !attachments.isEmpty() &&
        m_messenger->file_transfer_running())
        show_message(L(Text::FileIsSending_0_76));
}

// Recipients whose pinned key kept a message from going out in clear: the user may send this one
// message unencrypted, once; nothing is sent in clear without that answer.
void TForm1::offer_plain_once(const SendOutcome& outcome, const QString& text, const QString& attachment) {
    if (!m_messenger || outcome.plain_possible.isEmpty())
        return;
    if (!Dialogs::ask_yes_no(this, L(Text::SecureOfferPlain).arg(outcome.plain_possible.join(u", "_s))))
        return;
    // Still in the box (nobody was reached): that text leaves it when this send succeeds.
    m_repeat_text = outcome.all_failed && Memo2->toPlainText() == text ? text : QString();
    if (!m_messenger->send_message(outcome.plain_possible, text, attachment, true)) {
        m_repeat_text.reset();
        show_message(L(m_messenger->file_transfer_running() ? Text::FileIsSending_0_76 : Text::SecureNotRepeated));
    }
}

void TForm1::on_send_finished(const SendOutcome& outcome) {
    const QString text = m_sending_text;
    const QString attachment = std::exchange(m_sending_attachment, {});
    if (!outcome.plain_possible.isEmpty())
        QTimer::singleShot(0, this, [this, outcome, text, attachment] { offer_plain_once(outcome, text, attachment); });
    set_compose_locked(false);
    // Wherever the mouse was when sending began, the send button shows its normal picture again.
    Skin->ChangeImage(BitBtn1, QEvent::Leave);
    update_send_enabled();
    if (outcome.recipients == 0) {
        refresh_counters();
        return;
    }
    m_viewer.send_finished(outcome.all_failed);
    refresh_counters();
    if (outcome.all_failed)
        return;
    take_sent_text();
    Memo2->setFocus();
    if (!state().no_clear_on)
        ListBox2->clear();
    refresh_recipient_count();
}

void TForm1::take_sent_text() {
    const QString sent = std::exchange(m_sending_text, {});
    const QString now = Memo2->toPlainText();
    if (now == sent) {
        Memo2->clear();
    } else if (now.startsWith(sent)) {
        // Typed on after the sent text: that rest is the next message.
        QTextCursor c(Memo2->document());
        c.setPosition(0);
        c.setPosition(int(sent.size()), QTextCursor::KeepAnchor);
        c.removeSelectedText();
    }
    // Otherwise the user rewrote the box while it went out: what they have now stays.
}

void TForm1::play_arrival_sound(bool beep, const QString& wav_file) {
    if (beep)
        Sound::beep();
    if (wav_file.isEmpty())
        return;
    QString path = wav_file;
    if (QFileInfo(path).isRelative()) {
        const QString shipped = shipped_file(path);
        if (!shipped.isEmpty())
            path = shipped;
    }
    Sound::play(path);
}

} // namespace cw

// The main window's message viewer: the received list above, the sent list in the compose box, the
// counters, the pin and the speaker. The rules live in ViewerModel; this file only shows them.

#include "gui/main_window.h"

#include "gui/status_panel.h"

#include "messaging/message_store.h"
#include "messaging/message_text.h"
#include "platform/dialogs.h"
#include "settings/language_table.h"
#include "settings/own_texts.h"

#include <QToolButton>

using namespace Qt::StringLiterals;

namespace cw {

// Every connection from the previous store to this form is dropped first, so a replaced store's
// unread_changed no longer refreshes these labels. The viewer is attached even when store is null,
// and refresh_counters then returns at once.
void TForm1::attach_store(MessageStore* store) {
    if (m_store)
        disconnect(m_store, nullptr, this, nullptr);
    m_store = store;
    m_viewer.attach(m_store, &state());
    if (m_store)
        connect(m_store, &MessageStore::unread_changed, this, &TForm1::refresh_counters);
    // One refresh right away, so the labels show the new store's counts without waiting for its
    // first signal.
    refresh_counters();
}

void TForm1::refresh_counters() {
    if (!m_store)
        return;
    Label4->setText(QString::number(m_viewer.received_count()));
    // While a message is pinned, the received-position label keeps the number it last showed.
    if (!state().msg_pinned)
        Label11->setText(QString::number(m_viewer.recv_position()));
    Label10->setText(QString::number(m_viewer.sent_count()));
    Label8->setText(QString::number(m_viewer.sent_position()));
    Label3->setText(QString::number(m_viewer.unread()));
    // Image7 and Image3 are switched in opposite directions, so exactly one of them is visible.
    Image7->setVisible(m_viewer.new_image());
    Image3->setVisible(!m_viewer.new_image());
    place_counts();
}

// viewer_text splits the decoded message into the recipient text for Memo4, which is scrolled back
// to its top, and the body lines for Memo1.
void TForm1::Set_Recv_Memo(const QStringList& mylist1) {
    const ViewerText text = viewer_text(mylist1);
    Memo4->setPlainText(text.to);
    Memo4->toTop();
    Memo1->setLines(text.lines);
    show_message_mark(mylist1);
}

void TForm1::top_scroll_memo() {
    Memo1->toTop();
}

void TForm1::show_received(int index) {
    // Without a store, or with an index outside List1, nothing is shown and both boxes keep their
    // previous content.
    if (!m_store || index < 0 || index >= m_store->List1().size())
        return;
    Set_Recv_Memo(decode_stored(m_store->List1()[index]));
}

void TForm1::show_sent(int index) {
    if (!m_store || index < 0 || index >= m_store->List2().size())
        return;
    const SentText text = sent_text(decode_stored(m_store->List2()[index]));
    // An empty string goes to the status panel when the message carries no reached text.
    m_status->show_reached(text.has_reached ? text.reached : QString());
    Memo2->setLines(text.lines);
}

// Shows what a viewer action changed.
void TForm1::apply_viewer_change(const ViewerChange& change) {
    switch (change.what) {
    case ViewerChange::What::nothing:
        break;
    case ViewerChange::What::show_received:
        show_received(change.index);
        break;
    case ViewerChange::What::clear_received:
        // Memo1 is cleared first, and then an empty list resets the recipient box and the message
        // mark through the same path a real message takes.
        Memo1->clear();
        Set_Recv_Memo({});
        break;
    case ViewerChange::What::show_sent:
        show_sent(change.index);
        break;
    case ViewerChange::What::clear_sent:
        Memo2->clear();
        m_status->clear_result();
        break;
    case ViewerChange::What::restore_draft:
        Memo2->setPlainText(change.draft);
        // The cursor is moved to the end so typing continues after the restored draft.
        Memo2->moveCursor(QTextCursor::End);
        m_status->clear_result();
        break;
    }
    // A failed save is reported after the display change of whichever kind, and the counters are
    // refreshed in every case.
    if (!change.saved_ok)
        show_message(L(Text::StoreNotWritten));
    refresh_counters();
}

void TForm1::received_action(const ViewerChange& change) {
    apply_viewer_change(change);
    // Set_Recv_Memo only scrolls the recipient box, so after each received-list action the body is
    // also brought back to its top.
    top_scroll_memo();
}

void TForm1::on_BitBtn38_clicked() {
    if (Dialogs::ask_yes_no(this, L(Text::DoYouReallyWantTo)))
        received_action(m_viewer.delete_all());
}

void TForm1::on_BitBtn19_clicked() {
    // The pending flag is cleared before the question, so it is cleared even when the answer is
    // no.
    state().new_msg_pending = false;
    if (Dialogs::ask_yes_no(this, L(Text::DoYouReallyWantTo) + u"  "_s))
        apply_viewer_change(m_viewer.sent_delete_all());
}

void TForm1::on_BitBtn6_clicked() {
    const ViewerChange change = m_viewer.new_message();
    // setPlainText resets the undo history, and the undoable clear that follows then makes Ctrl+Z
    // bring back this restored draft.
    if (change.what == ViewerChange::What::restore_draft)
        Memo2->setPlainText(change.draft);
    clear_compose_undoably();
    Memo2->setFocus();
    refresh_counters();
    m_status->clear_result();
    // The signal goes out last, once the compose box is empty, focused and the counters are
    // current.
    Q_EMIT newMessageRequested();
}

void TForm1::clear_compose_undoably() {
    // Through the cursor, so Ctrl+Z brings the text back; clear() would drop the undo history.
    QTextCursor c(Memo2->document());
    c.select(QTextCursor::Document);
    c.removeSelectedText();
}

void TForm1::mark_read() {
    m_viewer.viewer_key();
    refresh_counters();
}

void TForm1::clear_msg() {
    m_viewer.indicator_click();
    refresh_counters();
}

void TForm1::set_pinned(bool pinned) {
    BitBtn7->setChecked(pinned);
    // These are the received list's first, previous, next, last, delete and delete-all buttons, so
    // a pinned message cannot be moved away from or deleted.
    for (QToolButton* b : {BitBtn3, BitBtn4, BitBtn5, BitBtn38, BitBtn39, BitBtn40})
        b->setEnabled(!pinned);
    apply_viewer_change(m_viewer.set_pinned(pinned));
}

void TForm1::toggle_mute() {
    ProgramState& s = state();
    // Label1's visibility is the mute state itself. Muting saves WAV_FILE into pre_WAV_FILE before
    // replacing it with "0", and unmuting copies it back.
    if (Label1->isHidden()) {
        s.pre_WAV_FILE = s.WAV_FILE;
        s.WAV_FILE = u"0"_s;
        Label1->show();
        s.beep_disable = true;
    } else {
        s.WAV_FILE = s.pre_WAV_FILE;
        Label1->hide();
        s.beep_disable = false;
    }
}

void TForm1::connect_viewer() {
    // on ties a button's clicked signal to a handler that lives only as long as this form.
    const auto on = [this](QToolButton* b, auto handler) { connect(b, &QToolButton::clicked, this, handler); };
    on(BitBtn39, [this] { received_action(m_viewer.first()); });
    on(BitBtn3, [this] { received_action(m_viewer.previous()); });
    on(BitBtn4, [this] { received_action(m_viewer.next()); });
    on(BitBtn40, [this] { received_action(m_viewer.last()); });
    on(BitBtn5, [this] { received_action(m_viewer.delete_current()); });
    on(BitBtn38, [this] { on_BitBtn38_clicked(); });
    on(BitBtn7, [this] { set_pinned(!state().msg_pinned); });

    // Each sent-list move or deletion hands the viewer the current compose text along with the
    // request.
    on(BitBtn41, [this] { apply_viewer_change(m_viewer.sent_first(compose_text())); });
    on(BitBtn16, [this] { apply_viewer_change(m_viewer.sent_previous(compose_text())); });
    on(BitBtn17, [this] { apply_viewer_change(m_viewer.sent_next(compose_text())); });
    on(BitBtn42, [this] { apply_viewer_change(m_viewer.sent_last(compose_text())); });
    on(BitBtn18, [this] { apply_viewer_change(m_viewer.sent_delete(compose_text())); });
    on(BitBtn19, [this] { on_BitBtn19_clicked(); });
    on(BitBtn6, [this] { on_BitBtn6_clicked(); });

    // Clicking the unread count or either of the two images runs clear_msg.
    for (ClickLabel* l : {Label3, Image7, Image6})
        connect(l, &ClickLabel::clicked, this, &TForm1::clear_msg);
    connect(Image4, &ClickLabel::clicked, this, &TForm1::toggle_mute);
    // Label1 is the mark that muting shows, so clicking it unmutes.
    connect(Label1, &ClickLabel::clicked, this, &TForm1::toggle_mute);
}

QString TForm1::compose_text() const {
    return Memo2->toPlainText();
}

} // namespace cw

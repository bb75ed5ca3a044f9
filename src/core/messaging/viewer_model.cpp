/*
 * Applies the message viewer's rules between the widgets, the MessageStore and ProgramState. Each
 * action clears the new-message flag or marks messages read as needed and moves the store's
 * recv_index or sent_index. It returns a ViewerChange that tells the widgets what to show and
 * whether the file rewrite worked. attach must come first: without a store, counts are 0, and the
 * methods that dereference the store do so only after a count above zero. While sent messages are
 * browsed, the compose text is kept here as a draft and given back as restore_draft.
 */
#include "messaging/viewer_model.h"

#include "messaging/message_store.h"
#include "program_state.h"

#include <utility>

using namespace Qt::StringLiterals;

namespace cw {

QString to_line(const QString& header_line) {
    const qsizetype colon = header_line.indexOf(u':');
    // Text after the first colon. No colon, or a colon at position 0, gives empty: "Received
    // with:a,b," gives "a,b,".
    return colon > 0 ? header_line.mid(colon + 1) : QString();
}

ViewerText viewer_text(const QStringList& message_lines) {
    ViewerText out;
    out.lines = message_lines;
    QStringList& copy = out.lines;
    if (copy.size() > 4) {
        for (const QString& word : {u"[첨부]"_s, u"[Attachment]"_s}) {
            const qsizetype at = copy[4].indexOf(word, 0, Qt::CaseInsensitive);
            if (at >= 0)
                copy[4].replace(at, word.size(), u"[FILE]"_s);
        }
    }
    if (copy.size() < 4 || !copy[3].startsWith(u"-----"))
        return out;
    out.to = to_line(copy.takeAt(2));
    return out;
}

SentText sent_text(const QStringList& stored_lines) {
    SentText out;
    out.lines = stored_lines;
    // A last line that starts with character 3 holds the names reached after that character. It is
    // removed from the lines for the compose box.
    if (!out.lines.isEmpty() && out.lines.last().startsWith(QChar(3))) {
        out.reached = out.lines.takeLast().mid(1);
        out.has_reached = true;
    }
    return out;
}

void ViewerModel::attach(MessageStore* store, ProgramState* state) {
    m_store = store;
    m_state = state;
}

int ViewerModel::received_count() const {
    return m_store ? int(m_store->List1().size()) : 0;
}

int ViewerModel::sent_count() const {
    return m_store ? int(m_store->List2().size()) : 0;
}

int ViewerModel::recv_position() const {
    // Positions are 1-based, so an index of -1 (empty list) shows as 0.
    return m_store ? m_store->recv_index + 1 : 0;
}

int ViewerModel::sent_position() const {
    return m_store ? m_store->sent_index + 1 : 0;
}

int ViewerModel::unread() const {
    return m_store ? m_store->unread_total() : 0;
}

bool ViewerModel::pinned() const {
    return m_state && m_state->msg_pinned;
}

void ViewerModel::clear_pending() {
    if (m_state)
        m_state->new_msg_pending = false;
}

void ViewerModel::mark_read() {
    if (!m_store)
        return;
    // The message on show is read; with one left and the viewer following arrivals, that one is
    // the message the user means.
    const bool one_left = unread() == 1;
    m_store->mark_read(m_store->recv_index);
    if (one_left && !pinned())
        m_store->mark_all_read();
}

ViewerChange ViewerModel::browse_to(int index) {
    // What the user browses past and lands on has been on show: read.
    m_store->mark_read(m_store->recv_index);
    m_store->recv_index = index;
    m_store->mark_read(index);
    return show_received(index);
}

ViewerChange ViewerModel::show_received(int index) const {
    return {ViewerChange::What::show_received, index, {}, true};
}

ViewerChange ViewerModel::show_sent(int index) const {
    return {ViewerChange::What::show_sent, index, {}, true};
}

// ---------------------------------------------------------------- received side

ViewerChange ViewerModel::first() {
    clear_pending();
    // Marks every received message read, even when the index is already 0 and nothing else
    // changes.
    if (m_store)
        m_store->mark_all_read();
    if (received_count() > 0 && m_store->recv_index != 0)
        return browse_to(0);
    return {};
}

ViewerChange ViewerModel::previous() {
    clear_pending();
    if (received_count() > 0 && m_store->recv_index > 0)
        return browse_to(m_store->recv_index - 1);
    return {};
}

ViewerChange ViewerModel::next() {
    clear_pending();
    if (received_count() > 0 && m_store->recv_index < received_count() - 1)
        return browse_to(m_store->recv_index + 1);
    return {};
}

ViewerChange ViewerModel::last() {
    clear_pending();
    if (received_count() > 0 && m_store->recv_index < received_count() - 1)
        return browse_to(received_count() - 1);
    return {};
}

ViewerChange ViewerModel::delete_current() {
    clear_pending();
    if (!m_store)
        return {};
    ViewerChange change;
    if (received_count() > 0) {
        m_store->remove_received(m_store->recv_index);
        // Steps back one, but not below 0: deleting index 2 of 3 shows index 1, and deleting index
        // 0 of 3 shows the old second message at 0.
        m_store->recv_index = qMax(m_store->recv_index - 1, 0);
        if (received_count() > 0) {
            change = show_received(m_store->recv_index);
        } else {
            m_store->recv_index = -1;
            change.what = ViewerChange::What::clear_received;
        }
    }
    // The file is rewritten even when the list was already empty.
    change.saved_ok = m_store->save_recv_file();
    return change;
}

ViewerChange ViewerModel::delete_all() {
    clear_pending();
    // A clear is returned even without a store.
    ViewerChange change{ViewerChange::What::clear_received, -1, {}, true};
    if (m_store) {
        m_store->clear_received();
        m_store->recv_index = -1;
        change.saved_ok = m_store->save_recv_file();
    }
    return change;
}

ViewerChange ViewerModel::set_pinned(bool pinned) {
    if (m_state)
        m_state->msg_pinned = pinned;
    // Pinning only sets the flag. Unpinning jumps to the newest received message, index 4 of 5, or
    // -1 and a clear when there is none.
    if (pinned || !m_store)
        return {};
    m_store->recv_index = received_count() - 1;
    if (received_count() == 0)
        return {ViewerChange::What::clear_received, -1, {}, true};
    return show_received(m_store->recv_index);
}

void ViewerModel::indicator_click() {
    clear_pending();
    // A click also clears the pending flag; viewer_key only marks read.
    mark_read();
}

void ViewerModel::viewer_key() {
    mark_read();
}

// ---------------------------------------------------------------- sent side

void ViewerModel::keep_draft(const QString& compose) {
    // Only text the user typed is a draft; a stored message on show is not.
    if (m_state && m_state->sent_view_fresh && !compose.isEmpty()) {
        // Newer typed text replaces any draft kept before.
        m_draft = compose;
        m_has_draft = true;
    }
}

ViewerChange ViewerModel::sent_first(const QString& compose) {
    clear_pending();
    if (sent_count() == 0)
        return {};
    keep_draft(compose);
    m_store->sent_index = 0;
    return show_sent(0);
}

ViewerChange ViewerModel::sent_previous(const QString& compose) {
    clear_pending();
    if (sent_count() == 0)
        return {};
    keep_draft(compose);
    // At the newest position in the compose view, the first step back only leaves that view and
    // shows the newest stored message, without moving the index.
    if (sent_position() == sent_count() && m_state && m_state->sent_view_fresh)
        m_state->sent_view_fresh = false;
    else if (m_store->sent_index > 0)
        --m_store->sent_index;
    return show_sent(m_store->sent_index);
}

ViewerChange ViewerModel::sent_next(const QString& compose) {
    clear_pending();
    if (sent_count() > 0 && m_store->sent_index < sent_count() - 1) {
        ++m_store->sent_index;
        if (m_state)
            m_state->sent_view_fresh = false;
        return show_sent(m_store->sent_index);
    }
    // Past the newest stored message the user is back at the message being written.
    if (m_has_draft && m_state && (!m_state->sent_view_fresh || compose.isEmpty())) {
        m_state->sent_view_fresh = true;
        m_has_draft = false;
        return {ViewerChange::What::restore_draft, -1, std::exchange(m_draft, {}), true};
    }
    return {};
}

ViewerChange ViewerModel::sent_last(const QString& compose) {
    clear_pending();
    if (sent_count() == 0)
        return {};
    keep_draft(compose);
    m_store->sent_index = sent_count() - 1;
    if (m_state)
        m_state->sent_view_fresh = false;
    return show_sent(m_store->sent_index);
}

ViewerChange ViewerModel::sent_delete(const QString& compose) {
    clear_pending();
    if (!m_store)
        return {};
    keep_draft(compose);
    // A message is removed only while a stored one is on show; in the compose view nothing is
    // deleted, but the file is still rewritten.
    if (m_state && !m_state->sent_view_fresh && sent_count() > 0) {
        m_store->remove_sent(m_store->sent_index);
        m_store->sent_index = qMax(m_store->sent_index - 1, 0);
    }
    if (m_state)
        m_state->sent_view_fresh = false;
    ViewerChange change;
    if (sent_count() == 0) {
        m_store->sent_index = -1;
        change.what = ViewerChange::What::clear_sent;
    } else {
        change = show_sent(m_store->sent_index);
    }
    change.saved_ok = m_store->save_send_file();
    return change;
}

ViewerChange ViewerModel::sent_delete_all() {
    clear_pending();
    ViewerChange change{ViewerChange::What::clear_sent, -1, {}, true};
    if (m_store) {
        m_store->clear_sent();
        m_store->sent_index = -1;
        change.saved_ok = m_store->save_send_file();
    }
    return change;
}

ViewerChange ViewerModel::new_message() {
    clear_pending();
    if (m_store)
        m_store->sent_index = sent_count() - 1;
    if (m_state)
        m_state->sent_view_fresh = true;
    if (!m_has_draft)
        return {};
    m_has_draft = false;
    return {ViewerChange::What::restore_draft, -1, std::exchange(m_draft, {}), true};
}

void ViewerModel::send_finished(bool all_failed) {
    if (!m_state)
        return;
    // What was sent was the text being written (the draft or newer), unless a stored message was
    // on show and sent again.
    if (!all_failed && m_state->sent_view_fresh) {
        m_has_draft = false;
        m_draft.clear();
    }
    // When every recipient failed, the compose view is no longer fresh, so keep_draft will not
    // store what the box holds.
    m_state->sent_view_fresh = !all_failed;
}

} // namespace cw

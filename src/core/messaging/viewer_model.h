#pragma once

#include <QString>
#include <QStringList>

namespace cw {

class MessageStore;
struct ProgramState;

// The co-recipients of a received message's header line ("Received with:a,b," -> "a,b,").
QString to_line(const QString& header_line);

// What the viewer shows of one received message: its lines without the co-recipients line, and the
// "To :" field.
struct ViewerText {
    QStringList lines;
    QString to;
};
ViewerText viewer_text(const QStringList& message_lines);

// A stored sent message split for the compose box and the result box.
struct SentText {
    QStringList lines; // for the compose box
    QString reached;   // the names the message reached (empty: none stored)
    bool has_reached = false;
};
SentText sent_text(const QStringList& stored_lines);

// What the widgets must show after a viewer action.
struct ViewerChange {
    enum class What { nothing, show_received, clear_received, show_sent, clear_sent, restore_draft };
    What what = What::nothing;
    int index = -1;
    QString draft;        // restore_draft: the compose text to give back
    bool saved_ok = true; // false when recv.txt or send.txt could not be rewritten
};

// The rules of the message viewer: navigation through the received and sent lists, pinning, the
// unread counter with its new-message image, and the draft that browsing sent messages sets aside.
// It changes the store's indexes and the copy's state; the widgets only show the result.
class ViewerModel {
public:
    void attach(MessageStore* store, ProgramState* state);

    // ---- Received side ----
    ViewerChange first();
    ViewerChange previous();
    ViewerChange next();
    ViewerChange last();
    ViewerChange delete_current();
    ViewerChange delete_all(); // after the user confirmed
    ViewerChange set_pinned(bool pinned);
    // A click on the counter or the new-message images.
    void indicator_click();
    // A key in the viewer.
    void viewer_key();

    // ---- Sent side ----
    // compose: what the compose box holds now, kept as the draft when browsing starts from it.
    ViewerChange sent_first(const QString& compose);
    ViewerChange sent_previous(const QString& compose);
    // Past the newest stored message it gives the kept draft back.
    ViewerChange sent_next(const QString& compose);
    ViewerChange sent_last(const QString& compose);
    ViewerChange sent_delete(const QString& compose);
    ViewerChange sent_delete_all();
    // The new-message button: the compose box is emptied for a new message. A kept draft comes
    // back as restore_draft, so that emptying the box can be undone to it.
    ViewerChange new_message();
    // A send finished; all_failed keeps the compose box as it was.
    void send_finished(bool all_failed);

    // ---- What the widgets show ----
    int received_count() const;
    int sent_count() const;
    int recv_position() const;                      // Label11
    int sent_position() const;                      // Label8
    int unread() const;                             // Label3: unread received messages
    bool new_image() const { return unread() > 0; } // Image7 shown (Image3 otherwise)
    bool pinned() const;
    bool has_draft() const { return m_has_draft; }

private:
    void clear_pending();
    void mark_read();
    void keep_draft(const QString& compose);
    ViewerChange show_received(int index) const;
    ViewerChange browse_to(int index);
    ViewerChange show_sent(int index) const;

    MessageStore* m_store = nullptr;
    ProgramState* m_state = nullptr;
    bool m_has_draft = false;
    QString m_draft;
};

} // namespace cw

#pragma once

#include <QObject>
#include <QPointer>

class QAction;

namespace cw {

class TForm1;
class Messenger;
class HistoryIndexer;
class HistoryWindow;
class UnreadCounts;

// Ties the message history to the main window: counts unread messages per person as they arrive,
// shows the counts beside the names in the user list and in the tray's tooltip, clears a person's
// count when the user reads their messages in the viewer, and opens the history window (viewer
// menu, Ctrl+H).
class HistoryLink : public QObject {
    Q_OBJECT
public:
    HistoryLink(TForm1& form, Messenger* messenger);
    ~HistoryLink() override;

    // The index the window reads is kept current by this indexer (may be null).
    void set_indexer(HistoryIndexer* indexer);
    UnreadCounts& unread() { return *m_unread; }
    // Opens (or raises) the history window, showing the conversation with the sender of the
    // message in the viewer.
    HistoryWindow* open_window();
    HistoryWindow* window() const;
    QAction* action() const { return m_action; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The sender of the received message in the viewer, or empty.
    QString viewed_sender() const;
    void update_tray_tip();

    TForm1& m_form;
    UnreadCounts* m_unread;
    HistoryIndexer* m_indexer = nullptr;
    QPointer<HistoryWindow> m_window;
    QAction* m_action = nullptr;
};

} // namespace cw

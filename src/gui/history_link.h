#pragma once

#include <QObject>
#include <QPointer>

class QAction;

namespace cw {

class TForm1;
class HistoryIndexer;
class HistoryWindow;
class MessageStore;

// Ties the message history to the main window: shows the store's unread messages beside the names
// in the user list and in the tray's tooltip, marks the message in the viewer read when the user
// looks at it, and opens the history window (viewer menu, Ctrl+H).
class HistoryLink : public QObject {
    Q_OBJECT
public:
    explicit HistoryLink(TForm1& form);
    ~HistoryLink() override;

    // The index the window reads is kept current by this indexer (may be null).
    void set_indexer(HistoryIndexer* indexer);
    // Opens (or raises) the history window, showing the conversation with the sender of the
    // message in the viewer.
    HistoryWindow* open_window();
    HistoryWindow* window() const;
    QAction* action() const { return m_action; }

private:
    // The received message on show has been seen.
    void read_viewed();
    // The sender of the received message in the viewer, or empty.
    QString viewed_sender() const;
    void update_tray_tip();

    TForm1& m_form;
    MessageStore* m_unread;
    HistoryIndexer* m_indexer = nullptr;
    QPointer<HistoryWindow> m_window;
    QAction* m_action = nullptr;
};

} // namespace cw

/*
 * Connects the main window to the message history. On construction it hands the store's unread
 * counts to the user list and keeps the tray tooltip following unread changes. It also adds a
 * Ctrl+H action to the viewer and marks the viewed message read whenever the viewer is touched.
 * The history window is made on the first open_window and owned here, and follows an indexer given
 * either before or after that point.
 */
#include "gui/history_link.h"

#include "gui/history_window.h"
#include "gui/main_window.h"
#include "gui/user_panel.h"
#include "messaging/message_store.h"
#include "messaging/message_text.h"
#include "settings/language_table.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QSystemTrayIcon>

using namespace Qt::StringLiterals;

namespace cw {
namespace {

QString window_text() {
    return L(Text::HistoryTitle);
}

} // namespace

HistoryLink::HistoryLink(TForm1& form) : QObject(&form), m_form(form), m_unread(form.store()) {
    // The store may be null. Then there are no unread marks in the user list and update_tray_tip
    // is never connected, which matters because it dereferences m_unread.
    if (m_unread) {
        form.users()->show_unread(m_unread);
        connect(m_unread, &MessageStore::unread_changed, this, &HistoryLink::update_tray_tip);
    }

    m_action = new QAction(window_text() + u"..."_s, &form);
    m_action->setObjectName(u"History1"_s);
    m_action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
    m_action->setShortcutContext(Qt::WindowShortcut);
    form.add_viewer_action(m_action);
    connect(m_action, &QAction::triggered, this, [this] { open_window(); });

    // Reading takes the user: working in the viewer reads the message on show. The window coming
    // up or the viewer filling does not, as an arrival does both by itself.
    connect(&form, &TForm1::viewerTouched, this, &HistoryLink::read_viewed);
}

HistoryLink::~HistoryLink() {
    // The window has no parent, so it is deleted here unless it is already gone, in which case the
    // QPointer is null.
    delete m_window;
}

HistoryWindow* HistoryLink::window() const {
    return m_window;
}

void HistoryLink::set_indexer(HistoryIndexer* indexer) {
    m_indexer = indexer;
    if (m_window && indexer)
        m_window->follow(indexer);
}

void HistoryLink::read_viewed() {
    if (m_unread)
        m_unread->mark_read(m_unread->recv_index);
}

QString HistoryLink::viewed_sender() const {
    const MessageStore* store = m_form.store();
    // recv_index is checked against both -1 and the end of the list. The sender is the first field
    // of the decoded entry, or empty when there is none.
    if (!store || store->recv_index < 0 || store->recv_index >= store->List1().size())
        return {};
    return decode_stored(store->List1()[store->recv_index]).value(0);
}

void HistoryLink::update_tray_tip() {
    QString tip = u"Chimewick II"_s;
    // Example: 3 unread messages with the newest from sender S give "Chimewick II", a new line,
    // then "S (3)".
    if (m_unread->unread_total() > 0)
        tip += u"\n%1 (%2)"_s.arg(m_unread->newest_unread_sender()).arg(m_unread->unread_total());
    m_form.set_tray_tooltip(tip);
}

HistoryWindow* HistoryLink::open_window() {
    if (!m_window) {
        m_window = new HistoryWindow(m_form.data_dir, m_unread);
        // The folder is asked for each time a file is opened, so a changed download folder takes
        // effect without reopening the window.
        m_window->set_download_folder([this] { return m_form.state().down_dir; });
        if (m_indexer)
            m_window->follow(m_indexer);
    }
    const QString sender = viewed_sender();
    // Nothing is switched when the viewer holds no received message; the window keeps showing what
    // it showed before.
    if (!sender.isEmpty())
        m_window->show_conversation(sender);
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
    return m_window;
}

} // namespace cw

#include "gui/history_link.h"

#include "gui/history_window.h"
#include "gui/main_window.h"
#include "history/unread_counts.h"
#include "messaging/groups.h"
#include "messaging/message_store.h"
#include "messaging/message_text.h"
#include "net/messenger.h"
#include "settings/language_table.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QSystemTrayIcon>

using namespace Qt::StringLiterals;

namespace cw {
namespace {

// Draws the user list's items as before, with the number of unread messages on the right. The
// items' own texts stay as they are: other code and peers' tests look them up by text.
class UnreadDelegate : public QStyledItemDelegate {
public:
    UnreadDelegate(TForm1& form, UnreadCounts& unread, QObject* parent)
        : QStyledItemDelegate(parent), m_form(form), m_unread(unread) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const int n = count(index);
        if (n <= 0) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        const QString badge = u" %1 "_s.arg(n);
        QFont f = option.font;
        f.setBold(true);
        const QFontMetrics fm(f);
        QRect r = option.rect.adjusted(0, 1, -2, -1);
        r.setLeft(r.right() - fm.horizontalAdvance(badge));
        // The name ends (elided) before the badge instead of running under it.
        QStyleOptionViewItem named = option;
        named.rect.setRight(r.left() - 1);
        QStyledItemDelegate::paint(painter, named, index);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setBrush(QColor(210, 30, 30));
        painter->setPen(Qt::NoPen);
        painter->drawRoundedRect(r, 6, 6);
        painter->setPen(Qt::white);
        painter->setFont(f);
        painter->drawText(r, Qt::AlignCenter, badge);
        painter->restore();
    }

    int count(const QModelIndex& index) const {
        const QString entry = index.data(Qt::DisplayRole).toString();
        return m_unread.count(identity_of_entry(entry, m_form.chosen_group()));
    }

private:
    TForm1& m_form;
    UnreadCounts& m_unread;
};

QString window_text() {
    return L(Text::HistoryTitle);
}

} // namespace

HistoryLink::HistoryLink(TForm1& form, Messenger* messenger)
    : QObject(&form), m_form(form), m_unread(new UnreadCounts(this)) {
    if (messenger) {
        connect(messenger, &Messenger::message_arrived, this, [this](const ArrivedMessage& m) {
            m_unread->add(m.lines.value(0));
            // Arriving in front of the user, in the viewer of the active window: read.
            if (m_form.isActiveWindow() && !m.pinned && m_form.Memo1->hasFocus())
                m_unread->clear(m.lines.value(0));
        });
    }
    auto* delegate = new UnreadDelegate(form, *m_unread, form.ListBox9);
    form.ListBox9->setItemDelegate(delegate);
    connect(m_unread, &UnreadCounts::changed, this, [this] {
        m_form.ListBox9->viewport()->update();
        update_tray_tip();
    });

    m_action = new QAction(window_text() + u"..."_s, &form);
    m_action->setObjectName(u"History1"_s);
    m_action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
    m_action->setShortcutContext(Qt::WindowShortcut);
    form.ViewerMenu->addSeparator();
    form.ViewerMenu->addAction(m_action);
    form.addAction(m_action);
    connect(m_action, &QAction::triggered, this, [this] { open_window(); });

    // Reading in the viewer: the window comes to the front, or the user works in the viewer.
    form.installEventFilter(this);
    form.Memo1->installEventFilter(this);
    form.Memo1->viewport()->installEventFilter(this);
    connect(form.Memo1, &QPlainTextEdit::textChanged, this, [this] {
        if (m_form.isActiveWindow())
            m_unread->clear(viewed_sender());
    });
}

HistoryLink::~HistoryLink() {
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

bool HistoryLink::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::WindowActivate:
        if (watched == &m_form)
            m_unread->clear(viewed_sender());
        break;
    case QEvent::MouseButtonPress:
    case QEvent::KeyPress:
    case QEvent::Wheel:
        if (watched != &m_form)
            m_unread->clear(viewed_sender());
        break;
    default:
        break;
    }
    return false;
}

QString HistoryLink::viewed_sender() const {
    const MessageStore* store = m_form.store();
    if (!store || store->recv_index < 0 || store->recv_index >= store->List1().size())
        return {};
    return decode_stored(store->List1()[store->recv_index]).value(0);
}

void HistoryLink::update_tray_tip() {
    QString tip = u"Chimewick II"_s;
    if (m_unread->total() > 0)
        tip += u"\n%1 (%2)"_s.arg(m_unread->newest()).arg(m_unread->total());
    m_form.CoolTrayIcon1->setToolTip(tip);
}

HistoryWindow* HistoryLink::open_window() {
    if (!m_window) {
        m_window = new HistoryWindow(m_form.data_dir, m_unread);
        if (m_indexer)
            m_window->follow(m_indexer);
    }
    const QString sender = viewed_sender();
    if (!sender.isEmpty())
        m_window->show_conversation(sender);
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
    return m_window;
}

} // namespace cw

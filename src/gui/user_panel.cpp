/*
 * Builds the main window's user list: a group chooser, a count label and a multi-select list whose
 * rows a custom delegate draws with unread badges and link marks. show_users keeps identities and
 * addresses as parallel lists, and run_filter rebuilds both the chooser and the list from them for
 * the chosen group. Each row's text is turned back into an identity through identity_of, which
 * depends on the group chosen at that moment. Clicks, Enter and the context menu leave as signals
 * carrying identities. show_unread and show_marks only store their sources and repaint, and the
 * delegate reads them again on every paint.
 */
#include "gui/user_panel.h"

#include "gui/link_marks.h"
#include "gui/widgets.h"
#include "messaging/groups.h"
#include "messaging/message_store.h"
#include "settings/language_table.h"
#include "settings/own_texts.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace cw {
namespace {

// Draws the list's items as before, with the number of unread messages and the link's mark on the
// right. The items' own texts stay as they are: other code and tests look them up by text.
class UserDelegate : public QStyledItemDelegate {
public:
    // Both callbacks are asked once per row on every paint, so they should stay cheap.
    UserDelegate(std::function<int(const QModelIndex&)> count, std::function<LinkMark(const QModelIndex&)> mark,
                 QObject* parent)
        : QStyledItemDelegate(parent), m_count(std::move(count)), m_mark(std::move(mark)) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const int n = m_count(index);
        const LinkMark mark = m_mark(index);
        // A row with no unread messages and a plain mark is painted entirely by the default code.
        if (n <= 0 && mark == LinkMark::Plain) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        // The number is padded with a space on each side, so 3 becomes " 3 " and the rounded
        // rectangle leaves room around the digits.
        const QString badge = n > 0 ? u" %1 "_s.arg(n) : QString();
        QFont f = option.font;
        f.setBold(true);
        const QFontMetrics fm(f);
        // r becomes the badge: one pixel in at top and bottom, two at the right, then as wide as
        // the bold text. With no unread messages it is zero wide and only marks where the picture
        // ends.
        QRect r = option.rect.adjusted(0, 1, -2, -1);
        r.setLeft(r.right() - (n > 0 ? fm.horizontalAdvance(badge) : 0));
        // The mark's square is at most 12 pixels and two less than the row height, so a 10-pixel
        // row gets an 8-pixel mark.
        const int side = qMin(12, option.rect.height() - 2);
        // The picture sits two pixels left of the badge and is centred vertically. With a plain
        // mark it takes no width, and its left edge equals the badge's left edge.
        const QRect picture(r.left() - (mark == LinkMark::Plain ? 0 : side + 2),
                            option.rect.top() + (option.rect.height() - side) / 2, side, side);
        // The name ends (elided) before the mark and the badge instead of running under them.
        QStyleOptionViewItem named = option;
        // Example: a 200-pixel row whose badge is 20 wide and whose mark is 12 wide clips the name
        // at about 200-2-20-14-1, so it stops before both.
        named.rect.setRight(picture.left() - 1);
        QStyledItemDelegate::paint(painter, named, index);
        if (mark != LinkMark::Plain)
            painter->drawPixmap(picture, link_mark_picture(mark, side));
        if (n <= 0)
            return;
        // The painter is shared by all rows, so saving and restoring keeps this brush, pen, font
        // and antialiasing out of the next row.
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

private:
    std::function<int(const QModelIndex&)> m_count;
    std::function<LinkMark(const QModelIndex&)> m_mark;
};

// Menu items start without text, which dress() fills in from the language table. The object name
// lets other code find them by name.
QAction* menu_item(QMenu* m, const char* name) {
    QAction* a = m->addAction(QString());
    a->setObjectName(QString::fromLatin1(name));
    return a;
}

} // namespace

UserPanel::UserPanel(QWidget* parent) : QFrame(parent) {
    setObjectName(u"Panel2"_s);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(u"ComboBox1"_s);
    ComboBox1->addItem(L(Text::MainAllGroups));
    ComboBox1->setCurrentIndex(0);
    StaticText1 = new QLabel(this);
    StaticText1->setObjectName(u"StaticText1"_s);
    StaticText1->setText(u"0"_s);
    ListBox9 = new QListWidget(this);
    ListBox9->setObjectName(u"ListBox9"_s);
    ListBox9->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListBox9->setUniformItemSizes(true); // ten thousand users lay out without measuring each
    ListBox9->setContextMenuPolicy(Qt::CustomContextMenu);
    // Filtered so that Return and Enter in the list can be turned into usersChosen in eventFilter.
    ListBox9->installEventFilter(this);
    PopupMenu4 = new QMenu(this);
    PopupMenu4->setObjectName(u"PopupMenu4"_s);
    SelectAll3 = menu_item(PopupMenu4, "SelectAll3");
    N12 = menu_item(PopupMenu4, "N12");
    N13 = menu_item(PopupMenu4, "N13");
    ip1 = menu_item(PopupMenu4, "ip1");
    KeyCodes1 = menu_item(PopupMenu4, "KeyCodes1");
    ListBox9->setItemDelegate(new UserDelegate(
        [this](const QModelIndex& index) {
            // An item's displayed text is mapped to an identity under the current group. Before
            // show_unread is called, every count is 0.
            return m_unread ? m_unread->unread_of(identity_of(index.data(Qt::DisplayRole).toString())) : 0;
        },
        [this](const QModelIndex& index) {
            return m_marks.value(identity_of(index.data(Qt::DisplayRole).toString()), LinkMark::Plain);
        },
        ListBox9));

    // The top row is item 1 of this vertical layout, and add_top_buttons finds it by that
    // position.
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(1);
    v->addWidget(ComboBox1);
    auto* top = new QHBoxLayout;
    top->setSpacing(0);
    top->addWidget(StaticText1, 1);
    v->addLayout(top);
    v->addWidget(ListBox9, 1);

    // run_filter blocks the chooser's signals while it refills it, so this connection does not
    // fire again from inside run_filter.
    connect(ComboBox1, &QComboBox::currentTextChanged, this, [this] { run_filter(); });
    connect(ListBox9, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { Q_EMIT userChosen(identity_of(item->text())); });
    connect(ListBox9, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { Q_EMIT userPointed(identity_of(item->text())); });
    connect(ListBox9, &QWidget::customContextMenuRequested, this, &UserPanel::open_menu);
    // N12 and ip1 both send the selected users, the own identity included. SelectAll3 sends every
    // listed user except the own one.
    for (QAction* a : {N12, ip1})
        connect(a, &QAction::triggered, this, [this] { Q_EMIT usersChosen(selected_identities(false)); });
    connect(SelectAll3, &QAction::triggered, this, [this] { Q_EMIT usersChosen(all_identities(true)); });
    // This only acts when the menu was opened on a selected user (see open_menu).
    connect(KeyCodes1, &QAction::triggered, this, [this] {
        if (!m_pointed.isEmpty())
            Q_EMIT codesRequested(m_pointed);
    });
}

void UserPanel::add_top_buttons(QToolButton* left, QToolButton* right) {
    // This depends on the layout built in the constructor: item 1 is the horizontal row. The count
    // label there has stretch 1, so the buttons end up at the right.
    auto* top = qobject_cast<QHBoxLayout*>(static_cast<QVBoxLayout*>(layout())->itemAt(1)->layout());
    for (QToolButton* b : {left, right}) {
        b->setParent(this);
        top->addWidget(b);
    }
}

// Identities and addresses are matched by index. totalChanged reports every user found, not just
// those the chosen group shows.
void UserPanel::show_users(const QStringList& identities, const QStringList& addresses) {
    m_identities = identities;
    m_addresses = addresses;
    run_filter();
    Q_EMIT totalChanged(int(identities.size()));
}

void UserPanel::set_own(const QString& identity, const QString& address) {
    m_own = identity;
    m_own_address = address;
}

QString UserPanel::chosen_group() const {
    // Index 0, or -1 after the chooser is cleared, means every group. The constant is returned
    // rather than the translated text, so callers compare against one value in any language.
    return ComboBox1->currentIndex() <= 0 ? kAllGroups.toString() : ComboBox1->currentText();
}

QString UserPanel::identity_of(const QString& entry) const {
    // Because the mapping depends on the chosen group, the same text can give a different identity
    // after the chooser changes.
    return identity_of_entry(entry, chosen_group());
}

// The own identity need not be in the list, so its address comes from set_own. An unknown
// identity, or one with no matching address, gives an empty string.
QString UserPanel::address_of(const QString& identity) const {
    if (identity == m_own)
        return m_own_address;
    const qsizetype i = m_identities.indexOf(identity);
    return i >= 0 ? m_addresses.value(i) : QString();
}

void UserPanel::run_filter() {
    // The chosen group must be read before the chooser is cleared. group_filter returns the
    // choices, the index to select and the users to show.
    const GroupFilter f = group_filter(m_identities, chosen_group());
    const QSignalBlocker block(ComboBox1);
    ComboBox1->clear();
    ComboBox1->addItems(f.choices);
    // The first choice is every group: shown in the window's language, meant as kAllGroups.
    ComboBox1->setItemText(0, L(Text::MainAllGroups));
    ComboBox1->setCurrentIndex(f.selected);
    // Updates are off during clear and refill, so thousands of rows cause one repaint instead of
    // one per row.
    ListBox9->setUpdatesEnabled(false);
    ListBox9->clear();
    ListBox9->addItems(f.users);
    ListBox9->setUpdatesEnabled(true);
    StaticText1->setText(QString::number(ListBox9->count()));
}

// Rows are walked in list order, so identities come out in the order shown. Unselected rows are
// skipped.
QStringList UserPanel::selected_identities(bool skip_own) const {
    QStringList out;
    for (int i = 0; i < ListBox9->count(); ++i) {
        if (!ListBox9->item(i)->isSelected())
            continue;
        const QString id = identity_of(ListBox9->item(i)->text());
        if (!(skip_own && id == m_own))
            out << id;
    }
    return out;
}

QStringList UserPanel::all_identities(bool skip_own) const {
    QStringList out;
    for (int i = 0; i < ListBox9->count(); ++i) {
        const QString id = identity_of(ListBox9->item(i)->text());
        if (!(skip_own && id == m_own))
            out << id;
    }
    return out;
}

// The whole viewport is repainted now, and again each time the store reports a change, so the
// delegate asks for the counts once more.
void UserPanel::show_unread(const MessageStore* unread) {
    m_unread = unread;
    ListBox9->viewport()->update();
    connect(unread, &MessageStore::unread_changed, ListBox9->viewport(), qOverload<>(&QWidget::update));
}

void UserPanel::show_marks(const QHash<QString, LinkMark>& marks) {
    // An unchanged set of marks skips the repaint.
    if (marks == m_marks)
        return;
    m_marks = marks;
    ListBox9->viewport()->update();
}

// The menu acts on the current item only when it is also selected. Otherwise the ip1 item shows
// the plain label and m_pointed stays empty, which disables key codes.
void UserPanel::open_menu(const QPoint& pos) {
    ip1->setText(u"IP"_s);
    m_pointed.clear();
    QListWidgetItem* item = ListBox9->currentItem();
    if (ListBox9->count() > 0 && item && item->isSelected()) {
        const QString id = identity_of(item->text());
        const QString addr = address_of(id);
        Q_EMIT userPointed(id);
        // This shows the identity with its address in square brackets, or the identity alone when
        // no address is known.
        ip1->setText(addr.isEmpty() ? id : id + u'[' + addr + u']');
        m_pointed = id;
    }
    // Key codes cannot be compared with oneself.
    KeyCodes1->setEnabled(!m_pointed.isEmpty() && m_pointed != m_own);
    PopupMenu4->popup(ListBox9->mapToGlobal(pos));
}

bool UserPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ListBox9 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // The own identity is left out here. The key is consumed, so the list does not act on
            // it as well.
            Q_EMIT usersChosen(selected_identities(true));
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

void UserPanel::dress() {
    // Tool tips can be shown as rich text, so the translated texts are escaped.
    StaticText1->setToolTip(L(Text::MainUsersNumberOnThisGroup).toHtmlEscaped());
    ComboBox1->setToolTip(L(Text::MainMyGroupSelection).toHtmlEscaped());
    ListBox9->setToolTip(L(Text::MainYouCanAddSelectedUsers).toHtmlEscaped());
    // The first choice is translated again and still means every group (see chosen_group).
    if (ComboBox1->count() > 0)
        ComboBox1->setItemText(0, L(Text::MainAllGroups));
    SelectAll3->setText(L(Text::MainAllRecepients));
    N12->setText(L(Text::MainSelectedRecepients));
    N13->setText(L(Text::MainSaveListboxesMainWidth_1_67));
    ip1->setText(L(Text::MainIp));
    KeyCodes1->setText(L(Text::KeyCodesMenu));
}

void UserPanel::dress_colors(const std::optional<qint64>& background, const std::optional<qint64>& text) {
    // Only the list and the chooser take the settings' colours. The label and the top buttons keep
    // the theme.
    for (QWidget* w : std::initializer_list<QWidget*>{ListBox9, ComboBox1})
        set_colors(w, background, text);
}

} // namespace cw

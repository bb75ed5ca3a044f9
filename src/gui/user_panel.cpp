#include "gui/user_panel.h"

#include "gui/button_images.h"
#include "gui/widgets.h"
#include "messaging/groups.h"
#include "settings/language_table.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace cw {
namespace {

QToolButton* tool_button(const char* name, const char* icon, QStyle::StandardPixmap fallback, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoRaise(true);
    b->setFixedSize(21, 21);
    b->setIconSize(QSize(16, 16));
    b->setIcon(QIcon::fromTheme(QString::fromLatin1(icon), QApplication::style()->standardIcon(fallback)));
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

void paint(QWidget* w, QPalette::ColorRole a, QPalette::ColorRole b, QPalette::ColorRole c, const QColor& colour) {
    QPalette p = w->palette();
    for (const QPalette::ColorRole role : {a, b, c})
        p.setColor(role, colour);
    w->setPalette(p);
}

QColor from_tcolor(qint64 c) {
    // Platform colour numbers are 0x00BBGGRR; negative ones name system colours, which keep the design look.
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

} // namespace

UserPanel::UserPanel(QWidget* parent) : QFrame(parent) {
    setObjectName(u"Panel2"_s);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(u"ComboBox1"_s);
    ComboBox1->addItem(u"ALL"_s);
    StaticText1 = new QLabel(u"0"_s, this);
    StaticText1->setObjectName(u"StaticText1"_s);
    StaticText1->setTextFormat(Qt::PlainText);
    BitBtn8 = tool_button("BitBtn8", "view-refresh", QStyle::SP_BrowserReload, this);
    BitBtn31 = tool_button("BitBtn31", "preferences-system", QStyle::SP_FileDialogDetailedView, this);
    // The set-up window comes later; until then its button says so.
    BitBtn31->setEnabled(false);
    BitBtn31->setProperty("unbuilt", true);
    ListBox9 = new QListWidget(this);
    ListBox9->setObjectName(u"ListBox9"_s);
    ListBox9->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListBox9->setUniformItemSizes(true); // ten thousand users lay out without measuring each
    ListBox9->setContextMenuPolicy(Qt::CustomContextMenu);
    ListBox9->installEventFilter(this);
    auto* top = new QHBoxLayout;
    top->setSpacing(0);
    top->addWidget(StaticText1, 1);
    top->addWidget(BitBtn8);
    top->addWidget(BitBtn31);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(1);
    v->addWidget(ComboBox1);
    v->addLayout(top);
    v->addWidget(ListBox9, 1);
    setMinimumWidth(40);

    PopupMenu4 = new QMenu(this);
    PopupMenu4->setObjectName(u"PopupMenu4"_s);
    const auto item = [this](const char* name, const QString& text) {
        QAction* a = PopupMenu4->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    SelectAll3 = item("SelectAll3", u"모두->받는이목록"_s);
    N12 = item("N12", u"선택-> 받는이목록"_s);
    N13 = item("N13", u"목록창폭,전체크기 저장"_s);
    ip1 = item("ip1", u"IP"_s);

    connect(ComboBox1, &QComboBox::currentTextChanged, this, &UserPanel::groupChanged);
    connect(ListBox9, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* i) { Q_EMIT userClicked(identity_of(i->text())); });
    connect(ListBox9, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* i) { Q_EMIT userDoubleClicked(identity_of(i->text())); });
    connect(ListBox9, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        const QListWidgetItem* current = ListBox9->currentItem();
        const bool chosen = ListBox9->count() > 0 && current && current->isSelected();
        Q_EMIT menuRequested(chosen ? identity_of(current->text()) : QString(), ListBox9->mapToGlobal(pos));
    });
    for (QAction* a : {N12, ip1})
        connect(a, &QAction::triggered, this, [this] { Q_EMIT addSelectedRequested(false); });
    connect(SelectAll3, &QAction::triggered, this, &UserPanel::addAllRequested);
    connect(BitBtn8, &QToolButton::clicked, this, &UserPanel::searchClicked);
    connect(BitBtn31, &QToolButton::clicked, this, &UserPanel::setupClicked);
}

void UserPanel::dress() {
    const std::pair<QWidget*, int> hints[] = {{BitBtn31, 1}, {BitBtn8, 2}, {StaticText1, 3}, {ComboBox1, 4}, {ListBox9, 5}};
    for (const auto& [w, index] : hints)
        set_window_hint(w, L(1, index));
    const std::pair<QAction*, int> texts[] = {{SelectAll3, 65}, {N12, 66}, {N13, 67}, {ip1, 68}};
    for (const auto& [a, index] : texts)
        a->setText(L(1, index));
}

void UserPanel::skin_buttons() {
    if (m_skin && !BitBtn8->isEnabled())
        m_skin->MakeImageDouble(BitBtn8, u"img37"_s, 1);
}

QString UserPanel::identity_of(const QString& entry) const {
    return identity_of_entry(entry, ComboBox1->currentText());
}

void UserPanel::show_directory(const QStringList& identities) {
    const GroupFilter f = group_filter(identities, ComboBox1->currentText());
    {
        const QSignalBlocker block(ComboBox1);
        ComboBox1->clear();
        ComboBox1->addItems(f.choices);
        ComboBox1->setCurrentIndex(f.selected);
    }
    ListBox9->setUpdatesEnabled(false);
    ListBox9->clear();
    ListBox9->addItems(f.users);
    ListBox9->setUpdatesEnabled(true);
    StaticText1->setText(QString::number(ListBox9->count()));
}

QString UserPanel::group() const {
    return ComboBox1->currentText();
}

QStringList UserPanel::selected_identities() const {
    QStringList out;
    for (int i = 0; i < ListBox9->count(); ++i)
        if (ListBox9->item(i)->isSelected())
            out << identity_of(ListBox9->item(i)->text());
    return out;
}

QStringList UserPanel::shown_identities() const {
    QStringList out;
    out.reserve(ListBox9->count());
    for (int i = 0; i < ListBox9->count(); ++i)
        out << identity_of(ListBox9->item(i)->text());
    return out;
}

void UserPanel::clear_selection() {
    ListBox9->clearSelection();
}

void UserPanel::show_menu(const QString& identity, const QString& address, const QPoint& global) {
    if (identity.isEmpty())
        ip1->setText(u"IP"_s);
    else
        ip1->setText(address.isEmpty() ? identity : identity + u'[' + address + u']');
    PopupMenu4->popup(global);
}

void UserPanel::set_searching(bool on) {
    BitBtn8->setEnabled(!on);
    skin_buttons();
}

void UserPanel::offer_setup() {
    BitBtn31->setProperty("unbuilt", false);
    BitBtn31->setEnabled(true);
}

void UserPanel::set_item_delegate(QAbstractItemDelegate* delegate) {
    ListBox9->setItemDelegate(delegate);
}

void UserPanel::repaint_list() {
    ListBox9->viewport()->update();
}

QColor UserPanel::color(QPalette::ColorRole role) const {
    return ListBox9->palette().color(role);
}

void UserPanel::set_background(const QColor& c) {
    for (QWidget* w : std::initializer_list<QWidget*>{ListBox9, ComboBox1}) {
        paint(w, QPalette::Base, QPalette::Window, QPalette::Button, c);
        w->setAutoFillBackground(true);
    }
}

void UserPanel::set_text(const QColor& list, const QColor& group_chooser) {
    paint(ListBox9, QPalette::Text, QPalette::WindowText, QPalette::ButtonText, list);
    paint(ComboBox1, QPalette::Text, QPalette::WindowText, QPalette::ButtonText, group_chooser);
}

void UserPanel::apply_colors(const std::optional<qint64>& background, const std::optional<qint64>& text) {
    for (QWidget* w : std::initializer_list<QWidget*>{ListBox9, ComboBox1}) {
        if (background && *background >= 0)
            paint(w, QPalette::Base, QPalette::Window, QPalette::Button, from_tcolor(*background));
        if (text && *text >= 0)
            paint(w, QPalette::Text, QPalette::WindowText, QPalette::ButtonText, from_tcolor(*text));
        w->setAutoFillBackground(background.has_value());
    }
}

// Enter adds the chosen users, as the menu does, but never the own identity.
bool UserPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ListBox9 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Q_EMIT addSelectedRequested(true);
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

} // namespace cw

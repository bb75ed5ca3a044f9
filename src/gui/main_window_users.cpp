// The main window's left side: the user list with its group chooser, the recipients, the saved
// groups and the diagnostic view of the hidden lists.

#include "gui/main_window.h"

#include "gui/group_list_window.h"
#include "gui/status_panel.h"
#include "gui/user_panel.h"
#include "messaging/groups.h"
#include "net/messenger.h"
#include "platform/dialogs.h"
#include "settings/language_table.h"
#include "text/text_file.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace cw {
namespace {

QStringList items_of(const QListWidget* list) {
    QStringList out;
    out.reserve(list->count());
    for (int i = 0; i < list->count(); ++i)
        out.append(list->item(i)->text());
    return out;
}

// Repainting is held off while the list is emptied and refilled, so it redraws once.
void set_items(QListWidget* list, const QStringList& items) {
    list->setUpdatesEnabled(false);
    list->clear();
    list->addItems(items);
    list->setUpdatesEnabled(true);
}

} // namespace

// Row i of ListBox3 and row i of ListBox6 are one user's identity and address; the user panel is
// then redrawn.
void TForm1::set_directory(const QStringList& identities, const QStringList& addresses) {
    set_items(ListBox3, identities);
    set_items(ListBox6, addresses);
    run_group_filter();
}

// With a messenger the panel reads its directory; without one it reads the mirror lists, which are
// then its only source.
void TForm1::run_group_filter() {
    if (m_messenger)
        m_users->show_users(m_messenger->directory().identities(), m_messenger->directory().addresses());
    else
        m_users->show_users(items_of(ListBox3), items_of(ListBox6));
}

void TForm1::refresh_recipient_count() {
    StaticText2->setText(QString::number(ListBox2->count()));
    place_counts();
}

// The duplicate test comes first: an identity already listed shows a notice and leaves the count
// untouched. Empty text and a lone "@" are dropped silently, though the count is still refreshed.
void TForm1::check_item(const QString& text) {
    if (!ListBox2->findItems(text, Qt::MatchExactly | Qt::MatchCaseSensitive).isEmpty()) {
        Dialogs::inform(this, L(Text::SameNameIsAleadyIn));
        return;
    }
    if (!text.isEmpty() && text != u"@")
        ListBox2->addItem(text);
    refresh_recipient_count();
}

void TForm1::blank_result_first_line() {
    m_status->blank_report_first_line();
}

void TForm1::clear_send_result() {
    m_status->clear_report();
}

// Unlike check_item, duplicates are skipped without a notice, so adding the same selection twice
// changes nothing.
void TForm1::add_recipients(const QStringList& identities) {
    blank_result_first_line();
    for (const QString& id : identities)
        if (ListBox2->findItems(id, Qt::MatchExactly | Qt::MatchCaseSensitive).isEmpty())
            ListBox2->addItem(id);
    refresh_recipient_count();
}

void TForm1::add_typed_recipient() {
    check_item(Edit3->text());
    Edit3->clear();
}

// Empty text returns without clearing the box; a duplicate shows the notice and the box is still
// cleared.
void TForm1::on_Edit3_doubleClicked() {
    const QString text = Edit3->text();
    if (text.isEmpty())
        return;
    if (!ListBox2->findItems(text, Qt::MatchExactly | Qt::MatchCaseSensitive).isEmpty()) {
        Dialogs::inform(this, L(Text::SameNameIsAleadyIn));
    } else {
        // Unlike the other typed adds, "@" alone is taken too.
        ListBox2->addItem(text);
        refresh_recipient_count();
    }
    Edit3->clear();
}

void TForm1::remove_recipients(bool selected_only, bool clear_result_first) {
    if (clear_result_first)
        clear_send_result();
    if (!selected_only) {
        ListBox2->clear();
    } else {
        // Walking from the last row down keeps takeItem from shifting rows not yet visited; the
        // taken item is deleted since the list no longer owns it.
        for (int i = ListBox2->count() - 1; i >= 0; --i)
            if (ListBox2->item(i)->isSelected())
                delete ListBox2->takeItem(i);
    }
    refresh_recipient_count();
}

// Lookup order: names starting with "@" go to the messenger's ip_names, the own identity gives
// local_address, then the directory. Without a messenger the mirror lists are searched and the row
// is checked against ListBox6, which may be shorter than ListBox3.
QString TForm1::address_of(const QString& identity) const {
    if (identity.startsWith(u'@'))
        return m_messenger ? m_messenger->ip_names().address_of(identity) : QString();
    if (identity == m_identity)
        return local_address;
    if (m_messenger) {
        const UserDirectory& d = m_messenger->directory();
        const qsizetype i = d.identities().indexOf(identity);
        return i >= 0 ? d.addresses().value(i) : QString();
    }
    const qsizetype i = items_of(ListBox3).indexOf(identity);
    return i >= 0 && i < ListBox6->count() ? ListBox6->item(int(i))->text() : QString();
}

// The single-user choice and typed names warn on duplicates through check_item; every path that
// adds several users goes through add_recipients, which skips them silently.
void TForm1::connect_users() {
    connect(m_users, &UserPanel::userChosen, this, [this](const QString& identity) {
        check_item(identity);
        clear_send_result();
    });
    connect(m_users, &UserPanel::usersChosen, this, &TForm1::add_recipients);
    connect(m_users, &UserPanel::userPointed, m_status, &StatusPanel::show_activity);
    connect(m_users, &UserPanel::totalChanged, m_status, &StatusPanel::show_user_total);
    connect(ListBox2, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { m_status->show_activity(item->text()); });
    connect(BitBtn15, &QToolButton::clicked, this, [this] { add_recipients(m_users->selected_identities(false)); });
    connect(BitBtn34, &QToolButton::clicked, this, [this] { add_recipients(m_users->all_identities(true)); });
    connect(BitBtn10, &QToolButton::clicked, this, &TForm1::add_typed_recipient);
    connect(Edit3, &QLineEdit::returnPressed, this, &TForm1::add_typed_recipient);
    connect(BitBtn32, &QToolButton::clicked, this, [this] {
        blank_result_first_line();
        remove_recipients(true, false);
    });
    connect(ListBox2, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        delete ListBox2->takeItem(ListBox2->row(item));
        refresh_recipient_count();
        clear_send_result();
    });
    connect(BitBtn33, &QToolButton::clicked, this, [this] {
        remove_recipients(false, false);
        clear_send_result();
    });
    connect(BitBtn21, &QToolButton::clicked, this, &TForm1::save_my_group);
    connect(BitBtn11, &QToolButton::clicked, this, &TForm1::recall_my_group);
    connect_diagnostics();
}

// ---------------------------------------------------------------- saved groups

void TForm1::save_my_group() {
    // A cancelled prompt or a name normalise_name rejects ends here. A failed save only shows its
    // error; the filter and an existing group window are refreshed either way.
    GroupFiles files(data_dir + u"/group"_s);
    const auto typed =
        Dialogs::input(this, L(Text::InputGroupNameForThe_0_35), L(Text::GroupName) + u" :    "_s, QString());
    if (!typed)
        return;
    const auto name = GroupFiles::normalise_name(*typed);
    if (!name)
        return;
    QString error;
    if (!files.save(*name, items_of(ListBox2), &error))
        Dialogs::inform(this, error);
    run_group_filter();
    if (Form4)
        Form4->reload();
}

void TForm1::recall_my_group() {
    // The group window is made once and kept; a loaded group replaces the recipients outright
    // rather than adding to them.
    if (!Form4) {
        Form4 = new TForm4(GroupFiles(data_dir + u"/group"_s), this);
        connect(Form4, &TForm4::groupLoaded, this, [this](const QStringList& recipients) {
            ListBox2->clear();
            ListBox2->addItems(recipients);
            refresh_recipient_count();
        });
        connect(Form4, &TForm4::groupDeleted, this, &TForm1::run_group_filter);
    }
    {
        DialogScope scope;
        Form4->exec();
    }
    // After the modal run the group list is reloaded and the recipient count redrawn, whatever the
    // user did.
    Form4->reload();
    refresh_recipient_count();
}

// ---------------------------------------------------------------- diagnostic view

QList<QWidget*> TForm1::diagnostic_widgets() const {
    return {ListBox1, ListBox3, ListBox4, ListBox5, ListBox6, ListBox8, Button1, Button2};
}

void TForm1::toggle_diagnostics() {
    // The hidden state of ListBox6 picks the direction. Showing refills both mirrors from the
    // directory first, since refresh_views fills them only while they are visible.
    const bool show = ListBox6->isHidden();
    if (show && m_messenger) {
        set_items(ListBox3, m_messenger->directory().identities());
        set_items(ListBox6, m_messenger->directory().addresses());
    }
    // The six lists sit side by side, 88 pixels apart, flush with the right edge: at width 600 the
    // first starts at 600 - 528 = 72 and the last at 512; a window narrower than 528 starts them
    // at 0. The buttons go just below, at y 172.
    const int top = 20;
    const int w = 88;
    int x = qMax(width() - 6 * w, 0);
    for (QListWidget* l : {ListBox1, ListBox3, ListBox4, ListBox5, ListBox6, ListBox8}) {
        l->setGeometry(x, top, w - 2, 150);
        x += w;
    }
    Button1->setGeometry(qMax(width() - 2 * w - 40, 0), top + 152, w + 40, 22);
    Button2->setGeometry(qMax(width() - w, 0), top + 152, w, 22);
    for (QWidget* widget : diagnostic_widgets()) {
        widget->setVisible(show);
        widget->raise();
    }
}

void TForm1::connect_diagnostics() {
    connect(Label7, &ClickLabel::doubleClicked, this, &TForm1::toggle_diagnostics);
    // Clicking either list shows, as a tooltip, the item paired with the other list's entry in the
    // same row, or nothing after "=" when that row is missing.
    connect(ListBox3, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        const int row = ListBox3->row(item);
        const QString address = row < ListBox6->count() ? ListBox6->item(row)->text() : QString();
        ListBox3->setToolTip((item->text() + u'=' + address).toHtmlEscaped());
    });
    connect(ListBox6, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        const int row = ListBox6->row(item);
        const QString identity = row < ListBox3->count() ? ListBox3->item(row)->text() : QString();
        ListBox6->setToolTip((item->text() + u'=' + identity).toHtmlEscaped());
    });
    // Double-clicking the address list hands both mirror lists to write_lines, identities and
    // addresses to separate files.
    connect(ListBox6, &QListWidget::itemDoubleClicked, this, [this] {
        write_lines(u"listname.txt"_s, items_of(ListBox3));
        write_lines(u"listip.txt"_s, items_of(ListBox6));
    });
    connect(Button2, &QPushButton::clicked, this, [this] { Q_EMIT searchRequested(); });
}

} // namespace cw

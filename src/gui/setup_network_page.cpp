/*
 * Builds the network page and converts between its widgets and Settings: the name and group boxes,
 * six radio buttons for group letters A to F, the list of other network prefixes and the address
 * chooser. fill() loads everything from the settings and the identity in force, and take() writes
 * it back. Prefixes typed in the masked box enter the list only after network_entry_prefix accepts
 * them. Leaving either identity box asks the owner-supplied identity_taken callback whether
 * someone else already holds the combined identity.
 */
#include "gui/setup_network_page.h"

#include "gui/address_chooser.h"
#include "gui/lossy_text.h"
#include "gui/setup_controls.h"
#include "platform/dialogs.h"
#include "settings/language_table.h"
#include "text/cp949.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace cw {
namespace {

// An empty string returns false, so a group left entirely blank in the mask is rejected. Only
// ASCII 0 to 9 count as digits.
bool all_digits(const QString& s) {
    if (s.isEmpty())
        return false;
    for (const QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

} // namespace

// Trace: "192.168.  1.xxx" loses its blanks to become "192.168.1.xxx", chopping gives "192.168.1",
// the three groups pass, and the result is "192.168.1.". With a blank middle group, "192.   .
// 1.xxx" becomes "192..1", the empty group fails, and the result is nullopt.
std::optional<QString> network_entry_prefix(const QString& entry) {
    QString t = entry;
    t.remove(u' ');
    t.chop(4); // ".xxx", the host part the search fills in
    const QStringList groups = t.split(u'.');
    if (groups.size() != 3)
        return std::nullopt;
    for (const QString& g : groups)
        if (!all_digits(g))
            return std::nullopt;
    // Joining puts the dots back and adds a trailing one, so every stored prefix ends in ".".
    // Leading zeros are kept, so "010" stays "010".
    return groups.join(u'.') + u'.';
}

SetupNetworkPage::SetupNetworkPage(QWidget* parent) : QWidget(parent) {
    setObjectName(u"TabSheet1"_s);
    build();
    connect(BitBtn10, &QPushButton::clicked, this, &SetupNetworkPage::add_network);
    // Only a click that leaves the item selected copies its text; a click that deselects it in
    // extended mode does nothing.
    connect(ListBox1, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        if (item && item->isSelected())
            MaskEdit1->setText(item->text());
    });
    connect(SpeedButton5, &QToolButton::clicked, this, [this] {
        MaskEdit1->clear();
        MaskEdit1->setFocus();
    });
    connect(SpeedButton6, &QToolButton::clicked, this, [this] {
        // The loop runs backwards so that removing an item does not shift the indices still to be
        // visited. takeItem returns ownership, and delete frees the item.
        for (int i = ListBox1->count() - 1; i >= 0; --i)
            if (ListBox1->item(i)->isSelected())
                delete ListBox1->takeItem(i);
    });
    // Either box triggers a check of the combined identity; the box passed in is the one cleared
    // if the identity is already taken.
    connect(Edit22, &QLineEdit::editingFinished, this, [this] { check_identity(Edit22); });
    connect(Edit25, &QLineEdit::editingFinished, this, [this] { check_identity(Edit25); });
}

void SetupNetworkPage::build() {
    using setup::label;
    using setup::named;
    Label3 = label("Label3", this);
    Label14 = label("Label14", this);
    Label13 = label("Label13", this);
    Edit22 = named(new QLineEdit(this), "Edit22");
    Edit25 = named(new QLineEdit(this), "Edit25");
    auto* who = new QGridLayout;
    who->addWidget(Label3, 0, 0);
    who->addWidget(Edit22, 0, 1);
    who->addWidget(Label14, 1, 0);
    who->addWidget(Edit25, 1, 1);
    who->addWidget(Label13, 2, 1);

    GroupBox3 = named(new QGroupBox(this), "GroupBox3");
    m_groups = new QButtonGroup(this);
    auto* letters = new QHBoxLayout(GroupBox3);
    // Button ids 0 to 5 are the offsets from 'A' that take() turns back into a letter.
    for (int i = 0; i < 6; ++i) {
        R[i] = new QRadioButton(QString(QChar(u'A' + i)), GroupBox3);
        R[i]->setObjectName(u"R"_s + QString::number(i + 1));
        m_groups->addButton(R[i], i);
        letters->addWidget(R[i]);
    }
    // Checking A here means checkedId() has a button to report before fill() runs.
    R[0]->setChecked(true);

    Label5 = label("Label5", this);
    Label6 = label("Label6", this);
    Label7 = label("Label7", this);
    Label4 = label("Label4", this);
    ListBox1 = named(new QListWidget(this), "ListBox1");
    ListBox1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    MaskEdit1 = named(new QLineEdit(this), "MaskEdit1");
    // Three groups of up to three digits, blanks for the missing ones, and the host part the
    // search fills in.
    MaskEdit1->setInputMask(u"000.000.000.\\x\\x\\x; "_s);
    BitBtn10 = named(new QPushButton(u"+"_s, this), "BitBtn10");
    SpeedButton5 = setup::tool("SpeedButton5", u"CLR"_s, this);
    SpeedButton6 = setup::tool("SpeedButton6", u"X"_s, this);
    auto* own = new QHBoxLayout;
    own->addWidget(Label5);
    own->addWidget(Label6);
    own->addWidget(Label7, 1);
    auto* entry = new QHBoxLayout;
    entry->addWidget(MaskEdit1, 1);
    entry->addWidget(BitBtn10);
    entry->addWidget(SpeedButton5);
    entry->addWidget(SpeedButton6);
    auto* page = new QVBoxLayout(this);
    page->addLayout(who);
    page->addWidget(GroupBox3);
    page->addLayout(own);
    page->addWidget(AddressBox1 = new AddressChooser(this));
    page->addWidget(Label4);
    page->addWidget(ListBox1, 1);
    page->addLayout(entry);
}

void SetupNetworkPage::dress() {
    const struct {
        QLabel* l;
        Text text;
    } labels[] = {{Label4, Text::SetupDifferentNetworkFromMine},
                  {Label5, Text::SetupMyNetwork},
                  {Label14, Text::SetupGroupName},
                  {Label3, Text::SetupUserName},
                  {Label13, Text::SetupCaseSensitive}};
    for (const auto& x : labels)
        x.l->setText(L(x.text));
    GroupBox3->setTitle(L(Text::SetupCommunicationGroup));
}

void SetupNetworkPage::fill(const Settings& s, const QString& own_identity, const QString& own_address,
                            const QString& bound) {
    m_own_identity = own_identity;
    const QString prefix = own_address.left(own_address.lastIndexOf(u'.') + 1);
    Label6->setText(prefix + u"255"_s);
    Label7->setText(u"("_s + own_address + u")"_s);
    show_identity(own_identity);
    // The group comes from the port's offset above kBaseUdpPort. An offset outside 0 to 5 selects
    // A.
    const int group = s.udp_port() - kBaseUdpPort;
    R[group >= 0 && group < 6 ? group : 0]->setChecked(true);
    ListBox1->clear();
    ListBox1->addItems(s.networks.other_networks);
    MaskEdit1->clear();
    AddressBox1->load(s.bind_address, bound);
}

QString SetupNetworkPage::typed_identity() const {
    // The result is empty whenever the name box is empty, even if the group box has text.
    return Edit22->text().isEmpty() ? QString() : make_identity(Edit25->text(), Edit22->text());
}

QString SetupNetworkPage::identity_problem() const {
    return identity_parts_allowed(Edit25->text(), Edit22->text()) ? QString() : L(Text::NameRules).arg(kMaxNameChars);
}

bool SetupNetworkPage::accept_identity_text() {
    const QString typed = typed_identity();
    // An empty or unchanged identity needs no question, so nothing is asked and nothing is
    // rewritten.
    if (typed.isEmpty() || typed == m_own_identity)
        return true;
    if (!accept_lossy(this, typed))
        return false;
    // Only a box holding characters that CP949 cannot encode is rewritten; the other box keeps its
    // exact text.
    for (QLineEdit* box : {Edit25, Edit22})
        if (!cp949_unencodable(box->text()).isEmpty())
            box->setText(cp949_kept(box->text()));
    return true;
}

void SetupNetworkPage::focus_name() {
    Edit22->setFocus();
    Edit22->selectAll();
}

void SetupNetworkPage::take(Settings& s) const {
    // The list is replaced as a whole, in the order shown.
    s.networks.other_networks.clear();
    for (int i = 0; i < ListBox1->count(); ++i)
        s.networks.other_networks << ListBox1->item(i)->text();
    // With the name box empty the identity stays what it was: "Sales:" would name nobody.
    const QString typed = typed_identity();
    // A new typed identity wins. Otherwise the settings keep their own identity, and only an empty
    // one is filled with the identity in force.
    if (!typed.isEmpty() && typed != m_own_identity)
        s.networks.identity = typed;
    else if (s.networks.identity.isEmpty())
        s.networks.identity = m_own_identity;
    // qMax turns -1, which means no button is checked, into 'A'.
    s.networks.group_letter = QString(QChar(u'A' + qMax(0, m_groups->checkedId())));
    // The port is derived from the letter, which keeps fill()'s port-to-group mapping consistent
    // with what was saved.
    s.networks.udp_port = udp_port_for_letter(s.networks.group_letter);
    s.bind_address = AddressBox1->chosen();
}

void SetupNetworkPage::show_identity(const QString& identity) {
    QString group, name;
    split_identity(identity, &group, &name);
    Edit25->setText(group);
    Edit22->setText(name);
}

void SetupNetworkPage::add_network() {
    const auto prefix = network_entry_prefix(MaskEdit1->text());
    if (!prefix) {
        // This message is a fixed literal and does not come from the language table.
        Dialogs::inform(this, u"invalid IP"_s);
        return;
    }
    // Exact, case-sensitive matching means a prefix can appear in the list only once. After a
    // rejection or an addition, the entry box keeps its text.
    if (!ListBox1->findItems(*prefix, Qt::MatchExactly | Qt::MatchCaseSensitive).isEmpty()) {
        Dialogs::inform(this, L(Text::SameNetworkExist));
        return;
    }
    ListBox1->addItem(*prefix);
}

void SetupNetworkPage::check_identity(QLineEdit* left) {
    const QString identity = make_identity(Edit25->text(), Edit22->text());
    // An empty name, an unchanged identity or an unset callback ends the check without asking
    // anyone.
    if (Edit22->text().isEmpty() || identity == m_own_identity)
        return;
    if (!identity_taken || !identity_taken(identity))
        return;
    Dialogs::inform(this, L(Text::SameNameIsAleadyIn));
    // Only the box the user just left is cleared; the other keeps its text.
    left->clear();
}

} // namespace cw

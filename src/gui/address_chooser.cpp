/*
 * Offers the own address in a combo box. The automatic entry comes first, then each IPv4 address
 * of every interface that is up and not loopback, then the saved choice when it is not among them.
 * load fills the box and selects, chosen reads it back, and dress re-applies the language texts.
 */
#include "gui/address_chooser.h"

#include "net/local_address.h"
#include "settings/config_files.h"
#include "settings/text_names.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>

using namespace Qt::StringLiterals;

namespace cw {

AddressChooser::AddressChooser(QWidget* parent) : QWidget(parent), interfaces(machine_interfaces) {
    setObjectName(u"AddressChooser"_s);
    AddressLabel = new QLabel(this);
    AddressLabel->setObjectName(u"AddressLabel"_s);
    AddressBox = new QComboBox(this);
    AddressBox->setObjectName(u"AddressBox"_s);
    AddressLabel->setBuddy(AddressBox);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(AddressLabel);
    row->addWidget(AddressBox, 1);
    dress();
}

void AddressChooser::dress() {
    AddressLabel->setText(L(Text::SetupAddress));
    if (!m_bound.isEmpty())
        AddressBox->setToolTip(L(Text::SetupAddressBound).arg(m_bound));
}

void AddressChooser::load(const QString& saved, const QString& bound) {
    m_bound = bound;
    dress();
    m_saved = saved;
    const QList<NetInterface> list = interfaces ? interfaces() : QList<NetInterface>();
    AddressBox->clear();
    const QString automatic = choose_own_address(list);
    AddressBox->addItem(L(Text::SetupAddressAuto).arg(automatic.isEmpty() ? u"127.0.0.1"_s : automatic), QString());
    for (const NetInterface& i : list) {
        if (!i.up || i.loopback)
            continue;
        for (const QString& a : i.ipv4)
            AddressBox->addItem(u"%1 (%2)"_s.arg(a, i.name), a);
    }
    // A choice made on another network stays until the user makes another one.
    if (!m_saved.isEmpty() && AddressBox->findData(m_saved) < 0)
        AddressBox->addItem(m_saved, m_saved);
    // findData gives -1 when nothing matches; qMax turns that into the automatic entry at index 0.
    AddressBox->setCurrentIndex(qMax(0, AddressBox->findData(m_saved)));
    AddressBox->setEnabled(bound.isEmpty());
    AddressBox->setToolTip(bound.isEmpty() ? QString() : L(Text::SetupAddressBound).arg(bound));
}

QString AddressChooser::chosen() const {
    // While --bind holds, the box is disabled, so the saved choice comes back unchanged and the
    // forced address is never stored.
    return m_bound.isEmpty() ? AddressBox->currentData().toString() : m_saved;
}

} // namespace cw

#pragma once

#include "messaging/own_address.h"

#include <QWidget>
#include <functional>

class QComboBox;
class QLabel;

namespace cw {

// The set-up window's choice of the own address among the machine's IPv4 addresses (the settings'
// bind_address, kept in bind.txt, never in networks.txt, which the Windows copies read too).
class AddressChooser : public QWidget {
    Q_OBJECT
public:
    explicit AddressChooser(QWidget* parent = nullptr);

    // The machine's interfaces; tests put their own table here.
    std::function<QList<NetInterface>()> interfaces;

    // Fills the list and selects the saved choice. bound: the address --bind forces for this run
    // (the list is then shown but cannot be changed), or empty.
    void load(const QString& saved, const QString& bound);
    // The address chosen, empty for the automatic choice; the saved one while --bind holds.
    QString chosen() const;

    QLabel* AddressLabel;
    QComboBox* AddressBox; // item data: the address, empty for the automatic choice

private:
    void dress(); // on creation and at each load, which follows a change of language
    QString m_saved;
    QString m_bound;
};

} // namespace cw

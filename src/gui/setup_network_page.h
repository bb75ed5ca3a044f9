#pragma once

#include "settings/settings.h"

#include <QWidget>
#include <array>
#include <functional>
#include <optional>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace cw {

class AddressChooser;

// The other-network entry box's text ("192.168.  1.xxx", blanks where digits are missing) as the
// list keeps it ("192.168.1."); nullopt when one of the three groups is not a number.
std::optional<QString> network_entry_prefix(const QString& entry);

// The set-up window's network page: own name and group, the communication group, the own
// address and the other networks searched.
class SetupNetworkPage : public QWidget {
    Q_OBJECT

public:
    explicit SetupNetworkPage(QWidget* parent = nullptr);

    // Whether an identity is taken by someone in the user list (the name check on leaving a box).
    std::function<bool(const QString& identity)> identity_taken;

    void dress();
    // own_identity: the identity in force; own_address: the machine's address; bound: the address
    // --bind forces for this run, or empty.
    void fill(const Settings& settings, const QString& own_identity, const QString& own_address, const QString& bound);
    // The page's part of the settings: identity (kept when the name box is empty), group letter,
    // other networks and own address.
    void take(Settings& settings) const;
    // The identity the boxes make, empty while the name box is.
    QString typed_identity() const;
    // What is wrong with the name and group boxes, saying what they take; empty when nothing is.
    QString identity_problem() const;
    // A changed name or group the code page cannot hold all of: asks, and going on puts in the
    // boxes what will be kept ('?' for each such character). False when the user goes back.
    bool accept_identity_text();
    // Brings the name box forward for a correction.
    void focus_name();

    // The machine's interfaces for the address list; tests put their own table here.
    AddressChooser* address_chooser() const { return AddressBox1; }

private:
    void build();
    void add_network();
    void check_identity(QLineEdit* left);
    void show_identity(const QString& identity);

    QLineEdit *Edit22, *Edit25; // name, group
    QLabel *Label3, *Label14, *Label13, *Label4, *Label5, *Label6, *Label7;
    QGroupBox* GroupBox3;
    std::array<QRadioButton*, 6> R{}; // R1..R6, the groups "A".."F"
    QButtonGroup* m_groups;
    QListWidget* ListBox1;
    QLineEdit* MaskEdit1;
    QPushButton* BitBtn10;
    QToolButton *SpeedButton5, *SpeedButton6;
    AddressChooser* AddressBox1; // the own address (bind.txt)
    QString m_own_identity;
};

} // namespace cw

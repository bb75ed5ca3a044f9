#pragma once

#include "messaging/ip_name_book.h"

#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;

namespace cw {

// The address book of recipients outside the local network (ip_name.txt): each an address and a
// name, chosen into the recipients as "@" + name.
class TForm3 : public QDialog {
    Q_OBJECT

public:
    // path: ip_name.txt, loaded now when it exists.
    explicit TForm3(const QString& path, QWidget* owner = nullptr);
    void dress();

    // ListBox2 and ListBox3 as the book other parts resolve "@" recipients with.
    IpNameBook book() const;
    // A reply to a sender outside the network: that name moves to the end with this address
    // (in the hidden lists only, until the next showing reloads the file).
    void remember_sender(const QString& at_name, const QString& address);
    // Rebuilds ListBox2 and ListBox3 from ListBox1.
    void separate_ip_name();
    // The "+" button: add or replace the entry of the two fields.
    void add_entry();
    bool save() const;

    std::function<QString()> viewer_sender; // line 1 of the main window's viewer
    QString local_address;                  // shown on activation

    QListWidget *ListBox1, *ListBox2, *ListBox3;
    QLineEdit *MaskEdit1, *MaskEdit2, *Edit2; // own address, address, name
    QLabel *Label1, *Label2, *Label6;
    QToolButton *SpeedButton1, *SpeedButton2, *SpeedButton3, *SpeedButton4;
    QToolButton* BitBtn2; // "+"
    QPushButton* BitBtn1; // OK

Q_SIGNALS:
    // One chosen entry for the main window's recipients (through its duplicate check).
    void addRecipient(const QString& at_name);
    void recipientsAdded();
    // ListBox2 / ListBox3 changed: sending resolves with the new book at once.
    void bookChanged();

protected:
    void showEvent(QShowEvent* e) override;
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void load();
    QString m_path;
};

} // namespace cw

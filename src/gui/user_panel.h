#pragma once

#include "messaging/pin_store.h"

#include <QFrame>
#include <QHash>
#include <QStringList>
#include <optional>

class QComboBox;
class QLabel;
class QListWidget;
class QMenu;
class QAction;
class QToolButton;

namespace cw {

class MessageStore;

// The main window's user list: the group chooser, the count of users shown, the list itself and
// its menu. The user's choices leave as identities; what becomes of them is the window's affair.
class UserPanel : public QFrame {
    Q_OBJECT

public:
    explicit UserPanel(QWidget* parent = nullptr);

    // The buttons of the panel's top row belong to the window (its pictures, its windows).
    void add_top_buttons(QToolButton* left, QToolButton* right);

    // The users found, identities beside their addresses; the chosen group is kept when it still
    // exists.
    void show_users(const QStringList& identities, const QStringList& addresses);
    void set_own(const QString& identity, const QString& address);
    // The group chosen ("ALL" for every group, whatever the chooser shows in the language).
    QString chosen_group() const;
    QStringList selected_identities(bool skip_own) const;
    QStringList all_identities(bool skip_own) const;
    // Unread messages per person, drawn as badges beside the names.
    void show_unread(const MessageStore* unread);
    // How each user is reached (identity to mark; those left out are reached in clear).
    void show_marks(const QHash<QString, LinkMark>& marks);

    void dress(); // texts in the language in force
    // Colours as the settings files hold them (none: the theme's).
    void dress_colors(const std::optional<qint64>& background, const std::optional<qint64>& text);

Q_SIGNALS:
    // A double click: this user is to become a recipient.
    void userChosen(const QString& identity);
    // Enter, or the menu: these users are to become recipients.
    void usersChosen(const QStringList& identities);
    // A click or the menu points at a user (the status bar shows who).
    void userPointed(const QString& identity);
    // The menu asks to compare key codes with this user.
    void codesRequested(const QString& identity);
    // The number of users found changed.
    void totalChanged(int users);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void run_filter();
    QString identity_of(const QString& entry) const;
    QString address_of(const QString& identity) const;
    void open_menu(const QPoint& pos);

    QComboBox* ComboBox1;
    QLabel* StaticText1;
    QListWidget* ListBox9;
    QMenu* PopupMenu4;
    QAction *SelectAll3, *N12, *N13, *ip1, *KeyCodes1;
    QStringList m_identities, m_addresses;
    QString m_own, m_own_address;
    const MessageStore* m_unread = nullptr;
    QHash<QString, LinkMark> m_marks;
    QString m_pointed; // the user the menu was opened on
};

} // namespace cw

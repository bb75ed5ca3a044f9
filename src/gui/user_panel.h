#pragma once

#include <QFrame>
#include <QStringList>
#include <optional>

class QAbstractItemDelegate;
class QAction;
class QComboBox;
class QLabel;
class QListWidget;
class QMenu;
class QToolButton;

namespace cw {

class ButtonImages;

// The main window's user list: the group chooser, the count of the users shown, the search and
// set-up buttons, and the list with its menu. It shows the directory it is given; what the user
// picks goes out as signals (the identities, never the list's entries, which drop the group).
class UserPanel : public QFrame {
    Q_OBJECT

public:
    explicit UserPanel(QWidget* parent = nullptr);

    // Tooltips and menu texts of the language in force.
    void dress();
    void wear(ButtonImages* skin) { m_skin = skin; }
    void skin_buttons(); // the search button's picture while a search runs

    // The directory's identities, filtered by the group chosen (which survives when it still exists).
    void show_directory(const QStringList& identities);
    QString group() const;
    QStringList selected_identities() const;
    QStringList shown_identities() const;
    void clear_selection();
    // The list's menu for the user under the mouse: "identity[address]" on its address item.
    void show_menu(const QString& identity, const QString& address, const QPoint& global);

    void set_searching(bool on);
    void offer_setup(); // the set-up window exists: its button works
    void set_item_delegate(QAbstractItemDelegate* delegate);
    void repaint_list();

    QColor color(QPalette::ColorRole role) const;
    void set_background(const QColor& c);
    void set_text(const QColor& list, const QColor& group_chooser);
    void apply_colors(const std::optional<qint64>& background, const std::optional<qint64>& text);

Q_SIGNALS:
    void groupChanged();
    void userClicked(const QString& identity);
    void userDoubleClicked(const QString& identity);
    void addSelectedRequested(bool skip_own); // Enter skips the own identity, the menu does not
    void addAllRequested();
    void menuRequested(const QString& identity, const QPoint& global); // empty: no user selected
    void searchClicked();
    void setupClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString identity_of(const QString& entry) const;

    QComboBox* ComboBox1;
    QLabel* StaticText1;
    QToolButton* BitBtn8;
    QToolButton* BitBtn31;
    QListWidget* ListBox9;
    QMenu* PopupMenu4;
    QAction *SelectAll3, *N12, *N13, *ip1;
    ButtonImages* m_skin = nullptr;
};

} // namespace cw

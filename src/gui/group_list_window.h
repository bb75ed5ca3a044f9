#pragma once

#include "messaging/groups.h"

#include <QDialog>

class QListWidget;
class QToolButton;
class QPushButton;

namespace cw {

// The saved recipient groups: recall one into the recipients list, or delete it.
class TForm4 : public QDialog {
    Q_OBJECT

public:
    explicit TForm4(GroupFiles files, QWidget* owner = nullptr);
    void reload();
    void dress();

    QListWidget* ListBox1;
    QPushButton* BitBtn11; // load and close
    QToolButton* BitBtn5;  // delete
    QPushButton* BitBtn1;  // close

Q_SIGNALS:
    // The selected group's recipients replace the main window's.
    void groupLoaded(const QStringList& recipients);
    // A group was deleted: the main window runs its group filter.
    void groupDeleted();

private:
    bool load_selected();
    GroupFiles m_files;
};

} // namespace cw

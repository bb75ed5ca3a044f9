#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace cw {

// The set-up window's download folder page.
class SetupFolderPage : public QWidget {
    Q_OBJECT

public:
    explicit SetupFolderPage(QWidget* parent = nullptr);

    void dress();
    void set_folder(const QString& folder);
    QString folder() const;

Q_SIGNALS:
    // The change button: the owner runs the folder chooser and hands the answer to set_folder().
    void choose_wanted();

private:
    QLabel* Label19;
    QLineEdit* Edit1;
    QPushButton* BitBtn11;
};

} // namespace cw

#pragma once

#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace cw {

// Picks the files and folders that go with the next message and sets the download folder.
class TForm10 : public QDialog {
    Q_OBJECT

public:
    // data_dir: the program's folder (the fallback "down/").
    explicit TForm10(const QString& data_dir, QWidget* owner = nullptr);
    void dress();

    // The attachment of the next message: the name box shows the file name, its hint the path.
    // False (and no attachment) when the file cannot be read. A folder goes as one ZIP file.
    bool set_attachment(const QString& path);
    // Adds files and folders after those attached; returns the ones that cannot be read.
    QStringList add_attachments(const QStringList& paths);
    void clear_attachment();
    QString attach_name() const; // the name box
    QString filedir;             // full path of the first attachment
    QStringList files;           // full paths of all, in the order they go
    QString appdir;              // the program's folder with a trailing "/"
    QString down_dir;            // in force; shown on each showing, changed by OK

    // The choosers; tests replace them. Empty: nothing chosen.
    std::function<QStringList()> choose_files;
    std::function<QString()> choose_folder;      // the download folder
    std::function<QString()> choose_send_folder; // a folder to send

    QTabWidget* PageControl1;
    QWidget *TabSheet1, *TabSheet2;
    QLabel* Label1;
    QLineEdit *Edit1, *Edit2;
    QToolButton *SpeedButton1, *SpeedButton2, *SpeedButton3; // pick files, clear, pick a folder
    QPushButton *BitBtn1, *BitBtn2, *BitBtn3, *BitBtn4;      // open down folder, OK, cancel, change down folder

Q_SIGNALS:
    void downDirChanged(const QString& down_dir);

protected:
    void showEvent(QShowEvent* e) override;

private:
    void build_pages();
    void connect_controls();
    void show_files();
};

} // namespace cw

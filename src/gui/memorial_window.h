#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;

namespace cw {

// The every-year memorial days, date/memorial.txt: rows added from the fields, deleted, saved.
class TForm8 : public QDialog {
    Q_OBJECT

public:
    explicit TForm8(const QString& data_dir, QWidget* parent = nullptr);
    void dress();

    // The rows of memorial.txt into ListBox1 (kept as they are when the file is missing).
    void load();
    // "+": the row of the fields with its holiday flag; Enter in the name: without it.
    void add_row(bool with_flag);
    void fill_fields(const QString& row);
    void delete_selected();
    // OK: writes the list, creating date/. False (and a message) when it could not be written.
    bool save();

    QListWidget* ListBox1;
    QComboBox *ComboBox1, *ComboBox2, *ComboBox3, *ComboBox4; // calendar, month, day, holiday flag
    QLineEdit* Edit1;                                         // name
    QLabel *Label1, *Label2, *Label3, *Label4, *Label5;       // month, day, name, "/", holiday
    QToolButton *BitBtn1, *BitBtn2;                           // "+", delete
    QPushButton *BitBtn3, *BitBtn4;                           // OK, Cancel

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString m_data_dir;
};

} // namespace cw

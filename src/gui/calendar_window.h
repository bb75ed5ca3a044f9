#pragma once

#include "calendar/month_grid.h"

#include <QDialog>
#include <array>
#include <functional>
#include <optional>

class QFrame;
class QLabel;
class QLineEdit;
class QPainter;
class QPrinter;
class QPushButton;
class QToolButton;

namespace cw {

class ClickLabel;
class Memo;
class TForm7;
class TForm8;
class TForm17;

// Arrows that step the number in their field by one within [Min, Max]. changing() comes before
// the field's text changes.
class UpDown : public QWidget {
    Q_OBJECT

public:
    UpDown(QLineEdit* associate, int min, int max, QWidget* parent);
    void step(int delta);
    QToolButton* upButton() const { return m_up; }
    QToolButton* downButton() const { return m_down; }
    int Min, Max;

Q_SIGNALS:
    void changing();

private:
    QLineEdit* m_associate;
    QToolButton *m_up, *m_down;
};

// The month calendar: 37 day cells of one month with lunar dates, holidays, memorial days and
// memo previews; month navigation, the solar/lunar converter and printing.
class TForm6 : public QDialog {
    Q_OBJECT

public:
    // screen_height decides the layout (compact below 768); -1 takes the screen's.
    TForm6(const QString& data_dir, const QString& lang_name, int screen_height = -1, QWidget* parent = nullptr);
    void dress();

    // The opener's part: the next showing starts at today's month with fresh memos.
    int open_month();

    // Rebuilds the grid for the year and month fields; false (grid kept) when they are no date.
    bool rebuild();
    void edit_day_memo(int k); // cell k, 1..37
    void convert_solar_to_lunar();
    void convert_lunar_to_solar();
    void print_month();
    // Draws the month as the window shows it, scaled to the page the way a screen image would be.
    void render_month(QPainter& painter, const QRect& page) const;

    const MonthGrid& grid() const { return m_grid; }
    bool compact() const { return m_compact; }
    QStringList listbox1; // the memo texts of the month shown, text k - 1 for cell k

    TForm7* Form7 = nullptr;   // day memo window
    TForm8* Form8 = nullptr;   // memorial days window
    TForm17* Form17 = nullptr; // intro message window
    // The print dialog; true to print.
    std::function<bool(QPrinter&)> confirm_print;

    bool OnShowflag = false;
    bool month_dirty = false;
    bool year_change_quiet = false;
    int memo_scroll_lines = 5;

    QLineEdit *Edit38, *Edit39; // year, month
    UpDown *UpDown1, *UpDown2;
    std::array<QLabel*, 7> Label1to7; // weekday headings
    QLabel* Label8;                   // "Year"
    ClickLabel* Label9;               // "Month", opens the memorial days
    QLabel *Label10, *Label11, *Label12, *Label13, *Label14;
    // Cell k's controls at index k - 1, named BitBtnk, Editk and Memok.
    std::array<QToolButton*, kGridCells> DayButton;
    std::array<QLineEdit*, kGridCells> NameLine;
    std::array<cw::Memo*, kGridCells> MemoBox;
    QToolButton *SpeedButton1, *SpeedButton2, *SpeedButton3, *SpeedButton4, *SpeedButton5;
    QLineEdit *MaskEdit1, *MaskEdit2, *MaskEdit3, *MaskEdit4, *MaskEdit5, *MaskEdit6;
    QPushButton *BitBtn38, *BitBtn39; // Save, Cancel
    QFrame *Panel1, *Panel2;          // grid, converter frame
    QLabel* NoteLabel;                // bad rows of the diary files

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fit_month_caption();
    void build_controls();
    void build_grid();
    void build_converter();
    void connect_controls();
    void place(bool compact);
    void show_grid();
    void show_cell_memo(int k);
    void year_changed();
    void year_left();
    void month_changed();
    void before_step();
    void leave_field(QLineEdit* field);
    // The three fields of one side of the converter after their leave rules, as numbers; nothing
    // when one is empty or zero, or not a number (which is said).
    std::optional<std::array<int, 3>> converter_date(QLineEdit* year, QLineEdit* month, QLineEdit* day);
    bool save_shown();

    QString m_data_dir;
    QString m_lang_name;
    bool m_compact = false;
    MonthGrid m_grid;
    std::array<QString, kGridCells> m_cell_memo; // what each memo box holds, CR and CR LF line ends
};

} // namespace cw

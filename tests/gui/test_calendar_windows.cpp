// The diary's windows driven through their named controls: the month calendar, the day memo and
// memorial-day editors, the intro message, the today window and its place in the main window's tick.
#include "build_paths.h"
#include "calendar/diary_files.h"
#include "clock.h"
#include "file_helpers.h"
#include "gui/calendar_window.h"
#include "gui/day_memo_window.h"
#include "gui/diary.h"
#include "gui/icon_window.h"
#include "gui/intro_window.h"
#include "gui/main_window.h"
#include "gui/memorial_window.h"
#include "gui/today_window.h"
#include "gui/tray_control.h"
#include "gui/widgets.h"
#include "pdf_text.h"
#include "platform/dialogs.h"
#include "program_state.h"
#include "settings/language_table.h"
#include "text/cp949.h"
#include "text/text_file.h"

#include "gui/gui_helpers.h"

#include <QAction>
#include <QComboBox>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMovie>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace Qt::StringLiterals;
using cwtest::bytes_of;
using cwtest::put;

namespace {

// Appends CRLF after every line, the last included, then encodes the whole text with cw::to_cp949.
// For example {"a", "b"} becomes "a\r\nb\r\n". A trailing QString() in the list adds a final bare
// "\r\n", and an empty list gives an empty array.
QByteArray crlf(const QStringList& lines) {
    QString s;
    for (const QString& l : lines)
        s += l + u"\r\n"_s;
    return cw::to_cp949(s);
}

// A month memo file with these texts in their cells (1-based), the others empty.
QByteArray memo_file(const QMap<int, QString>& cells) {
    QStringList lines;
    // Exactly 37 lines are written, one per grid cell, whatever the month's length. QMap::value
    // returns an empty string for any cell missing from the map, so those lines stay blank.
    for (int k = 1; k <= 37; ++k) {
        QString t = cells.value(k);
        // A line break inside a cell would split it across file lines, so LF becomes char 1 and CR
        // becomes char 2. For example "a\r\nb" is stored as "a\x02\x01b", the same form
        // updown_saves_edits_and_save_closes checks in the saved file.
        t.replace(u'\n', QChar(1)).replace(u'\r', QChar(2));
        lines << t;
    }
    return crlf(lines);
}

// findChild searches the whole subtree by object name. qFatal aborts the entire test run rather
// than one case, so a renamed control stops everything at once.
template <typename T> T* child(QWidget* w, const QString& name) {
    T* c = w->findChild<T*>(name);
    if (!c)
        qFatal("no control %s", qPrintable(name));
    return c;
}

// The day buttons are named BitBtn1..BitBtn37. k is the 1-based grid cell, not the day of the
// month; which day a cell holds depends on the weekday of the 1st.
QToolButton* day_button(cw::TForm6& w, int k) {
    return child<QToolButton>(&w, u"BitBtn%1"_s.arg(k));
}
// The preview memo under cell k, read as plain text with '\n' line breaks.
QString memo_text(cw::TForm6& w, int k) {
    return child<cw::Memo>(&w, u"Memo%1"_s.arg(k))->toPlainText();
}

} // namespace

using cwtest::control;

// Each test function, and each data row, gets a fresh temporary folder, a mock clock at 2021-03-10
// 09:30 and fresh editor windows. The calendars built by calendar() borrow those editors.
class TestCalendarWindows : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_dir;
    // Installed as the global clock in init. cleanup uninstalls it before freeing it, so no freed
    // clock stays installed.
    std::unique_ptr<cw::MockClock> m_clock;
    // The day memo editor: Memo1 holds the text, BitBtn1 is OK and BitBtn2 is Cancel. It is shared
    // by every calendar a test builds.
    std::unique_ptr<cw::TForm7> m_form7;
    // The memorial-day window: ComboBox1..4 hold calendar, month, day and holiday flag, Edit1 the
    // name and ListBox1 the rows. BitBtn1 adds, BitBtn2 deletes, BitBtn3 is OK and BitBtn4 is
    // Cancel.
    std::unique_ptr<cw::TForm8> m_form8;
    // The intro message window, opened from the calendar's SpeedButton5 and tested directly
    // further down.
    std::unique_ptr<cw::TForm17> m_form17;

    QString dir() const { return m_dir->path(); }

    // The screen height picks the layout. layouts_by_screen_height shows 768 and up is normal and
    // 767 and below is compact, so the default 1024 gives the normal one. The editors are passed
    // as raw pointers that the fixture still owns, so a calendar must not be used after cleanup.
    std::unique_ptr<cw::TForm6> calendar(int screen_height = 1024) {
        auto w = std::make_unique<cw::TForm6>(dir(), QString(), screen_height);
        w->Form7 = m_form7.get();
        w->Form8 = m_form8.get();
        w->Form17 = m_form17.get();
        return w;
    }

    // Setting the year and month fields rebuilds the grid right away, as the compares prove. A
    // failing QCOMPARE here returns from this helper only, so the calling test carries on.
    void show_month(cw::TForm6& w, int year, int month) {
        w.Edit38->setText(QString::number(year));
        w.Edit39->setText(QString::number(month));
        QCOMPARE(w.grid().year, year);
        QCOMPARE(w.grid().month, month);
    }

    // Clicks day k and answers the memo window with text (OK) or cancels it.
    void edit_day(cw::TForm6& w, int k, const std::optional<QString>& text) {
        // A zero-delay timer runs inside the modal loop that the click below starts. That is why
        // it is scheduled before the click: mouseClick does not return until the memo window has
        // closed.
        QTimer::singleShot(0, &w, [this, text] {
            QVERIFY(m_form7->isVisible());
            // Besides being visible, the memo window must be reported open by Dialogs, which is
            // how other code can tell a modal window is up.
            QVERIFY(cw::Dialogs::dialog_open());
            if (text) {
                m_form7->Memo1->setPlainText(*text);
                m_form7->BitBtn1->click();
            } else {
                m_form7->BitBtn2->click();
            }
        });
        QTest::mouseClick(day_button(w, k), Qt::LeftButton);
    }

private Q_SLOTS:
    // English strings and an en-US locale make the captions and messages compare as English.
    // Unattended dialogs are not waited for: their texts are collected for take_shown and their
    // answers come from queue_answers.
    void initTestCase() {
        cw::language().read_default_language();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        cw::Dialogs::set_unattended(true);
    }

    // The clock is installed before any form is built, so anything a form reads at construction
    // sees 2021-03-10. take_shown empties messages left over from an earlier test.
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        m_clock = std::make_unique<cw::MockClock>(QDateTime(QDate(2021, 3, 10), QTime(9, 30)));
        cw::Clock::install(m_clock.get());
        m_form7 = std::make_unique<cw::TForm7>();
        m_form8 = std::make_unique<cw::TForm8>(dir());
        m_form17 = std::make_unique<cw::TForm17>(dir());
        cw::Dialogs::take_shown();
    }

    // The forms go first, while the clock is still installed. The clock is uninstalled before it
    // is freed, and the temporary folder is removed last.
    void cleanup() {
        m_form7.reset();
        m_form8.reset();
        m_form17.reset();
        cw::Clock::install(nullptr);
        m_clock.reset();
        m_dir.reset();
    }

    // The converter's month caption: the English word fits; the Korean design keeps its place.
    void month_caption_fits() {
        // The text fits when its pixel width is no more than the label's contents width.
        const auto fits = [](const QLabel* l) {
            return l->fontMetrics().horizontalAdvance(l->text()) <= l->contentsRect().width();
        };
        auto english = calendar();
        QLabel* month = child<QLabel>(english.get(), u"Label11"_s);
        QCOMPARE(month->text(), u"Month"_s);
        QLabel* year = child<QLabel>(english.get(), u"Label12"_s);
        QVERIFY(fits(month));
        // The caption's right edge lines up with the converter's solar month field, MaskEdit2.
        QCOMPARE(month->geometry().right(), english->MaskEdit2->geometry().right());
        // It does not run into the year caption's text.
        QVERIFY(month->x() >= year->x() + year->fontMetrics().horizontalAdvance(year->text()));

        // Parsing the Korean file switches the global language table, so only a calendar built now
        // gets Korean captions. The default language is restored before any compare, so a failure
        // here cannot leave later tests in Korean.
        const auto korean = cw::read_lines(QStringLiteral(CW_SOURCE_DATA_DIR) + u"/lang/korean.txt"_s);
        QVERIFY(korean);
        cw::language().parse(*korean);
        auto design = calendar();
        cw::language().read_default_language();
        QLabel* wol = child<QLabel>(design.get(), u"Label11"_s);
        QCOMPARE(wol->text(), u"월"_s);
        // The Korean caption keeps its fixed rectangle instead of being resized to fit like the
        // English one.
        QCOMPARE(wol->geometry(), QRect(112, 2, 30, 16));
    }

    // ------------------------------------------------------------ the month grid

    void grid_fills_the_month_data() {
        // Day 1's cell is its weekday counted from Sunday as 1. May 2021 starts on a Saturday
        // (cell 7), and its 31 days end in cell 37. February 2015 fills cells 1..28, and November
        // 2021 starts on a Monday (cell 2) with 30 days ending in cell 31.
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("first"); // cell of day 1
        QTest::addColumn<int>("last");  // cell of the last day
        QTest::newRow("31 days from Saturday") << 2021 << 5 << 7 << 37;
        QTest::newRow("February of 28 days from Sunday") << 2015 << 2 << 1 << 28;
        QTest::newRow("30 days from Monday") << 2021 << 11 << 2 << 31;
    }
    void grid_fills_the_month() {
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(int, first);
        QFETCH(int, last);
        auto w = calendar();
        show_month(*w, year, month);
        // Every cell outside the month must have an empty caption, tooltip and holiday-name field,
        // not just the cells next to the month.
        for (int k = 1; k <= 37; ++k) {
            QToolButton* b = day_button(*w, k);
            if (k < first || k > last) {
                QVERIFY2(b->text().isEmpty(), qPrintable(b->text()));
                QVERIFY(b->toolTip().isEmpty());
                QVERIFY(child<QLineEdit>(w.get(), u"Edit%1"_s.arg(k))->text().isEmpty());
            } else {
                // The caption starts with the day number and a space. For example in May 2021 cell
                // 9 holds day 9 - 7 + 1 = 3, so its caption starts "3 ".
                QVERIFY2(b->text().startsWith(QString::number(k - first + 1) + u' '), qPrintable(b->text()));
                QVERIFY(!b->toolTip().isEmpty());
            }
        }
    }

    // February 2021 starts on a Monday, so cell = day + 1. Lunar 1.1 and 1.15 appear in the
    // caption itself, while other days such as cell 14 (the 13th) show only "13 " and carry the
    // lunar date in the tooltip.
    void captions_carry_the_lunar_label() {
        auto w = calendar();
        show_month(*w, 2021, 2); // starts on a Monday: day d in cell d + 1
        QCOMPARE(day_button(*w, 13)->text(), u"12 (1.1)"_s);
        QCOMPARE(day_button(*w, 27)->text(), u"26 (1.15)"_s);
        QCOMPARE(day_button(*w, 14)->text(), u"13 "_s);
        QCOMPARE(day_button(*w, 14)->toolTip(), u"1.2"_s);
        QCOMPARE(day_button(*w, 12)->toolTip(), u"12.30"_s);
        // Sunday's column is red, a weekday black, an official holiday (the day after Seollal, with
        // its name) red.
        QCOMPARE(day_button(*w, 15)->palette().color(QPalette::ButtonText), QColor(Qt::red));
        // Cell 15 is Sunday the 14th (red) and cell 17 is Tuesday the 16th (black). Cell 14 is red
        // only because it is a holiday.
        QCOMPARE(day_button(*w, 17)->palette().color(QPalette::ButtonText), QColor(Qt::black));
        QCOMPARE(day_button(*w, 14)->palette().color(QPalette::ButtonText), QColor(Qt::red));
        QCOMPARE(child<QLineEdit>(w.get(), u"Edit14"_s)->text(), u"설날 다음 날"_s);
    }

    void holiday_memorials_and_previews() {
        // Rows read calendar;month;day;name;flag;. The trailing empty line must not count as
        // damage, which NoteLabel being empty at the end confirms.
        put(dir() + u"/date/holiday.txt"_s, crlf({u"solar;05;05;어린이날;1;"_s, QString()}));
        // The "양력" row with flag 1 never shows: memorial_window_rows shows that rows with this
        // marker never match. The lunar 3/24 row falls on 5 May 2021, which is why it appears in
        // cell 11's preview.
        put(dir() + u"/date/memorial.txt"_s,
            crlf({u"solar;05;05;할머니 생신;0;"_s, u"lunar;03;24;결혼기념일;0;"_s, u"양력;05;05;Never;1;"_s}));
        // 150 characters, longer than the 100 the preview keeps before it appends the separator
        // and the click-for-more line.
        const QString long_memo = QString(150, u'가');
        // May 2021 starts on a Saturday: the 5th is cell 11, the 6th cell 12.
        put(dir() + u"/date/2021/20215.txt"_s, memo_file({{11, u"소풍"_s}, {12, long_memo}}));
        auto w = calendar();
        show_month(*w, 2021, 5);
        QCOMPARE(child<QLineEdit>(w.get(), u"Edit11"_s)->text(), u"어린이날"_s);
        // The preview lists the memorial names first, then a row of asterisks, then the day's
        // memo.
        QCOMPARE(memo_text(*w, 11), u"할머니 생신\n결혼기념일\n**************\n소풍"_s);
        // Red comes from the holiday.txt row with flag 1 on 5 May.
        QCOMPARE(day_button(*w, 11)->palette().color(QPalette::ButtonText), QColor(Qt::red));
        QCOMPARE(memo_text(*w, 12), long_memo.left(100) + u"\n**************\n더보시려면 위 날짜 버튼 클릭.."_s);
        QVERIFY(w->NoteLabel->text().isEmpty());
    }

    void damaged_diary_file_is_noted() {
        put(dir() + u"/date/holiday.txt"_s, crlf({u"solar;05;05;Kids;1;"_s, u"solar;O5;06;Bad;1;"_s}));
        auto w = calendar();
        show_month(*w, 2021, 5);
        QCOMPARE(child<QLineEdit>(w.get(), u"Edit11"_s)->text(), u"Kids"_s);
        QVERIFY2(w->NoteLabel->text().contains(u"holiday.txt, line 2"_s), qPrintable(w->NoteLabel->text()));
    }

    void today_is_marked_blue() {
        auto w = calendar();
        // The mock clock says 2021-03-10. The field's background is blue for today and grey for
        // other days.
        show_month(*w, 2021, 3); // starts on a Monday: the 10th is cell 11
        QCOMPARE(child<QLineEdit>(w.get(), u"Edit11"_s)->palette().color(QPalette::Base), QColor(0, 0, 255));
        QCOMPARE(child<QLineEdit>(w.get(), u"Edit12"_s)->palette().color(QPalette::Base), QColor(128, 128, 128));
    }

    // The boundary between the layouts sits exactly between 767 and 768. The compact layout moves
    // the rows up and shortens the memos, and memo_scroll_lines drops from 5 to 3.
    void layouts_by_screen_height() {
        auto normal = calendar(768);
        QVERIFY(!normal->compact());
        QCOMPARE(day_button(*normal, 8)->y(), 123);
        QCOMPARE(child<cw::Memo>(normal.get(), u"Memo36"_s)->geometry(), QRect(3, 572, 90, 62));
        QCOMPARE(normal->memo_scroll_lines, 5);
        auto compact = calendar(767);
        QVERIFY(compact->compact());
        QCOMPARE(day_button(*compact, 8)->y(), 101);
        QCOMPARE(child<cw::Memo>(compact.get(), u"Memo37"_s)->geometry(), QRect(96, 449, 90, 40));
        QCOMPARE(compact->memo_scroll_lines, 3);
        QVERIFY(compact->height() < normal->height());
    }

    // ------------------------------------------------------------ moving between months

    void updown_wraps_the_year_data() {
        // Month stepping through UpDown2 must roll the year over at both ends and stay inside the
        // year elsewhere.
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<bool>("up");
        QTest::addColumn<int>("to_year");
        QTest::addColumn<int>("to_month");
        QTest::newRow("above December") << 2021 << 12 << true << 2022 << 1;
        QTest::newRow("below January") << 2021 << 1 << false << 2020 << 12;
        QTest::newRow("inside the year") << 2021 << 6 << true << 2021 << 7;
    }
    void updown_wraps_the_year() {
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(bool, up);
        QFETCH(int, to_year);
        QFETCH(int, to_month);
        auto w = calendar();
        show_month(*w, year, month);
        QTest::mouseClick(up ? w->UpDown2->upButton() : w->UpDown2->downButton(), Qt::LeftButton);
        QCOMPARE(w->Edit38->text(), QString::number(to_year));
        QCOMPARE(w->Edit39->text(), QString::number(to_month));
        QCOMPARE(w->grid().year, to_year);
        QCOMPARE(w->grid().month, to_month);
        // dayOfWeek runs Monday = 1 .. Sunday = 7, so % 7 turns Sunday into 0 and + 1 makes it a
        // 1-based cell. For example 1 January 2022 is a Saturday: 6 % 7 + 1 = 7.
        const int first = QDate(to_year, to_month, 1).dayOfWeek() % 7 + 1;
        QVERIFY(day_button(*w, first)->text().startsWith(u"1 "_s));
    }

    // The year updown stops at 2500 even though the typed year may go to 9999: up from 2500 stays
    // put, while down still works.
    void year_updown_stops_at_its_range() {
        auto w = calendar();
        show_month(*w, 2500, 3);
        QTest::mouseClick(w->UpDown1->upButton(), Qt::LeftButton);
        QCOMPARE(w->Edit38->text(), u"2500"_s);
        QTest::mouseClick(w->UpDown1->downButton(), Qt::LeftButton);
        QCOMPARE(w->grid().year, 2499);
    }

    // While a year is half typed, an empty or non-numeric value leaves the grid on 2021 and shows
    // no message. Complaints wait until the field is left.
    void half_typed_fields_keep_the_grid() {
        auto w = calendar();
        show_month(*w, 2021, 5);
        w->Edit38->setText(QString());
        QCOMPARE(w->grid().year, 2021);
        w->Edit38->setText(u"20x1"_s);
        QCOMPARE(w->grid().year, 2021);
        QVERIFY(cw::Dialogs::take_shown().isEmpty());
    }

    // A year the grid cannot show, when the field is left (Return or focus elsewhere): a message
    // naming the allowed years, and the field shows the year of the grid again (the grid follows
    // the typing while it makes a year: "9999" of "99999" was one).
    void year_field_refuses_what_it_cannot_show_data() {
        // For "99999", the grid has already followed the keystrokes to 9999 when the fifth digit
        // is refused, so 9999 stays shown. The other refused inputs fall back to 2021.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<int>("shown"); // the grid's year afterwards
        QTest::newRow("0") << u"0"_s << true << 2021;
        QTest::newRow("99999") << u"99999"_s << true << 9999;
        QTest::newRow("abc") << u"abc"_s << true << 2021;
        QTest::newRow("empty") << QString() << true << 2021;
        QTest::newRow("-5") << u"-5"_s << true << 2021;
        QTest::newRow("1900") << u"1900"_s << false << 1900;
        QTest::newRow("9999") << u"9999"_s << false << 9999;
    }
    void year_field_refuses_what_it_cannot_show() {
        QFETCH(QString, typed);
        QFETCH(bool, refused);
        QFETCH(int, shown);
        auto w = calendar();
        show_month(*w, 2021, 5);
        // Selecting all first makes the typing replace "2021" instead of appending to it.
        w->Edit38->selectAll();
        QTest::keyClicks(w->Edit38, typed);
        // keyClicks with an empty string types nothing, so Backspace is needed to actually empty
        // the selected field.
        if (typed.isEmpty())
            QTest::keyClick(w->Edit38, Qt::Key_Backspace);
        // Return counts as leaving the field, which runs the range check.
        QTest::keyClick(w->Edit38, Qt::Key_Return);
        const QStringList messages = cw::Dialogs::take_shown();
        if (refused) {
            QCOMPARE(messages.size(), 1);
            QVERIFY2(messages[0].contains(u"1 to 9999"_s), qPrintable(messages[0]));
        } else {
            QCOMPARE(messages, QStringList{});
        }
        QCOMPARE(w->grid().year, shown);
        QCOMPARE(w->Edit38->text(), QString::number(shown));
    }

    // open_month runs modally, so the checks sit in a timer lambda inside its loop. BitBtn39
    // closes the window as Rejected, and the three edits must not reach the March file.
    void opens_at_todays_month_and_cancel_loses_edits() {
        auto w = calendar();
        const QString file = cw::month_memo_path(dir(), 2021, 3);
        QTimer::singleShot(0, w.get(), [&] {
            QCOMPARE(w->Edit38->text(), u"2021"_s);
            QCOMPARE(w->Edit39->text(), u"3"_s);
            edit_day(*w, 2, u"one"_s);
            edit_day(*w, 3, u"two"_s);
            edit_day(*w, 4, u"three"_s);
            // The preview keeps the line end that the memo window adds to saved text.
            QCOMPARE(memo_text(*w, 3), u"two\n"_s);
            w->BitBtn39->click();
        });
        QCOMPARE(w->open_month(), int(QDialog::Rejected));
        QVERIFY(!QFile::exists(file));

        // Opened again: the edits are gone, the window shows today's month afresh.
        show_month(*w, 2020, 1);
        QTimer::singleShot(0, w.get(), [&] {
            QCOMPARE(w->grid().month, 3);
            QCOMPARE(memo_text(*w, 3), QString());
            w->BitBtn39->click();
        });
        w->open_month();
    }

    // Cell 11 is 10 March. Stepping the month with UpDown2 saves March before switching, which
    // month_dirty being false confirms. BitBtn38 then saves April and accepts.
    void updown_saves_edits_and_save_closes() {
        auto w = calendar();
        QTimer::singleShot(0, w.get(), [&] {
            edit_day(*w, 11, u"한글 메모\n둘째 줄"_s); // March 10th
            edit_day(*w, 12, std::nullopt);            // cancelled: nothing changes
            QTest::mouseClick(w->UpDown2->upButton(), Qt::LeftButton);
            QCOMPARE(w->grid().month, 4);
            QVERIFY(!w->month_dirty);
            edit_day(*w, 5, u"April"_s);
            w->BitBtn38->click();
        });
        QCOMPARE(w->open_month(), int(QDialog::Accepted));
        QByteArray march = bytes_of(cw::month_memo_path(dir(), 2021, 3));
        QList<QByteArray> lines = march.split('\n');
        // Splitting on '\n' after 37 terminated lines leaves 38 parts, the last of them empty.
        QCOMPARE(lines.size(), 38); // 37 lines, each ended
        // lines[10] is cell 11. Each CRLF of the memo is stored as \x02\x01, and the line keeps
        // its '\r' because only '\n' was split on.
        QCOMPARE(lines[10], cw::to_cp949(u"한글 메모"_s) + "\x02\x01" + cw::to_cp949(u"둘째 줄"_s) + "\x02\x01\r");
        // The cancelled edit on cell 12 leaves that line empty.
        QCOMPARE(lines[11], QByteArray("\r"));
        // Index 4 is cell 5, and April 2021 starts on a Thursday (4 % 7 + 1 = 5), so this is 1
        // April. Loading turns the stored markers back into CRLF.
        QCOMPARE(cw::load_month_memos(dir(), 2021, 4).at(4), u"April\r\n"_s);
    }

    // Unlike the updown, typing a new month into the field discards the edit on cell 3 without
    // saving March.
    void typing_another_month_loses_edits() {
        auto w = calendar();
        show_month(*w, 2021, 3);
        edit_day(*w, 3, u"x"_s);
        w->Edit39->setText(u"4"_s);
        QVERIFY(!QFile::exists(cw::month_memo_path(dir(), 2021, 3)));
    }

    // With two rows on one date, the name field takes the first name (A) while the preview lists
    // only B. The edit must keep B above the separator.
    void edited_preview_keeps_the_names_above_it() {
        put(dir() + u"/date/memorial.txt"_s, crlf({u"solar;03;10;A;0;"_s, u"solar;03;10;B;0;"_s}));
        auto w = calendar();
        show_month(*w, 2021, 3);
        QCOMPARE(memo_text(*w, 11), u"B\n**************\n"_s);
        edit_day(*w, 11, u"new"_s);
        QCOMPARE(memo_text(*w, 11), u"B\n**************\nnew\n"_s);
        QCOMPARE(child<QLineEdit>(w.get(), u"Edit11"_s)->text(), u"A"_s);
    }

    // The heading shows solar month/day and then the lunar date. Cell 11 is 10 March, lunar 1.27.
    void memo_window_heading_and_empty_cells() {
        auto w = calendar();
        show_month(*w, 2021, 3);
        QTimer::singleShot(0, w.get(), [this] {
            QCOMPARE(m_form7->Label1->text(), u"3/10 (1.27)"_s);
            m_form7->BitBtn2->click();
        });
        QTest::mouseClick(day_button(*w, 11), Qt::LeftButton);
        // Cell 1 lies before 1 March 2021 (a Monday), so the editor opens with an empty heading.
        QTimer::singleShot(0, w.get(), [this] {
            QCOMPARE(m_form7->Label1->text(), QString());
            m_form7->BitBtn2->click();
        });
        QTest::mouseClick(child<cw::Memo>(w.get(), u"Memo1"_s)->viewport(),
                          Qt::LeftButton); // the memo acts as the button
        // The month counts as dirty even though both windows were cancelled.
        QVERIFY(w->month_dirty);
    }

    // ------------------------------------------------------------ memorial days from the calendar

    void myday_ok_saves_and_rebuilds() {
        // The unsaved memo on cell 4 must survive the rebuild that follows the memorial window.
        auto w = calendar();
        show_month(*w, 2021, 3);
        edit_day(*w, 4, u"kept"_s);
        QTimer::singleShot(0, w.get(), [this] {
            // The combos are set by index: the calendar at 0, month index 2 for "03", day index 16
            // for "17", and holiday flag index 1.
            m_form8->ComboBox1->setCurrentIndex(0);
            m_form8->ComboBox2->setCurrentIndex(2);  // "03"
            m_form8->ComboBox3->setCurrentIndex(16); // "17"
            m_form8->Edit1->setText(u"성 패트릭"_s);
            m_form8->ComboBox4->setCurrentIndex(1);
            m_form8->BitBtn1->click();
            m_form8->BitBtn3->click();
        });
        // Clicking Label9 opens the memorial window. Afterwards 17 March (cell 18) shows the new
        // name in red.
        QTest::mouseClick(w->Label9, Qt::LeftButton);
        QCOMPARE(child<QLineEdit>(w.get(), u"Edit18"_s)->text(), u"성 패트릭"_s);
        QCOMPARE(day_button(*w, 18)->palette().color(QPalette::ButtonText), QColor(Qt::red));
        // "kept" is in the file, so the pending memos were written before the grid was rebuilt.
        QCOMPARE(cw::load_month_memos(dir(), 2021, 3).at(3), u"kept\r\n"_s);
    }

    // A ";" in a memorial name would shift the row's fields and lose it and every later row on
    // reading: it is refused where it is typed, by the add button and by Enter.
    void memorial_name_with_a_semicolon_is_refused() {
        // The window is used without being shown. Clearing the list makes the row count start at
        // zero.
        m_form8->ListBox1->clear();
        m_form8->Edit1->setText(u"A;B"_s);
        cw::Dialogs::take_shown();
        // Both the add button and Enter must refuse the name, so two identical messages are
        // expected.
        m_form8->BitBtn1->click();
        QTest::keyClick(m_form8->Edit1, Qt::Key_Return);
        QCOMPARE(cw::Dialogs::take_shown(),
                 QStringList(2, u"A name cannot hold \";\": the diary file separates its fields by it."_s));
        QCOMPARE(m_form8->ListBox1->count(), 0);
        QCOMPARE(m_form8->Edit1->text(), u"A;B"_s); // kept, to be mended
        m_form8->Edit1->setText(u"AB"_s);
        m_form8->BitBtn1->click();
        QCOMPARE(m_form8->ListBox1->count(), 1);
        QVERIFY(m_form8->ListBox1->item(0)->text().contains(u";AB;"_s));
    }

    // Characters the code page cannot hold are asked about before they become "?": in a memorial
    // name at the add button and by Enter, in a day memo at OK. No goes back to the text as typed;
    // Yes keeps the "?" form, and what the window shows is what the file gets.
    void memorial_name_the_code_page_cannot_hold() {
        // U+2014 and U+2713 have no CP949 form. One "no" is queued for the button and one for
        // Enter, so neither adds a row.
        m_form8->ListBox1->clear();
        m_form8->Edit1->setText(u"Oma \u2014 80 \u2713"_s);
        cw::Dialogs::take_shown();
        cw::Dialogs::queue_answers({u"no"_s, u"no"_s});
        m_form8->BitBtn1->click();
        QTest::keyClick(m_form8->Edit1, Qt::Key_Return);
        const QStringList shown = cw::Dialogs::take_shown();
        QCOMPARE(shown.size(), 2);
        // The message quotes each character that cannot be held, in the order they appear in the
        // name.
        QVERIFY2(shown[0].contains(u"\"\u2014\" \"\u2713\""_s), qPrintable(shown[0]));
        QCOMPARE(m_form8->ListBox1->count(), 0);
        QCOMPARE(m_form8->Edit1->text(), u"Oma \u2014 80 \u2713"_s);
        // Answering yes adds the row with "?" in place of each such character, and OK then writes
        // that same form to the file.
        cw::Dialogs::queue_answers({u"yes"_s});
        m_form8->BitBtn1->click();
        QCOMPARE(m_form8->ListBox1->count(), 1);
        QVERIFY2(m_form8->ListBox1->item(0)->text().contains(u";Oma ? 80 ?;"_s),
                 qPrintable(m_form8->ListBox1->item(0)->text()));
        m_form8->BitBtn3->click();
        QVERIFY(bytes_of(dir() + u"/date/memorial.txt"_s).contains(";Oma ? 80 ?;"));
        // Nothing to lose, nothing asked.
        m_form8->Edit1->setText(u"할머니 80"_s);
        m_form8->BitBtn1->click();
        QCOMPARE(cw::Dialogs::take_shown().size(), 1); // the one answered "yes" above
        QCOMPARE(m_form8->ListBox1->count(), 2);
    }

    // The emoji and ü cannot be encoded. "No" keeps the memo window open with the text as typed,
    // and "yes" closes it with "?" substitutions.
    void day_memo_the_code_page_cannot_hold() {
        auto w = calendar();
        show_month(*w, 2021, 3);
        cw::Dialogs::take_shown();
        QTimer::singleShot(0, w.get(), [this] {
            m_form7->Memo1->setPlainText(u"Zahnarzt \U0001F9B7\nM\u00FCller"_s);
            cw::Dialogs::queue_answers({u"no"_s});
            m_form7->BitBtn1->click();
            QVERIFY(m_form7->isVisible()); // back to the memo, as typed
            QCOMPARE(m_form7->Memo1->toPlainText(), u"Zahnarzt \U0001F9B7\nM\u00FCller"_s);
            cw::Dialogs::queue_answers({u"yes"_s});
            m_form7->BitBtn1->click();
        });
        QTest::mouseClick(day_button(*w, 4), Qt::LeftButton);
        QVERIFY(!m_form7->isVisible());
        const QStringList shown = cw::Dialogs::take_shown();
        QCOMPARE(shown.size(), 2);
        QVERIFY2(shown[0].contains(u"\"\U0001F9B7\" \"\u00FC\""_s), qPrintable(shown[0]));
        // text() returns the stored form, with every line ended by CRLF, the last included.
        QCOMPARE(m_form7->text(), u"Zahnarzt ?\r\nM?ller\r\n"_s);
        w->BitBtn38->click();
        QCOMPARE(cw::load_month_memos(dir(), 2021, 3).at(3), u"Zahnarzt ?\r\nM?ller\r\n"_s);
    }

    // SpeedButton5 opens the intro window modally, so its visibility is recorded from inside that
    // window's loop.
    void intro_button_opens_the_intro_window() {
        auto w = calendar();
        show_month(*w, 2021, 3);
        bool shown = false;
        QTimer::singleShot(0, w.get(), [&] {
            shown = m_form17->isVisible();
            m_form17->BitBtn2->click();
        });
        w->SpeedButton5->click();
        QVERIFY(shown);
    }

    // ------------------------------------------------------------ converter

    void converter_both_ways_data() {
        // Each row gives year, month and day as typed and the three fields expected on the other
        // side.
        QTest::addColumn<bool>("to_lunar");
        QTest::addColumn<QStringList>("in");
        QTest::addColumn<QStringList>("out");
        QTest::newRow("seollal 2021 to lunar")
            << true << QStringList{u"2021"_s, u"2"_s, u"12"_s} << QStringList{u"2021"_s, u"01"_s, u"01"_s};
        QTest::newRow("chuseok 2021 to solar")
            << false << QStringList{u"2021"_s, u"08"_s, u"15"_s} << QStringList{u"2021"_s, u"09"_s, u"21"_s};
        // Lunar 12/30 of 2021 falls in a 29-day month. Instead of being rejected it runs on one
        // day past the month's end, to 2022-02-01.
        QTest::newRow("a day beyond a 29-day month runs on")
            << false << QStringList{u"2021"_s, u"12"_s, u"30"_s} << QStringList{u"2022"_s, u"02"_s, u"01"_s};
    }
    void converter_both_ways() {
        QFETCH(bool, to_lunar);
        QFETCH(QStringList, in);
        QFETCH(QStringList, out);
        auto w = calendar();
        // MaskEdit1..3 are the solar year, month and day, and MaskEdit4..6 the lunar ones.
        // SpeedButton1 converts solar to lunar and SpeedButton2 lunar to solar.
        QLineEdit* solar[3] = {w->MaskEdit1, w->MaskEdit2, w->MaskEdit3};
        QLineEdit* lunar[3] = {w->MaskEdit4, w->MaskEdit5, w->MaskEdit6};
        for (int i = 0; i < 3; ++i)
            QTest::keyClicks(to_lunar ? solar[i] : lunar[i], in[i]);
        (to_lunar ? w->SpeedButton1 : w->SpeedButton2)->click();
        for (int i = 0; i < 3; ++i)
            QCOMPARE((to_lunar ? lunar[i] : solar[i])->text(), out[i]);
    }

    void converter_key_filter_and_leave_rules() {
        auto w = calendar();
        // Letters and "-" are dropped, "%" gets through, and after four characters the final "1"
        // is refused.
        QTest::keyClicks(w->MaskEdit1, u"2a0-b2%1"_s);
        QCOMPARE(w->MaskEdit1->text(), u"202%"_s); // letters and "-" refused, "%" passes; four at most
        // setText bypasses the key filter. A synthetic FocusOut runs the leave rules without
        // having to move focus anywhere.
        const auto leave = [](QLineEdit* f, const QString& text) {
            f->setText(text);
            QFocusEvent out(QEvent::FocusOut);
            QCoreApplication::sendEvent(f, &out);
            return f->text();
        };
        // On leaving, a solar year of 1880 is cleared while 1881 is kept, a lunar year of 2044 is
        // cleared, and a field of blanks is left untouched.
        QCOMPARE(leave(w->MaskEdit1, u"1880"_s), QString());
        QCOMPARE(leave(w->MaskEdit1, u"1881"_s), u"1881"_s);
        QCOMPARE(leave(w->MaskEdit4, u"2044"_s), QString());
        QCOMPARE(leave(w->MaskEdit4, u"    "_s), u"    "_s);
        // A single-digit month is padded to two digits. Month 13 and lunar day 32 are cleared,
        // while solar day 31 is kept.
        QCOMPARE(leave(w->MaskEdit2, u"5"_s), u"05"_s);
        QCOMPARE(leave(w->MaskEdit2, u"13"_s), QString());
        QCOMPARE(leave(w->MaskEdit3, u"31"_s), u"31"_s);
        QCOMPARE(leave(w->MaskEdit6, u"32"_s), QString());
        QCOMPARE(leave(w->MaskEdit5, u"  "_s), u"  "_s);
        // A non-number fails with the integer message; an empty field converts nothing.
        w->MaskEdit4->clear();
        w->MaskEdit1->setText(u"2021"_s);
        w->MaskEdit2->setText(u"%"_s);
        w->MaskEdit3->setText(u"01"_s);
        w->SpeedButton1->click();
        QCOMPARE(cw::Dialogs::take_shown(), QStringList{u"'%' is not a valid integer value"_s});
        QVERIFY(w->MaskEdit4->text().isEmpty());
    }

    // ------------------------------------------------------------ printing

    void prints_the_month_to_pdf() {
        // The confirm_print hook replaces the print dialog. It sends the output to a PDF and
        // returns true to go ahead.
        put(dir() + u"/date/memorial.txt"_s, crlf({u"solar;03;10;Anniversary;0;"_s}));
        auto w = calendar();
        show_month(*w, 2021, 3);
        edit_day(*w, 16, u"Dentist"_s);
        const QString pdf = dir() + u"/month.pdf"_s;
        w->confirm_print = [&](QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return true;
        };
        w->SpeedButton3->click();
        // Printing saved the memos first.
        QCOMPARE(cw::load_month_memos(dir(), 2021, 3).at(15), u"Dentist\r\n"_s);
        const QByteArray bytes = bytes_of(pdf);
        QVERIFY(bytes.startsWith("%PDF"));
        // The extracted text must contain the memo, the memorial name, the day and lunar captions,
        // the weekday headers and the year.
        const QString text = cwtest::pdf_text(bytes);
        for (const QString& expected :
             {u"Dentist"_s, u"Anniversary"_s, u"13"_s, u"(2.1)"_s, u"SUN"_s, u"SAT"_s, u"31"_s, u"2021"_s}) {
            QVERIFY2(text.contains(expected), qPrintable(expected + u" missing from: "_s + text.left(400)));
        }
        QVERIFY(cw::Dialogs::take_shown().isEmpty());
    }

    // Returning false from the hook is asked exactly once and leaves the grid on March.
    void print_declined_prints_nothing() {
        auto w = calendar();
        show_month(*w, 2021, 3);
        int asked = 0;
        w->confirm_print = [&](QPrinter&) {
            ++asked;
            return false;
        };
        w->SpeedButton3->click();
        QCOMPARE(asked, 1);
        QCOMPARE(w->grid().month, 3);
    }

    // ------------------------------------------------------------ day memo window

    void day_memo_window() {
        cw::TForm7& f = *m_form7;
        f.show();
        // The memo text is inset 10 pixels on each side from the frame, and the memo gets focus
        // when the window is shown.
        QCOMPARE(f.Memo1->viewport()->geometry().topLeft() - f.Memo1->contentsRect().topLeft(), QPoint(10, 10));
        QCOMPARE(f.focusWidget(), static_cast<QWidget*>(f.Memo1));
        f.hide();
        // set_text takes CRLF-ended text and shows it without the final line break. text() gives
        // it back unchanged.
        f.set_text(u"첫 줄\r\n둘째\r\n"_s);
        QCOMPARE(f.Memo1->toPlainText(), u"첫 줄\n둘째"_s);
        QCOMPARE(f.text(), u"첫 줄\r\n둘째\r\n"_s);
        f.SpeedButton1->click();
        QCOMPARE(f.text(), QString()); // cleared and then OK stores an empty memo
        QCOMPARE(f.windowTitle(), u"Memo in day"_s);
    }

    // ------------------------------------------------------------ memorial days window

    void memorial_window_rows() {
        // The window loads memorial.txt when shown. ComboBox1 then reads "solar", even though the
        // only row carries the "양력" marker.
        put(dir() + u"/date/memorial.txt"_s, crlf({u"양력;05;08;Old;0;"_s}));
        cw::TForm8& f = *m_form8;
        f.show();
        QCOMPARE(f.ListBox1->count(), 1);
        QCOMPARE(f.ComboBox1->currentText(), u"solar"_s);
        f.ComboBox1->setCurrentIndex(1);
        f.ComboBox2->setCurrentIndex(7);  // "08"
        f.ComboBox3->setCurrentIndex(14); // "15"
        f.Edit1->setText(u"아버지 생신"_s);
        f.ComboBox4->setCurrentIndex(1);
        f.BitBtn1->click();
        // A new row is calendar;month;day;name;flag;, and the name field is cleared after it is
        // added.
        QCOMPARE(f.ListBox1->item(1)->text(), u"lunar;08;15;아버지 생신;1;"_s);
        QVERIFY(f.Edit1->text().isEmpty());
        // Enter adds the row without the holiday field and keeps the name.
        f.Edit1->setText(u"Trip"_s);
        QTest::keyClick(f.Edit1, Qt::Key_Return);
        QCOMPARE(f.ListBox1->item(2)->text(), u"lunar;08;15;Trip;"_s);
        QCOMPARE(f.Edit1->text(), u"Trip"_s);
        QVERIFY(f.isVisible()); // Enter is not the dialog's default button

        // Clicking a row fills the fields; a design-text marker leaves the calendar choice alone.
        const auto click_row = [&](int row) {
            QListWidgetItem* item = f.ListBox1->item(row);
            QTest::mouseClick(f.ListBox1->viewport(), Qt::LeftButton, {}, f.ListBox1->visualItemRect(item).center());
        };
        // Putting the calendar back to solar first lets the row click visibly switch it to lunar.
        f.ComboBox1->setCurrentIndex(0);
        click_row(1);
        QCOMPARE(f.ComboBox1->currentIndex(), 1);
        QCOMPARE(f.ComboBox2->currentText(), u"08"_s);
        QCOMPARE(f.ComboBox3->currentText(), u"15"_s);
        QCOMPARE(f.Edit1->text(), u"아버지 생신"_s);
        QCOMPARE(f.ComboBox4->currentText(), u"1"_s);
        // Row 0 carries the "양력" marker, so the calendar choice stays lunar while the name still
        // fills in.
        click_row(0);
        QCOMPARE(f.ComboBox1->currentIndex(), 1);
        QCOMPARE(f.Edit1->text(), u"Old"_s);

        // OK writes every row, creating the folder when needed.
        QVERIFY(QDir(dir() + u"/date"_s).removeRecursively());
        f.BitBtn3->click();
        QCOMPARE(f.result(), int(QDialog::Accepted));
        QCOMPARE(bytes_of(dir() + u"/date/memorial.txt"_s),
                 crlf({u"양력;05;08;Old;0;"_s, u"lunar;08;15;아버지 생신;1;"_s, u"lunar;08;15;Trip;"_s}));
        // Read back, the lunar row is a holiday on lunar 8/15 (2021-09-21); the design-text row never matches.
        cw::HolidayTable h, m;
        // An empty result from ReadHolidayMemorial means no damaged line was found.
        QVERIFY(cw::ReadHolidayMemorial(dir(), QString(), h, m).isEmpty());
        bool check = false;
        QStringList names;
        quint16 red = 0;
        // Both lunar 8/15 rows match 2021-09-21, and only "아버지 생신" carries a holiday flag of 1.
        QVERIFY(cw::read_memorial_info_with_lunar(2021, 9, 21, 2021, 8, 15, &check, &names, &red, m));
        QCOMPARE(names, (QStringList{u"아버지 생신"_s, u"Trip"_s}));
        QCOMPARE(red, quint16(1));
    }

    void memorial_window_delete_and_cancel() {
        // Four rows A..D. Rows 0, 2 and 3 are selected and deleted, which leaves only B.
        const QByteArray file =
            crlf({u"solar;01;01;A;0;"_s, u"solar;01;02;B;0;"_s, u"solar;01;03;C;0;"_s, u"solar;01;04;D;0;"_s});
        put(dir() + u"/date/memorial.txt"_s, file);
        cw::TForm8& f = *m_form8;
        f.show();
        for (int i : {0, 2, 3})
            f.ListBox1->item(i)->setSelected(true);
        f.BitBtn2->click();
        QCOMPARE(f.ListBox1->count(), 1);
        QCOMPARE(f.ListBox1->item(0)->text(), u"solar;01;02;B;0;"_s);
        // Cancel leaves the file byte for byte as it was.
        f.BitBtn4->click();
        QCOMPARE(bytes_of(dir() + u"/date/memorial.txt"_s), file);
        // Showing again reloads the file; the Delete key takes the focused row.
        f.show();
        QCOMPARE(f.ListBox1->count(), 4);
        // The Delete key removes the current row (B), so C moves up to index 1.
        f.ListBox1->setCurrentRow(1);
        QTest::keyClick(f.ListBox1, Qt::Key_Delete);
        QCOMPARE(f.ListBox1->count(), 3);
        QCOMPARE(f.ListBox1->item(1)->text(), u"solar;01;03;C;0;"_s);
        f.hide();
    }

    void memorial_fields_take_no_typing() {
        // The month combo ignores typing: after "x9" it still reads "04", the entry at index 3.
        cw::TForm8& f = *m_form8;
        f.ComboBox2->setCurrentIndex(3);
        QTest::keyClicks(f.ComboBox2, u"x9"_s);
        QCOMPARE(f.ComboBox2->currentText(), u"04"_s);
        QTest::keyClicks(f.ComboBox1, u"x"_s); // the calendar marker takes typing
        QVERIFY(f.ComboBox1->currentText().contains(u'x'));
    }

    // ------------------------------------------------------------ intro message window

    void intro_window_reads_and_writes_everyday() {
        // With no file, the memo starts empty. OK creates the date folder and writes the lines to
        // everyday.txt as CP949 with CRLF.
        cw::TForm17& f = *m_form17;
        f.show();
        QVERIFY(f.Memo1->toPlainText().isEmpty());
        f.Memo1->setPlainText(u"안녕하세요\n좋은 하루"_s);
        // No date folder yet: OK makes it instead of failing.
        f.BitBtn1->click();
        QCOMPARE(f.result(), int(QDialog::Accepted));
        QCOMPARE(bytes_of(dir() + u"/date/everyday.txt"_s), crlf({u"안녕하세요"_s, u"좋은 하루"_s}));
        // Cancel discards the change, and showing the window again reloads the text from the file.
        f.Memo1->setPlainText(u"changed"_s);
        f.BitBtn2->click();
        f.show();
        QCOMPARE(f.Memo1->toPlainText(), u"안녕하세요\n좋은 하루"_s);
        f.hide();
    }

    // ------------------------------------------------------------ today window

    void today_window_cases_data() {
        // The memorial on lunar 1/27 falls on 10 March 2021, and the memo sits in cell 11, which
        // is also 10 March. So 11 March has nothing of either.
        QTest::addColumn<QDate>("date");
        QTest::addColumn<bool>("everyday");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<bool>("nothing");
        // When the day has nothing, the window shows the intro text if everyday.txt exists, or
        // else the built-in lines.
        QTest::newRow("nothing, no intro message")
            << QDate(2021, 3, 11) << false
            << QStringList{u"Today has no infomation."_s, QString(), u"Good Luck!"_s, u"Have a nice day!"_s} << true;
        QTest::newRow("nothing, the intro message")
            << QDate(2021, 3, 11) << true << QStringList{u"오늘도 화이팅"_s, u"second"_s} << true;
        QTest::newRow("only a holiday, the diary's row and the official name")
            << QDate(2021, 12, 25) << true << QStringList{u"X-MAS"_s, u"기독탄신일"_s, u"**************"_s} << false;
        QTest::newRow("a memorial day and a memo of three lines")
            << QDate(2021, 3, 10) << true
            << QStringList{u"결혼기념일"_s, u"**************"_s, u"one"_s, u"둘"_s, u"three"_s} << false;
    }
    void today_window_cases() {
        QFETCH(QDate, date);
        QFETCH(bool, everyday);
        QFETCH(QStringList, lines);
        QFETCH(bool, nothing);
        if (everyday)
            put(dir() + u"/date/everyday.txt"_s, crlf({u"오늘도 화이팅"_s, u"second"_s}));
        put(dir() + u"/date/memorial.txt"_s, crlf({u"lunar;01;27;결혼기념일;0;"_s}));
        put(dir() + u"/date/2021/20213.txt"_s, memo_file({{11, u"one\r\n둘\r\nthree\r\n"_s}}));
        // The clock is set before the window is built, so the window reads this row's date.
        m_clock->set(QDateTime(date, QTime(8, 0)));
        cw::TForm14 t(dir(), QString());
        t.show();
        QCOMPARE(t.Memo1->lines(), lines);
        QCOMPARE(t.no_day_info, nothing);
        // Label2 mirrors no_day_info: "1" when the day has nothing and "0" otherwise.
        QCOMPARE(t.Label2->text(), nothing ? u"1"_s : u"0"_s);
        QCOMPARE(t.Label1->text(), u"Please wait for loading ......"_s);
        // A plain show keeps the Close button hidden. The close tests show that the main window's
        // tick is what makes it visible.
        QVERIFY(t.BitBtn1->isHidden());
    }

    void today_heading_on_lunar_new_year() {
        // 12 February 2021 is lunar 1/1. init_day_info fills the heading without showing the
        // window.
        m_clock->set(QDateTime(QDate(2021, 2, 12), QTime(8, 0)));
        cw::TForm14 t(dir(), QString());
        t.init_day_info();
        QCOMPARE(t.Label4->text(), u"2/12 (Fri) (Lunar1/1)"_s);
        // The artwork is built in: a background and an animation of several frames.
        QVERIFY(!t.Image1->pixmap().isNull());
        QCOMPARE(t.Image1->pixmap().size(), QSize(430, 540));
        const QImage background = t.Image1->pixmap().toImage();
        QCOMPARE(background.pixelColor(5, 5), QColor(176, 208, 240)); // sky
        QCOMPARE(background.pixelColor(200, 300), QColor(Qt::white)); // the card under the text
        QMovie* moon = t.Image2->movie();
        QVERIFY(moon->isValid());
        QCOMPARE(moon->frameCount(), 16);
        // QMovie exposes only its current frame, so the frames are read separately from the same
        // file.
        QImageReader frames(moon->fileName());
        QList<QImage> images;
        for (QImage image; frames.read(&image);)
            images << image;
        QCOMPARE(images.size(), 16);
        QCOMPARE(images[0].pixelColor(52, 52), QColor(64, 76, 110));   // new moon
        QCOMPARE(images[8].pixelColor(52, 52), QColor(255, 232, 150)); // full moon
        // The corner of the full-moon frame is transparent.
        QCOMPARE(images[8].pixelColor(0, 0).alpha(), 0);
    }

    // ------------------------------------------------------------ with the main window

    void first_tick_frees_an_empty_today_window() {
        // Nothing falls on 11 March. The first Timer1Timer clears form.Form14 at once, and
        // QTRY_VERIFY keeps processing events until the widget itself is destroyed.
        m_clock->set(QDateTime(QDate(2021, 3, 11), QTime(8, 0)));
        cw::TForm1 form;
        form.local_address = u"127.0.130.1"_s;
        form.no_wmtest = 1;
        form.startup = 3;
        cw::Diary diary(form, dir(), QString());
        diary.create_intro();
        diary.create_today();
        diary.create_editors();
        diary.create_calendar();
        diary.attach();
        QPointer<QWidget> today = form.Form14;
        QVERIFY(today && today->isVisible());
        form.Timer1Timer();
        QVERIFY(!form.Form14);
        QTRY_VERIFY(!today);
        QVERIFY(cw::Dialogs::take_shown().isEmpty());
    }

    void close_button_with_startup_option_2() {
        // A memorial on today's date gives the today window content, so startup option 2 keeps it
        // after the first tick.
        put(dir() + u"/date/memorial.txt"_s, crlf({u"solar;03;10;Day;0;"_s}));
        cw::TForm1 form;
        form.local_address = u"127.0.130.1"_s;
        form.no_wmtest = 1;
        form.startup = 2;
        form.show();
        cw::Diary diary(form, dir(), QString());
        diary.create_intro();
        diary.create_today();
        diary.attach();
        form.Timer1Timer();
        cw::TForm14* today = diary.today();
        QVERIFY(today);
        // It stays with its Close button; the main window hides and the option waits.
        QVERIFY(today->Label1->text().isEmpty());
        QVERIFY(today->BitBtn1->isVisible());
        QVERIFY(today->Image2->isVisible());
        QVERIFY(!(today->windowFlags() & Qt::WindowStaysOnTopHint));
        QVERIFY(!form.isVisible());
        QVERIFY(!form.state().icon_mode);

        // With option 2, Close turns on icon mode and blocks popups. It also checks the N2 action
        // and shows the tray's icon window.
        QTest::mouseClick(today->BitBtn1, Qt::LeftButton);
        QVERIFY(form.form14_close);
        QVERIFY(!today->isVisible());
        QVERIFY(control<QAction>(&form, "N2")->isChecked());
        QVERIFY(form.state().icon_mode);
        QVERIFY(form.state().popup_blocked);
        QVERIFY(form.tray()->icon_window()->isVisible());
        QPointer<cw::TForm14> gone = today;
        // The next tick clears form14_close and frees the window.
        form.Timer1Timer();
        QVERIFY(!form.form14_close);
        QVERIFY(!diary.today());
        QTRY_VERIFY(!gone);
    }

    void close_button_other_options_data() {
        // The rows cover options 0 and 1, and 7 standing for any other value.
        QTest::addColumn<int>("startup");
        QTest::newRow("0: pushed down") << 0;
        QTest::newRow("1: pushed down, no-popup on") << 1;
        QTest::newRow("any other: the today window stays until the tick") << 7;
    }
    void close_button_other_options() {
        QFETCH(int, startup);
        put(dir() + u"/date/memorial.txt"_s, crlf({u"solar;03;10;Day;0;"_s}));
        cw::TForm1 form;
        form.local_address = u"127.0.130.1"_s;
        form.no_wmtest = 1;
        form.startup = startup;
        form.show();
        cw::Diary diary(form, dir(), QString());
        diary.create_today();
        diary.attach();
        form.Timer1Timer();
        cw::TForm14* today = diary.today();
        QVERIFY(today && today->BitBtn1->isVisible());
        QTest::mouseClick(today->BitBtn1, Qt::LeftButton);
        QVERIFY(form.form14_close);
        // Only options above 2 leave the today window visible after Close.
        QCOMPARE(today->isVisible(), startup > 2);
        // The first tick hid the main window; options 0 and 1 push it down to the taskbar or tray,
        // and any other ("stay") brings it back, or a window without a tray would be lost.
        if (startup <= 2)
            QVERIFY(form.isMinimized());
        else
            QVERIFY(form.isVisible() && !form.isMinimized());
        // Only option 1 turns on no_popup_on and checks N10. None of these options enters icon
        // mode.
        QCOMPARE(form.state().no_popup_on, startup == 1);
        QCOMPARE(control<QAction>(&form, "N10")->isChecked(), startup == 1);
        QVERIFY(!form.state().icon_mode);
        QPointer<cw::TForm14> gone = today;
        form.Timer1Timer();
        QVERIFY(!diary.today());
        QTRY_VERIFY(!gone);
    }

    void midnight_refresh_shows_or_frees() {
        // first_tick is turned off so that this tick is handled as an ordinary one. At 00:00 on a
        // day with a memorial, it builds and shows a today window.
        put(dir() + u"/date/memorial.txt"_s, crlf({u"solar;03;11;Birthday;0;"_s}));
        m_clock->set(QDateTime(QDate(2021, 3, 11), QTime(0, 0, 0)));
        cw::TForm1 form;
        form.show();
        form.state().first_tick = false;
        cw::Diary diary(form, dir(), QString());
        diary.attach();
        QVERIFY(!diary.today());
        form.Timer1Timer();
        cw::TForm14* today = diary.today();
        QVERIFY(today);
        QVERIFY(today->isVisible());
        QCOMPARE(today->Memo1->lines(), (QStringList{u"Birthday"_s, u"**************"_s}));
        QVERIFY(today->BitBtn1->isVisible());
        QVERIFY(!form.isVisible());
        // The today window is not modal, so no dialog is reported open.
        QVERIFY(!cw::Dialogs::dialog_open());

        // Noon refreshes nothing; the next midnight has nothing and frees the window.
        m_clock->set(QDateTime(QDate(2021, 3, 11), QTime(12, 0, 0)));
        form.Timer1Timer();
        QCOMPARE(diary.today(), today);
        QPointer<cw::TForm14> old = today;
        m_clock->set(QDateTime(QDate(2021, 3, 12), QTime(0, 0, 0)));
        form.Timer1Timer();
        QVERIFY(!diary.today());
        QTRY_VERIFY(!old);
    }

    void calendar_button_opens_the_month_modally() {
        // create_calendar is not called here, yet diary.Form6 exists once BitBtn13 has opened the
        // month. The month window is modal and registered with Dialogs only while it is open.
        cw::TForm1 form;
        cw::Diary diary(form, dir(), QString());
        diary.create_intro();
        diary.create_editors();
        diary.attach();
        QVERIFY(control<QToolButton>(&form, "BitBtn13")->isEnabled());
        bool open = false, dialog_open = false;
        QTimer::singleShot(0, &form, [&] {
            open = diary.Form6 && diary.Form6->isVisible() && diary.Form6->isModal();
            dialog_open = cw::Dialogs::dialog_open();
            // The month comes from the mock clock, March 2021.
            QCOMPARE(diary.Form6->Edit39->text(), u"3"_s);
            diary.Form6->BitBtn39->click();
        });
        control<QToolButton>(&form, "BitBtn13")->click();
        QVERIFY(open);
        QVERIFY(dialog_open);
        QVERIFY(!cw::Dialogs::dialog_open());
    }
};

// QTEST_MAIN builds the application and runs each private slot as a test. The class is declared in
// this file, so its moc output is included here.
QTEST_MAIN(TestCalendarWindows)
#include "test_calendar_windows.moc"

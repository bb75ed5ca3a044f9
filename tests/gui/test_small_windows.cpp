// The small windows beside the main window: the special characters table, the notice popup and
// the icon window.
#include "gui/character_table_window.h"
#include "gui/icon_window.h"
#include "gui/notice_window.h"
#include "gui/widgets.h"
#include "settings/language_table.h"

#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

// Each test builds its own window, apart from notice_placement, which calls the static placement
// function with no window at all.
class TestSmallWindows : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Loads the default language so captions and texts start from a known state.
    void initTestCase() { cw::language().read_default_language(); }

    // The character list shows 23 to a row, whatever the tab bar and scroll bar take.
    void character_table_has_23_columns() {
        QPlainTextEdit compose;
        cw::TForm16 w(&compose);
        // Shows the tab holding ListBox1, so the list gets real geometry.
        w.PageControl1->setCurrentWidget(w.TabSheet1);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QListWidget* list = w.ListBox1;
        // Items 0 to 22 are the 23 of the first row. Item 23 starts the second row, and 45 is the
        // last of that row.
        const int row0 = list->visualItemRect(list->item(0)).top();
        // QTRY waits because the list may lay out its items only after being shown.
        QTRY_COMPARE(list->visualItemRect(list->item(22)).top(), row0);
        QVERIFY(list->visualItemRect(list->item(23)).top() > row0);
        QCOMPARE(list->visualItemRect(list->item(23)).left(), list->visualItemRect(list->item(0)).left());
        QCOMPARE(list->visualItemRect(list->item(45)).top(), list->visualItemRect(list->item(23)).top());
    }

    // Each row gives the main window's frame, the notice size, the work area and the expected
    // top-left corner of the notice.
    void notice_placement_data() {
        QTest::addColumn<QRect>("main");
        QTest::addColumn<QSize>("own");
        QTest::addColumn<QRect>("area");
        QTest::addColumn<QPoint>("expected");
        const QRect hd(0, 0, 1920, 1040);
        // The notice sits at the main window's right edge and top: 100 + 376 = 476, y 100.
        QTest::newRow("right of the window") << QRect(100, 100, 376, 506) << QSize(200, 90) << hd << QPoint(476, 100);
        QTest::newRow("window at the top left") << QRect(0, 0, 376, 506) << QSize(200, 90) << hd << QPoint(376, 0);
        // 1600 + 376 + 200 = 2176 passes 1920, so the notice goes left of the window: 1600 − 200 =
        // 1400.
        QTest::newRow("no room on the right")
            << QRect(1600, 100, 376, 506) << QSize(200, 90) << hd << QPoint(1400, 100);
        // 1344 + 376 = 1720, and 1720 + 200 = 1920 fills the area exactly, so it still goes on the
        // right.
        QTest::newRow("just room on the right")
            << QRect(1344, 100, 376, 506) << QSize(200, 90) << hd << QPoint(1720, 100);
        // A top of −40 is clamped to the area's top, 0.
        QTest::newRow("window partly above the screen")
            << QRect(100, -40, 376, 506) << QSize(200, 90) << hd << QPoint(476, 0);
        // The area starts at y 32, so a window at y 0 yields 32.
        QTest::newRow("below a top panel")
            << QRect(100, 0, 376, 506) << QSize(200, 90) << QRect(0, 32, 1920, 1008) << QPoint(476, 32);
        // A top of 1000 with a height of 90 would overrun 1040, so y becomes 1040 − 90 = 950.
        QTest::newRow("window low on the screen")
            << QRect(100, 1000, 376, 506) << QSize(200, 90) << hd << QPoint(476, 950);
        // −400 + 376 = −24 lies left of the area, so x is clamped to its left edge, 48.
        QTest::newRow("window off the left, panel there")
            << QRect(-400, 100, 376, 506) << QSize(200, 90) << QRect(48, 0, 1872, 1040) << QPoint(48, 100);
        // A notice wider than the area goes to the area's left edge, 0.
        QTest::newRow("wider than the area") << QRect(100, 100, 376, 506) << QSize(2000, 90) << hd << QPoint(0, 100);
        // The work area is the second screen's, so 2000 + 376 = 2376, and 2576 still fits within
        // 3200.
        QTest::newRow("second screen on the right")
            << QRect(2000, 100, 376, 506) << QSize(200, 90) << QRect(1920, 0, 1280, 1024) << QPoint(2376, 100);
        // 2900 + 376 + 200 = 3476 passes 3200, so x becomes 2900 − 200 = 2700.
        QTest::newRow("second screen, no room")
            << QRect(2900, 100, 376, 506) << QSize(200, 90) << QRect(1920, 0, 1280, 1024) << QPoint(2700, 100);
    }
    void notice_placement() {
        QFETCH(QRect, main);
        QFETCH(QSize, own);
        QFETCH(QRect, area);
        QFETCH(QPoint, expected);
        QCOMPARE(cw::TForm12::placement(main, own, area), expected);
    }

    // The notice shows its whole text and an OK button on the work area, and OK, Esc and the close
    // box each close it and ask to be freed.
    void notice_shows_and_closes_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("OK") << u"ok"_s;
        QTest::newRow("Esc") << u"esc"_s;
        QTest::newRow("close box") << u"close"_s;
    }
    void notice_shows_and_closes() {
        QFETCH(QString, how);
        QWidget owner;
        owner.setGeometry(0, 0, 376, 506);
        // The notice is a child of owner, so owner's destruction frees it even after the close
        // request.
        auto* notice = new cw::TForm12(&owner);
        QSignalSpy asked(notice, &cw::TForm12::closeRequested);
        const QString text = u"No recipient is selected 받는 사람이 없습니다"_s;
        notice->setText(text, 129);
        // The owner's screen gives the work area the notice must fit in.
        const QRect area = owner.screen()->availableGeometry();
        notice->place_beside(owner.frameGeometry(), area);
        notice->show();
        QVERIFY(QTest::qWaitForWindowExposed(notice));
        QVERIFY(area.contains(notice->frameGeometry()));
        QCOMPARE(notice->Label2->text(), text);
        // The label must be at least as wide as the single-line text, so nothing is wrapped or
        // cut.
        QVERIFY(notice->Label2->width() >= notice->Label2->fontMetrics().horizontalAdvance(text));
        QVERIFY(notice->BitBtn1->isVisible());
        QVERIFY(notice->rect().contains(notice->BitBtn1->geometry()));
        // The button lies wholly inside the window and below the text.
        QVERIFY(notice->Label2->geometry().bottom() < notice->BitBtn1->geometry().top());

        if (how == u"ok")
            QTest::mouseClick(notice->BitBtn1, Qt::LeftButton);
        else if (how == u"esc")
            QTest::keyClick(notice, Qt::Key_Escape);
        else
            notice->close();
        // Each way hides the notice and emits closeRequested exactly once.
        QVERIFY(!notice->isVisible());
        QCOMPARE(asked.size(), 1);
    }

    // A text wider than the screen is broken into lines that all fit.
    void long_notice_fits_the_work_area() {
        QWidget owner;
        auto* notice = new cw::TForm12(&owner);
        const QRect area = owner.screen()->availableGeometry();
        // Four hundred Hangul syllables make the path far wider than any screen.
        const QString path = u"/home/kim/다운로드/"_s + QString(400, u'가') + u".txt"_s;
        notice->setText(u"Cannot open "_s + path, 129);
        // The window stands at the right edge of the area, so the notice has no room beside it on
        // the right.
        notice->place_beside(QRect(area.right() - 300, 50, 300, 400), area);
        notice->show();

        QVERIFY(QTest::qWaitForWindowExposed(notice));
        QVERIFY(area.contains(notice->frameGeometry()));
        // The blank where the text breaks is dropped, so removing the line breaks yields the text
        // without it.
        QString shown = notice->Label2->text();
        QVERIFY(shown.count(u'\n') >= 1);
        QCOMPARE(shown.remove(u'\n'), u"Cannot open"_s + path); // broken at the blank after "open"
    }

    // The icon window shows the program's own picture, and the new-message picture blinks.
    void icon_window_pictures() {
        cw::TForm13 w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Counts distinct pixel values. More than 4 rules out an empty or flat-filled picture.
        const auto colours = [](const QPixmap& p) {
            QSet<QRgb> seen;
            const QImage image = p.toImage();
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    seen.insert(image.pixel(x, y));
            return seen.size();
        };
        QVERIFY(w.Image1->isVisible());
        QVERIFY(colours(w.Image1->pixmap()) > 4);
        // The picture must fit inside the window.
        QVERIFY(w.Image1->pixmap().width() <= w.width() && w.Image1->pixmap().height() <= w.height());

        w.showNewMessage(true);
        // A new message swaps the idle picture for the new-message one.
        QVERIFY(w.Image2->isVisible() && !w.Image1->isVisible());
        QVERIFY(colours(w.Image2->pixmap()) > 4);
        const QImage first = w.Image2->pixmap().toImage();
        QVERIFY(first != w.Image1->pixmap().toImage());
        // Waits for a blink to change the frame and then to bring the first frame back.
        QTRY_VERIFY(w.Image2->pixmap().toImage() != first);
        QTRY_VERIFY(w.Image2->pixmap().toImage() == first);
        w.showNewMessage(true); // every tick says so again: the blink goes on
        w.showNewMessage(false);
        // Turning the state off hides the blinking picture and restores the idle one.
        QVERIFY(w.Image1->isVisible() && !w.Image2->isVisible());
    }
};

QTEST_MAIN(TestSmallWindows)
#include "test_small_windows.moc"

// The small windows beside the main window: the special characters table, the notice popup and
// the icon window.
#include "gui/character_table_window.h"
#include "settings/language_table.h"

#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>

using namespace Qt::StringLiterals;

class TestSmallWindows : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { cw::language().read_default_language(); }

    // The character list shows 23 to a row, whatever the tab bar and scroll bar take.
    void character_table_has_23_columns() {
        QPlainTextEdit compose;
        cw::TForm16 w(&compose);
        w.PageControl1->setCurrentWidget(w.TabSheet1);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QListWidget* list = w.ListBox1;
        const int row0 = list->visualItemRect(list->item(0)).top();
        QTRY_COMPARE(list->visualItemRect(list->item(22)).top(), row0);
        QVERIFY(list->visualItemRect(list->item(23)).top() > row0);
        QCOMPARE(list->visualItemRect(list->item(23)).left(), list->visualItemRect(list->item(0)).left());
        QCOMPARE(list->visualItemRect(list->item(45)).top(), list->visualItemRect(list->item(23)).top());
    }
};

QTEST_MAIN(TestSmallWindows)
#include "test_small_windows.moc"

// The message-side windows on their own: my messages, attach, send to IP, special characters.
#include "file_helpers.h"
#include "gui/attach_window.h"
#include "gui/character_table_window.h"
#include "gui/my_messages_window.h"
#include "gui/send_to_ip_window.h"
#include "platform/desktop.h"
#include "platform/dialogs.h"
#include "settings/language_table.h"
#include "text/cp949.h"
#include "text/text_file.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include "gui/gui_helpers.h"
#include <QToolButton>

using namespace Qt::StringLiterals;
using cwtest::texts;

class TestComposeWindows : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_dir;

private Q_SLOTS:
    void initTestCase() {
        cw::language().read_default_language();
        cw::Dialogs::set_unattended(true);
        cw::Desktop::set_recording(true);
    }
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        cw::Dialogs::take_shown();
        cw::Desktop::take_opened();
    }

    void my_messages_list_and_file() {
        const QString path = m_dir->filePath(u"mymsg.txt"_s);
        QVERIFY(cw::write_lines(path, {u"회의 중입니다"_s, u"Back at 3"_s}));
        cw::TForm9 w(path);
        QCOMPARE(texts(w.ListBox1), QStringList({u"회의 중입니다"_s, u"Back at 3"_s}));
        QSignalSpy chosen(&w, &cw::TForm9::phraseChosen);
        QSignalSpy summary(&w, &cw::TForm9::summaryChanged);
        w.show();

        // Click numbers the entry; a double click hands it over and the window stays open.
        const QRect second = w.ListBox1->visualItemRect(w.ListBox1->item(1));
        QTest::mouseClick(w.ListBox1->viewport(), Qt::LeftButton, {}, second.center());
        QCOMPARE(w.Label1->text(), u"2"_s);
        QTest::mouseDClick(w.ListBox1->viewport(), Qt::LeftButton, {}, second.center());
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(chosen[0][0].toString(), u"Back at 3"_s);
        QVERIFY(w.isVisible());

        // "+" and Enter in the field both add; an empty field adds nothing; Enter does not close.
        w.Edit1->setText(u"점심"_s);
        w.BitBtn1->click();
        QTest::keyClicks(w.Edit1, u"Later"_s);
        QTest::keyClick(w.Edit1, Qt::Key_Return);
        w.BitBtn1->click();
        QVERIFY(w.isVisible());
        QCOMPARE(w.Edit1->text(), QString());
        QCOMPARE(w.ListBox1->count(), 4);

        // X deletes the selected entry.
        w.ListBox1->setCurrentRow(0);
        w.BitBtn2->click();
        QCOMPARE(texts(w.ListBox1), QStringList({u"Back at 3"_s, u"점심"_s, u"Later"_s}));

        w.BitBtn4->click();
        QCOMPARE(summary.size(), 1);
        QCOMPARE(summary[0][0].toString(), u"1:Back at 3\r2:점심\r3:Later\r"_s);
        QVERIFY(w.save());
        QCOMPARE(cwtest::bytes_of(path), cw::to_cp949(u"Back at 3\r\n점심\r\nLater\r\n"_s));

        // An emptied list is written too; a missing file leaves the list as it was.
        w.ListBox1->clear();
        QVERIFY(w.save());
        QCOMPARE(cwtest::bytes_of(path), QByteArray());
        cw::TForm9 fresh(m_dir->filePath(u"none.txt"_s));
        QCOMPARE(fresh.ListBox1->count(), 0);
    }

    void attach_pick_clear_cancel() {
        cw::TForm10 w(m_dir->path());
        const QString file = m_dir->filePath(u"보고서 1.txt"_s);
        QVERIFY(cw::write_lines(file, {u"x"_s}));
        QString next = file;
        w.choose_files = [&] { return QStringList{next}; };
        w.SpeedButton1->click();
        QCOMPARE(w.attach_name(), u"보고서 1.txt"_s);
        QCOMPARE(w.filedir, QFileInfo(file).absoluteFilePath());
        QVERIFY(w.Edit1->toolTip().contains(u"보고서 1.txt"_s));

        // A file that cannot be read: the notice, and what was attached stays.
        next = m_dir->filePath(u"missing.bin"_s);
        w.SpeedButton1->click();
        QCOMPARE(cw::Dialogs::take_shown(), QStringList({u"The selected file can not be sent"_s}));
        QCOMPARE(w.files, QStringList{QFileInfo(file).absoluteFilePath()});
        // Several files and a folder (which goes as one ZIP file) after it; a second pick adds.
        const QString other = m_dir->filePath(u"b.txt"_s);
        QVERIFY(cw::write_lines(other, {u"y"_s}));
        w.choose_send_folder = [&] { return m_dir->path(); };
        w.SpeedButton3->click();
        w.add_attachments({other, file});
        QCOMPARE(w.files, (QStringList{QFileInfo(file).absoluteFilePath(), QDir(m_dir->path()).absolutePath(),
                                       QFileInfo(other).absoluteFilePath()}));
        QCOMPARE(w.attach_name(), u"보고서 1.txt and 2 more"_s);
        QCOMPARE(w.filedir, QFileInfo(file).absoluteFilePath());
        w.SpeedButton2->click();
        QVERIFY(w.files.isEmpty());

        QVERIFY(w.set_attachment(file));
        w.SpeedButton2->click();
        QCOMPARE(w.attach_name(), QString());
        QCOMPARE(w.filedir, QString());
        QVERIFY(w.set_attachment(file));
        w.show();
        w.BitBtn3->click();
        QVERIFY(!w.isVisible());
        QCOMPARE(w.result(), int(QDialog::Rejected));
        QCOMPARE(w.attach_name(), QString());
    }

    void attach_download_folder() {
        cw::TForm10 w(m_dir->path());
        w.down_dir = m_dir->path() + u"/down/"_s;
        QSignalSpy changed(&w, &cw::TForm10::downDirChanged);
        w.show();
        QCOMPARE(w.Edit2->text(), w.down_dir);

        // The chosen folder gets its trailing "/"; OK hands it on (the settings' owner writes
        // downdir.txt) and keeps the attachment.
        QVERIFY(QDir(m_dir->path()).mkpath(u"받은 파일"_s));
        const QString chosen = m_dir->filePath(u"받은 파일"_s);
        w.choose_folder = [&] { return chosen; };
        w.BitBtn4->click();
        QCOMPARE(w.Edit2->text(), chosen + u'/');
        QVERIFY(cw::write_lines(m_dir->filePath(u"a.txt"_s), {u"a"_s}));
        QVERIFY(w.set_attachment(m_dir->filePath(u"a.txt"_s)));
        w.BitBtn2->click();
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(w.down_dir, chosen + u'/');
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.at(0).at(0).toString(), chosen + u'/');
        QVERIFY(!QFile::exists(m_dir->filePath(u"downdir.txt"_s)));
        QCOMPARE(w.attach_name(), u"a.txt"_s);

        // A folder that does not exist: the program's down folder, and the user is told.
        w.show();
        w.Edit2->setText(m_dir->filePath(u"gone"_s));
        w.BitBtn2->click();
        QCOMPARE(w.down_dir, m_dir->path() + u"/down/"_s);
        QCOMPARE(cw::Dialogs::take_shown(), QStringList({u"Folder does not exist!"_s}));

        // Open the download folder: the desktop opens it and the window closes.
        w.show();
        w.BitBtn1->click();
        QVERIFY(!w.isVisible());
        QCOMPARE(cw::Desktop::take_opened(), QStringList({QUrl::fromLocalFile(w.down_dir).toString()}));
    }

    void send_to_ip_entries() {
        const QString path = m_dir->filePath(u"ip_name.txt"_s);
        QVERIFY(cw::write_lines(path, {u"203.0.113.7:Kim"_s, u"198.51.100.2:본사:이"_s}));
        cw::TForm3 w(path);
        QCOMPARE(texts(w.ListBox2), QStringList({u"203.0.113.7"_s, u"198.51.100.2"_s}));
        QCOMPARE(texts(w.ListBox3), QStringList({u"@Kim"_s, u"@본사:이"_s}));
        QSignalSpy book_changed(&w, &cw::TForm3::bookChanged);

        // A click fills the fields, split at the first colon.
        w.show();
        QTest::mouseClick(w.ListBox1->viewport(), Qt::LeftButton, {},
                          w.ListBox1->visualItemRect(w.ListBox1->item(1)).center());
        QCOMPARE(w.Edit2->text(), u"본사:이"_s);
        QCOMPARE(w.MaskEdit2->text().remove(u' '), u"198.51.100.2"_s);

        // Replacing Kim: short groups stored without the mask's blanks, the line goes to the end.
        w.MaskEdit2->clear();
        QTest::keyClicks(w.MaskEdit2, u"10.0.0.5"_s);
        w.Edit2->setText(u" Kim "_s);
        QTest::keyClick(w.Edit2, Qt::Key_Return);
        QCOMPARE(texts(w.ListBox1), QStringList({u"198.51.100.2:본사:이"_s, u"10.0.0.5:Kim"_s}));
        QCOMPARE(w.book().address_of(u"@Kim"_s), u"10.0.0.5"_s);
        QVERIFY(book_changed.size() > 0);
        QCOMPARE(w.Edit2->text(), QString());

        // An empty group is refused; the fields keep the cleaned text. An empty name is ignored.
        w.MaskEdit2->setText(u"10..0.5"_s);
        w.Edit2->setText(u"Lee"_s);
        w.BitBtn2->click();
        QCOMPARE(cw::Dialogs::take_shown(), QStringList({u"invalid IP"_s}));
        QCOMPARE(w.Edit2->text(), u"Lee"_s);
        QCOMPARE(w.ListBox1->count(), 2);
        w.MaskEdit2->setText(u"999.1.1.1"_s);
        w.Edit2->clear();
        w.BitBtn2->click();
        QCOMPARE(w.ListBox1->count(), 2);
        QVERIFY(cw::Dialogs::take_shown().isEmpty());

        // Taking the sender of the shown message.
        QString viewer_line = u"@Sales:Park:192.0.2.9"_s;
        w.viewer_sender = [&] { return viewer_line; };
        w.SpeedButton1->click();
        QCOMPARE(w.Edit2->text(), u"Sales:Park"_s);
        QCOMPARE(w.MaskEdit2->text().remove(u' '), u"192.0.2.9"_s);
        viewer_line = u"Lee"_s;
        w.SpeedButton4->click();
        w.SpeedButton1->click();
        QCOMPARE(w.Edit2->text(), QString());

        // Chosen entries go to the recipients from the last to the first.
        QSignalSpy added(&w, &cw::TForm3::addRecipient);
        w.ListBox1->selectAll();
        w.SpeedButton2->click();
        QCOMPARE(added.size(), 2);
        QCOMPARE(added[0][0].toString(), u"@Kim"_s);
        QCOMPARE(added[1][0].toString(), u"@본사:이"_s);

        // X deletes the selection; without OK the next showing brings the file back.
        w.ListBox1->item(1)->setSelected(false);
        w.SpeedButton3->click();
        QCOMPARE(texts(w.ListBox3), QStringList({u"@Kim"_s}));
        w.hide();
        w.show();
        QCOMPARE(w.ListBox1->count(), 2);
        QCOMPARE(w.book().address_of(u"@Kim"_s), u"203.0.113.7"_s);

        // A reply to an outside sender changes only the hidden lists.
        w.remember_sender(u"@Kim"_s, u"192.0.2.1"_s);
        QCOMPARE(texts(w.ListBox3), QStringList({u"@본사:이"_s, u"@Kim"_s}));
        QCOMPARE(w.book().address_of(u"@Kim"_s), u"192.0.2.1"_s);
        QCOMPARE(w.ListBox1->item(0)->text(), u"203.0.113.7:Kim"_s);

        // OK writes the visible list.
        w.MaskEdit2->setText(u"1.2.3.4"_s);
        w.Edit2->setText(u"Choi"_s);
        w.BitBtn2->click();
        w.BitBtn1->click();
        QCOMPARE(cwtest::bytes_of(path),
                 cw::to_cp949(u"203.0.113.7:Kim\r\n198.51.100.2:본사:이\r\n1.2.3.4:Choi\r\n"_s));
    }

    void special_characters_tables() {
        QPlainTextEdit compose;
        cw::TForm16 w(&compose);
        QCOMPARE(w.ListBox1->count(), 328);
        QCOMPARE(w.ListBox1->item(0)->text(), u"♭"_s);
        QCOMPARE(w.ListBox1->item(142)->text(), QString(QChar(0x00AD)));
        QCOMPARE(w.ListBox1->item(247)->text(), QString(QChar(0x03A9)));
        QCOMPARE(w.ListBox1->item(294)->text(), QString(QChar(0x2126)));
        QCOMPARE(w.ListBox1->item(327)->text(), u"王"_s);
        QCOMPARE(w.ListBox2->count(), 32);
        QCOMPARE(w.ListBox2->item(25)->text(), u"＼(^.^)/"_s);
        QCOMPARE(w.ListBox3->item(9)->text(), u"scratch his head over and over"_s);
        QVERIFY(!w.ListBox3->isEnabled());
        QCOMPARE(w.PageControl1->currentWidget(), w.TabSheet2);
        QCOMPARE(w.windowTitle(), u"Special Charaters Table"_s);
    }

    void special_characters_insert_at_caret() {
        QPlainTextEdit compose;
        compose.setPlainText(u"ab cd"_s);
        cw::TForm16 w(&compose);
        w.show();

        // Nothing focused: nothing inserted.
        w.insert_focused(w.ListBox2);
        QCOMPARE(compose.toPlainText(), u"ab cd"_s);

        // A double click puts the emoticon in at the caret, which then follows the inserted text.
        QTextCursor c = compose.textCursor();
        c.setPosition(2);
        compose.setTextCursor(c);
        QCoreApplication::processEvents();
        const QRect first = w.ListBox2->visualItemRect(w.ListBox2->item(0));
        QTest::mouseClick(w.ListBox2->viewport(), Qt::LeftButton, {}, first.center());
        QCOMPARE(w.ListBox2->toolTip(), u"(^.^)"_s);
        QTest::mouseDClick(w.ListBox2->viewport(), Qt::LeftButton, {}, first.center());
        QCOMPARE(compose.toPlainText(), u"ab(^.^) cd"_s);
        QCOMPARE(compose.textCursor().position(), 7);

        // Enter replaces the selection; the soft hyphen goes in unseen. A click shows the pick as the hint.
        c.setPosition(0);
        c.setPosition(2, QTextCursor::KeepAnchor);
        compose.setTextCursor(c);
        w.PageControl1->setCurrentWidget(w.TabSheet1);
        w.ListBox1->setCurrentRow(142);
        QTest::keyClick(w.ListBox1, Qt::Key_Enter);
        QCOMPARE(compose.toPlainText(), QString(QChar(0x00AD)) + u"(^.^) cd"_s);
        QTRY_VERIFY(w.ListBox1->isVisible());
        w.ListBox1->scrollToItem(w.ListBox1->item(300));
        QCoreApplication::processEvents();
        QTest::mouseClick(w.ListBox1->viewport(), Qt::LeftButton, {},
                          w.ListBox1->visualItemRect(w.ListBox1->item(300)).center());
        QCOMPARE(w.ListBox1->toolTip(), u"⅔"_s);
        QVERIFY(w.isVisible());

        QSignalSpy closed(&w, &cw::TForm16::closeRequested);
        w.close();
        QCOMPARE(closed.size(), 1);
    }

    void special_characters_placement_data() {
        QTest::addColumn<QRect>("main");
        QTest::addColumn<QPoint>("expected");
        QTest::newRow("room on the right") << QRect(100, 50, 368, 494) << QPoint(468, 50);
        QTest::newRow("right edge near the screen's") << QRect(1400, 80, 368, 494) << QPoint(1400 - 300, 80);
        QTest::newRow("exactly 200 from the edge") << QRect(1352, 0, 368, 494) << QPoint(1352 - 300, 0);
        QTest::newRow("201 from the edge") << QRect(1351, 0, 368, 494) << QPoint(1719, 0);
    }
    void special_characters_placement() {
        QFETCH(QRect, main);
        QFETCH(QPoint, expected);
        QCOMPARE(cw::TForm16::beside(main, 300, 1920), expected);
    }
};

QTEST_MAIN(TestComposeWindows)
#include "test_compose_windows.moc"

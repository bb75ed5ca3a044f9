// The password lock as a user meets it: the lock toggle, the prompt, and every way back to a
// locked window, with the prompt answered through its controls. Offscreen, without a network.
#include "gui/icon_window.h"
#include "gui/lock_guard.h"
#include "gui/main_window.h"
#include "gui/password_window.h"
#include "gui/tray_control.h"
#include "platform/dialogs.h"
#include "settings/password_file.h"
#include "settings/text_names.h"

#include <QAction>
#include <QApplication>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "file_helpers.h"
#include "gui/gui_helpers.h"

using namespace Qt::StringLiterals;
using cw::TForm1;
using cw::TForm18;

namespace {
const QString kPassword = u"비밀 Pass 1"_s;
}

using cwtest::control;

class TestPasswordLock : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TForm1> m_form;
    QTimer m_watchdog;
    int m_prompts = 0;    // prompts answered as the test asked
    int m_unexpected = 0; // prompts nobody asked for, turned away by the watchdog
    bool m_answer_pending = false;
    QString m_seen_box;                // what the box held when the prompt came up
    std::function<void()> m_in_prompt; // run while the prompt is open, before it is answered

    QString password_path() const { return cw::password::file_path(m_dir->path()); }
    bool down() const { return !m_form->isVisible() || m_form->isMinimized(); }
    cw::LockGuard* guard() const { return m_form->lock(); }

    // Runs `action` and waits until the check it starts has ended (the prompt answered, the
    // hash compared, anything told). False when no check ended.
    bool checked(const std::function<void()>& action) {
        QSignalSpy done(guard(), &cw::LockGuard::checked);
        action();
        return !done.isEmpty() || done.wait(30000);
    }

    // Types `typed` into the next prompt and closes it with OK (or Enter in the box). Waits up to
    // about two seconds for the prompt to come up; after that the watchdog turns it away.
    void answer_next_prompt(const QString& typed, bool by_enter = false) {
        m_answer_pending = true;
        try_answer(typed, by_enter, 100);
    }
    void try_answer(const QString& typed, bool by_enter, int tries) {
        QTimer::singleShot(tries == 100 ? 0 : 20, m_form.get(), [this, typed, by_enter, tries] {
            auto* prompt = qobject_cast<TForm18*>(QApplication::activeModalWidget());
            if (!prompt) {
                if (tries > 0)
                    try_answer(typed, by_enter, tries - 1);
                else
                    m_answer_pending = false;
                return;
            }
            m_answer_pending = false;
            ++m_prompts;
            m_seen_box = prompt->Edit1->text();
            if (m_in_prompt)
                std::exchange(m_in_prompt, {})();
            type_into(prompt->Edit1, typed);
            if (by_enter)
                QTest::keyClick(prompt->Edit1, Qt::Key_Return);
            else
                QTest::mouseClick(prompt->Button1, Qt::LeftButton);
        });
    }

    // Keys for Latin-1, an input method's commit for Hangul, as a Korean desktop delivers them.
    static void type_into(QLineEdit* box, const QString& text) {
        for (QChar c : text) {
            if (c.unicode() < 0x80) {
                QTest::keyClick(box, c.toLatin1());
            } else {
                QInputMethodEvent commit;
                commit.setCommitString(QString(c));
                QApplication::sendEvent(box, &commit);
            }
        }
    }

    void lock() {
        control<QAction>(m_form.get(), "N1")->trigger();
        QVERIFY(m_form->state().pw_locked);
    }

private Q_SLOTS:
    void initTestCase() {
        cwtest::quiet_gui();
        // A prompt nobody answers would hang the test: turn it away and count it.
        m_watchdog.setInterval(200);
        connect(&m_watchdog, &QTimer::timeout, this, [this] {
            auto* prompt = qobject_cast<TForm18*>(QApplication::activeModalWidget());
            if (prompt && !m_answer_pending) {
                ++m_unexpected;
                prompt->reject();
            }
        });
        m_watchdog.start();
    }
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        m_form = std::make_unique<TForm1>();
        m_form->data_dir = m_dir->path();
        guard()->set_password_file(password_path());
        m_form->tray()->enable_clicks();
        m_form->show();
        m_prompts = 0;
        m_unexpected = 0;
        m_answer_pending = false;
        cw::Dialogs::take_shown();
        QVERIFY(cw::password::store(password_path(), kPassword));
    }
    void cleanup() {
        QCOMPARE(m_unexpected, 0);
        QVERIFY(!cw::Dialogs::dialog_open());
        m_form.reset();
        m_dir.reset();
    }

    void locking_takes_the_window_down_and_clears_the_modes() {
        QVERIFY(control<QAction>(m_form.get(), "N1")->isEnabled());
        QVERIFY(control<QAction>(m_form.get(), "N1")->isCheckable());
        QCOMPARE(control<QAction>(m_form.get(), "N1")->text(), cw::L(cw::Text::MainPasswordLock));
        // Icon mode first: the lock closes the icon window and leaves the mode.
        control<QAction>(m_form.get(), "N2")->trigger();
        QVERIFY(m_form->state().icon_mode);
        lock();
        const cw::ProgramState& f = m_form->state();
        QVERIFY(down());
        QVERIFY(!m_form->tray()->icon_window()->isVisible());
        QVERIFY(f.popup_blocked);
        QVERIFY(control<QAction>(m_form.get(), "N1")->isChecked());
        QVERIFY(!f.icon_mode);
        QVERIFY(!control<QAction>(m_form.get(), "N2")->isChecked());
        QVERIFY(!f.no_popup_on);
        QVERIFY(!control<QAction>(m_form.get(), "N10")->isChecked());
        // The modes cannot be changed under the lock.
        control<QAction>(m_form.get(), "N2")->trigger();
        control<QAction>(m_form.get(), "N10")->trigger();
        QVERIFY(!f.icon_mode && !f.no_popup_on);
        QVERIFY(!m_form->tray()->icon_window()->isVisible());
        QCOMPARE(m_prompts, 0);
    }

    // The lock is reached from the main window too: its menus, and a shortcut that Ctrl+L (reply
    // to all) does not set off.
    void main_window_menus_and_shortcut_lock() {
        for (const QMenu* menu :
             {control<QMenu>(m_form.get(), "PopupMenu1"), control<QMenu>(m_form.get(), "ViewerMenu"),
              control<QMenu>(m_form.get(), "ComposeMenu")})
            QVERIFY(menu->actions().contains(control<QAction>(m_form.get(), "N1")));
        QCOMPARE(control<QAction>(m_form.get(), "N1")->shortcut(), QKeySequence(u"Ctrl+Shift+L"_s));
        m_form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
        control<cw::Memo>(m_form.get(), "Memo2")->setFocus();
        QTest::keyClick(control<cw::Memo>(m_form.get(), "Memo2"), Qt::Key_L, Qt::ControlModifier);
        QVERIFY(!m_form->state().pw_locked);
        QTest::keyClick(control<cw::Memo>(m_form.get(), "Memo2"), Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(m_form->state().pw_locked);
        QVERIFY(control<QAction>(m_form.get(), "N1")->isChecked());
        QVERIFY(down());
    }

    void prompt_is_dressed_and_starts_empty() {
        lock();
        answer_next_prompt(u"wrong"_s);
        QVERIFY(checked([this] { m_form->on_hotkey(); }));
        QCOMPARE(m_prompts, 1);
        TForm18* prompt = guard()->prompt();
        QCOMPARE(prompt->windowTitle(), u"Password"_s);
        QCOMPARE(prompt->Label1->text(), u"Input Password"_s);
        QCOMPARE(prompt->Edit1->echoMode(), QLineEdit::Password);
        QCOMPARE(prompt->Button1->text(), u"OK"_s);
        QCOMPARE(prompt->frameGeometry().center(), QApplication::primaryScreen()->geometry().center());
        // The box is empty again at the next prompt; Enter in it answers as OK does.
        answer_next_prompt(kPassword, true);
        QVERIFY(checked([this] { m_form->on_hotkey(); }));
        QCOMPARE(m_prompts, 2);
        QCOMPARE(m_seen_box, QString());
        QVERIFY(!down());
        QVERIFY(prompt->Edit1->text().isEmpty());
    }

    void unlock_data() {
        QTest::addColumn<QString>("file"); // "hash", "none" or "old"
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("unlocked");
        QTest::newRow("right password") << u"hash"_s << kPassword << true;
        QTest::newRow("other letter case") << u"hash"_s << u"비밀 pass 1"_s << false;
        QTest::newRow("nothing typed") << u"hash"_s << QString() << false;
        QTest::newRow("no password file: any text") << u"none"_s << u"whatever"_s << true;
        QTest::newRow("older copy's file: fails closed") << u"old"_s << kPassword << false;
    }
    void unlock() {
        QFETCH(QString, file);
        QFETCH(QString, typed);
        QFETCH(bool, unlocked);
        if (file == u"none")
            QVERIFY(cw::password::remove(password_path()));
        if (file == u"old")
            cwtest::put(password_path(), QByteArray("\x9b\x21\xd4\x0e\x77\r\n"));
        lock();
        cw::Dialogs::take_shown();
        answer_next_prompt(typed);
        QVERIFY(checked([this] { control<QAction>(m_form.get(), "N1")->trigger(); }));
        QCOMPARE(m_prompts, 1);
        QCOMPARE(m_form->state().pw_locked, !unlocked);
        QCOMPARE(m_form->state().popup_blocked, !unlocked);
        QCOMPARE(control<QAction>(m_form.get(), "N1")->isChecked(), !unlocked);
        QVERIFY(down()); // unlocking leaves the window where it is
        // A wrong password is told; a file that cannot be checked says what to do.
        const QStringList told = cw::Dialogs::take_shown();
        if (file == u"old") {
            QCOMPARE(told, QStringList{cw::L(cw::Text::LockUnverifiable)});
            QVERIFY(told.first().contains(u"set the password again"_s));
        } else if (unlocked) {
            QCOMPARE(told, QStringList());
        } else {
            QCOMPARE(told, QStringList{u"Wrong password."_s});
        }
    }

    // Locked means locked: a password file that cannot be checked keeps the lock on, and nothing
    // the lock path shows ends the program. With a notification area the main window is hidden
    // while locked, so a window of the lock path that counts as the last one to close would end
    // a Qt program; this runs the application's own event loop to see that happen.
    void unusable_password_file_ends_nothing_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("older copy's form") << QByteArray("\x9b\x21\xd4\x0e\x77\r\n");
        QTest::newRow("damaged hash") << QByteArray("$argon2id$v=19$m=65536,t=2,p=1$c2FsdA$\r\n");
        QTest::newRow("empty line") << QByteArray("\r\n");
        QTest::newRow("a password, a wrong one typed") << QByteArray();
    }
    void unusable_password_file_ends_nothing() {
        QFETCH(QByteArray, content);
        if (!content.isEmpty())
            cwtest::put(password_path(), content);
        control<QSystemTrayIcon>(m_form.get(), "CoolTrayIcon1")->show();
        lock();
        QVERIFY(!m_form->isVisible());
        cw::Dialogs::set_unattended(false);
        // Real boxes, answered as a user would.
        QTimer boxes;
        boxes.setInterval(20);
        int answered = 0;
        connect(&boxes, &QTimer::timeout, this, [&answered] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                ++answered;
                box->buttons().first()->click();
            }
        });
        boxes.start();
        QSignalSpy last_closed(qApp, &QGuiApplication::lastWindowClosed);
        answer_next_prompt(content.isEmpty() ? u"guess"_s : kPassword);
        QTimer::singleShot(0, m_form.get(), [this] { control<QAction>(m_form.get(), "N1")->trigger(); });
        // Done once the prompt was answered and the check is over; the program is still running
        // only if this is what ends the loop.
        QTimer done;
        done.setInterval(20);
        connect(&done, &QTimer::timeout, this, [this] {
            if (m_prompts == 1 && !guard()->checking() && !QApplication::activeModalWidget())
                QCoreApplication::exit(42);
        });
        done.start();
        QTimer::singleShot(60000, this, [] { QCoreApplication::exit(43); });
        const int status = QApplication::exec();
        cw::Dialogs::set_unattended(true);
        QCOMPARE(status, 42);
        QCOMPARE(last_closed.size(), 0);
        QCOMPARE(answered, 1);
        QVERIFY(m_form->state().pw_locked);
        QVERIFY(!m_form->isVisible());
    }

    void way_back_data() {
        QTest::addColumn<QString>("way");
        QTest::addColumn<bool>("right");
        for (const char* way :
             {"hot key", "tray icon", "icon window", "close request 2", "tray exit", "close request 1"}) {
            QTest::addRow("%s, right password", way) << QString::fromLatin1(way) << true;
            QTest::addRow("%s, wrong password", way) << QString::fromLatin1(way) << false;
        }
    }
    void way_back() {
        QFETCH(QString, way);
        QFETCH(bool, right);
        QSignalSpy exits(m_form.get(), &TForm1::exitRequested);
        lock();
        answer_next_prompt(right ? kPassword : u"guess"_s);
        QVERIFY(checked([&] {
            if (way == u"hot key")
                m_form->on_hotkey();
            else if (way == u"tray icon")
                Q_EMIT control<QSystemTrayIcon>(m_form.get(), "CoolTrayIcon1")->activated(QSystemTrayIcon::Trigger);
            else if (way == u"icon window")
                Q_EMIT m_form->tray()->icon_window()->clicked();
            else if (way == u"close request 2")
                m_form->close_request(2);
            else if (way == u"tray exit")
                control<QAction>(m_form.get(), "close1")->trigger();
            else
                m_form->close_request(1);
        }));
        QCOMPARE(m_prompts, 1);
        const bool exits_program = way == u"tray exit" || way == u"close request 1";
        QCOMPARE(exits.size(), exits_program && right ? 1 : 0);
        if (!exits_program)
            QCOMPARE(down(), !right);
        else
            QVERIFY(down());
        // A way back lets the user in once; only the toggle lifts the lock.
        QVERIFY(m_form->state().pw_locked);
        QVERIFY(!m_form->tray()->icon_window()->isVisible());
    }

    // Nothing of the check holds the GUI thread: the toggle returns with the prompt open, and the
    // event loop runs on while the slow hash is compared off the thread.
    void check_never_holds_the_event_loop() {
        lock();
        bool comparing = false;
        int ticks = 0;
        QTimer tick;
        tick.setInterval(1);
        connect(&tick, &QTimer::timeout, this, [&] { ticks += comparing ? 1 : 0; });
        tick.start();
        // The box is emptied once the prompt is down and its text taken: the comparison follows.
        connect(guard()->prompt()->Edit1, &QLineEdit::textChanged, this, [&](const QString& text) {
            if (text.isEmpty() && !guard()->prompt()->isVisible())
                comparing = true;
        });
        QSignalSpy done(guard(), &cw::LockGuard::checked);
        answer_next_prompt(kPassword);
        control<QAction>(m_form.get(), "N1")->trigger();
        QVERIFY(guard()->prompt()->isVisible());
        QCOMPARE(m_prompts, 0);
        QVERIFY(done.wait(30000));
        comparing = false;
        QCOMPARE(m_prompts, 1);
        QVERIFY(!m_form->state().pw_locked);
        QVERIFY(ticks > 0);
    }

    void second_way_back_while_prompting_does_not_stack() {
        QSignalSpy exits(m_form.get(), &TForm1::exitRequested);
        lock();
        bool inner_done = false;
        m_in_prompt = [&] {
            // A newer copy asks this one to quit while the prompt is open: no second prompt, no exit.
            m_form->close_request(1);
            control<QAction>(m_form.get(), "N1")->trigger();
            inner_done = true;
        };
        answer_next_prompt(u"wrong"_s);
        QVERIFY(checked([this] { m_form->on_hotkey(); }));
        QVERIFY(inner_done);
        QCOMPARE(m_prompts, 1);
        QCOMPARE(exits.size(), 0);
        QVERIFY(m_form->state().pw_locked);
        QVERIFY(down());
    }

    void open_window_keeps_the_hot_key_from_prompting() {
        lock();
        {
            cw::DialogScope modal;
            m_form->on_hotkey();
            Q_EMIT control<QSystemTrayIcon>(m_form.get(), "CoolTrayIcon1")->activated(QSystemTrayIcon::Trigger);
        }
        QCOMPARE(m_prompts, 0);
        QVERIFY(down());
        // The tray menu cannot act while the prompt is up.
        m_in_prompt = [this] {
            Q_EMIT control<QMenu>(m_form.get(), "PopupMenu1")->aboutToShow();
            QVERIFY(!control<QAction>(m_form.get(), "close1")->isEnabled());
            QVERIFY(!control<QAction>(m_form.get(), "N1")->isEnabled());
        };
        answer_next_prompt(kPassword);
        QVERIFY(checked([this] { m_form->on_hotkey(); }));
        QCOMPARE(m_prompts, 1);
        QVERIFY(!down());
    }

    void restoring_from_the_taskbar_asks_too() {
        control<QSystemTrayIcon>(m_form.get(), "CoolTrayIcon1")
            ->hide(); // no notification area: the window waits on the taskbar
        lock();
        QVERIFY(m_form->isMinimized());
        answer_next_prompt(u"guess"_s);
        // What the desktop does when the taskbar entry is clicked.
        QVERIFY(checked([this] { m_form->showNormal(); }));
        QCOMPARE(m_prompts, 1);
        QVERIFY(m_form->isMinimized());
        answer_next_prompt(kPassword);
        QVERIFY(checked([this] { m_form->showNormal(); }));
        QCOMPARE(m_prompts, 2);
        QTRY_VERIFY(!m_form->isMinimized());
        QVERIFY(m_form->isVisible());
    }
};

QTEST_MAIN(TestPasswordLock)
#include "test_password_lock.moc"

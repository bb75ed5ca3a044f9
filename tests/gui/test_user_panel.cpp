// The user list role on its own: groups, the identities it hands out, the keys and the badges.
#include "build_paths.h"
#include "gui/key_codes_window.h"
#include "gui/user_panel.h"
#include "messaging/key_code.h"
#include "messaging/message_store.h"
#include "messaging/message_text.h"
#include "platform/dialogs.h"
#include "settings/language_table.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "gui/gui_helpers.h"

using namespace Qt::StringLiterals;
using cwtest::control;

// The tests drive UserPanel directly and check its signals, its group filter and the colours it
// paints in list rows.
class TestUserPanel : public QObject {
    Q_OBJECT

    const QStringList m_ids{u"Sales:Kim"_s, u"Sales:Me"_s, u"Admin:Park"_s, u"Lee"_s};
    const QStringList m_addresses{u"127.0.3.1"_s, u"127.0.3.2"_s, u"127.0.3.3"_s, u"127.0.3.4"_s};

    // True when a pixel of exactly this colour is drawn in the row of entry.
    static bool colour_in_row(QListWidget* list, const QString& entry, const QColor& colour) {
        list->doItemsLayout(); // a refilled list lays its items out late
        const QImage shot = list->viewport()->grab().toImage();
        const QRect row = list->visualItemRect(list->findItems(entry, Qt::MatchExactly).front());
        // The grab may use a device pixel ratio above 1, so coordinates are scaled. With a
        // 200-wide viewport and a 400-wide image, x 50 reads pixel 100.
        for (int y = row.top(); y <= row.bottom(); ++y)
            for (int x = row.left(); x <= row.right(); ++x)
                if (shot.pixelColor(x * shot.width() / list->viewport()->width(),
                                    y * shot.height() / list->viewport()->height()) == colour)
                    return true;
        return false;
    }

    // Replaces the selection with exactly these entries. Each must be present, since front() takes
    // the first exact match.
    static void select(QListWidget* list, const QStringList& entries) {
        list->clearSelection();
        for (const QString& e : entries)
            list->findItems(e, Qt::MatchExactly).front()->setSelected(true);
    }

private Q_SLOTS:
    void initTestCase() { cwtest::quiet_gui(); }
    // Tests load other languages, so the default is restored after each one.
    void cleanup() { cw::language().read_default_language(); }

    // In every language the first choice means every group, so identities stay whole.
    void groups_hand_out_whole_identities_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("English") << u"english"_s;
        QTest::newRow("Korean") << u"korean"_s;
    }
    void groups_hand_out_whole_identities() {
        QFETCH(QString, language);
        cw::load_language(cw::language(), language, {QStringLiteral(CW_SOURCE_DATA_DIR) + u"/lang"_s},
                          {u"English"_s, u"en_US"_s});
        cw::UserPanel panel;
        // The own identity is set before the list, so show_users can tell it apart.
        panel.set_own(u"Sales:Me"_s, u"127.0.3.2"_s);
        QSignalSpy total(&panel, &cw::UserPanel::totalChanged);
        panel.show_users(m_ids, m_addresses);
        // The first total counts all four identities, the own one included.
        QCOMPARE(total.takeFirst().at(0).toInt(), 4);
        auto* groups = control<QComboBox>(&panel, "ComboBox1");
        auto* list = control<QListWidget>(&panel, "ListBox9");
        // Entry 0 shows the localised caption, while chosen_group reports "ALL" in every language.
        QCOMPARE(groups->itemText(0), cw::L(cw::Text::MainAllGroups));
        QCOMPARE(panel.chosen_group(), u"ALL"_s);
        // With true, the own identity is left out and the rest come back sorted.
        QCOMPARE(panel.all_identities(true), (QStringList{u"Admin:Park"_s, u"Lee"_s, u"Sales:Kim"_s}));

        groups->setCurrentText(u"Sales"_s);
        // Under one group, rows show only the part after the colon.
        QCOMPARE(cwtest::texts(list), (QStringList{u"Kim"_s, u"Me"_s}));
        select(list, {u"Kim"_s, u"Me"_s});
        // With false the own identity stays in, and names regain their group prefix.
        QCOMPARE(panel.selected_identities(false), (QStringList{u"Sales:Kim"_s, u"Sales:Me"_s}));
        // Enter adds the selection without the user's own name.
        QSignalSpy chosen(&panel, &cw::UserPanel::usersChosen);
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(chosen.size(), 1);
        // Only one signal is emitted, and "Me" has been dropped from the selection.
        QCOMPARE(chosen.at(0).at(0).toStringList(), QStringList{u"Sales:Kim"_s});

        // A new list keeps the group chosen while it exists, and falls back to every group after.
        panel.show_users(m_ids.mid(1), m_addresses.mid(1));
        QCOMPARE(panel.chosen_group(), u"Sales"_s);
        // Lee has no group, so "Sales" is gone and the choice falls back to "ALL".
        panel.show_users({u"Lee"_s}, {u"127.0.3.4"_s});
        QCOMPARE(panel.chosen_group(), u"ALL"_s);
        QCOMPARE(cwtest::texts(list), QStringList{u"Lee"_s});
    }

    // The badges count per identity: under every group (named in Korean here) and under one group.
    void double_click_and_badges_name_the_identity() {
        QString korean = u"korean"_s;
        cw::load_language(cw::language(), korean, {QStringLiteral(CW_SOURCE_DATA_DIR) + u"/lang"_s},
                          {u"English"_s, u"en_US"_s});
        cw::UserPanel panel;
        panel.resize(200, 300);
        panel.show_users(m_ids, m_addresses);
        QTemporaryDir dir;
        // An empty store in a fresh folder, so the one message added below is the only unread one.
        cw::MessageStore unread(dir.path());
        unread.load();
        unread.add_received(cw::encode_received({u"Sales:Kim"_s, u"(03/15(Fri)PM02:31)"_s, u"Received with:Me,"_s,
                                                 u"-----"_s, u"hi"_s}),
                            30);
        panel.show_unread(&unread);
        panel.show();
        auto* list = control<QListWidget>(&panel, "ListBox9");
        const auto badge_in_row = [list](const QString& entry) {
            // The badge is found by its exact fill colour.
            return colour_in_row(list, entry, QColor(210, 30, 30));
        };
        // Under every group, rows show whole identities. Kim's row has the badge and Lee's has
        // none.
        QVERIFY(badge_in_row(u"Sales:Kim"_s));
        QVERIFY(!badge_in_row(u"Lee"_s));

        control<QComboBox>(&panel, "ComboBox1")->setCurrentText(u"Sales"_s);
        // Under "Sales" the short name "Kim" carries Sales:Kim's badge, while "Me" has none.
        QVERIFY(badge_in_row(u"Kim"_s));
        QVERIFY(!badge_in_row(u"Me"_s));
        QSignalSpy one(&panel, &cw::UserPanel::userChosen);
        Q_EMIT list->itemDoubleClicked(list->findItems(u"Kim"_s, Qt::MatchExactly).front());
        QCOMPARE(one.size(), 1);
        // A double-click reports the whole identity, not the shown short name.
        QCOMPARE(one.at(0).at(0).toString(), u"Sales:Kim"_s);
    }

    // The secure link's marks: a green lock for Kim, a red warning for Park, whose key changed,
    // nothing for Lee in clear; the menu asks for the codes of the user it was opened on.
    void marks_beside_users_and_the_codes_menu() {
        cw::UserPanel panel;
        panel.resize(200, 300);
        panel.set_own(u"Sales:Me"_s, u"127.0.3.2"_s);
        panel.show_users(m_ids, m_addresses);
        panel.show();
        auto* list = control<QListWidget>(&panel, "ListBox9");
        const QColor lock(40, 140, 60), warning(200, 30, 30);
        // No lock is drawn before any marks are given.
        QVERIFY(!colour_in_row(list, u"Sales:Kim"_s, lock));
        panel.show_marks({{u"Sales:Kim"_s, cw::LinkMark::Secure}, {u"Admin:Park"_s, cw::LinkMark::KeyChanged}});
        QVERIFY(colour_in_row(list, u"Sales:Kim"_s, lock));
        QVERIFY(colour_in_row(list, u"Admin:Park"_s, warning));
        QVERIFY(!colour_in_row(list, u"Admin:Park"_s, lock));
        QVERIFY(!colour_in_row(list, u"Lee"_s, lock));
        QVERIFY(!colour_in_row(list, u"Lee"_s, warning));

        auto* codes = control<QAction>(&panel, "KeyCodes1");
        QSignalSpy asked(&panel, &cw::UserPanel::codesRequested);
        // Park's entry should enable the codes action and the own name should disable it.
        // Triggering a disabled QAction does nothing, so only Park's request is counted.
        for (const auto& [entry, enabled] : {std::pair{u"Admin:Park"_s, true}, std::pair{u"Sales:Me"_s, false}}) {
            QListWidgetItem* item = list->findItems(entry, Qt::MatchExactly).front();
            list->setCurrentItem(item);
            select(list, {entry});
            Q_EMIT list->customContextMenuRequested(list->visualItemRect(item).center());
            // The popup is closed straight away so it does not stay open into the next round.
            control<QMenu>(&panel, "PopupMenu4")->close();
            QCOMPARE(codes->isEnabled(), enabled); // not for the user's own name
            codes->trigger();
        }
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.at(0).at(0).toString(), u"Admin:Park"_s);
    }

    // Comparing codes: a first-contact pin becomes verified; a changed key is accepted only after
    // the user confirms, and replaces the pin.
    void comparing_codes_verifies_or_accepts_a_pin() {
        QTemporaryDir dir;
        cw::PinStore pins(dir.filePath(u"pins.txt"_s));
        // Codes are made from fixed key texts, so the first and the changed key differ.
        const QString kim = cw::key_code("Kim's key"), kim_new = cw::key_code("Kim's new key");
        // A first contact pins Kim's key and yields Secure.
        QCOMPARE(pins.secure_contact(u"Kim"_s, kim), cw::LinkMark::Secure);
        {
            cw::KeyCodesWindow w(pins, cw::key_code("own key"), u"Kim"_s);
            QSignalSpy changed(&w, &cw::KeyCodesWindow::pinChanged);
            auto* text = control<QLabel>(&w, "CodesLabel");
            QVERIFY(text->text().contains(cw::grouped_code(cw::compact_code(kim))));
            QVERIFY(text->text().contains(cw::grouped_code(cw::compact_code(cw::key_code("own key")))));
            // With the key unchanged there is nothing to accept, so only Verify is active.
            QVERIFY(!control<QPushButton>(&w, "AcceptButton")->isEnabled());
            control<QPushButton>(&w, "VerifyButton")->click();
            QCOMPARE(changed.size(), 1);
            QVERIFY(pins.find(u"Kim"_s)->verified);
            // Once verified, Verify is disabled.
            QVERIFY(!control<QPushButton>(&w, "VerifyButton")->isEnabled());
        }
        // A different key for Kim is reported as changed.
        QCOMPARE(pins.secure_contact(u"Kim"_s, kim_new), cw::LinkMark::KeyChanged);
        cw::KeyCodesWindow w(pins, cw::key_code("own key"), u"Kim"_s);
        QSignalSpy changed(&w, &cw::KeyCodesWindow::pinChanged);
        QVERIFY(control<QLabel>(&w, "CodesLabel")->text().contains(cw::grouped_code(cw::compact_code(kim_new))));
        QVERIFY(!control<QPushButton>(&w, "VerifyButton")->isEnabled());
        auto* accept = control<QPushButton>(&w, "AcceptButton");
        // A "no" answer to the confirmation leaves the pin and the KeyChanged mark as they were.
        cw::Dialogs::queue_answers({u"no"_s});
        accept->click();
        QCOMPARE(changed.size(), 0);
        QCOMPARE(pins.mark_of(u"Kim"_s), cw::LinkMark::KeyChanged);
        // A "yes" answer replaces the pin with the new key's code and emits pinChanged once.
        cw::Dialogs::queue_answers({u"yes"_s});
        accept->click();
        QCOMPARE(changed.size(), 1);
        QCOMPARE(pins.find(u"Kim"_s)->code, cw::compact_code(kim_new));
        QVERIFY(pins.mark_of(u"Kim"_s) != cw::LinkMark::KeyChanged);
        // After acceptance there is no changed key left, so Accept turns off.
        QVERIFY(!accept->isEnabled());
    }
};

QTEST_MAIN(TestUserPanel)
#include "test_user_panel.moc"

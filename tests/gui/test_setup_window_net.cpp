// The set-up window with a running network engine and a peer on loopback (127.0.160.x only):
// what happens after it closes, and the identity check against the users found.
#include "app/gui_main.h"
#include "gui/address_chooser.h"
#include "gui/main_window.h"
#include "gui/setup_window.h"
#include "messaging/presence_datagram.h"
#include "net/messenger.h"
#include "platform/dialogs.h"
#include "settings/settings_store.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "file_helpers.h"
#include "gui/gui_helpers.h"
#include "net/net_helpers.h"
#include "text/cp949.h"

using namespace Qt::StringLiterals;

// Each test gets a fresh fixture: init builds a temporary data folder, a started messenger, the
// settings store, the main form and the set-up window, plus two loopback peers, and cleanup tears
// them down again.
class TestSetupWindowNet : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<cw::Messenger> m_me;
    std::unique_ptr<cw::SettingsStore> m_store;
    std::unique_ptr<cw::TForm1> m_form;
    std::unique_ptr<cwtest::UdpPeer> m_peer_a, m_peer_b; // the peer's group A and B ports
    // A QPointer goes null if the window is destroyed elsewhere, so the delete in cleanup then
    // becomes a no-op.
    QPointer<cw::TForm5> m_setup;

    // Looks up a set-up window control by object name. qFatal stops the whole run on a missing
    // name instead of letting a test dereference null.
    template <class T> T* c(const char* name) const {
        T* w = m_setup->findChild<T*>(QString::fromLatin1(name));
        if (!w)
            qFatal("no control %s", name);
        return w;
    }

private Q_SLOTS:
    void initTestCase() { cwtest::quiet_gui(); }

    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        // Both data files are written before messenger_on and load_settings are given the folder,
        // so both start from these contents.
        cwtest::put(m_dir->filePath(u"networks.txt"_s), cw::to_cp949(u"Sales:Me\r\nA\r\n"_s));
        cwtest::put(m_dir->filePath(u"config.txt"_s), "30\r\n0\r\n1\r\n0\r\n0\r\n0\r\n0\r\ndefault\r\n");
        m_me = cwtest::messenger_on(m_dir->path(), u"127.0.160.2"_s, u"Sales:Me"_s);
        // The messenger must be running before the peers can reach it or see its datagrams.
        QVERIFY(m_me->start());
        m_store = std::make_unique<cw::SettingsStore>(m_dir->path(), cw::load_settings(m_dir->path()));
        m_form = std::make_unique<cw::TForm1>();
        m_form->set_state(&m_me->state());
        m_form->data_dir = m_dir->path();
        cw::follow_settings(*m_store, *m_form, m_me.get());
        m_form->attach_messenger(m_me.get());
        // The window keeps the form and store it is given, which is why cleanup deletes it before
        // resetting either of them.
        m_setup = new cw::TForm5(*m_form, *m_store);
        m_peer_a = std::make_unique<cwtest::UdpPeer>();
        m_peer_b = std::make_unique<cwtest::UdpPeer>();
        // Both peers share one address and differ only by port, so the tests below can tell which
        // group port a datagram went to.
        QVERIFY(m_peer_a->bind(u"127.0.160.3"_s, 6711));
        QVERIFY(m_peer_b->bind(u"127.0.160.3"_s, 6712));
        // Peer A answers as Sales:Lee. The wait below holds until the directory lists that
        // identity, which identity_taken_by_a_user_found relies on.
        m_peer_a->send(cw::answer_datagram(u"Sales:Lee"_s), u"127.0.160.2"_s);
        QTRY_VERIFY(m_me->directory().find_identity(u"Sales:Lee"_s) >= 0);
        // Clears any dialog texts recorded during set-up, so each test sees only its own.
        cw::Dialogs::take_shown();
    }

    void cleanup() {
        // Teardown runs in reverse order of construction: the window, then the form and store it
        // references, then the messenger, then the peers.
        delete m_setup;
        m_form.reset();
        m_store.reset();
        m_me.reset();
        m_peer_a.reset();
        m_peer_b.reset();
    }

    void after_closing_data() {
        QTest::addColumn<int>("group"); // index of the group button
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("leave");
        QTest::addColumn<bool>("search");
        // Index 1 checks R2, which changes the group and so the UDP port. The name stays "Me".
        QTest::newRow("group letter only") << 1 << u"Me"_s << true << true;
        QTest::newRow("name only") << 0 << u"Kim"_s << false << true;
        QTest::newRow("nothing changed") << 0 << u"Me"_s << false << false;
    }
    void after_closing() {
        QFETCH(int, group);
        QFETCH(QString, name);
        QFETCH(bool, leave);
        QFETCH(bool, search);
        QSignalSpy searches(m_me.get(), &cw::Messenger::search_started);
        // The queued edits run inside the window's loop. The checks after open() assume it returns
        // only once this callback has run and OK has been clicked.
        QTimer::singleShot(0, m_setup, [this, group, name] {
            // Radio buttons are named from 1, so group 0 becomes "R1" and group 1 becomes "R2".
            c<QRadioButton>(qPrintable(u"R"_s + QString::number(group + 1)))->setChecked(true);
            c<QLineEdit>("Edit22")->setText(name);
            c<QPushButton>("BitBtn1")->click();
        });
        m_setup->open();
        QVERIFY(!cw::Dialogs::dialog_open());
        QCOMPARE(m_setup->udp_port_changed, leave);
        // For example "Kim" gives true, and the unchanged "Me" gives false.
        QCOMPARE(m_setup->name_changed, name != u"Me");
        QCOMPARE(searches.count(), search ? 1 : 0);
        // For example "Kim" gives "Sales:Kim". In the group-change row it stays "Sales:Me".
        const QString identity = u"Sales:"_s + name;
        if (leave) {
            // The leave reaches the old group's port; the new search goes out on the new one.
            QTRY_VERIFY(m_peer_a->got.contains(cw::leave_datagram(identity)));
            QTRY_VERIFY(m_peer_b->got.contains(cw::announce_datagram(identity)));
            QCOMPARE(m_me->udp_port(), 6712);
        } else if (search) {
            // With the name changed and the group kept, the announce goes out on port A with the
            // new identity. No leave is sent for the old one.
            QTRY_VERIFY(m_peer_a->got.contains(cw::announce_datagram(identity)));
            QVERIFY(!m_peer_a->got.contains(cw::leave_datagram(u"Sales:Me"_s)));
            QCOMPARE(m_me->own_identity(), identity);
        }
    }

    // --bind decides for this run: the address list shows but cannot be changed.
    void address_list_locked_by_bind() {
        m_setup->show();
        QComboBox* box = m_setup->address_chooser()->AddressBox;
        QVERIFY(!box->isEnabled());
        // The tooltip names the address the messenger was started on.
        QVERIFY(box->toolTip().contains(u"--bind 127.0.160.2"_s));
        c<QPushButton>("BitBtn1")->click();
        // OK must neither mark an address change nor write bind.txt while the list is locked.
        QVERIFY(!m_setup->address_changed);
        QVERIFY(!QFile::exists(m_dir->filePath(u"bind.txt"_s)));
    }

    void identity_taken_by_a_user_found() {
        m_setup->show();
        // Group "Sales" with name "Lee" makes Sales:Lee, the identity peer A answered with in
        // init.
        c<QLineEdit>("Edit25")->setText(u"Sales"_s);
        c<QLineEdit>("Edit22")->setText(u"Lee"_s);
        // Emitting the signal directly runs the check without moving focus.
        Q_EMIT c<QLineEdit>("Edit22")->editingFinished();
        QCOMPARE(cw::Dialogs::take_shown(), QStringList{u"Same name is aleady in the recipients."_s});
        // Besides the message, the clash empties the name field.
        QCOMPARE(c<QLineEdit>("Edit22")->text(), QString());
    }
};

QTEST_MAIN(TestSetupWindowNet)
#include "test_setup_window_net.moc"

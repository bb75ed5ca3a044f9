/*
 * Tests the message viewer's logic without any window. Each viewer test writes recv.txt and
 * send.txt into a temporary folder and loads a MessageStore from them. It then attaches a fresh
 * ViewerModel to that store and a ProgramState, replays a space-separated string of action words
 * through run(), and checks the store's indices, the unread counter, the new-message image and the
 * last ViewerChange. Other data-driven tests check the helpers viewer_text, blink_step,
 * startup_action and MidnightRefresh directly. load() must come before run(), because attach() is
 * what binds the model to the store it creates.
 */
#include "messaging/message_store.h"
#include "messaging/message_text.h"
#include "messaging/tick_rules.h"
#include "messaging/viewer_model.h"
#include "program_state.h"
#include "text/text_file.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using cw::ViewerChange;
using What = cw::ViewerChange::What;

namespace {

// Every record has the same sender, time, recipient line and separator; only the body "message i"
// differs, so each entry can be told apart.
QString received(int i) {
    return cw::encode_received(
        {u"Kim"_s, u"(03/15(Fri)PM02:31)"_s, u"Received with:Me,"_s, u"-----"_s, u"message %1"_s.arg(i)});
}

} // namespace

class TestViewerModel : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_dir;
    // Declared after m_dir and before the model, so on destruction the model goes first, then the
    // store, then the folder it reads from.
    std::unique_ptr<cw::MessageStore> m_store;
    cw::ProgramState m_state;
    cw::ViewerModel m_model;

    // A store with `received` and `sent` messages, the views on the newest, `unread` new.
    void load(int received_count, int sent_count, int unread) {
        // Each call gets a new folder, so every data row starts from files written only by this
        // call.
        m_dir = std::make_unique<QTemporaryDir>();
        QStringList r, s;
        for (int i = 0; i < received_count; ++i)
            r << received(i);
        for (int i = 0; i < sent_count; ++i)
            s << cw::encode_sent(u"sent %1"_s.arg(i), {u"Lee"_s});
        QVERIFY(cw::write_lines(m_dir->filePath(u"recv.txt"_s), r));
        QVERIFY(cw::write_lines(m_dir->filePath(u"send.txt"_s), s));
        m_store = std::make_unique<cw::MessageStore>(m_dir->path());
        m_store->load();
        // Marks the newest `unread` entries as unread. std::max keeps the start at 0 when `unread`
        // exceeds the count: count 3 with unread 4 marks entries 0, 1 and 2.
        for (int i = std::max(received_count - unread, 0); i < received_count; ++i)
            m_store->set_unread(i, true);
        m_state = cw::ProgramState{};
        // Set on purpose so that received_side can check which action sequences clear it.
        m_state.new_msg_pending = true;
        // With no sent messages the sent view starts not fresh.
        m_state.sent_view_fresh = sent_count > 0;
        // Replacing the model drops any index or draft left by an earlier row before it is
        // attached to the new store.
        m_model = cw::ViewerModel{};
        m_model.attach(m_store.get(), &m_state);
    }

    // Maps one action word to one model call; the sent-side calls also get the compose box's text.
    ViewerChange run(const QString& action, const QString& compose = QString()) {
        if (action == u"first")
            return m_model.first();
        if (action == u"prev")
            return m_model.previous();
        if (action == u"next")
            return m_model.next();
        if (action == u"last")
            return m_model.last();
        if (action == u"del")
            return m_model.delete_current();
        if (action == u"delall")
            return m_model.delete_all();
        if (action == u"pin")
            return m_model.set_pinned(true);
        if (action == u"unpin")
            return m_model.set_pinned(false);
        if (action == u"click") {
            // indicator_click gives no ViewerChange, so an empty one is returned and such a row
            // expects shown -1.
            m_model.indicator_click();
            return {};
        }
        if (action == u"sfirst")
            return m_model.sent_first(compose);
        if (action == u"sprev")
            return m_model.sent_previous(compose);
        if (action == u"snext")
            return m_model.sent_next(compose);
        if (action == u"slast")
            return m_model.sent_last(compose);
        if (action == u"sdel")
            return m_model.sent_delete(compose);
        if (action == u"new")
            return m_model.new_message();
        // qFail records the failure against this file without leaving the loop in the caller, so
        // the empty change lets the remaining words run.
        QTest::qFail(qPrintable(u"unknown action "_s + action), __FILE__, __LINE__);
        return {};
    }

private Q_SLOTS:
    // Received side: the actions in order, then where the viewer stands and what the counter says.
    void received_side_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("unread");
        QTest::addColumn<QString>("actions");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("counter");
        QTest::addColumn<bool>("image");
        QTest::addColumn<int>("shown"); // entry the last action showed; -1 none, -2 viewer cleared
        // What the viewer shows while the user browses is read; what it skips stays unread.
        QTest::newRow("three new: previous reads two") << 3 << 3 << "prev" << 1 << 1 << true << 1;
        QTest::newRow("second previous clears the image") << 3 << 3 << "prev prev" << 0 << 0 << false << 0;
        QTest::newRow("previous at 2 goes to 0") << 3 << 2 << "prev" << 1 << 0 << false << 1;
        QTest::newRow("next never counts up") << 3 << 3 << "prev prev next" << 1 << 0 << false << 1;
        // Unread 4 is clamped to all three entries; prev shows 1 and next shows 2, while entry 0
        // is never shown, so the counter ends at 1.
        QTest::newRow("the one never shown stays unread") << 3 << 4 << "prev next" << 2 << 1 << true << 2;
        QTest::newRow("next at the last stays") << 3 << 2 << "next" << 2 << 2 << true << -1;
        QTest::newRow("first resets the counter") << 3 << 3 << "first" << 0 << 0 << false << 0;
        QTest::newRow("first on the first shows nothing") << 3 << 0 << "first first" << 0 << 0 << false << -1;
        QTest::newRow("last from the first") << 3 << 0 << "first last" << 2 << 0 << false << 2;
        QTest::newRow("delete steps back") << 3 << 0 << "del" << 1 << 0 << false << 1;
        QTest::newRow("delete the first shows the new first") << 3 << 0 << "first del" << 0 << 0 << false << 0;
        // Deleting the only entry leaves no index (-1), and the change clears the viewer (-2).
        QTest::newRow("delete the only one clears") << 1 << 1 << "del" << -1 << 0 << false << -2;
        QTest::newRow("delete lowers the counter") << 3 << 2 << "del" << 1 << 1 << true << 1;
        QTest::newRow("delete all") << 3 << 3 << "delall" << -1 << 0 << false << -2;
        QTest::newRow("click at 1 reads") << 2 << 1 << "click" << 1 << 0 << false << -1;
        QTest::newRow("click at 2 reads the one on show") << 2 << 2 << "click" << 1 << 1 << true << -1;
        QTest::newRow("pinned click reads the one on show") << 2 << 1 << "pin click" << 1 << 0 << false << -1;
        QTest::newRow("unpin shows the newest") << 3 << 0 << "first pin unpin" << 2 << 0 << false << 2;
        // With an empty store every move leaves the index at -1 and shows nothing.
        QTest::newRow("empty list: nothing moves") << 0 << 0 << "first prev next last" << -1 << 0 << false << -1;
    }
    void received_side() {
        QFETCH(int, count);
        QFETCH(int, unread);
        QFETCH(QString, actions);
        load(count, 0, unread);
        ViewerChange change;
        for (const QString& a : actions.split(u' '))
            change = run(a);
        QTEST(m_store->recv_index, "index");
        QTEST(m_model.unread(), "counter");
        QTEST(m_model.new_image(), "image");
        // Folds the change into one number a row can state: the index shown, -2 when the viewer
        // was cleared, -1 for any other kind.
        const int shown = change.what == What::show_received    ? change.index
                          : change.what == What::clear_received ? -2
                                                                : -1;
        QTEST(shown, "shown");
        // load() set new_msg_pending, so every sequence except a lone "click" or one beginning
        // with "pin" must have cleared it.
        QVERIFY(!m_state.new_msg_pending || actions == u"click" || actions.startsWith(u"pin"));
    }

    // Deletion is written through to recv.txt: two lines become one after del, and none after
    // delall.
    void deletes_rewrite_recv_txt() {
        load(2, 0, 0);
        run(u"del"_s);
        QCOMPARE(cw::read_lines(m_store->recv_path())->size(), 1);
        run(u"delall"_s);
        QCOMPARE(cw::read_lines(m_store->recv_path())->size(), 0);
    }

    // Sent side, with the compose box holding `compose` at every action.
    void sent_side_data() {
        QTest::addColumn<QString>("actions");
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("fresh");
        QTest::addColumn<int>("stored");
        // load(0, 3, 0) gives three sent messages with sent_view_fresh true. The first sprev
        // leaves that state and shows the newest, index 2.
        QTest::newRow("after a send, previous shows the newest") << "sprev" << 2 << false << 3;
        QTest::newRow("a second previous the one before") << "sprev sprev" << 1 << false << 3;
        // While the view is fresh nothing is on show, so sdel deletes nothing; only the second
        // sdel removes entry 2 and leaves index 1.
        QTest::newRow("delete right after a send deletes nothing") << "sdel" << 2 << false << 3;
        QTest::newRow("delete then deletes the one on show") << "sdel sdel" << 1 << false << 2;
        QTest::newRow("first and next") << "sfirst snext" << 1 << false << 3;
        QTest::newRow("last") << "sfirst slast" << 2 << false << 3;
        QTest::newRow("new message") << "sfirst new" << 2 << true << 3;
    }
    void sent_side() {
        QFETCH(QString, actions);
        load(0, 3, 0);
        // compose stays empty here, so no draft is ever kept.
        for (const QString& a : actions.split(u' '))
            run(a);
        QTEST(m_store->sent_index, "index");
        QTEST(m_state.sent_view_fresh, "fresh");
        // List2 is compared as the count of sent messages still stored after the actions.
        QTEST(int(m_store->List2().size()), "stored");
    }

    // Compose text that matches no stored message is kept as the draft when browsing starts.
    // Stepping past the newest gives it back as restore_draft and makes the view fresh again.
    void browsing_sent_messages_keeps_the_draft() {
        load(0, 2, 0);
        QCOMPARE(run(u"sprev"_s, u"half a thought"_s).what, What::show_sent);
        QVERIFY(m_model.has_draft());
        run(u"sprev"_s, u"sent 1"_s); // a stored message on show is no draft
        run(u"snext"_s, u"sent 0"_s);
        // From index 1 showing "sent 1", one more next passes the newest, so the draft returns.
        const ViewerChange back = run(u"snext"_s, u"sent 1"_s);
        QCOMPARE(back.what, What::restore_draft);
        QCOMPARE(back.draft, u"half a thought"_s);
        QVERIFY(m_state.sent_view_fresh);
        QVERIFY(!m_model.has_draft());
        // The draft was handed back once; another next from the fresh view changes nothing.
        QCOMPARE(run(u"snext"_s, u"half a thought"_s).what, What::nothing);
    }

    // After slast stores "draft" as the draft, new_message returns it, and a second new finds none
    // to return.
    void new_message_gives_the_draft_back_for_undo() {
        load(0, 2, 0);
        run(u"slast"_s, u"draft"_s);
        const ViewerChange c = run(u"new"_s);
        QCOMPARE(c.what, What::restore_draft);
        QCOMPARE(c.draft, u"draft"_s);
        QCOMPARE(run(u"new"_s).what, What::nothing);
    }

    void viewer_text_data() {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QString>("to");
        const QString sep = u"-----"_s;
        // The third line up to its colon is dropped from what is shown and the rest becomes `to`:
        // "Received with:Me,Lee," gives "Me,Lee,".
        QTest::newRow("co-recipients line taken out")
            << QStringList{u"Kim"_s, u"(t)"_s, u"Received with:Me,Lee,"_s, sep, u"hi"_s}
            << QStringList{u"Kim"_s, u"(t)"_s, sep, u"hi"_s} << u"Me,Lee,"_s;
        QTest::newRow("attachment line") << QStringList{u"Kim"_s, u"(t)"_s, u"받는이:나,"_s, sep, u"[첨부]plan.hwp"_s,
                                                        u"x"_s}
                                         << QStringList{u"Kim"_s, u"(t)"_s, sep, u"[FILE]plan.hwp"_s, u"x"_s}
                                         << u"나,"_s;
        // A line starting with a colon is still taken out, but gives an empty `to`.
        QTest::newRow("colon first: no To")
            << QStringList{u"Kim"_s, u"(t)"_s, u":x"_s, sep} << QStringList{u"Kim"_s, u"(t)"_s, sep} << QString();
        // Without the separator line the lines come back unchanged and `to` is empty.
        QTest::newRow("no separator: as it is")
            << QStringList{u"Kim"_s, u"(t)"_s, u"a:b"_s} << QStringList{u"Kim"_s, u"(t)"_s, u"a:b"_s} << QString();
    }
    void viewer_text() {
        QFETCH(QStringList, lines);
        const cw::ViewerText t = cw::viewer_text(lines);
        QTEST(t.lines, "shown");
        QTEST(t.to, "to");
    }

    void blink_step_data() {
        QTest::addColumn<bool>("pending");
        QTest::addColumn<bool>("blocked");
        QTest::addColumn<int>("last_second");
        QTest::addColumn<int>("second");
        QTest::addColumn<int>("tray");    // BlinkStep::Icon
        QTest::addColumn<int>("picture"); // BlinkStep::Picture
        using I = cw::BlinkStep::Icon;
        using P = cw::BlinkStep::Picture;
        // Second 5 after 4 is new and odd, so the tray alternates; second 6 after 5 is even and
        // gives the normal icon.
        QTest::newRow("new message, odd second") << true << false << 4 << 5 << int(I::alternate) << int(P::new_message);
        QTest::newRow("new message, even second") << true << false << 5 << 6 << int(I::normal) << int(P::new_message);
        // A repeated second leaves both the tray and the picture as they are.
        QTest::newRow("same second twice") << true << false << 6 << 6 << int(I::keep) << int(P::keep);
        QTest::newRow("quiet") << false << false << 6 << 7 << int(I::normal) << int(P::quiet);
        QTest::newRow("quiet, pop-up blocked") << false << true << 6 << 7 << int(I::alternate) << int(P::quiet);
    }
    void blink_step() {
        cw::ProgramState s;
        QFETCH(int, second);
        QFETCH(bool, pending);
        QFETCH(bool, blocked);
        QFETCH(int, last_second);
        s.new_msg_pending = pending;
        s.popup_blocked = blocked;
        s.last_blink_second = last_second;
        const cw::BlinkStep step = cw::blink_step(s, second);
        QTEST(int(step.tray), "tray");
        QTEST(int(step.icon_window), "picture");
        // last_blink_second follows the given second in every row, including the keep row.
        QCOMPARE(s.last_blink_second, second);
    }

    void startup_action() {
        using A = cw::StartupAction;
        // With the flag false, the values 0 to 3 map to four different actions; with the flag
        // true, 2 maps to the hide-for-today window instead.
        QCOMPARE(cw::startup_action(0, false), A::push_down);
        QCOMPARE(cw::startup_action(1, false), A::push_down_no_popup);
        QCOMPARE(cw::startup_action(2, false), A::icon_window);
        QCOMPARE(cw::startup_action(3, false), A::stay);
        QCOMPARE(cw::startup_action(2, true), A::hide_for_today_window);
    }

    // Ticks as they come, each "HH:MM:SS" on its day (d0 or d1, the next day); the refreshes they
    // give, by tick index.
    void midnight_refresh_data() {
        QTest::addColumn<QStringList>("ticks");
        QTest::addColumn<QList<int>>("refreshes");
        // Each row lists the indices of the ticks for which due() returned true.
        QTest::newRow("on second 0") << QStringList{u"d0 23:59:59"_s, u"d1 00:00:00"_s, u"d1 00:00:01"_s}
                                     << QList<int>{1};
        QTest::newRow("a clock jump past second 0")
            << QStringList{u"d0 23:59:57"_s, u"d1 00:00:02"_s, u"d1 00:00:03"_s} << QList<int>{1};
        QTest::newRow("a busy machine late by 40 s")
            << QStringList{u"d0 23:59:58"_s, u"d1 00:00:40"_s} << QList<int>{1};
        // Two ticks at 00:00:00 and one at 00:00:30 on the same day give one refresh, at index 0.
        QTest::newRow("two ticks in the first minute refresh once")
            << QStringList{u"d1 00:00:00"_s, u"d1 00:00:00"_s, u"d1 00:00:30"_s} << QList<int>{0};
        QTest::newRow("past the first minute: none") << QStringList{u"d0 23:59:59"_s, u"d1 00:01:00"_s} << QList<int>{};
        QTest::newRow("noon is no midnight") << QStringList{u"d0 12:00:00"_s} << QList<int>{};
        // 00:00:05 is inside the first minute on both days, so each day gets its own refresh.
        QTest::newRow("the next day again") << QStringList{u"d0 00:00:05"_s, u"d1 00:00:05"_s} << QList<int>{0, 1};
    }
    void midnight_refresh() {
        QFETCH(QStringList, ticks);
        QFETCH(QList<int>, refreshes);
        // One MidnightRefresh per row, so whatever due() remembers carries across the ticks of
        // that row only.
        cw::MidnightRefresh refresh;
        QList<int> got;
        for (int i = 0; i < ticks.size(); ++i) {
            // d0 is a fixed date and d1 the day after; mid(3) drops the "dN " prefix before the
            // time is parsed.
            const QDate day = QDate(2026, 12, 13).addDays(ticks[i].startsWith(u"d1") ? 1 : 0);
            if (refresh.due(QDateTime(day, QTime::fromString(ticks[i].mid(3), u"HH:mm:ss"_s))))
                got.append(i);
        }
        QCOMPARE(got, refreshes);
    }
};

// Runs every private slot as a test without a GUI application.
QTEST_GUILESS_MAIN(TestViewerModel)
#include "test_viewer_model.moc"

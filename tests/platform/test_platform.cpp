// The platform layer's own rules: the lone Ctrl+Shift, opening with the desktop, lookups.
#include "platform/desktop.h"
#include "platform/lone_chord.h"
#include "platform/resolver.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using Kind = cw::LoneChord::Kind;

namespace {

// One event per word: "+" press, "-" release, then the key: C/c left/right Ctrl, S/s left/right
// Shift, a letter for any other key (t is T), "click" for a mouse button.
int fired_after(const QString& events) {
    cw::LoneChord chord;
    int fired = 0;
    // Left and right Ctrl, and left and right Shift, get different codes, so the chord is tested
    // with either side of each key. Every other key uses its character as its code.
    const auto code_of = [](QChar k) -> std::pair<unsigned, Kind> {
        switch (k.unicode()) {
        case 'C':
            return {37, Kind::Control};
        case 'c':
            return {105, Kind::Control};
        case 'S':
            return {50, Kind::Shift};
        case 's':
            return {62, Kind::Shift};
        default:
            return {unsigned(k.unicode()), Kind::Other};
        }
    };
    // SkipEmptyParts lets extra spaces between words pass without forming empty events.
    for (const QString& e : events.split(u' ', Qt::SkipEmptyParts)) {
        if (e == u"click") {
            // A mouse click spoils the chord, just as another key does.
            chord.interrupt();
            continue;
        }
        // e[0] is the sign and e[1] the key letter. "click" is handled above because it has no
        // sign.
        const auto [code, kind] = code_of(e[1]);
        // press and release each add to the count whenever the chord fires on that event.
        fired += e[0] == u'+' ? chord.press(code, kind) : chord.release(code, kind);
    }
    return fired;
}

} // namespace

class TestPlatform : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void lone_ctrl_shift_data() {
        QTest::addColumn<QString>("events");
        QTest::addColumn<int>("fired");
        QTest::newRow("ctrl then shift") << u"+C +S -S -C"_s << 1;
        QTest::newRow("shift then ctrl, released in order") << u"+S +C -S -C"_s << 1;
        QTest::newRow("right keys") << u"+c +s -c -s"_s << 1;
        QTest::newRow("left ctrl, right shift") << u"+C +s -s -C"_s << 1;
        // Repeated presses of keys already held add no new key and do not spoil the chord.
        QTest::newRow("auto-repeat while held") << u"+C +C +S +S +S -S -C"_s << 1;
        QTest::newRow("twice") << u"+C +S -S -C +S +C -C -S"_s << 2;
        QTest::newRow("ctrl alone") << u"+C -C"_s << 0;
        QTest::newRow("shift alone") << u"+S -S"_s << 0;
        QTest::newRow("ctrl, then shift after ctrl was let go") << u"+C -C +S -S"_s << 0;
        // Any other key pressed while the chord is held spoils it, even after that key is released
        // again.
        QTest::newRow("ctrl+shift+t in another program") << u"+C +S +t -t -S -C"_s << 0;
        QTest::newRow("t released after the chord") << u"+C +S +t -S -C -t"_s << 0;
        QTest::newRow("typing a capital with ctrl held") << u"+C +S +a -a -S +S -S -C"_s << 0;
        // A key that is still down when the chord starts spoils it as well.
        QTest::newRow("key held before the chord") << u"+a +C +S -S -C -a"_s << 0;
        QTest::newRow("other key done before") << u"+a -a +C +S -S -C"_s << 1;
        // The spoiled state lasts only until every key is up. After that, the next chord fires.
        QTest::newRow("next chord is clean again") << u"+C +S +t -t -S -C +C +S -S -C"_s << 1;
        QTest::newRow("ctrl+shift+click") << u"+C +S click -S -C"_s << 0;
        QTest::newRow("click before the chord") << u"click +C +S -S -C"_s << 1;
        // The chord fires on the last release, not when Shift alone is let go.
        QTest::newRow("fires only when all are up") << u"+C +S -S"_s << 0;
        QTest::newRow("shift up and down again") << u"+C +S -S +S -S -C"_s << 1;
        // Releases of keys that were never pressed are ignored.
        QTest::newRow("release never pressed") << u"-S -C +C +S -C -S"_s << 1;
        // A second Shift is still a modifier of the chord, not another key.
        QTest::newRow("both shifts and ctrl") << u"+C +S +s -S -s -C"_s << 1;
    }
    void lone_ctrl_shift() {
        QFETCH(QString, events);
        QFETCH(int, fired);
        QCOMPARE(fired_after(events), fired);
    }

    // Without a program for the target, opening says so instead of doing nothing.
    void desktop_open_reports_failure() {
        QTemporaryDir dir;
        // A stand-in for xdg-open that fails the way it does when no program handles a file.
        const QString bin = dir.filePath(u"bin"_s);
        QVERIFY(QDir().mkpath(bin));
        QFile opener(bin + u"/xdg-open"_s);
        QVERIFY(opener.open(QIODevice::WriteOnly));
        // The script appends its argument to a file named asked beside itself. It exits with 3 for
        // any path containing "bad" and with 0 otherwise.
        opener.write("#!/bin/sh\necho \"$1\" >> \"${0%/*}/asked\"\ncase \"$1\" in *bad*) exit 3;; esac\nexit 0\n");
        opener.close();
        opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QByteArray old_path = qgetenv("PATH");
        // PATH holds only this directory, so this script is the xdg-open that gets found.
        qputenv("PATH", QFile::encodeName(bin));
        // PATH is restored when the test leaves, even when a check returns early.
        const auto restore = qScopeGuard([&] { qputenv("PATH", old_path); });

        QStringList notices;
        QObject context;
        const auto failed = [&](const QString& n) { notices << n; };
        const QString good = dir.filePath(u"좋은.txt"_s), bad = dir.filePath(u"bad 파일.xyz"_s);
        for (const QString& p : {good, bad}) {
            QFile f(p);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        // Both files exist, so open_path returns true for each. The failure of the bad one is
        // reported later, through the callback.
        QVERIFY(cw::Desktop::open_path(good, &context, failed));
        QVERIFY(cw::Desktop::open_path(bad, &context, failed));
        // Only the opener that exited with 3 produces a notice.
        QTRY_COMPARE(notices, QStringList{u"Cannot open "_s + bad});
        const auto asked = [&] {
            QFile f(bin + u"/asked"_s);
            QStringList lines =
                f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll()).split(u'\n') : QStringList();
            lines.sort();
            return lines;
        };
        // Each line ends in a newline, so the split gives one empty string, which sorts first.
        QTRY_COMPARE(asked(), QStringList({QString(), bad, good}));
        // Once both openers have finished, there is still only the one notice.
        QCOMPARE(notices, QStringList{u"Cannot open "_s + bad});

        // A missing file fails at once, without asking anyone.
        notices.clear();
        const QString missing = dir.filePath(u"없음.txt"_s);
        // A missing file returns false and calls the callback before open_path returns, even with
        // no context object.
        QVERIFY(!cw::Desktop::open_path(missing, nullptr, failed));
        QCOMPARE(notices, QStringList{u"Cannot open "_s + missing});
    }

    // A replaced resolver answers every lookup, later and never before the call returns.
    void resolver_answers_from_the_replacement() {
        QStringList asked;
        // The replacement records every name it is asked about and always gives the same answer.
        cw::Resolver::set_implementation([&](const QString& name) {
            asked << name;
            QHostInfo info;
            info.setHostName(u"kim-desk.test"_s);
            info.setAddresses({QHostAddress(u"127.0.97.5"_s)});
            return info;
        });
        // An empty function is set at scope exit, even when a check fails.
        const auto restore = qScopeGuard([] { cw::Resolver::set_implementation({}); });
        QObject context;
        QString answer;
        cw::Resolver::lookup(u"127.0.97.5"_s, &context, [&](const QHostInfo& info) {
            answer = info.hostName() + u' ' + info.addresses()[0].toString();
        });
        // The answer is delivered later, so nothing has arrived when lookup returns.
        QCOMPARE(answer, QString());
        QTRY_COMPARE(answer, u"kim-desk.test 127.0.97.5"_s);
        QCOMPARE(asked, QStringList{u"127.0.97.5"_s});

        auto* gone = new QObject;
        bool called = false;
        cw::Resolver::lookup(u"x"_s, gone, [&](const QHostInfo&) { called = true; });
        // Deleting the context before the answer arrives means the callback is never called.
        delete gone;
        // processEvents lets the deferred answer run now. It must then find its context gone.
        QCoreApplication::processEvents();
        QVERIFY(!called);
    }
};

QTEST_MAIN(TestPlatform)
#include "test_platform.moc"

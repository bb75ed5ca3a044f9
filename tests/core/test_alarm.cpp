// Alarm rules: entries, the per-tick check (with its memory of what fired), the sound fallbacks
// and the two alarm files. Cases marked "example" are the alarm description's own examples.
#include "alarm/alarm_check.h"
#include "alarm/alarm_entry.h"
#include "alarm/alarm_files.h"
#include "file_helpers.h"
#include "settings/language_table.h"
#include "text/cp949.h"
#include "text/text_file.h"

#include <QDir>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// One fixed date for every row, so only ticks given another day count as a new day.
const QDate kDay(2024, 3, 15);

// hour is the 12-hour reading that goes with marker: midnight is AM 12 and noon is PM 12.
struct Tick {
    QString marker;
    int hour, minute, second;
};
} // namespace

// Registered so that Tick can be a QTest data column.
Q_DECLARE_METATYPE(Tick)

class TestAlarm : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_dir;

private Q_SLOTS:
    // The default language table is loaded once, before any test function runs.
    void initTestCase() { cw::language().read_default_language(); }
    // init runs before each data row, so every row gets a new, empty temporary folder.
    void init() { m_dir = std::make_unique<QTemporaryDir>(); }

    // One tick against a list: which entry fires and what the notice says.
    void fires_data() {
        // fired is the index of the entry expected to fire, or -1 when none should.
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<Tick>("tick");
        QTest::addColumn<int>("fired");
        QTest::addColumn<QString>("notice");
        // The notice is "[Alarm HH:MM] " followed by everything after the six-character head. For
        // "AM1215 " the rest is one blank, which gives two spaces.
        QTest::newRow("example: AM1215 fires at 00:15:00")
            << QStringList{u"AM1215 "_s} << Tick{u"AM"_s, 12, 15, 0} << 0 << u"[Alarm 12:15]  "_s;
        QTest::newRow("example: PM1200 Lunch at noon")
            << QStringList{u"PM1200 Lunch"_s} << Tick{u"PM"_s, 12, 0, 0} << 0 << u"[Alarm 12:00]  Lunch"_s;
        // PM1200 needs the PM marker; the AM 12 tick is midnight and matches nothing.
        QTest::newRow("PM1200 not at midnight")
            << QStringList{u"PM1200 Lunch"_s} << Tick{u"AM"_s, 12, 0, 0} << -1 << QString();
        // 오후 matches a PM tick, just as 오전 below matches an AM tick.
        QTest::newRow("example: Korean afternoon marker")
            << QStringList{u"오후0700 Call"_s} << Tick{u"PM"_s, 7, 0, 0} << 0 << u"[Alarm 07:00]  Call"_s;
        QTest::newRow("Korean morning marker")
            << QStringList{u"오전0700 기상"_s} << Tick{u"AM"_s, 7, 0, 0} << 0 << u"[Alarm 07:00]  기상"_s;
        QTest::newRow("Korean afternoon marker is not morning")
            << QStringList{u"오후0700 Call"_s} << Tick{u"AM"_s, 7, 0, 0} << -1 << QString();
        // With nothing after the head, the notice ends with its single blank.
        QTest::newRow("example: six characters, empty memo")
            << QStringList{u"AM0700"_s} << Tick{u"AM"_s, 7, 0, 0} << 0 << u"[Alarm 07:00] "_s;
        QTest::newRow("other hour") << QStringList{u"AM0700 x"_s} << Tick{u"AM"_s, 8, 0, 0} << -1 << QString();
        QTest::newRow("other minute") << QStringList{u"AM0700 x"_s} << Tick{u"AM"_s, 7, 1, 0} << -1 << QString();
        // check receives only the hour and minute, so the 42 seconds never reach it.
        QTest::newRow("any second of the minute")
            << QStringList{u"AM0700 x"_s} << Tick{u"AM"_s, 7, 0, 42} << 0 << u"[Alarm 07:00]  x"_s;
        // Only index 1 matches 07:00, and hits reports that index within the full list.
        QTest::newRow("only the due one") << QStringList{u"AM0600 a"_s, u"AM0700 b"_s, u"AM0800 c"_s}
                                          << Tick{u"AM"_s, 7, 0, 0} << 1 << u"[Alarm 07:00]  b"_s;
        // Entries that are empty, too short, have a non-digit, carry an unknown marker or use a
        // lowercase marker are skipped. Index 5 still fires.
        QTest::newRow("hand-edited entries are skipped")
            << QStringList{QString(), u"AM07"_s, u"AMx700 a"_s, u"XX0700 b"_s, u"am0700 c"_s, u"AM0700 d"_s}
            << Tick{u"AM"_s, 7, 0, 0} << 5 << u"[Alarm 07:00]  d"_s;
        // Full-width digits are rejected even though they are Unicode digits.
        QTest::newRow("full-width digits are no digits")
            << QStringList{u"AM０７00 a"_s} << Tick{u"AM"_s, 7, 0, 0} << -1 << QString();
    }
    // A new AlarmCheck for each row, so no memory from earlier rows affects the result.
    void fires() {
        QFETCH(QStringList, entries);
        QFETCH(Tick, tick);
        QFETCH(int, fired);
        QFETCH(QString, notice);
        cw::AlarmCheck check;
        const QList<cw::AlarmFire> hits = check.check(entries, tick.marker, tick.hour, tick.minute, kDay);
        // One tick is expected to yield at most one hit in these rows.
        QCOMPARE(hits.size(), fired < 0 ? 0 : 1);
        if (!hits.isEmpty()) {
            QCOMPARE(hits[0].index, fired);
            QCOMPARE(cw::alarm_notice(hits[0].entry), notice);
        }
    }

    // Several ticks in a row: what fires on each (-1 nothing; two due at once: both indexes as
    // first * 10 + second).
    void ticks_data() {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QList<Tick>>("ticks");
        QTest::addColumn<QList<QDate>>("days");
        QTest::addColumn<QList<int>>("fired");
        // Four ticks on the same day, for the rows that stay within one date.
        const QList<QDate> same(4, kDay);
        QTest::newRow("second 00 missed: fires later in the minute, once")
            << QStringList{u"AM0700 x"_s}
            << QList<Tick>{{u"AM"_s, 6, 59, 58}, {u"AM"_s, 7, 0, 3}, {u"AM"_s, 7, 0, 4}, {u"AM"_s, 7, 1, 0}} << same
            << QList<int>{-1, 0, -1, -1};
        QTest::newRow("two ticks reading the same second fire once")
            << QStringList{u"AM0700 x"_s}
            << QList<Tick>{{u"AM"_s, 7, 0, 0}, {u"AM"_s, 7, 0, 0}, {u"AM"_s, 7, 0, 1}, {u"AM"_s, 7, 0, 59}} << same
            << QList<int>{0, -1, -1, -1};
        // Indexes 1 and 2 fire together on the first tick and are encoded as 12.
        QTest::newRow("two entries at one time: both on one tick, in list order")
            << QStringList{u"PM0300 x"_s, u"PM0330 a"_s, u"PM0330 b"_s}
            << QList<Tick>{{u"PM"_s, 3, 30, 0}, {u"PM"_s, 3, 30, 1}, {u"PM"_s, 3, 30, 2}, {u"PM"_s, 3, 30, 3}} << same
            << QList<int>{12, -1, -1, -1};
        // The identical second entry at index 1 does not ring as well.
        QTest::newRow("the same text twice rings once")
            << QStringList{u"PM0330 a"_s, u"PM0330 a"_s}
            << QList<Tick>{{u"PM"_s, 3, 30, 0}, {u"PM"_s, 3, 30, 1}, {u"PM"_s, 3, 30, 2}, {u"PM"_s, 3, 30, 3}} << same
            << QList<int>{0, -1, -1, -1};
        // On each new date the alarm fires again at 07:00, after the memory of the previous day.
        QTest::newRow("every day again")
            << QStringList{u"AM0700 x"_s}
            << QList<Tick>{{u"AM"_s, 7, 0, 0}, {u"AM"_s, 7, 0, 1}, {u"AM"_s, 7, 0, 0}, {u"AM"_s, 7, 0, 0}}
            << QList<QDate>{kDay, kDay, kDay.addDays(1), kDay.addDays(2)} << QList<int>{0, -1, 0, 0};
        // After firing at 07:00, setting the clock back to 06:59 and reaching 07:00 again the same
        // day gives no second ring.
        QTest::newRow("clock set back within the day: no second ring")
            << QStringList{u"AM0700 x"_s}
            << QList<Tick>{{u"AM"_s, 7, 0, 0}, {u"AM"_s, 6, 59, 0}, {u"AM"_s, 7, 0, 0}, {u"AM"_s, 7, 0, 30}} << same
            << QList<int>{0, -1, -1, -1};
    }
    void ticks() {
        QFETCH(QStringList, entries);
        QFETCH(QList<Tick>, ticks);
        QFETCH(QList<QDate>, days);
        QFETCH(QList<int>, fired);
        cw::AlarmCheck check;
        QList<int> got;
        for (qsizetype i = 0; i < ticks.size(); ++i) {
            // The encoding reads in list order: indexes 1 then 2 give 1, then 1 * 10 + 2 = 12. It
            // only works for indexes below 10.
            int code = -1;
            for (const cw::AlarmFire& f :
                 check.check(entries, ticks[i].marker, ticks[i].hour, ticks[i].minute, days[i]))
                code = code < 0 ? f.index : code * 10 + f.index;
            got << code;
        }
        QCOMPARE(got, fired);
    }

    void entry_fields_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("hour");
        QTest::addColumn<QString>("minute");
        // Empty input becomes "00" in both fields.
        QTest::newRow("empty") << QString() << u"00"_s << u"00"_s;
        // "7" is padded to "07" for both the hour and the minute.
        QTest::newRow("one digit") << u"7"_s << u"07"_s << u"07"_s;
        QTest::newRow("12") << u"12"_s << u"12"_s << u"12"_s;
        // The hour field keeps only 1 to 12 and shows "00" otherwise; the minute field keeps 0 to
        // 59, so "13" is a minute but not an hour.
        QTest::newRow("13") << u"13"_s << u"00"_s << u"13"_s;
        QTest::newRow("59") << u"59"_s << u"00"_s << u"59"_s;
        // 60 and above are out of range for both fields, which then show "00".
        QTest::newRow("60") << u"60"_s << u"00"_s << u"00"_s;
        QTest::newRow("99") << u"99"_s << u"00"_s << u"00"_s;
    }
    void entry_fields() {
        QFETCH(QString, typed);
        QFETCH(QString, hour);
        QFETCH(QString, minute);
        QCOMPARE(cw::leave_hour_field(typed), hour);
        QCOMPARE(cw::leave_minute_field(typed), minute);
    }

    void key_filter() {
        const QChar z(u'0'), n(u'9');
        // Digits in the '0' to '9' range and backspace pass through unchanged.
        for (QChar c : {QChar(u'0'), QChar(u'5'), QChar(u'9'), QChar(u'\b')})
            QCOMPARE(cw::check_key(z, n, c), c);
        // Every other key, including Hangul and the full-width seven, becomes a null QChar.
        for (QChar c : {QChar(u'a'), QChar(u' '), QChar(u':'), QChar(u'/'), QChar(u'가'), QChar(u'７')})
            QCOMPARE(cw::check_key(z, n, c), QChar());
        // The entry is the marker, the two-digit hour, the two-digit minute, a blank and the memo.
        QCOMPARE(cw::make_alarm_entry(u"PM"_s, u"03"_s, u"30"_s, u"회의"_s), u"PM0330 회의"_s);
    }

    void sound_files_data() {
        QTest::addColumn<QStringList>("present");  // files made in the program folder
        QTest::addColumn<QString>("chosen");       // relative to the program folder
        QTest::addColumn<QStringList>("shipped");  // relative paths the shipped data holds
        // The order in expected is the order of attempts; an empty list means the desktop bell.
        QTest::addColumn<QStringList>("expected"); // "dir:" or "ship:" + relative; none: the bell
        QTest::newRow("chosen file") << QStringList{u"my.wav"_s, u"ring.wav"_s} << u"my.wav"_s
                                     << QStringList{u"ring.wav"_s}
                                     << QStringList{u"dir:my.wav"_s, u"dir:ring.wav"_s, u"ship:ring.wav"_s};
        // A missing chosen path inside the program folder is looked up under the same relative
        // name in the shipped data, before ring.wav.
        QTest::newRow("default path: the shipped sound")
            << QStringList{} << u"sound/napal.wav"_s << QStringList{u"sound/napal.wav"_s, u"ring.wav"_s}
            << QStringList{u"ship:sound/napal.wav"_s, u"ship:ring.wav"_s};
        QTest::newRow("missing: ring.wav of the folder")
            << QStringList{u"ring.wav"_s} << u"gone.wav"_s << QStringList{} << QStringList{u"dir:ring.wav"_s};
        QTest::newRow("missing: shipped ring.wav")
            << QStringList{} << u"gone.wav"_s << QStringList{u"ring.wav"_s} << QStringList{u"ship:ring.wav"_s};
        QTest::newRow("nothing: the bell") << QStringList{} << u"gone.wav"_s << QStringList{} << QStringList{};
        // d is a folder both in the program folder and in the shipped data, and neither counts as
        // a sound file.
        QTest::newRow("a folder is no sound")
            << QStringList{u"d/x"_s} << u"d"_s << QStringList{u"d"_s} << QStringList{};
        QTest::newRow("chosen outside the folder, missing")
            << QStringList{} << u"../elsewhere/napal.wav"_s << QStringList{u"ring.wav"_s}
            << QStringList{u"ship:ring.wav"_s};
    }
    void sound_files() {
        QFETCH(QStringList, present);
        QFETCH(QString, chosen);
        QFETCH(QStringList, shipped);
        QFETCH(QStringList, expected);
        const QString dir = m_dir->path() + u"/prog"_s;
        QVERIFY(QDir().mkpath(dir));
        const QString ship_dir = m_dir->path() + u"/ship"_s;
        for (const QString& p : present)
            cwtest::put(dir + u'/' + p, "RIFF");
        for (const QString& p : shipped)
            if (p != u"d")
                cwtest::put(ship_dir + u'/' + p, "RIFF");
        // Made for every row, so the shipped "d" is always a folder.
        QVERIFY(QDir().mkpath(ship_dir + u"/d"_s)); // a folder where a file is looked for
        // ship stands in for the shipped-data lookup: a path for listed names, and an empty string
        // for any other name.
        const auto ship = [&](const QString& rel) { return shipped.contains(rel) ? ship_dir + u'/' + rel : QString(); };
        QStringList want;
        for (const QString& e : expected)
            want << (e.startsWith(u"dir:") ? dir + u'/' + e.mid(4) : ship_dir + u'/' + e.mid(5));
        QCOMPARE(cw::alarm_sound_files(dir + u'/' + chosen, dir, ship), want);
    }

    // alarm.txt keeps the encoding it was found in; a new file is CP949. Every line ends in CR LF.
    void list_file_data() {
        QTest::addColumn<QByteArray>("bom");
        QTest::addColumn<int>("encoding");
        QTest::newRow("CP949") << QByteArray() << int(cw::TextEncoding::Cp949);
        QTest::newRow("UTF-8") << QByteArray("\xEF\xBB\xBF") << int(cw::TextEncoding::Utf8Bom);
        QTest::newRow("UTF-16LE") << QByteArray("\xFF\xFE") << int(cw::TextEncoding::Utf16LeBom);
        QTest::newRow("UTF-16BE") << QByteArray("\xFE\xFF") << int(cw::TextEncoding::Utf16BeBom);
    }
    void list_file() {
        QFETCH(QByteArray, bom);
        QFETCH(int, encoding);
        // The three line ends are CR LF, a bare LF and a bare CR; reading must split on each of
        // them.
        const QString text = u"AM0700 기상\r\nPM0330 회의\nPM1200 Lunch\r"_s;
        QByteArray body;
        if (encoding == int(cw::TextEncoding::Cp949))
            body = cw::to_cp949(text);
        else if (encoding == int(cw::TextEncoding::Utf8Bom))
            body = text.toUtf8();
        else {
            // The encoder writes no BOM, because the row's own bom is put in front of the body
            // separately.
            QStringEncoder enc(encoding == int(cw::TextEncoding::Utf16LeBom) ? QStringEncoder::Utf16LE
                                                                             : QStringEncoder::Utf16BE);
            body = enc(text);
        }
        const QString path = m_dir->filePath(u"alarm.txt"_s);
        cwtest::put(path, bom + body);
        const auto read = cw::read_alarm_list(path);
        QVERIFY(read);
        QCOMPARE(read->entries, QStringList({u"AM0700 기상"_s, u"PM0330 회의"_s, u"PM1200 Lunch"_s}));
        QCOMPARE(int(read->encoding), encoding);

        // The added Korean entry must fit the encoding that was found, which is kept for the
        // write.
        QVERIFY(cw::write_alarm_list(path, read->entries + QStringList{u"오후0100 밥"_s}, read->encoding));
        const QByteArray written = cwtest::bytes_of(path);
        QVERIFY(written.startsWith(bom));
        // After a write, every line ends in CR LF, including the last one.
        const QString expected = u"AM0700 기상\r\nPM0330 회의\r\nPM1200 Lunch\r\n오후0100 밥\r\n"_s;
        QCOMPARE(cw::decode_text_bytes(written), expected);
        if (encoding == int(cw::TextEncoding::Cp949))
            QCOMPARE(written, cw::to_cp949(expected));
        const auto again = cw::read_alarm_list(path);
        QVERIFY(again);
        QCOMPARE(int(again->encoding), encoding);
        QCOMPARE(again->entries.size(), 4);
    }

    void list_file_missing() {
        // A missing file reads as an empty result rather than as an empty list.
        QVERIFY(!cw::read_alarm_list(m_dir->filePath(u"alarm.txt"_s)));
        // Written into a folder that does not exist: reported, nothing left behind.
        QVERIFY(!cw::write_alarm_list(m_dir->filePath(u"no/alarm.txt"_s), {u"AM0700 x"_s}, cw::TextEncoding::Cp949));
    }

    void config_file_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("wav"); // "" = default path
        QTest::addColumn<int>("loop");
        QTest::newRow("both lines") << cw::to_cp949(u"/snd/벨.wav\r\n1\r\n"_s) << u"/snd/벨.wav"_s << 1;
        QTest::newRow("mute") << QByteArray("/a.wav\n2\n") << u"/a.wav"_s << 2;
        // An empty first line stands for the default sound under the folder given to
        // read_alarm_config.
        QTest::newRow("empty line 1: default") << QByteArray("\r\n0\r\n") << QString() << 0;
        // Only 0, 1 and 2 replace the loop option; here 3 leaves the earlier value 1.
        QTest::newRow("odd line 2 keeps the option") << QByteArray("/a.wav\r\n3\r\n") << u"/a.wav"_s << 1;
        // A blank before the 2 keeps the earlier value 1, just as an unknown value does.
        QTest::newRow("line 2 with a blank keeps it") << QByteArray("/a.wav\r\n 2\r\n") << u"/a.wav"_s << 1;
        // Without a second line, the loop option keeps its earlier value.
        QTest::newRow("one line only") << QByteArray("/a.wav") << u"/a.wav"_s << 1;
    }
    void config_file() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, wav);
        QFETCH(int, loop);
        const QString dir = m_dir->path();
        const QString path = dir + u"/alarm_config.txt"_s;
        // The starting values show what a failed or partial read leaves unchanged.
        cw::AlarmSoundSettings s{u"/before.wav"_s, 1};
        // Before the file exists, the read fails and s keeps /before.wav.
        QVERIFY(!cw::read_alarm_config(path, dir, s));
        QCOMPARE(s.wav_file, u"/before.wav"_s);
        cwtest::put(path, bytes);
        QVERIFY(cw::read_alarm_config(path, dir, s));
        QCOMPARE(s.wav_file, wav.isEmpty() ? dir + u"/sound/napal.wav"_s : wav);
        QCOMPARE(s.loop, loop);

        QVERIFY(cw::write_alarm_config(path, s));
        // The config file is written in CP949 with two lines, each ending in CR LF.
        QCOMPARE(cwtest::bytes_of(path), cw::to_cp949(s.wav_file) + "\r\n" + QByteArray::number(loop) + "\r\n");
    }
};

// This main creates a non-GUI application object before running the test functions.
QTEST_GUILESS_MAIN(TestAlarm)
#include "test_alarm.moc"

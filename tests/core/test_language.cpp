/*
 * Checks the language table: the built-in lines and their section sizes, where parse() puts each
 * line, how load_language picks a file from the stored name, the system language name and the
 * locale, the listing of language files across folders, and the shipped Korean file against the
 * built-in one. Each *_data slot fills rows that the slot of the same name reads with QFETCH or
 * QTEST. A table is read as entry(section, index), index 0 being the section's header line.
 * parse() fills the table without clearing it, and the last slot parses from one thread while
 * another thread reads.
 */
#include "build_paths.h"
#include "calendar/diary_files.h"
#include "messaging/message_text.h"
#include "settings/language_table.h"
#include "text/cp949.h"
#include "text/text_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "file_helpers.h"
#include <atomic>
#include <thread>

using namespace Qt::StringLiterals;
using cwtest::bytes_of;
using cwtest::put;

class TestLanguage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void builtin_sections_data() {
        QTest::addColumn<int>("section");
        QTest::addColumn<int>("lines");
        // The seventeen counts add up to 344, the total checked below, so each count includes its
        // own header line and together the sections cover every built-in line.
        const int sizes[] = {77, 91, 19, 7, 4, 50, 18, 3, 8, 6, 7, 5, 2, 36, 3, 3, 5};
        for (int s = 0; s < 17; ++s)
            QTest::addRow("section %d", s) << s << sizes[s];
    }
    void builtin_sections() {
        QFETCH(int, section);
        QFETCH(int, lines);
        const auto& all = cw::builtin_language_lines();
        QCOMPARE(int(all.size()), 344);
        // Find the header and count the lines up to the next one.
        const QString header = u"[%1]"_s.arg(section);
        qsizetype start = -1;
        // The loop does not stop at a match, so start ends on the last line equal to the header.
        for (qsizetype i = 0; i < qsizetype(all.size()); ++i)
            if (all[i] == header)
                start = i;
        QVERIFY(start >= 0);
        // Section 16 has no "[17]" after it, so its scan runs to the end of the list: it starts at
        // 339 and ends at 344, giving 5.
        const QString next = u"[%1]"_s.arg(section + 1);
        qsizetype end = start + 1;
        while (end < qsizetype(all.size()) && all[end] != next)
            ++end;
        // end - start counts the header together with its texts, the same way sizes[] does.
        QCOMPARE(int(end - start), lines);
    }

    void builtin_texts_data() {
        QTest::addColumn<int>("section");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("text");
        // Index 0 of a section is its header, so index 2 is the second text after "[0]".
        QTest::newRow("0.2") << 0 << 2 << u"received a message."_s;
        QTest::newRow("0.12 SUN") << 0 << 12 << u"SUN"_s;
        QTest::newRow("0.18 SAT") << 0 << 18 << u"SAT"_s;
        QTest::newRow("0.30") << 0 << 30 << u"'s  writings"_s;
        // Texts keep their blanks exactly as written: a trailing one here, a doubled one and three
        // after "Option" below.
        QTest::newRow("0.50 trailing blank") << 0 << 50 << u"It is sending message. "_s;
        QTest::newRow("0.76") << 0 << 76 << u"File is Sending"_s;
        QTest::newRow("1.16 double blank") << 1 << 16 << u"Add upper sellected users to below  recipients."_s;
        // The doubled ampersand is kept as written, not reduced to one.
        QTest::newRow("1.86") << 1 << 86 << u"Enter&&Send"_s;
        QTest::newRow("1.90") << 1 << 90 << u"Click to Open attached file or down folder"_s;
        QTest::newRow("2.10") << 2 << 10 << u"Alarm Sound Option   "_s;
        QTest::newRow("3.6") << 3 << 6 << u"to recipients list"_s;
        QTest::newRow("5.49") << 5 << 49 << u"Save"_s;
        QTest::newRow("6.17") << 6 << 17 << u"Click day box to input a memo "_s;
        QTest::newRow("13.35") << 13 << 35 << u"smoking"_s;
        QTest::newRow("16.4") << 16 << 4 << u"Donation"_s;
        // Section 0 holds 77 lines, indices 0 to 76, so index 77 reads as an empty string rather
        // than failing.
        QTest::newRow("beyond section 0") << 0 << 77 << QString();
        // Section 17 lies inside the table, since a parse below fills section 18, but no built-in
        // line reaches it; section 19 lies outside and also reads empty.
        QTest::newRow("section 17 unused") << 17 << 0 << QString();
        QTest::newRow("out of range") << 19 << 0 << QString();
    }
    void builtin_texts() {
        QFETCH(int, section);
        QFETCH(int, index);
        QFETCH(QString, text);
        cw::LanguageTable t;
        t.read_default_language();
        QCOMPARE(t.entry(section, index), text);
    }

    void parsing_rules() {
        cw::LanguageTable t;
        // A line is a header only when it is exactly "[n]" for the section after the current one:
        // "[2]" before "[1]" and "[3]" before "[2]" stay texts, "[1] " with a trailing blank stays
        // a text, and the empty line still takes index 3.
        t.parse({u"[0]"_s, u"zero-one"_s, u"[2]"_s, QString(), u"after blank"_s, u"[1] "_s, u"[1]"_s, u"one-one"_s,
                 u"[3]"_s, u"[2]"_s, u"two-one"_s});
        QCOMPARE(t.entry(0, 0), u"[0]"_s);
        QCOMPARE(t.entry(0, 2), u"[2]"_s); // a header out of order is an ordinary text
        QCOMPARE(t.entry(0, 3), QString());
        QCOMPARE(t.entry(0, 4), u"after blank"_s);
        QCOMPARE(t.entry(0, 5), u"[1] "_s);
        QCOMPARE(t.entry(1, 0), u"[1]"_s);
        QCOMPARE(t.entry(1, 1), u"one-one"_s);
        QCOMPARE(t.entry(1, 2), u"[3]"_s);
        QCOMPARE(t.entry(2, 1), u"two-one"_s);

        // Not cleared: a shorter list leaves later entries alone.
        t.parse({u"[0]"_s, u"new"_s});
        QCOMPARE(t.entry(0, 1), u"new"_s);
        QCOMPARE(t.entry(0, 4), u"after blank"_s);
        QCOMPARE(t.entry(2, 1), u"two-one"_s);
    }

    void long_sections_and_many_headers_are_dropped() {
        cw::LanguageTable t;
        QStringList lines{u"[0]"_s};
        // Section 0 gets 150 texts after its header, and index 100 still reads back below.
        for (int i = 1; i <= 150; ++i)
            lines << u"line %1"_s.arg(i);
        // Adds headers [1] to [25], each followed by one text.
        for (int s = 1; s <= 25; ++s)
            lines << u"[%1]"_s.arg(s) << u"text %1"_s.arg(s);
        t.parse(lines);
        QCOMPARE(t.entry(0, 100), u"line 100"_s);
        // Sections open up to 18; "[19]" is then no header and lands as a text at (18,2).
        QCOMPARE(t.entry(18, 0), u"[18]"_s);
        QCOMPARE(t.entry(18, 1), u"text 18"_s);
        QCOMPARE(t.entry(18, 2), u"[19]"_s);
    }

    void loading_data() {
        // Row columns: the stored name, the files present in lang/, the system language name, the
        // locale, then the name after loading, entry (0,1), and whether Korean input is switched
        // on.
        QTest::addColumn<QString>("lang_name");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("expect_name");
        QTest::addColumn<QString>("expect_0_1");
        QTest::addColumn<bool>("korean_input");
        const QStringList both{u"korean"_s, u"english"_s};
        // A named file that is missing leaves the name as it is and the built-in texts in place,
        // yet still reports Korean input for the name korean.
        QTest::newRow("korean file missing")
            << u"korean"_s << QStringList{} << u"English"_s << u"en_US"_s << u"korean"_s << u"English"_s << true;
        QTest::newRow("default with ko locale")
            << u"default"_s << both << u"English"_s << u"ko_KR"_s << u"korean"_s << u"한국어"_s << true;
        // With no stored name, the ko locale chooses Korean over an English language name.
        QTest::newRow("Eng language but ko locale: locale wins")
            << QString() << both << u"English"_s << u"ko_KR"_s << u"korean"_s << u"한국어"_s << true;
        // A Korean language name under an English locale picks english.txt.
        QTest::newRow("korean language name, en locale")
            << QString() << both << u"한국어"_s << u"en_GB"_s << u"english"_s << u"English file"_s << false;
        // The same Korean language name under a German locale picks korean.txt.
        QTest::newRow("korean language name, other locale")
            << QString() << both << u"한국어"_s << u"de_DE"_s << u"korean"_s << u"한국어"_s << true;
        // When nothing points to a language, the name stays default and the built-in texts remain.
        QTest::newRow("nothing detected")
            << u"default"_s << both << u"Deutsch"_s << u"de_DE"_s << u"default"_s << u"English"_s << false;
        QTest::newRow("named file") << u"english"_s << both << u"한국어"_s << u"ko_KR"_s << u"english"_s
                                    << u"English file"_s << false;
        // The name is kept, but the file one folder up is not read: (0,1) stays the built-in
        // "English", not "escaped".
        QTest::newRow("name leaving the folder")
            << u"../korean"_s << both << u"English"_s << u"en_US"_s << u"../korean"_s << u"English"_s << false;
    }
    void loading() {
        QFETCH(QString, lang_name);
        QFETCH(QStringList, files);
        QFETCH(QString, language);
        QFETCH(QString, locale);
        QTemporaryDir dir;
        const QString lang = dir.filePath(u"lang"_s);
        QDir().mkpath(lang);
        // The file above lang/ that "../korean" would reach.
        put(dir.filePath(u"korean.txt"_s), cw::to_cp949(u"[0]\r\nescaped\r\n"_s));
        // korean.txt is written in CP949 with CR LF; english.txt is UTF-16 after its mark, 34
        // bytes being the 17 units of the literal without its terminating zero.
        for (const QString& f : files) {
            if (f == u"korean")
                put(lang + u"/korean.txt"_s, cw::to_cp949(u"[0]\r\n한국어\r\n받았습니다.\r\n"_s));
            else // UTF-16 with a byte-order mark
                put(lang + u"/english.txt"_s,
                    QByteArray("\xFF\xFE", 2) + QByteArray(reinterpret_cast<const char*>(u"[0]\nEnglish file\n"), 34));
        }
        cw::LanguageTable t;
        // load_language rewrites lang_name to the language it chose, which the next line checks;
        // the folder list holds only lang/.
        const bool korean_input = cw::load_language(t, lang_name, {lang}, {language, locale});
        QTEST(lang_name, "expect_name");
        QTEST(t.entry(0, 1), "expect_0_1");
        QTEST(korean_input, "korean_input");
    }

    void back_to_default_keeps_entries_beyond_builtin() {
        cw::LanguageTable t;
        t.parse({u"[0]"_s, u"x"_s, u"y"_s, u"[1]"_s});
        QStringList extra;
        // The first parse filled (0,1), (0,2) and (1,0); this one overwrites section 0 up to index
        // 90 with "k".
        t.parse(QStringList{u"[0]"_s} + QStringList(90, u"k"_s));
        QString name = u"default"_s;
        cw::load_language(t, name, {}, {u"Deutsch"_s, u"de_DE"_s});
        // Going back to default rewrites the 77 built-in lines of section 0, indices 0 to 76, so
        // (0,1) returns to English while (0,80), beyond them, keeps its "k".
        QCOMPARE(t.entry(0, 1), u"English"_s);
        QCOMPARE(t.entry(0, 80), u"k"_s);
    }

    void language_list() {
        QTemporaryDir a, b;
        put(a.filePath(u"korean.txt"_s), "[0]");
        put(a.filePath(u"SHOUT.TXT"_s), "[0]");
        put(b.filePath(u"english.txt"_s), "[0]");
        put(b.filePath(u"korean.txt"_s), "[0]");
        QDir(a.path()).mkpath(u"folder.txt"_s);
        // default comes first, then names without .txt in folder order: korean from a, then
        // english from b, whose own korean is listed only once; SHOUT.TXT and the folder named
        // folder.txt do not appear.
        QCOMPARE(cw::language_list({a.path(), b.path()}), (QStringList{u"default"_s, u"korean"_s, u"english"_s}));
    }

    // The Korean file that ships with the program: read the way the program reads it (CP949, CR LF),
    // it must give a text for every entry the built-in table has, and nothing beyond them.
    void shipped_korean_fills_every_entry() {
        const QString path = QStringLiteral(CW_SOURCE_DATA_DIR) + u"/lang/korean.txt"_s;
        const QByteArray raw = bytes_of(path);
        QVERIFY2(!raw.isEmpty(), qPrintable(path));
        QVERIFY(!raw.startsWith("\xEF\xBB\xBF")); // plain CP949, as a Korean Windows PC keeps it
        // Equal counts mean every LF has a CR before it.
        QCOMPARE(raw.count("\r\n"), raw.count('\n'));
        const auto lines = cw::read_lines(path);
        QVERIFY(lines);
        // The Korean file has as many lines as the built-in list, 344.
        QCOMPARE(lines->size(), qsizetype(cw::builtin_language_lines().size()));

        cw::LanguageTable english, korean;
        english.read_default_language();
        korean.parse(*lines);
        QStringList untranslated;
        // Every slot of the table is compared, including the slots both tables leave empty.
        for (int s = 0; s < cw::kLangSections; ++s) {
            for (int i = 0; i < cw::kLangEntries; ++i) {
                const QString e = english.entry(s, i);
                const QString k = korean.entry(s, i);
                QVERIFY2(e.isEmpty() == k.isEmpty(), qPrintable(u"[%1][%2] %3"_s.arg(s).arg(i).arg(k)));
                // A replacement character would show bytes that the CP949 reading could not
                // decode.
                QVERIFY2(!k.contains(QChar::ReplacementCharacter), qPrintable(u"[%1][%2]"_s.arg(s).arg(i)));
                if (i == 0)
                    QCOMPARE(k, e); // section headers
                else if (!e.isEmpty() && k == e)
                    untranslated << e;
            }
        }
        // Only names stay as they are.
        QCOMPARE(untranslated, (QStringList{u"Chimewick II"_s, u"IP"_s}));
        QCOMPARE(korean.entry(0, 1), u"한국어"_s);
        QCOMPARE(korean.entry(1, 32), u"개인일정 달력"_s);
        QCOMPARE(korean.entry(1, 55), u"암호걸기"_s);
        QCOMPARE(korean.entry(6, 1), u"일정 관리"_s);
    }

    // Korean words that end up in messages, datagrams and files must still mean the same thing to
    // copies that read them with other rules.
    void shipped_korean_words_that_travel() {
        const auto lines = cw::read_lines(QStringLiteral(CW_SOURCE_DATA_DIR) + u"/lang/korean.txt"_s);
        QVERIFY(lines);
        cw::LanguageTable k;
        k.parse(*lines);
        // The attachment line a Korean copy sends is recognised by every copy.
        QVERIFY(cw::is_attachment_line(u'[' + k.entry(0, 34) + u"] 보고서.hwp"_s));
        // Entry (0,3) must equal the fixed absent marker that automatic replies send.
        QCOMPARE(k.entry(0, 3), cw::kAbsentMarkerSent.toString());
        // The co-recipients word must not split the name list that follows it.
        QVERIFY(!k.entry(0, 53).contains(u',') && !k.entry(0, 53).contains(u':'));
        // A memorial row added through the Korean window uses the combo texts as its calendar marker.
        cw::HolidayTable rows;
        // parse_holiday_rows returns the problems it found, so an empty list means both rows were
        // taken; the Korean combo texts (8,6) and (8,7) fill the first field of each row.
        QVERIFY(cw::parse_holiday_rows({k.entry(8, 6) + u";05;08;어버이날;0;"_s, k.entry(8, 7) + u";08;15;추석;1;"_s},
                                       u"memorial.txt"_s, rows)
                    .isEmpty());
        bool check = false;
        QStringList names;
        quint16 red = 0;
        // The arguments are the solar year, month and day, then the lunar ones: 2024-05-08 matches
        // the first row by its solar date, while 2024-09-17 matches the second only through the
        // lunar 08/15 passed beside it.
        QVERIFY(cw::read_memorial_info_with_lunar(2024, 5, 8, 2024, 4, 1, &check, &names, &red, rows));
        QCOMPARE(names, QStringList{u"어버이날"_s});
        names.clear();
        QVERIFY(cw::read_memorial_info_with_lunar(2024, 9, 17, 2024, 8, 15, &check, &names, &red, rows));
        QCOMPARE(names, QStringList{u"추석"_s});
    }

    void readers_see_whole_entries() {
        cw::LanguageTable t;
        // The two texts differ in length, 500 and 700 characters, so any torn read differs from
        // both.
        const QStringList one{u"[0]"_s, QString(500, u'a')};
        const QStringList two{u"[0]"_s, QString(700, u'b')};
        t.parse(one);
        std::atomic<bool> stop{false};
        std::atomic<int> bad{0};
        std::thread reader([&] {
            while (!stop) {
                // Each read must equal one of the two whole texts; anything else counts as bad.
                const QString e = t.entry(0, 1);
                if (e != one[1] && e != two[1])
                    ++bad;
            }
        });
        // 2000 parses alternate between the two lists while the reader thread keeps reading entry
        // (0,1).
        for (int i = 0; i < 2000; ++i)
            t.parse(i % 2 ? one : two);
        // Setting stop ends the reader's loop, and join waits for it before bad is read.
        stop = true;
        reader.join();
        QCOMPARE(bad.load(), 0);
    }
};

QTEST_GUILESS_MAIN(TestLanguage)
#include "test_language.moc"

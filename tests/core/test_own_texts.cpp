// The program's own texts: the shipped Korean file, the file rules, and falling back to English.
#include "build_paths.h"
#include "settings/language_table.h"
#include "settings/own_texts.h"
#include "text/text_file.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include "file_helpers.h"

using namespace Qt::StringLiterals;
using cwtest::put;

namespace {

// own_text_defs starts at the id right after OwnBefore, so that id maps to index 0. For example,
// OwnBefore+3 reads index 2.
QString english(cw::Text id) {
    const auto first = std::size_t(cw::Text::OwnBefore) + 1;
    return QString::fromUtf8(cw::own_text_defs()[std::size_t(id) - first].english);
}

// "%1", "%2" ... in a text, sorted: a translation must keep every one.
QStringList placeholders(const QString& text) {
    // Duplicates are kept, so a translation must repeat a placeholder as often as the English text
    // does. Sorting lets the translation reorder them. Only single digits 1 to 9 are matched.
    QStringList found;
    static const QRegularExpression re(u"%[1-9]"_s);
    for (auto it = re.globalMatch(text); it.hasNext();)
        found.append(it.next().captured());
    found.sort();
    return found;
}

} // namespace

class TestOwnTexts : public QObject {
    Q_OBJECT

    QString load(const QString& dir, QString name) {
        // Returns the name as it stands after load_language has had it. loading_and_falling_back
        // checks that this is still "korean" when that language exists.
        cw::load_language(cw::language(), name, {dir}, {u"English"_s, u"en_US"_s});
        return name;
    }

private Q_SLOTS:
    // Runs after each test slot and resets the global table, so a language loaded by one test
    // doesn't leak into the next.
    void cleanup() { cw::language().read_default_language(); }

    void shipped_korean_has_every_key() {
        QFile f(QStringLiteral(CW_SOURCE_DATA_DIR) + u"/lang/korean.own"_s);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const auto pairs = cw::parse_own_lines(cw::split_lines(QString::fromUtf8(f.readAll())));
        QSet<QString> known;
        for (const cw::OwnTextDef& d : cw::own_text_defs())
            known.insert(QString::fromLatin1(d.key));
        QHash<QString, QString> korean;
        for (const auto& [key, text] : pairs) {
            QVERIFY2(known.contains(key), qPrintable(u"unknown key "_s + key));
            QVERIFY2(!korean.contains(key), qPrintable(u"key twice "_s + key));
            korean.insert(key, text);
        }
        // This range is the Hangul syllables block. Every key must have some Korean in it and keep
        // the English text's placeholders.
        static const QRegularExpression hangul(u"[\\x{AC00}-\\x{D7A3}]"_s);
        for (const cw::OwnTextDef& d : cw::own_text_defs()) {
            const QString key = QString::fromLatin1(d.key);
            const QString text = korean.value(key);
            QVERIFY2(text.contains(hangul), qPrintable(u"no Korean for "_s + key));
            QCOMPARE(placeholders(text), placeholders(QString::fromUtf8(d.english)));
        }
        // Commands stay runnable as they are.
        const QString help = korean.value(u"firewall.help"_s);
        // Exactly two newlines means three lines of help. The commands must appear byte for byte
        // so they can be copied and run.
        QCOMPARE(help.count(u'\n'), 2);
        QVERIFY(help.contains(u"sudo ufw allow 6711:6716/udp && sudo ufw allow 6713,6715,6723,6725/tcp"_s));
        QVERIFY(help.contains(
            u"--add-port=6711-6716/udp --add-port=6713/tcp --add-port=6715/tcp --add-port=6723/tcp --add-port=6725/tcp"_s));
    }

    void file_rules_data() {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("expect"); // key, text, key, text ...
        QTest::newRow("plain and Hangul") << QStringList{u"a.b=취소"_s} << QStringList{u"a.b"_s, u"취소"_s};
        // Lines starting with #, blank lines, lines without '=' and lines with an empty key are
        // skipped. The key is trimmed but the text keeps its spaces, so " k = v " gives "k" and "
        // v ".
        QTest::newRow("comments, blanks and lines without a key are skipped")
            << QStringList{u"# x=y"_s, u""_s, u"no equals"_s, u"=text"_s, u" k = v "_s}
            << QStringList{u"k"_s, u" v "_s};
        // "\n" becomes a newline and "\\" becomes one backslash, so the following n stays literal.
        // The unknown "\t" and a trailing lone backslash are kept as written.
        QTest::newRow("escapes") << QStringList{u"k=a\\nb\\\\n\\t\\"_s} << QStringList{u"k"_s, u"a\nb\\n\\t\\"_s};
        // Only the first '=' splits key from text.
        QTest::newRow("an equals sign in the text") << QStringList{u"k=a=b"_s} << QStringList{u"k"_s, u"a=b"_s};
    }
    void file_rules() {
        QFETCH(QStringList, lines);
        QStringList got;
        for (const auto& [key, text] : cw::parse_own_lines(lines))
            got << key << text;
        QTEST(got, "expect");
    }

    // A language file with its own texts beside it; a key the file lacks, a language without the
    // file, and "default" all give English.
    void loading_and_falling_back() {
        QTemporaryDir d;
        const QString lang = d.filePath(u"lang"_s);
        QDir().mkpath(lang);
        // The .txt file makes "korean" a language, and the .own file beside it holds its own
        // texts. That file has a BOM and CRLF endings, which loading must strip.
        put(lang + u"/korean.txt"_s, "[0]\r\n");
        put(lang + u"/korean.own"_s, "\xEF\xBB\xBFsetup.cancel=\xEC\xB7\xA8\xEC\x86\x8C\r\n"); // BOM, "취소"
        // other.txt has no .own beside it, so every own text falls back to English.
        put(lang + u"/other.txt"_s, "[0]\r\n");

        QCOMPARE(load(lang, u"korean"_s), u"korean"_s);
        QCOMPARE(cw::L(cw::Text::SetupCancel), u"취소"_s);
        // A key missing from korean.own falls back to the English text from the definitions.
        QCOMPARE(cw::L(cw::Text::SetupAutostart), english(cw::Text::SetupAutostart));
        load(lang, u"other"_s);
        QCOMPARE(cw::L(cw::Text::SetupCancel), u"Cancel"_s);
        load(lang, u"korean"_s);
        load(lang, u"default"_s);
        QCOMPARE(cw::L(cw::Text::SetupCancel), u"Cancel"_s);
        load(lang, u"korean"_s);
        cw::language().read_default_language();
        QCOMPARE(cw::L(cw::Text::SetupCancel), u"Cancel"_s);

        // A table of the tools' own leaves the program's texts alone.
        load(lang, u"korean"_s);
        // Loading into a separate table must leave the global language's Korean texts in place.
        cw::LanguageTable words;
        QString name = u"other"_s;
        cw::load_language(words, name, {lang}, {u"English"_s, u"en_US"_s});
        QCOMPARE(cw::L(cw::Text::SetupCancel), u"취소"_s);

        // The file is no language of its own in the set-up window's list.
        QCOMPARE(cw::language_list({lang}), (QStringList{u"default"_s, u"korean"_s, u"other"_s}));
    }

    // The firewall help in both languages names the ports and both commands.
    void firewall_help_in_both_languages() {
        for (const QString& name : {u"default"_s, u"korean"_s}) {
            load(QStringLiteral(CW_SOURCE_DATA_DIR) + u"/lang"_s, name);
            const QString help = cw::L(cw::Text::FirewallHelp);
            for (const QString& part :
                 {u"6711-6716"_s, u"6713"_s, u"6715"_s, u"6723"_s, u"6725"_s, u"sudo ufw allow"_s, u"firewall-cmd"_s})
                QVERIFY2(help.contains(part), qPrintable(name + u": "_s + help));
            // The Korean word for firewall must appear only in the Korean text, which shows that
            // the Korean file was really used.
            QCOMPARE(help.contains(u"방화벽"_s), name == u"korean");
        }
    }
};

QTEST_GUILESS_MAIN(TestOwnTexts)
#include "test_own_texts.moc"

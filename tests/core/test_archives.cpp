// Folders packed into ZIP files and received archives extracted: what arrives is what was sent,
// and no archive, however made, writes outside the folder it is extracted into or past its bounds.
// The hostile archives are made here with libarchive, entry by entry.
#include "file_helpers.h"
#include "files/zip_extract.h"
#include "files/zip_folder.h"
#include "text/cp949.h"

#include <QDirIterator>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <archive.h>
#include <archive_entry.h>

#include <algorithm>

using namespace Qt::StringLiterals;
using cwtest::bytes_of;
using cwtest::put;

namespace {

struct RawEntry {
    RawEntry() = default;
    RawEntry(const QByteArray& name_, const QByteArray& data_ = {}, int type_ = AE_IFREG, const QByteArray& link_ = {})
        : name(name_), data(data_), type(type_), link(link_) {}
    QByteArray name; // bytes as stored
    QByteArray data;
    int type = AE_IFREG;
    QByteArray link; // symlink target
};

// Gives the central directory entry of that name a Unix mode (libarchive writes no devices, but
// nothing stops another tool from claiming one).
bool set_unix_mode(const QString& path, const QByteArray& name, quint32 mode) {
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite))
        return false;
    QByteArray bytes = f.readAll();
    for (qsizetype at = bytes.indexOf("PK\x01\x02"); at >= 0; at = bytes.indexOf("PK\x01\x02", at + 4)) {
        const int name_length = quint8(bytes[at + 28]) | quint8(bytes[at + 29]) << 8;
        if (bytes.mid(at + 46, name_length) != name)
            continue;
        bytes[at + 5] = 3; // made on Unix: the high half of the external attributes is the mode
        const quint32 external = mode << 16;
        for (int i = 0; i < 4; ++i)
            bytes[at + 38 + i] = char(external >> (8 * i));
        f.seek(0);
        return f.write(bytes) == bytes.size();
    }
    return false;
}

// A ZIP file of the entries exactly as given (no name is cleaned on the way in).
bool write_zip(const QString& path, const QList<RawEntry>& entries, const char* options = nullptr) {
    archive* a = archive_write_new();
    archive_write_set_format_zip(a);
    if (options)
        archive_write_set_options(a, options);
    bool ok = archive_write_open_filename(a, QFile::encodeName(path).constData()) == ARCHIVE_OK;
    for (const RawEntry& r : entries) {
        archive_entry* e = archive_entry_new();
        archive_entry_copy_pathname(e, r.name.constData());
        archive_entry_set_filetype(e, r.type == AE_IFCHR ? AE_IFREG : r.type);
        archive_entry_set_perm(e, 0644);
        if (r.type == AE_IFLNK)
            archive_entry_copy_symlink(e, r.link.constData());
        archive_entry_set_size(e, r.type == AE_IFLNK ? 0 : r.data.size());
        ok = ok && archive_write_header(a, e) >= ARCHIVE_WARN;
        if (r.type != AE_IFLNK && !r.data.isEmpty())
            ok = ok && archive_write_data(a, r.data.constData(), size_t(r.data.size())) == r.data.size();
        archive_entry_free(e);
    }
    ok = archive_write_close(a) == ARCHIVE_OK && ok;
    archive_write_free(a);
    for (const RawEntry& r : entries)
        if (r.type == AE_IFCHR)
            ok = ok && set_unix_mode(path, r.name, 0020644);
    return ok;
}

// Every path under dir (folders with a trailing "/"), sorted; links show as "-> target".
QStringList tree(const QString& dir) {
    QStringList out;
    QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo i = it.fileInfo();
        QString p = QDir(dir).relativeFilePath(i.filePath());
        if (i.isSymLink())
            p += u" -> "_s + i.symLinkTarget();
        else if (i.isDir())
            p += u'/';
        out.append(p);
    }
    out.sort();
    return out;
}

cw::ExtractLimits roomy() {
    return {50'000, qint64(1) << 30};
}

} // namespace

Q_DECLARE_METATYPE(RawEntry)

class TestArchives : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A folder with Hangul names, an empty folder, a larger file and a link: packed and extracted,
    // the files and folders come back as they were; the link (which could point anywhere) does not.
    void folder_round_trip() {
        QTemporaryDir src, out;
        const QString top = src.filePath(u"보고서 2024"_s);
        QByteArray big(3'000'000, Qt::Uninitialized);
        for (qsizetype i = 0; i < big.size(); ++i)
            big[i] = char((i * 131) ^ (i >> 9));
        put(top + u"/a.txt"_s, "alpha");
        put(top + u"/하위/표.csv"_s, "1,2,3\r\n");
        put(top + u"/하위/big.bin"_s, big);
        put(top + u"/.hidden"_s, "h");
        QVERIFY(QDir().mkpath(top + u"/empty"_s));
        QVERIFY(QFile::link(u"/etc/passwd"_s, top + u"/link"_s));
        const QString zip = src.filePath(u"보고서 2024.zip"_s);
        QList<qint64> done_seen;
        QSet<qint64> totals;
        const cw::PackResult p = cw::pack_folder(top, zip, [&](qint64 done, qint64 all) {
            done_seen.append(done);
            totals.insert(all);
            return true;
        });
        QVERIFY2(p.ok, qPrintable(p.error));
        QCOMPARE(p.files, 4);
        // Known from the start, rising while the large file goes in, ending at the total.
        QCOMPARE(totals, QSet<qint64>{qint64(5 + 7 + big.size() + 1)});
        QCOMPARE(done_seen.first(), 0);
        QVERIFY(std::is_sorted(done_seen.begin(), done_seen.end()));
        QVERIFY2(done_seen.size() > 5, "the large file is reported in steps");
        QCOMPARE(done_seen.last(), *totals.begin());

        const cw::ExtractResult r = cw::extract_zip(zip, out.path(), roomy());
        QVERIFY2(r.ok(), qPrintable(r.detail));
        QCOMPARE(r.placed, u"보고서 2024"_s);
        QCOMPARE(r.files, 4);
        QCOMPARE(tree(out.path()), (QStringList{u"보고서 2024/"_s, u"보고서 2024/.hidden"_s, u"보고서 2024/a.txt"_s,
                                                u"보고서 2024/empty/"_s, u"보고서 2024/하위/"_s,
                                                u"보고서 2024/하위/big.bin"_s, u"보고서 2024/하위/표.csv"_s}));
        QCOMPARE(bytes_of(out.filePath(u"보고서 2024/하위/big.bin"_s)), big);
        QCOMPARE(bytes_of(out.filePath(u"보고서 2024/하위/표.csv"_s)), QByteArray("1,2,3\r\n"));

        // Again: the first stays, the second comes beside it.
        put(out.filePath(u"보고서 2024/a.txt"_s), "changed by the user");
        const cw::ExtractResult again = cw::extract_zip(zip, out.path(), roomy());
        QVERIFY(again.ok());
        QCOMPARE(again.placed, u"보고서 2024 (1)"_s);
        QCOMPARE(bytes_of(out.filePath(u"보고서 2024/a.txt"_s)), QByteArray("changed by the user"));
        QCOMPARE(bytes_of(out.filePath(u"보고서 2024 (1)/a.txt"_s)), QByteArray("alpha"));
    }

    void packing_stops_when_asked() {
        QTemporaryDir src;
        put(src.filePath(u"f/a.bin"_s), QByteArray(1'000'000, 'a'));
        const QString zip = src.filePath(u"f.zip"_s);
        const cw::PackResult p =
            cw::pack_folder(src.filePath(u"f"_s), zip, [](qint64 done, qint64) { return done == 0; });
        QVERIFY(!p.ok);
        QVERIFY(!QFile::exists(zip));
    }

    // Each archive lands in dest (a folder inside a scratch folder); the scratch folder must hold
    // nothing but dest afterwards, and dest exactly what the row says.
    void hostile_archives_data() {
        QTest::addColumn<QList<RawEntry>>("entries");
        QTest::addColumn<QByteArray>("options");
        QTest::addColumn<QStringList>("expected"); // tree of dest afterwards
        QTest::addColumn<int>("skipped");
        const QByteArray outside = "../outside.txt";
        QTest::newRow("parent folder") << QList<RawEntry>{{outside, "evil"}, {"ok.txt", "fine"}} << QByteArray()
                                       << QStringList{u"ok.txt"_s} << 1;
        QTest::newRow("parent inside a path") << QList<RawEntry>{{"a/../../outside.txt", "evil"}, {"a/b.txt", "fine"}}
                                              << QByteArray() << QStringList{u"a/"_s, u"a/b.txt"_s} << 1;
        QTest::newRow("backslashes") << QList<RawEntry>{{"..\\outside.txt", "evil"}, {"d\\e.txt", "fine"}}
                                     << QByteArray() << QStringList{u"d/"_s, u"d/e.txt"_s} << 1;
        QTest::newRow("absolute paths") << QList<RawEntry>{{"/tmp/cw-absolute-evil.txt", "evil"},
                                                           {"C:\\evil.txt", "evil"},
                                                           {"k.txt", "fine"}}
                                        << QByteArray() << QStringList{u"k.txt"_s} << 2;
        // The link is left out, so the file after it makes a real folder of that name inside.
        QTest::newRow("link pointing out then through it")
            << QList<RawEntry>{{"top/out", {}, AE_IFLNK, ".."},
                               {"top/out/outside.txt", "evil"},
                               {"top/abs", {}, AE_IFLNK, "/etc"}}
            << QByteArray() << QStringList{u"top/"_s, u"top/out/"_s, u"top/out/outside.txt"_s} << 2;
        QTest::newRow("device") << QList<RawEntry>{{"null", "x", AE_IFCHR}, {"z.txt", "fine"}} << QByteArray()
                                << QStringList{u"z.txt"_s} << 1;
        QTest::newRow("same name twice") << QList<RawEntry>{{"twice.txt", "first"}, {"twice.txt", "second"}}
                                         << QByteArray() << QStringList{u"twice.txt"_s} << 1;
        // Names as a Korean Windows tool writes them: CP949 bytes, no UTF-8 flag.
        QTest::newRow("CP949 names") << QList<RawEntry>{{"\xeb\xb3\xb4\xea\xb3\xa0\xec\x84\x9c.txt", "cp949"},
                                                        {"\xed\x91\x9c/\xea\xb0\x80.txt", "cp949"}}
                                     << QByteArray("zip:hdrcharset=CP949")
                                     << QStringList{u"보고서.txt"_s, u"표/"_s, u"표/가.txt"_s} << 0;
        // UTF-8 names: a character CP949 lacks stays, a control character becomes "_", bytes
        // that are not UTF-8 under the UTF-8 flag cannot be named and are left out.
        QTest::newRow("UTF-8 names") << QList<RawEntry>{{"caf\xc3\xa9 \xf0\x9f\x98\x80.txt", "utf8"},
                                                        {"line\nbreak.txt", "control"},
                                                        {"\xff\xfe.txt", "invalid"}}
                                     << QByteArray() << QStringList{u"café 😀.txt"_s, u"line_break.txt"_s} << 1;
    }
    void hostile_archives() {
        QFETCH(QList<RawEntry>, entries);
        QFETCH(QByteArray, options);
        QFETCH(QStringList, expected);
        QFETCH(int, skipped);
        QTemporaryDir scratch, src;
        const QString zip = src.filePath(u"hostile.zip"_s);
        QVERIFY(write_zip(zip, entries, options.isEmpty() ? nullptr : options.constData()));
        const QString dest = scratch.filePath(u"down"_s);
        QVERIFY(QDir().mkpath(dest));
        const cw::ExtractResult r = cw::extract_zip(zip, dest, roomy());
        QVERIFY2(r.ok(), qPrintable(r.detail));
        QCOMPARE(r.skipped, skipped);
        // Several top entries come under one folder named after the archive.
        QStringList got = tree(dest);
        const QString wrap = expected.size() > 1 && !expected.first().endsWith(u'/') ? u"hostile/"_s : QString();
        if (!wrap.isEmpty()) {
            QVERIFY(got.removeOne(wrap));
            for (QString& g : got)
                g.remove(0, wrap.size());
        }
        QCOMPARE(got, expected);
        QCOMPARE(tree(scratch.path()).filter(QRegularExpression(u"^down/"_s)).size(), tree(scratch.path()).size());
        QVERIFY(!QFile::exists(u"/tmp/cw-absolute-evil.txt"_s));
        for (const QString& g : tree(dest))
            QVERIFY2(!QFileInfo(QDir(dest).filePath(g)).isSymLink(), qPrintable(g));
    }

    // Bounds: an archive over them leaves nothing at all behind, not even part of itself.
    void bounds_data() {
        QTest::addColumn<int>("entries");
        QTest::addColumn<qint64>("bytes_each");
        QTest::addColumn<int>("problem");
        QTest::newRow("zip bomb: 200 MiB of zeros in a few hundred KiB")
            << 1 << qint64(200) * 1024 * 1024 << int(cw::ExtractResult::TooLarge);
        QTest::newRow("100,000 entries") << 100'000 << qint64(0) << int(cw::ExtractResult::TooManyEntries);
    }
    void bounds() {
        QFETCH(int, entries);
        QFETCH(qint64, bytes_each);
        QFETCH(int, problem);
        QTemporaryDir src, out;
        const QString zip = src.filePath(u"bomb.zip"_s);
        {
            // Written in blocks: the test itself keeps to little memory.
            archive* a = archive_write_new();
            archive_write_set_format_zip(a);
            archive_write_set_options(a, "zip:compression-level=9");
            QCOMPARE(archive_write_open_filename(a, QFile::encodeName(zip).constData()), ARCHIVE_OK);
            const QByteArray zeros(1 << 20, '\0');
            for (int i = 0; i < entries; ++i) {
                archive_entry* e = archive_entry_new();
                archive_entry_copy_pathname(e, QByteArray("b/" + QByteArray::number(i)).constData());
                archive_entry_set_filetype(e, AE_IFREG);
                archive_entry_set_perm(e, 0644);
                archive_entry_set_size(e, bytes_each);
                QCOMPARE(archive_write_header(a, e), ARCHIVE_OK);
                for (qint64 left = bytes_each; left > 0; left -= zeros.size())
                    archive_write_data(a, zeros.constData(), size_t(std::min<qint64>(left, zeros.size())));
                archive_entry_free(e);
            }
            QCOMPARE(archive_write_close(a), ARCHIVE_OK);
            archive_write_free(a);
        }
        const qint64 size = QFileInfo(zip).size();
        const cw::ExtractLimits limits = cw::extract_limits(size, qint64(1) << 40);
        if (bytes_each > 0)
            QVERIFY(limits.max_bytes < bytes_each);
        const cw::ExtractResult r = cw::extract_zip(zip, out.path(), limits);
        QCOMPARE(int(r.problem), problem);
        QVERIFY(r.bytes <= limits.max_bytes);
        QCOMPARE(tree(out.path()), QStringList());
    }

    void limits_data() {
        QTest::addColumn<qint64>("archive");
        QTest::addColumn<qint64>("free");
        QTest::addColumn<qint64>("max");
        const qint64 M = qint64(1) << 20, G = qint64(1) << 30;
        QTest::newRow("ratio") << 1 * M << 100 * G << 250 * M;
        QTest::newRow("16 GiB at most") << 1 * G << 100 * G << 16 * G;
        QTest::newRow("free space less 256 MiB") << 100 * M << 1 * G << 768 * M;
        QTest::newRow("a full disk") << 100 * M << 100 * M << qint64(0);
    }
    void limits() {
        QFETCH(qint64, archive);
        QFETCH(qint64, free);
        QFETCH(qint64, max);
        QCOMPARE(cw::extract_limits(archive, free).max_bytes, max);
        QCOMPARE(cw::extract_limits(archive, free).max_entries, qint64(50'000));
    }

    void not_an_archive() {
        QTemporaryDir dir;
        put(dir.filePath(u"fake.zip"_s), "this is no zip file at all");
        const cw::ExtractResult r = cw::extract_zip(dir.filePath(u"fake.zip"_s), dir.path(), roomy());
        QVERIFY(!r.ok());
        QCOMPARE(tree(dir.path()), QStringList{u"fake.zip"_s});
    }
};

QTEST_GUILESS_MAIN(TestArchives)
#include "test_archives.moc"

// The files that ship with the program are found through shipped_file(): the data folder's own
// copy first, then the installed (or, in a build tree, the source tree's) one.
#include "settings/paths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "file_helpers.h"

using namespace Qt::StringLiterals;

class TestShippedData : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void shipped_files_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("starts");
        QTest::newRow("Korean language") << u"lang/korean.txt"_s << QByteArray("[0]\r\n");
        QTest::newRow("help") << u"help/index.html"_s << QByteArray("<!DOCTYPE html>");
        QTest::newRow("Korean help") << u"help/ko/index.html"_s << QByteArray("<!DOCTYPE html>");
        QTest::newRow("arrival sound") << u"ring.wav"_s << QByteArray("RIFF");
        QTest::newRow("alarm sound") << u"sound/napal.wav"_s << QByteArray("RIFF");
        QTest::newRow("send button picture") << u"img/img19.bmp"_s << QByteArray("BM");
        QTest::newRow("about logo") << u"about/logo.png"_s << QByteArray("\x89PNG");
    }
    void shipped_files() {
        QFETCH(QString, path);
        QFETCH(QByteArray, starts);
        QTemporaryDir data;
        QVERIFY(QDir::setCurrent(data.path()));
        const QString found = cw::shipped_file(path);
        QVERIFY2(!found.isEmpty(), qPrintable(path));
        QVERIFY(!found.startsWith(data.path()));
        QVERIFY(cwtest::bytes_of(found).startsWith(starts));
        // A copy in the data folder comes first.
        cwtest::put(data.filePath(path), "own");
        QCOMPARE(cw::shipped_file(path), data.path() + u'/' + path);
    }
};

QTEST_GUILESS_MAIN(TestShippedData)
#include "test_shipped_data.moc"

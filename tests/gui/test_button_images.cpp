// The button skins: the look-up rule, the initial pictures, the hover exchange and the state
// pictures, on the main window's named buttons with a fixture folder of small bitmaps.
#include "gui/button_images.h"
#include "gui/gui_helpers.h"
#include "gui/main_window.h"
#include "net/messenger.h"
#include "platform/dialogs.h"
#include "program_state.h"
#include "settings/language_table.h"

#include <QDir>
#include <QEnterEvent>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;
using cw::ButtonImages;

namespace {

// A bitmap of one colour per cell; the lower-left pixel carries the transparent key colour.
void bitmap(const QString& path, QList<QColor> cells, int size = 16) {
    // Creates the parent folder first: section(u'/', 0, -2) drops the last path part, so
    // ".../img-korean/img19.bmp" yields ".../img-korean". Without it, saving fixtures into a
    // language sub-folder would fail.
    QDir().mkpath(path.section(u'/', 0, -2));
    // Cells lie side by side horizontally, so two cells of size 16 give a 32 by 16 image, the
    // layout two_cell_pictures reads as the enabled look followed by the disabled look.
    QImage image(size * int(cells.size()), size, QImage::Format_RGB888);
    for (int c = 0; c < cells.size(); ++c)
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                image.setPixelColor(c * size + x, y, cells[c]);
    // Painted after the fill so it overrides the first cell's colour at (0, size-1).
    // two_cell_pictures expects exactly this pixel to come out fully transparent.
    image.setPixelColor(0, size - 1, Qt::magenta);
    // On failure QVERIFY returns only from this helper; the failure is recorded, but the calling
    // test carries on.
    QVERIFY(image.save(path, "BMP"));
}

// Finds the button on the real main window by object name, for main_window_wears_the_skin, where
// no bare form exists.
QToolButton* button(const cw::TForm1& form, const char* name) {
    return cwtest::control<QToolButton>(&form, name);
}

// Samples the middle pixel of the icon drawn at the button's icon size and device pixel ratio 1.0,
// so the transparent corner never affects the result. The mode picks the enabled or disabled
// rendering.
QColor centre_colour(const QToolButton* b, QIcon::Mode mode = QIcon::Normal) {
    const QImage i = b->icon().pixmap(b->iconSize(), 1.0, mode).toImage();
    return i.pixelColor(i.width() / 2, i.height() / 2);
}

} // namespace

// init gives each test a fresh temporary base folder, a bare form holding BitBtn1 to BitBtn46, and
// a ButtonImages bound to both; cleanup destroys them again.
class TestButtonImages : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QWidget> m_form; // named buttons, as the main window has them
    // Returns null for a name that init did not create; every caller passes one of the 46 names.
    QToolButton* btn(const char* name) const { return m_form->findChild<QToolButton*>(QLatin1StringView(name)); }
    // cleanup resets this before m_form, so the image handler never outlives the buttons it
    // changes.
    std::unique_ptr<ButtonImages> m_images;
    // Read through the absent callback set in init. Flipping it mid-test changes which state
    // picture the next btnImage call chooses.
    bool m_absent = false;

    QString base() const { return m_dir->path(); }
    QString file(const QString& rel) const { return base() + u'/' + rel; }
    // The point lies inside the 21 by 21 button. sendEvent delivers synchronously, so the hover
    // handling has run before the next check.
    void enter(QToolButton* b) {
        QEnterEvent e(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        QCoreApplication::sendEvent(b, &e);
    }
    // A plain Leave event, also delivered synchronously, restores whatever the leave handling
    // chooses.
    void leave(QToolButton* b) {
        QEvent e(QEvent::Leave);
        QCoreApplication::sendEvent(b, &e);
    }

private Q_SLOTS:
    void initTestCase() {
        // Loads the default language table once for the whole run, before any window or button
        // handler is built.
        cw::language().read_default_language();
        // Unattended mode keeps a dialog from blocking the run.
        cw::Dialogs::set_unattended(true);
    }

    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        m_form = std::make_unique<QWidget>();
        // Each button gets a caption and a style icon, so a test can tell from the text and the
        // icon's cacheKey whether a picture replaced the design.
        for (int i = 1; i <= 46; ++i) {
            auto* b = new QToolButton(m_form.get());
            b->setObjectName(u"BitBtn%1"_s.arg(i));
            b->setFixedSize(21, 21);
            b->setText(u"caption"_s);
            b->setIcon(b->style()->standardIcon(QStyle::SP_FileIcon));
        }
        // The temporary folder is the only base, so a picture exists only when the test writes it
        // there.
        m_images = std::make_unique<ButtonImages>(m_form.get(), QStringList{base()});
        m_absent = false;
        ButtonImages::States states;
        // The lambda captures this and reads m_absent on each call, not once at set-up.
        states.absent = [this] { return m_absent; };
        m_images->set_states(states);
        // Hover watching is installed before any test sends enter or leave events.
        m_images->watch_hover();
    }

    void cleanup() {
        m_images.reset();
        m_form.reset();
    }

    void lookup_data() {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("lang_name");
        QTest::addColumn<QString>("name");
        // An empty expect is turned into a null QString in lookup, which is what image_file
        // returns when no copy exists.
        QTest::addColumn<QString>("expect"); // relative to the base, empty for none
        // img19 sits in both the korean and the plain folder, img20 only in the plain one, so the
        // set shows the fallback working file by file.
        const QStringList korean_set{u"img-korean/img19.bmp"_s, u"img/img19.bmp"_s, u"img/img20.bmp"_s};
        QTest::newRow("no folder") << QStringList{} << u"korean"_s << u"img19"_s << QString();
        QTest::newRow("korean folder first") << korean_set << u"korean"_s << u"img19"_s << u"img-korean/img19.bmp"_s;
        QTest::newRow("korean folder lacks the hover picture")
            << korean_set << u"korean"_s << u"img20"_s << u"img/img20.bmp"_s;
        // "default" never reads img-default, even when that folder holds the file.
        QTest::newRow("default never reads img-default") << QStringList{u"img-default/img19.bmp"_s, u"img/img19.bmp"_s}
                                                         << u"default"_s << u"img19"_s << u"img/img19.bmp"_s;
        // An empty name would give the folder "img-"; the lookup passes over it and takes img/.
        QTest::newRow("empty language name")
            << QStringList{u"img-/img19.bmp"_s, u"img/img19.bmp"_s} << QString() << u"img19"_s << u"img/img19.bmp"_s;
        // The name "../img" would give "img-../img"; the expected result is the plain img/ copy.
        QTest::newRow("language name leaving the folder")
            << QStringList{u"img/img19.bmp"_s} << u"../img"_s << u"img19"_s << u"img/img19.bmp"_s;
        // A suffixed name such as img37d is looked up like any other name.
        QTest::newRow("a disabled picture")
            << QStringList{u"img/img37d.bmp"_s} << u"english"_s << u"img37d"_s << u"img/img37d.bmp"_s;
    }
    void lookup() {
        QFETCH(QStringList, files);
        QFETCH(QString, lang_name);
        QFETCH(QString, name);
        QFETCH(QString, expect);
        for (const QString& f : files)
            bitmap(file(f), {Qt::red});
        // Every file is written red, since only the path matters here; file(expect) makes the
        // expected path absolute under the base.
        QCOMPARE(ButtonImages::image_file({base()}, lang_name, name), expect.isEmpty() ? QString() : file(expect));
    }

    // The data folder's set comes before the installed one, file by file.
    void later_base_fills_in() {
        // A second base, listed after the test's own folder in bases.
        QTemporaryDir installed;
        bitmap(file(u"img/img19.bmp"_s), {Qt::red});
        bitmap(installed.filePath(u"img/img19.bmp"_s), {Qt::blue});
        bitmap(installed.filePath(u"img-korean/img20.bmp"_s), {Qt::blue});
        const QStringList bases{base(), installed.path()};
        // Neither base has img-korean/img19, so the first base's plain copy wins over the
        // second's; the data base is searched before the installed one.
        QCOMPARE(ButtonImages::image_file(bases, u"korean"_s, u"img19"_s), file(u"img/img19.bmp"_s));
        // img20 is missing from the first base entirely, so the search moves on and takes the
        // second base's language copy.
        QCOMPARE(ButtonImages::image_file(bases, u"korean"_s, u"img20"_s),
                 installed.filePath(u"img-korean/img20.bmp"_s));
    }

    // A picture that is there but cannot be read (damaged, not a bitmap) gives way to the next copy
    // of the same picture: the plain img/ one after a language's, the shipped one after the data
    // folder's. With none readable the button keeps its caption and its design picture.
    void unreadable_picture_falls_back_data() {
        // The prefix picks the base: "data/" lands in the test's folder, "shipped/" in a second
        // temporary folder.
        QTest::addColumn<QStringList>("damaged"); // "data/..." or "shipped/..."
        QTest::addColumn<QStringList>("good");
        QTest::addColumn<QString>("shown"); // empty: the design picture and the caption
        QTest::newRow("data folder's damaged, shipped one read")
            << QStringList{u"data/img/img31.bmp"_s} << QStringList{u"shipped/img/img31.bmp"_s}
            << u"shipped/img/img31.bmp"_s;
        QTest::newRow("language copy damaged, plain one read")
            << QStringList{u"data/img-korean/img31.bmp"_s} << QStringList{u"data/img/img31.bmp"_s}
            << u"data/img/img31.bmp"_s;
        QTest::newRow("shipped language copy before the shipped plain one")
            << QStringList{u"data/img-korean/img31.bmp"_s, u"data/img/img31.bmp"_s}
            << QStringList{u"shipped/img-korean/img31.bmp"_s, u"shipped/img/img31.bmp"_s}
            << u"shipped/img-korean/img31.bmp"_s;
        // Every copy damaged and none good, so no picture may be applied.
        QTest::newRow("nothing readable")
            << QStringList{u"data/img/img31.bmp"_s, u"shipped/img/img31.bmp"_s} << QStringList{} << QString();
    }
    void unreadable_picture_falls_back() {
        QFETCH(QStringList, damaged);
        QFETCH(QStringList, good);
        QFETCH(QString, shown);
        QTemporaryDir shipped;
        // "data/" has 5 characters and "shipped/" has 8; mid strips the prefix before joining the
        // rest onto the matching base.
        const auto where = [&](const QString& f) {
            return f.startsWith(u"data/") ? file(f.mid(5)) : shipped.filePath(f.mid(8));
        };
        for (const QString& f : damaged) {
            QDir().mkpath(QFileInfo(where(f)).absolutePath());
            QFile out(where(f));
            QVERIFY(out.open(QIODevice::WriteOnly));
            // These bytes are not a readable picture, so a copy must not win merely by existing.
            out.write("BM\x10\x00 not a picture");
        }
        for (const QString& f : good)
            bitmap(where(f), {Qt::blue});
        // A separate handler, data base first, without the states callback or hover watch of the
        // fixture's own handler.
        ButtonImages images(m_form.get(), {base(), shipped.path()});
        images.set_language(u"korean"_s);
        QToolButton* diary = btn("BitBtn13");
        // The design icon's cacheKey lets the test notice whether Initbutton replaced the icon at
        // all.
        const qint64 design = diary->icon().cacheKey();
        images.Initbutton();
        if (shown.isEmpty()) {
            QCOMPARE(ButtonImages::glyph_file(diary), QString());
            QCOMPARE(diary->icon().cacheKey(), design);
            QCOMPARE(diary->text(), u"caption"_s);
        } else {
            QCOMPARE(ButtonImages::glyph_file(diary), where(shown));
            // Good copies are blue, so a blue centre proves the readable copy was drawn, not
            // merely named.
            QCOMPARE(centre_colour(diary), QColor(Qt::blue));
            QCOMPARE(diary->text(), QString());
        }
    }

    // Nothing is written to the base, so setting a language, initialising and hovering must all
    // leave the style icon (same cacheKey) and the empty glyph_file as they were.
    void no_folder_keeps_the_theme() {
        const qint64 before = btn("BitBtn1")->icon().cacheKey();
        m_images->set_language(u"korean"_s);
        m_images->Initbutton();
        enter(btn("BitBtn1"));
        leave(btn("BitBtn1"));
        QCOMPARE(btn("BitBtn1")->icon().cacheKey(), before);
        QCOMPARE(ButtonImages::glyph_file(btn("BitBtn1")), QString());
    }

    void initial_pictures() {
        // img10 exists but is not an initial picture, so BitBtn10 must end with no glyph_file.
        bitmap(file(u"img/img10.bmp"_s), {Qt::red}); // not an initial picture
        bitmap(file(u"img/img39.bmp"_s), {Qt::green});
        bitmap(file(u"img/img4.bmp"_s), {Qt::yellow});
        bitmap(file(u"img/img96.bmp"_s), {Qt::blue});
        bitmap(file(u"img/img98.bmp"_s), {Qt::blue});
        bitmap(file(u"img/img67.bmp"_s), {Qt::darkGreen});
        bitmap(file(u"img-korean/img67.bmp"_s), {Qt::darkRed});
        // The caption is changed so that its emptying after Initbutton can only come from the
        // picture.
        btn("BitBtn12")->setText(u"about"_s);
        // img98 is written, yet BitBtn35 has no initial picture and must keep its design icon's
        // cacheKey.
        const qint64 special = btn("BitBtn35")->icon().cacheKey();
        m_images->set_language(u"korean"_s);
        m_images->Initbutton();
        QCOMPARE(ButtonImages::glyph_file(btn("BitBtn12")), file(u"img/img39.bmp"_s));
        QCOMPARE(btn("BitBtn12")->text(), QString()); // the picture replaces the caption
        QCOMPARE(centre_colour(btn("BitBtn12")), QColor(Qt::green));
        // BitBtn2 takes img39 first and keeps it, since img49 is missing.
        QCOMPARE(ButtonImages::glyph_file(btn("BitBtn2")), file(u"img/img39.bmp"_s));
        // BitBtn34's initial picture is img96.
        QCOMPARE(ButtonImages::glyph_file(btn("BitBtn34")), file(u"img/img96.bmp"_s));
        QCOMPARE(btn("BitBtn35")->icon().cacheKey(), special); // no initial picture
        // The korean copy of img67 (dark red) wins over the plain one because the language is
        // korean.
        QCOMPARE(ButtonImages::glyph_file(btn("BitBtn36")), file(u"img-korean/img67.bmp"_s));
        QCOMPARE(ButtonImages::glyph_file(btn("BitBtn10")), QString());
        // After a change of language the set is read again: "default" uses img/ only.
        m_images->set_language(u"default"_s);
        m_images->Initbutton();
        // With "default" only img/ is searched, so BitBtn36 moves to the plain img67.
        QCOMPARE(ButtonImages::glyph_file(btn("BitBtn36")), file(u"img/img67.bmp"_s));
    }

    void hover_exchange_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("normal");
        QTest::addColumn<QString>("hover");
        // Each row gives a button, its normal picture and its hover picture; the test writes them
        // blue and cyan.
        QTest::newRow("send") << u"BitBtn1"_s << u"img19"_s << u"img20"_s;
        QTest::newRow("previous, sent side") << u"BitBtn16"_s << u"img23"_s << u"img24"_s;
        QTest::newRow("delete all recipients") << u"BitBtn33"_s << u"img29"_s << u"img30"_s;
        QTest::newRow("last message") << u"BitBtn40"_s << u"img86"_s << u"img87"_s;
        QTest::newRow("special characters") << u"BitBtn35"_s << u"img98"_s << u"img99"_s;
        QTest::newRow("attach, nothing attached") << u"BitBtn23"_s << u"img45"_s << u"img46"_s;
        QTest::newRow("pin, not pinned") << u"BitBtn7"_s << u"img75"_s << u"img77"_s;
    }
    void hover_exchange() {
        QFETCH(QString, button);
        QFETCH(QString, normal);
        QFETCH(QString, hover);
        bitmap(file(u"img/"_s + normal + u".bmp"_s), {Qt::blue});
        bitmap(file(u"img/"_s + hover + u".bmp"_s), {Qt::cyan});
        auto* b = m_form->findChild<QToolButton*>(button);
        QVERIFY(b);
        enter(b);
        // The hover picture appears on enter although Initbutton was never called; the hover watch
        // reads the file by itself.
        QCOMPARE(ButtonImages::glyph_file(b), file(u"img/"_s + hover + u".bmp"_s));
        QCOMPARE(centre_colour(b), QColor(Qt::cyan));
        leave(b);
        QCOMPARE(ButtonImages::glyph_file(b), file(u"img/"_s + normal + u".bmp"_s));
        QCOMPARE(centre_colour(b), QColor(Qt::blue));
        // A disabled button keeps its picture while the mouse passes, and shows the normal one after.
        b->setEnabled(false);
        // The normal file is rewritten in another colour while the button is disabled, to check it
        // is read again later.
        bitmap(file(u"img/"_s + normal + u".bmp"_s), {Qt::darkBlue});
        enter(b);
        QCOMPARE(ButtonImages::glyph_file(b), file(u"img/"_s + normal + u".bmp"_s));
        leave(b);
        b->setEnabled(true);
        QCOMPARE(centre_colour(b), QColor(Qt::darkBlue)); // read again, not cached
    }

    void absent_state_pictures() {
        // Red values 67 to 70 give each file a colour of its own.
        for (int n : {67, 68, 69, 70})
            bitmap(file(u"img/img%1.bmp"_s.arg(n)), {QColor(n, 0, 0)});
        m_absent = true;
        // State 3 with absent on shows img68; the following enter shows img70, and leave returns
        // to img68.
        m_images->btnImage(btn("BitBtn36"), 3);
        QCOMPARE(ButtonImages::glyph_file(btn("BitBtn36")), file(u"img/img68.bmp"_s));
        enter(btn("BitBtn36"));
        QCOMPARE(ButtonImages::glyph_file(btn("BitBtn36")), file(u"img/img70.bmp"_s));
        leave(btn("BitBtn36"));
        QCOMPARE(ButtonImages::glyph_file(btn("BitBtn36")), file(u"img/img68.bmp"_s));
        m_absent = false;
        // State 2 with absent off; the hover picture for it is img69.
        m_images->btnImage(btn("BitBtn36"), 2);
        enter(btn("BitBtn36"));
        QCOMPARE(ButtonImages::glyph_file(btn("BitBtn36")), file(u"img/img69.bmp"_s));
    }

    void state_picture_numbers() {
        // The index is the state: btnImage(BitBtn23, k) shows numbers[k], so state 4 gives img71
        // and state 9 gives img89.
        const int numbers[] = {45, 63, 67, 68, 71, 73, 75, 76, 88, 89};
        for (int n : numbers)
            bitmap(file(u"img/img%1.bmp"_s.arg(n)), {Qt::red});
        for (int state = 0; state < 10; ++state) {
            m_images->btnImage(btn("BitBtn23"), state);
            QCOMPARE(ButtonImages::glyph_file(btn("BitBtn23")), file(u"img/img%1.bmp"_s.arg(numbers[state])));
        }
    }

    // Two cells: the first is the enabled look, the second the disabled look; the key colour is
    // transparent.
    void two_cell_pictures() {
        // A 32 by 16 file: blue for enabled, yellow for disabled, with the key colour in the blue
        // cell's lower-left corner.
        bitmap(file(u"img/img23d.bmp"_s), {Qt::blue, Qt::yellow});
        bitmap(file(u"img/img23.bmp"_s), {Qt::green});
        // With the last argument 1 the file is split into cells, so the icon size is one cell, 16
        // by 16; with 0, as in the last call, the one-cell file is shown whole.
        m_images->MakeImageDouble(btn("BitBtn3"), u"img23d"_s, 1);
        QCOMPARE(btn("BitBtn3")->iconSize(), QSize(16, 16));
        QCOMPARE(centre_colour(btn("BitBtn3")), QColor(Qt::blue));
        QCOMPARE(centre_colour(btn("BitBtn3"), QIcon::Disabled), QColor(Qt::yellow));
        const QImage glyph = btn("BitBtn3")->icon().pixmap(QSize(16, 16)).toImage();
        // The key-colour corner becomes fully transparent, while the pixel beside it stays opaque.
        QCOMPARE(glyph.pixelColor(0, 15).alpha(), 0);
        QCOMPARE(glyph.pixelColor(1, 15).alpha(), 255);
        m_images->MakeImageDouble(btn("BitBtn3"), u"img23"_s, 0);
        QCOMPARE(centre_colour(btn("BitBtn3")), QColor(Qt::green));
    }

    // The main window wears the skin: first tick, and the state pictures at every change of a mode.
    void main_window_wears_the_skin() {
        QVERIFY(QDir::setCurrent(base())); // the data folder comes first among the picture folders
        // Colour (n, 100, 100) differs for each number, so each file is distinct.
        const int numbers[] = {19, 20, 23, 45, 63, 67, 68, 71, 73, 75, 76, 84, 88, 89};
        for (int n : numbers)
            bitmap(file(u"img/img%1.bmp"_s.arg(n)), {QColor(n, 100, 100)});
        // Two-cell pictures, blue then gray, for the buttons that change with pinning.
        for (const char* d : {"img23d", "img84d"})
            bitmap(file(u"img/%1.bmp"_s.arg(QLatin1StringView(d))), {Qt::blue, Qt::gray});
        cw::TForm1 form;
        // Data folder and language are set directly on the window before its first tick.
        form.data_dir = base();
        form.lang_name = u"korean"_s;
        const auto shows = [&](QToolButton* b, const QString& name) {
            return ButtonImages::glyph_file(b) == file(u"img/"_s + name + u".bmp"_s);
        };
        QVERIFY(ButtonImages::glyph_file(button(form, "BitBtn1")).isEmpty()); // theme icons until the first tick
        // The first tick dresses the buttons; before it they showed theme icons.
        form.Timer1Timer();
        QVERIFY(shows(button(form, "BitBtn1"), u"img19"_s));
        QVERIFY(shows(button(form, "BitBtn36"), u"img67"_s));

        // Pinning switches BitBtn7 to img76 and BitBtn3 and BitBtn39 to their two-cell d pictures,
        // whose gray second cell is the disabled look.
        form.set_pinned(true);
        QVERIFY(shows(button(form, "BitBtn7"), u"img76"_s));
        QVERIFY(shows(button(form, "BitBtn3"), u"img23d"_s));
        QVERIFY(shows(button(form, "BitBtn39"), u"img84d"_s));
        QCOMPARE(centre_colour(button(form, "BitBtn3"), QIcon::Disabled), QColor(Qt::gray));
        form.set_pinned(false);
        // Unpinning restores img75 and the one-cell img23.
        QVERIFY(shows(button(form, "BitBtn7"), u"img75"_s));
        QVERIFY(shows(button(form, "BitBtn3"), u"img23"_s));

        button(form, "BitBtn43")->click(); // no-clear on
        QVERIFY(shows(button(form, "BitBtn43"), u"img89"_s));
        button(form, "BitBtn37")->setChecked(true); // as the mode display does when auto-forward comes on
        QVERIFY(shows(button(form, "BitBtn37"), u"img73"_s));
        button(form, "BitBtn36")->setChecked(true);
        QVERIFY(shows(button(form, "BitBtn36"), u"img68"_s));
        button(form, "BitBtn36")->setChecked(false);
        QVERIFY(shows(button(form, "BitBtn36"), u"img67"_s));

        QTemporaryDir files;
        // A name with non-ASCII characters; the content is a bitmap only so that the file can be
        // read.
        const QString attached = files.filePath(u"보고서.txt"_s);
        bitmap(attached, {Qt::red}); // any readable file
        // Attaching shows img63 on BitBtn23 and cancelling returns img45, the pictures of states 1
        // and 0 in state_picture_numbers.
        form.take_dropped_file(attached);
        QVERIFY(shows(button(form, "BitBtn23"), u"img63"_s));
        form.cancel_attachment();
        QVERIFY(shows(button(form, "BitBtn23"), u"img45"_s));

        // Sending ends with the send button's normal picture, wherever the mouse left it.
        enter(button(form, "BitBtn1"));
        QVERIFY(shows(button(form, "BitBtn1"), u"img20"_s));
        // A default-built outcome is enough to end the send.
        form.on_send_finished(cw::SendOutcome{});
        QVERIFY(shows(button(form, "BitBtn1"), u"img19"_s));

        // The set-up window's save dresses the window again: the pictures follow the language in
        // force, and a mode that is on keeps its "on" picture.
        bitmap(file(u"img-korean/img19.bmp"_s), {Qt::red});
        QVERIFY(button(form, "BitBtn43")->isChecked()); // no-clear, switched on above
        // The korean copy of img19 now exists, so after apply_language it replaces the plain one.
        form.apply_language();
        QCOMPARE(ButtonImages::glyph_file(button(form, "BitBtn1")), file(u"img-korean/img19.bmp"_s));
        QVERIFY(shows(button(form, "BitBtn43"), u"img89"_s));
    }

    // The refresh button during a search: its searching picture stays while the mouse passes.
    void refresh_button_while_searching() {
        // Both files have two cells: blue or cyan for enabled, gray for disabled.
        bitmap(file(u"img/img37.bmp"_s), {Qt::blue, Qt::gray});
        bitmap(file(u"img/img38.bmp"_s), {Qt::cyan, Qt::gray});
        // Initbutton gives BitBtn8 img37 already split in two, hence the blue centre.
        m_images->Initbutton();
        QCOMPARE(centre_colour(btn("BitBtn8")), QColor(Qt::blue)); // two cells from the start
        btn("BitBtn8")->setEnabled(false);
        // Disabled and re-dressed in img37, as the window does during a search; the file name is
        // kept to compare after the hover.
        m_images->MakeImageDouble(btn("BitBtn8"), u"img37"_s, 1);
        const QString searching = ButtonImages::glyph_file(btn("BitBtn8"));
        enter(btn("BitBtn8"));
        leave(btn("BitBtn8"));
        QCOMPARE(ButtonImages::glyph_file(btn("BitBtn8")), searching);
        btn("BitBtn8")->setEnabled(true);
        enter(btn("BitBtn8"));
        // Once enabled again, enter brings img38.
        QCOMPARE(ButtonImages::glyph_file(btn("BitBtn8")), file(u"img/img38.bmp"_s));
    }
};

// QTEST_MAIN builds the application object that widgets need and runs each private slot, with init
// and cleanup around every test.
QTEST_MAIN(TestButtonImages)
#include "test_button_images.moc"

/*
 * Loads button pictures from bitmap files and swaps them on hover. One table maps each plain
 * button to a normal picture number whose hover picture is the next number. Another maps each
 * toggle button to four pictures, chosen by a state callback. Initbutton applies the start
 * pictures, watch_hover makes this object the event filter of every listed button, and eventFilter
 * sends Enter and Leave to ChangeImage. load_glyph finds a file through image_files, cuts two-cell
 * bitmaps into an enabled and a disabled look, masks the key colour, and records the file on the
 * button as a dynamic property.
 */
#include "gui/button_images.h"

#include <QBitmap>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QToolButton>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace cw {
namespace {

// Normal and hover picture of the plain buttons.
struct Pair {
    const char* button;
    // For example, BitBtn10 shows img2 normally and img3 on hover.
    int normal; // the hover picture is the next number
};
// Several buttons share pictures, e.g. BitBtn3 and BitBtn16 both use img23 and img24.
constexpr Pair kPairs[] = {
    {"BitBtn10", 2},  {"BitBtn24", 5},  {"BitBtn25", 7},  {"BitBtn26", 9},  {"BitBtn27", 11}, {"BitBtn28", 13},
    {"BitBtn29", 15}, {"BitBtn30", 17}, {"BitBtn1", 19},  {"BitBtn6", 21},  {"BitBtn3", 23},  {"BitBtn16", 23},
    {"BitBtn4", 25},  {"BitBtn17", 25}, {"BitBtn5", 27},  {"BitBtn18", 27}, {"BitBtn38", 29}, {"BitBtn19", 29},
    {"BitBtn33", 29}, {"BitBtn13", 31}, {"BitBtn14", 33}, {"BitBtn31", 35}, {"BitBtn8", 37},  {"BitBtn12", 39},
    {"BitBtn9", 41},  {"BitBtn20", 43}, {"BitBtn15", 47}, {"BitBtn2", 49},  {"BitBtn22", 51}, {"BitBtn32", 54},
    {"BitBtn21", 56}, {"BitBtn11", 58}, {"BitBtn39", 84}, {"BitBtn41", 84}, {"BitBtn40", 86}, {"BitBtn42", 86},
    {"BitBtn44", 92}, {"BitBtn45", 94}, {"BitBtn34", 96}, {"BitBtn35", 98},
};

// Toggle buttons: (normal, hover) when on and when off.
struct Toggle {
    const char* button;
    int on_normal, on_hover, off_normal, off_hover;
};
constexpr Toggle kToggles[] = {
    {"BitBtn23", 63, 64, 45, 46}, // attach
    {"BitBtn36", 68, 70, 67, 69}, // absent
    {"BitBtn37", 73, 74, 71, 72}, // auto-forward
    {"BitBtn7", 76, 78, 75, 77},  // pin
    {"BitBtn43", 89, 91, 88, 90}, // no-clear
};

// Indexed by btnImage's state: 0 gives img45 and 9 gives img89. These are the toggles' off and on
// normal pictures, in table order.
constexpr int kStatePictures[] = {45, 63, 67, 68, 71, 73, 75, 76, 88, 89};

// Initbutton's order: both tables, with the two buttons that take a first picture before their own.
struct Initial {
    const char* button;
    const char* image;
};
// BitBtn2 and BitBtn34 are listed twice (img39 then img49, img4 then img96). A failed load leaves
// the icon unchanged, so the earlier picture stays when the later file is missing.
constexpr Initial kInitial[] = {
    {"BitBtn10", "img2"},  {"BitBtn24", "img5"},  {"BitBtn25", "img7"},  {"BitBtn26", "img9"},  {"BitBtn27", "img11"},
    {"BitBtn28", "img13"}, {"BitBtn29", "img15"}, {"BitBtn30", "img17"}, {"BitBtn1", "img19"},  {"BitBtn6", "img21"},
    {"BitBtn3", "img23"},  {"BitBtn16", "img23"}, {"BitBtn4", "img25"},  {"BitBtn17", "img25"}, {"BitBtn5", "img27"},
    {"BitBtn18", "img27"}, {"BitBtn38", "img29"}, {"BitBtn19", "img29"}, {"BitBtn33", "img29"}, {"BitBtn13", "img31"},
    {"BitBtn14", "img33"}, {"BitBtn31", "img35"}, {"BitBtn8", "img37"},  {"BitBtn12", "img39"}, {"BitBtn9", "img41"},
    {"BitBtn20", "img43"}, {"BitBtn15", "img47"}, {"BitBtn2", "img39"},  {"BitBtn2", "img49"},  {"BitBtn22", "img51"},
    {"BitBtn32", "img54"}, {"BitBtn21", "img56"}, {"BitBtn11", "img58"}, {"BitBtn39", "img84"}, {"BitBtn41", "img84"},
    {"BitBtn40", "img86"}, {"BitBtn42", "img86"}, {"BitBtn44", "img92"}, {"BitBtn45", "img94"}, {"BitBtn34", "img4"},
    {"BitBtn34", "img96"}, {"BitBtn23", "img45"}, {"BitBtn36", "img67"}, {"BitBtn37", "img71"}, {"BitBtn7", "img75"},
    {"BitBtn43", "img88"},
};

QString img(int n) {
    return u"img"_s + QString::number(n);
}

// Dynamic property names on the buttons: the cell count set by MakeImageDouble and the file path
// last loaded by load_glyph.
const char* const kCells = "glyph_cells";
const char* const kFile = "glyph_file";

// A cell count stored by MakeImageDouble takes precedence over the default of one, or two for the
// send and refresh buttons.
int cells_of(const QToolButton* b) {
    const QVariant v = b->property(kCells);
    if (v.isValid())
        return v.toInt();
    // The send and refresh buttons are two-cell buttons from the start.
    return b->objectName() == u"BitBtn1" || b->objectName() == u"BitBtn8" ? 2 : 1;
}

// A glyph bitmap has no alpha: as on the desktop the skins come from, the colour of the whole
// bitmap's lower-left pixel is transparent, in every cell.
QRgb key_colour(const QImage& image) {
    return image.pixel(0, image.height() - 1);
}

QPixmap with_transparency(const QImage& image, QRgb key) {
    QPixmap p = QPixmap::fromImage(image);
    if (image.isNull() || image.hasAlphaChannel())
        return p;
    // Pixels of the key colour become transparent. Images that already have an alpha channel are
    // returned unmasked.
    p.setMask(QBitmap::fromImage(image.createMaskFromColor(key, Qt::MaskInColor)));
    return p;
}

} // namespace

ButtonImages::ButtonImages(QWidget* form, const QStringList& bases, QObject* parent)
    : QObject(parent), m_form(form), m_bases(bases) {}

QStringList ButtonImages::image_files(const QStringList& bases, const QString& lang_name, const QString& name) {
    // The language folder is used only for a non-empty name other than "default", "." or ".." that
    // has no "/", so the name cannot reach outside a base.
    const bool own_folder = !lang_name.isEmpty() && lang_name != u"default" && !lang_name.contains(u'/') &&
                            lang_name != u"." && lang_name != u"..";
    QStringList out;
    // Order goes base by base, language folder first. For bases A and B, language "en" and name
    // "img2": A/img-en/img2.bmp, A/img/img2.bmp, B/img-en/img2.bmp, B/img/img2.bmp. Only files
    // that exist are listed.
    for (const QString& base : bases) {
        if (own_folder) {
            const QString p = base + u"/img-"_s + lang_name + u'/' + name + u".bmp"_s;
            if (QFileInfo(p).isFile())
                out << p;
        }
        const QString p = base + u"/img/"_s + name + u".bmp"_s;
        if (QFileInfo(p).isFile())
            out << p;
    }
    return out;
}

QString ButtonImages::image_file(const QStringList& bases, const QString& lang_name, const QString& name) {
    // An empty string when no file was found.
    return image_files(bases, lang_name, name).value(0);
}

QString ButtonImages::glyph_file(const QToolButton* b) {
    return b->property(kFile).toString();
}

QToolButton* ButtonImages::button(const char* name) const {
    // Found by object name among the form's children. The result is null with no form or no match,
    // and every caller checks for null.
    return m_form ? m_form->findChild<QToolButton*>(QString::fromLatin1(name)) : nullptr;
}

bool ButtonImages::load_glyph(QToolButton* b, const QString& name) {
    if (!b)
        return false;
    QString file;
    QImage image;
    // The first file that decodes wins. A file that exists but fails to load lets the search go on
    // to the next one.
    for (const QString& f : image_files(m_bases, m_lang_name, name)) {
        if (image.load(f)) {
            file = f;
            break;
        }
    }
    if (image.isNull())
        return false;
    // Two cells side by side: the enabled look, then the disabled look.
    QIcon icon;
    // The bitmap is cut only when two cells are set and it is at least 2 pixels wide. An odd width
    // rounds down: 33 gives cells of 16, and the last column is dropped.
    if (cells_of(b) == 2 && image.width() >= 2) {
        const int w = image.width() / 2;
        icon.addPixmap(with_transparency(image.copy(0, 0, w, image.height()), key_colour(image)), QIcon::Normal);
        icon.addPixmap(with_transparency(image.copy(w, 0, w, image.height()), key_colour(image)), QIcon::Disabled);
        // Bounded so that the icon never asks for more room than the button has.
        b->setIconSize(QSize(w, image.height()).boundedTo(b->size()));
    } else {
        icon.addPixmap(with_transparency(image, key_colour(image)), QIcon::Normal);
        b->setIconSize(image.size().boundedTo(b->size()));
    }
    b->setIcon(icon);
    // Recorded only after a successful load, so glyph_file names the picture actually shown.
    b->setProperty(kFile, file);
    return true;
}

bool ButtonImages::InitImage(QToolButton* b, const QString& name) {
    // The caption goes only for a picture that shows: a button with neither says nothing.
    if (!load_glyph(b, name))
        return false;
    b->setText(QString());
    return true;
}

bool ButtonImages::InitTImage(QLabel* l, const QString& name) {
    if (!l)
        return false;
    QImage image;
    for (const QString& f : image_files(m_bases, m_lang_name, name))
        if (image.load(f))
            break;
    if (image.isNull())
        return false;
    l->setPixmap(with_transparency(image, key_colour(image)));
    return true;
}

void ButtonImages::MakeImage(QToolButton* b, QEvent::Type notification, const QString& hover, const QString& normal) {
    if (!b)
        return;
    if (notification == QEvent::Enter) {
        // A disabled button keeps its normal picture on Enter. Leave restores the normal picture
        // in either state.
        if (b->isEnabled())
            load_glyph(b, hover);
    } else if (notification == QEvent::Leave) {
        load_glyph(b, normal);
    }
}

void ButtonImages::MakeImageDouble(QToolButton* b, const QString& name, int two_cells) {
    if (!b)
        return;
    // Only 1 means two cells; any other value means one. Since the count is stored, later loads,
    // hover ones included, cut the bitmap the same way.
    b->setProperty(kCells, two_cells == 1 ? 2 : 1);
    load_glyph(b, name);
}

void ButtonImages::btnImage(QToolButton* b, int state) {
    // States outside the table are ignored.
    if (state >= 0 && state < int(std::size(kStatePictures)))
        load_glyph(b, img(kStatePictures[state]));
}

void ButtonImages::Initbutton() {
    for (const Initial& i : kInitial)
        InitImage(button(i.button), QString::fromLatin1(i.image));
    if (m_form) {
        // A missing label is passed as null, and InitTImage then returns false.
        InitTImage(m_form->findChild<QLabel*>(u"Image82"_s), u"recv"_s);
        InitTImage(m_form->findChild<QLabel*>(u"Image83"_s), u"recvlist"_s);
    }
}

void ButtonImages::ChangeImage(QToolButton* b, QEvent::Type notification) {
    if (!b)
        return;
    const QString name = b->objectName();
    for (const Pair& p : kPairs) {
        if (name != QLatin1StringView(p.button))
            continue;
        // The refresh button shows its searching picture on both sides while it is disabled.
        if (name == u"BitBtn8" && !b->isEnabled())
            MakeImage(b, notification, u"img37d"_s, u"img37d"_s);
        else
            MakeImage(b, notification, img(p.normal + 1), img(p.normal));
        return;
    }
    // A callback that is not set counts as off.
    const auto state = [](const std::function<bool()>& f) { return f && f(); };
    for (const Toggle& t : kToggles) {
        if (name != QLatin1StringView(t.button))
            continue;
        bool on = false;
        if (name == u"BitBtn23")
            on = state(m_states.attached);
        else if (name == u"BitBtn36")
            on = state(m_states.absent);
        else if (name == u"BitBtn37")
            on = state(m_states.autoforward);
        else if (name == u"BitBtn7")
            on = state(m_states.pinned);
        else
            on = state(m_states.no_clear);
        // Example: with the absent state on, Enter on BitBtn36 loads img70 and Leave loads img68.
        MakeImage(b, notification, img(on ? t.on_hover : t.off_hover), img(on ? t.on_normal : t.off_normal));
        return;
    }
}

void ButtonImages::watch_hover() {
    for (const Pair& p : kPairs)
        if (QToolButton* b = button(p.button))
            b->installEventFilter(this);
    for (const Toggle& t : kToggles)
        if (QToolButton* b = button(t.button))
            b->installEventFilter(this);
}

bool ButtonImages::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::Enter || type == QEvent::Leave) {
        auto* b = qobject_cast<QToolButton*>(watched);
        // The refresh button takes part only while it is enabled.
        if (b && !(b->objectName() == u"BitBtn8" && !b->isEnabled()))
            ChangeImage(b, type);
    }
    // Always passes the event on, so the buttons still get their own Enter and Leave handling.
    return QObject::eventFilter(watched, event);
}

} // namespace cw

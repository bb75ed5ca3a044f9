#pragma once

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

class QLabel;
class QToolButton;
class QWidget;

namespace cw {

// The skin of the main window's buttons: bitmaps read from img-<language>/ and img/ beside the
// program, a normal and a hover picture per button, one pair per state for the toggle buttons.
// A missing file is no error: the button keeps the picture it has (the theme's icon at first).
// Files are read again on every exchange; nothing is cached.
class ButtonImages : public QObject {
    Q_OBJECT

public:
    // The states the toggle buttons choose their pictures by.
    struct States {
        std::function<bool()> attached, absent, autoforward, pinned, no_clear;
    };

    // form: the window whose buttons (found by their names) wear the skin. bases: the folders
    // that stand for the program's folder, searched in order (data folder, installed share ...).
    ButtonImages(QWidget* form, const QStringList& bases, QObject* parent = nullptr);

    void set_language(const QString& lang_name) { m_lang_name = lang_name; }
    void set_states(States states) { m_states = std::move(states); }

    // The file of an image name: img-<language>/<name>.bmp when the language is neither empty nor
    // "default" and that file exists, else img/<name>.bmp; the first base folder that has either
    // wins. Empty when none has it.
    static QString image_file(const QStringList& bases, const QString& lang_name, const QString& name);
    QString image_file(const QString& name) const { return image_file(m_bases, m_lang_name, name); }
    // Every existing file of an image name, in the order image_file() prefers them: a copy that
    // cannot be read gives way to the next (the shipped picture of that button, at last).
    static QStringList image_files(const QStringList& bases, const QString& lang_name, const QString& name);

    // When a copy of the picture reads: clears the caption and makes the picture the glyph.
    bool InitImage(QToolButton* b, const QString& name);
    // When the file exists: the picture control shows it.
    bool InitTImage(QLabel* l, const QString& name);
    // Enter: the hover picture when the button is enabled. Leave: the normal picture.
    void MakeImage(QToolButton* b, QEvent::Type notification, const QString& hover, const QString& normal);
    // Sets the glyph's cell count (2 when two_cells is 1, else 1), then loads the picture.
    void MakeImageDouble(QToolButton* b, const QString& name, int two_cells);
    // State pictures: 0 img45, 1 img63, 2 img67, 3 img68, 4 img71, 5 img73, 6 img75, 7 img76, 8 img88, 9 img89.
    void btnImage(QToolButton* b, int state);
    // The initial pictures of every button; again after the set-up window is saved.
    void Initbutton();
    // Picks the button's pair (by state for the toggle buttons) and runs MakeImage.
    void ChangeImage(QToolButton* b, QEvent::Type notification);

    // The hover exchange: watches mouse entry and exit of every button of the hover table.
    void watch_hover();

    // The file a button shows now (empty while it wears its design picture).
    static QString glyph_file(const QToolButton* b);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Loads the first readable copy into the glyph; false (glyph unchanged) when there is none.
    bool load_glyph(QToolButton* b, const QString& name);
    QToolButton* button(const char* name) const;

    QPointer<QWidget> m_form;
    QStringList m_bases;
    QString m_lang_name;
    States m_states;
};

} // namespace cw

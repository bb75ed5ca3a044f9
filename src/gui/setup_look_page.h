#pragma once

#include "settings/settings.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;

namespace cw {

// The set-up window's page of language, colours and message font.
class SetupLookPage : public QWidget {
    Q_OBJECT

public:
    explicit SetupLookPage(QWidget* parent = nullptr);

    void dress();
    // languages: what the language list offers ("default" first).
    void fill(const Settings& settings, const QStringList& languages);
    // Language, colours, font size and character set; the colours the theme gives for those the
    // settings leave to it, so that the file holds numbers.
    void take(Settings& settings) const;

Q_SIGNALS:
    // A colour button or a scheme chose colours: the main window shows them at once.
    void colors_chosen(const cw::ColorSettings& colors);
    // The size button: the next save takes the window's sizes.
    void sizes_wanted();

private:
    void build();
    void choose_colour(int which);
    void apply_scheme(int scheme);

    QLabel *Label18, *Label1, *Label2, *Label9, *Label16, *Label11;
    QComboBox *ComboBox5, *ComboBox3, *ComboBox4;
    QPushButton *BitBtn3, *BitBtn4, *BitBtn5, *BitBtn6, *BitBtn9;
    QPushButton *Button1, *Button2, *Button3, *Button5;
    ColorSettings m_colors; // the colours as chosen on this showing
};

} // namespace cw

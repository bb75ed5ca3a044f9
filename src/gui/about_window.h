#pragma once

#include "platform/desktop.h"

#include <QDialog>
#include <functional>

class QLabel;
class QPushButton;

namespace cw {

class ClickLabel;

// The about window: name, version, terms of use, the project's links and the way to the help page.
class TForm15 : public QDialog {
    Q_OBJECT

public:
    // lang_name picks the donation page; the four texts come from the language table now. failed
    // hears of a link the desktop could not open.
    explicit TForm15(const QString& lang_name, QWidget* owner = nullptr, Desktop::Failed failed = {});

    QWidget* Panel1; // white panel
    QLabel* Image1;  // logo
    QLabel* Label8;  // version
    QLabel *Label6, *Label7;
    QLabel *Label13, *Label14;      // "Developer" and the developer's name
    QLabel *Label3, *Label4;        // "Hompage :", "E-mail :"
    ClickLabel *Label1, *Label2;    // home page, e-mail address
    QLabel* Label5;                 // "Donation"
    ClickLabel* Image2;             // donation picture
    QPushButton *BitBtn1, *BitBtn2; // Help, CLOSE

    // Set when one of the three links was used.
    bool link_on = false;

private:
    void open_link(const QString& target);

    QString m_lang_name;
    Desktop::Failed m_failed;
};

// The about button: shows the window modally. When it closed through Help or a link, push_down
// minimises the main window; Help (not a link) then opens the help page of the language in force.
// failed hears of a page the desktop could not open.
void show_about(QWidget* owner, const QString& lang_name, const std::function<void()>& push_down,
                const Desktop::Failed& failed = {});

// F1 and the about window's Help: the help page in the desktop's browser. False, and failed is
// told, when there is no page or the desktop cannot open it.
bool open_help(const QString& lang_name, QObject* context = nullptr, const Desktop::Failed& failed = {});

} // namespace cw

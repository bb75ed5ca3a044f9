/*
 * Builds and runs the about dialog. TForm15 lays the logo, the version, the language-table texts
 * and the project's links on a white panel. Clicking the home page, the e-mail address or the
 * donation picture goes through open_link, which hands the target to Desktop, sets link_on and
 * accepts. Help also accepts, while CLOSE rejects. show_about runs the dialog modally and acts
 * only on acceptance, calling push_down and then opening the help page unless a link closed the
 * dialog.
 */
#include "gui/about_window.h"
#include "build_paths.h"

#include "gui/widgets.h"
#include "platform/desktop.h"
#include "platform/dialogs.h"
#include "settings/language_table.h"
#include "settings/paths.h"
#include "settings/project_links.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QUrl>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace cw {
namespace {

// Plain text format shows the text literally, so a translation or link holding markup characters
// is not read as rich text.
QLabel* plain_label(const char* name, const QString& text, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setTextFormat(Qt::PlainText);
    l->setText(text);
    return l;
}

// For Label1 and Label2, the text set later is the link target that the click handlers read.
ClickLabel* link_label(const char* name, QWidget* parent) {
    auto* l = new ClickLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setCursor(Qt::PointingHandCursor);
    return l;
}

// A shipped picture, or the theme's icon when the data folder has none.
QPixmap picture(const QString& shipped, const char* theme_icon, QStyle::StandardPixmap fallback, int size) {
    // Falls through in order: the shipped file when shipped_file gives a path and it loads, then
    // the named theme icon, then the style's standard icon. Icons are drawn at size by size
    // pixels.
    const QString path = shipped_file(shipped);
    QPixmap p;
    if (!path.isEmpty() && p.load(path))
        return p;
    QIcon i = QIcon::fromTheme(QString::fromLatin1(theme_icon));
    if (i.isNull())
        i = QApplication::style()->standardIcon(fallback);
    return i.pixmap(size, size);
}

} // namespace

TForm15::TForm15(const QString& lang_name, QWidget* owner, Desktop::Failed failed)
    : QDialog(owner), m_lang_name(lang_name), m_failed(std::move(failed)) {
    setObjectName(u"TForm15"_s);
    setWindowTitle(u"Chimewick II"_s);
    const ProjectLinks& links = project_links();

    Panel1 = new QWidget(this);
    Panel1->setObjectName(u"Panel1"_s);
    Panel1->setAutoFillBackground(true);
    QPalette white = Panel1->palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, Qt::black);
    Panel1->setPalette(white);

    Image1 = plain_label("Image1", QString(), Panel1);
    Image1->setPixmap(picture(u"about/logo.png"_s, "mail-unread", QStyle::SP_ComputerIcon, 48));
    Label8 = plain_label("Label8", u"Ver "_s + QStringLiteral(CW_VERSION), Panel1);
    Label6 = plain_label("Label6", L(Text::AboutThisProgramIsFreeTo), Panel1);
    Label7 = plain_label("Label7", L(Text::AboutAtHomeAndAtWork), Panel1);
    Label13 = plain_label("Label13", L(Text::AboutDeveloper), Panel1);
    Label14 = plain_label("Label14", links.developer.toString(), Panel1);
    Label3 = plain_label("Label3", u"Hompage :"_s, Panel1);
    Label1 = link_label("Label1", Panel1);
    Label1->setText(links.home_page.toString());
    Label4 = plain_label("Label4", u"E-mail :"_s, Panel1);
    Label2 = link_label("Label2", Panel1);
    Label2->setText(links.email.toString());
    Label5 = plain_label("Label5", L(Text::AboutDonation), Panel1);
    Image2 = link_label("Image2", Panel1);
    Image2->setPixmap(picture(u"about/donate.png"_s, "emblem-favorite", QStyle::SP_DialogYesButton, 24));
    // Tool tips may render rich text, so the address is escaped to show as written.
    Image2->setToolTip(donation_page(lang_name).toHtmlEscaped());
    // Only the two text links get the underline and the blue colour; Image2 is marked as clickable
    // by its cursor alone.
    for (ClickLabel* l : {Label1, Label2}) {
        QFont f = l->font();
        f.setUnderline(true);
        l->setFont(f);
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, QColor(0, 0, 200));
        l->setPalette(p);
    }

    auto* grid = new QGridLayout(Panel1);
    grid->setContentsMargins(10, 10, 10, 10);
    grid->setHorizontalSpacing(8);
    auto* head = new QHBoxLayout;
    head->addWidget(Image1);
    auto* name = new QVBoxLayout;
    auto* title = plain_label("Label9", u"Chimewick II"_s, Panel1);
    QFont big = title->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.4);
    title->setFont(big);
    name->addWidget(title);
    name->addWidget(Label8);
    head->addLayout(name);
    head->addStretch(1);
    // Row 0 spans both columns with the logo and name; rows 3 to 6 put a caption in column 0 and
    // its value in column 1.
    grid->addLayout(head, 0, 0, 1, 2);
    grid->addWidget(Label6, 1, 0, 1, 2);
    grid->addWidget(Label7, 2, 0, 1, 2);
    grid->addWidget(Label13, 3, 0);
    grid->addWidget(Label14, 3, 1);
    grid->addWidget(Label3, 4, 0);
    grid->addWidget(Label1, 4, 1);
    grid->addWidget(Label4, 5, 0);
    grid->addWidget(Label2, 5, 1);
    grid->addWidget(Label5, 6, 0);
    grid->addWidget(Image2, 6, 1, Qt::AlignLeft);

    BitBtn1 = new QPushButton(u"Help"_s, this);
    BitBtn1->setObjectName(u"BitBtn1"_s);
    // With Help as the default button, Enter accepts, which show_about treats as a request for the
    // help page.
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(u"CLOSE"_s, this);
    BitBtn2->setObjectName(u"BitBtn2"_s);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(10, 10, 10, 10);
    v->addWidget(Panel1);
    v->addLayout(buttons);
    v->setSizeConstraint(QLayout::SetFixedSize); // fixed border, fitted to the contents

    // Accepted is the only result show_about acts on, so it must stay tied to Help and the links
    // and never to CLOSE.
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(Label1, &ClickLabel::clicked, this, [this] { open_link(Label1->text()); });
    // The label shows the bare address; the mailto scheme is added here so the desktop treats the
    // target as mail.
    connect(Label2, &ClickLabel::clicked, this, [this] { open_link(u"mailto:"_s + Label2->text()); });
    connect(Image2, &ClickLabel::clicked, this, [this] { open_link(donation_page(m_lang_name)); });
}

// link_on must be set before accept(): show_about reads it after exec() returns, to skip the help
// page.
void TForm15::open_link(const QString& target) {
    // The window closes now: a late failure goes to whoever owns it.
    Desktop::open(QUrl(target), parent(), m_failed);
    link_on = true;
    accept();
}

bool open_help(const QString& lang_name, QObject* context, const Desktop::Failed& failed) {
    const QString page = help_page(lang_name);
    // An empty help_page result means there is no page for that language. The notice then names
    // the shared index page under CW_SHARE_DIR as the one that could not be opened.
    if (page.isEmpty()) {
        if (failed)
            failed(Desktop::failure_notice(QUrl::fromLocalFile(QStringLiteral(CW_SHARE_DIR) + u"/help/index.html"_s)));
        return false;
    }
    return Desktop::open_path(page, context, failed);
}

void show_about(QWidget* owner, const QString& lang_name, const std::function<void()>& push_down,
                const Desktop::Failed& failed) {
    // push_down runs before any page opens, and only when the dialog was accepted; a reject does
    // nothing further.
    DialogScope scope;
    TForm15 about(lang_name, owner, failed);
    if (about.exec() != QDialog::Accepted)
        return;
    if (push_down)
        push_down();
    if (about.link_on)
        about.link_on = false;
    else
        open_help(lang_name, owner, failed);
}

} // namespace cw

/*
 * Shows a frameless, stay-on-top window of fixed size, centred on the primary screen. It holds a
 * background picture, a date heading, a read-only memo of the day's information and a loading
 * caption. Each show restarts the moon animation and recomputes the day's information from the
 * data folder, the language and the clock's date. show_close_button swaps the loading caption for
 * the Close button and the animation, and drop_topmost clears the stay-on-top flag. Label2 is a
 * hidden marker set to "1" when the day has nothing, alongside the public no_day_info flag.
 */
#include "gui/today_window.h"

#include "calendar/today_info.h"
#include "clock.h"
#include "gui/widgets.h"
#include "settings/language_table.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMovie>
#include <QPushButton>
#include <QScreen>

using namespace Qt::StringLiterals;

// The pictures are compiled into the library; a static library must ask for them by name.
static void init_today_art() {
    // Q_INIT_RESOURCE cannot be used inside a namespace, so it sits in a function at global scope.
    Q_INIT_RESOURCE(today_art);
}

namespace cw {

TForm14::TForm14(const QString& data_dir, const QString& lang_name, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), m_data_dir(data_dir),
      m_lang_name(lang_name) {
    // Registered before the first ":/today/" picture below is loaded.
    init_today_art();
    setObjectName(u"TForm14"_s);
    setWindowTitle(u"Today"_s);
    setFixedSize(430, 539);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);

    Image1 = new QLabel(this);
    Image1->setObjectName(u"Image1"_s);
    Image1->setGeometry(0, 0, 430, 540);
    Image1->setPixmap(QPixmap(u":/today/today_background.gif"_s));
    Image2 = new QLabel(this);
    Image2->setObjectName(u"Image2"_s);
    // Top-right corner with a 12-pixel margin: x = 430 - 105 - 12 = 313.
    Image2->setGeometry(430 - 105 - 12, 12, 105, 105);
    Image2->setAttribute(Qt::WA_TranslucentBackground);
    m_movie = new QMovie(u":/today/today_moon.gif"_s, QByteArray(), this);
    Image2->setMovie(m_movie);
    Image2->hide(); // shown with the Close button

    Label4 = new QLabel(u"Today "_s, this);
    Label4->setObjectName(u"Label4"_s);
    Label4->setTextFormat(Qt::PlainText);
    QFont heading = Label4->font();
    heading.setBold(true);
    heading.setPixelSize(16);
    Label4->setFont(heading);
    QPalette black = Label4->palette();
    black.setColor(QPalette::WindowText, Qt::black);
    Label4->setPalette(black);
    Label4->setGeometry(40, 118, 360, 24);

    Memo1 = new Memo(this);
    Memo1->setObjectName(u"Memo1"_s);
    Memo1->setGeometry(84, 152, 264, 308);
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setReadOnly(true);
    // It only displays: no caret, no focus, but its text stays black on white.
    Memo1->setFocusPolicy(Qt::NoFocus);
    Memo1->setTextInteractionFlags(Qt::NoTextInteraction);
    QPalette mp = Memo1->palette();
    mp.setColor(QPalette::Base, Qt::white);
    mp.setColor(QPalette::Text, Qt::black);
    Memo1->setPalette(mp);
    QFont memo_font = Memo1->font();
    memo_font.setPixelSize(13);
    Memo1->setFont(memo_font);

    Label1 = new QLabel(L(Text::TodayLoading), this);
    Label1->setObjectName(u"Label1"_s);
    Label1->setTextFormat(Qt::PlainText);
    QFont loading = Label1->font();
    loading.setItalic(true);
    loading.setPixelSize(19);
    Label1->setFont(loading);
    QPalette silver = Label1->palette();
    silver.setColor(QPalette::WindowText, QColor(192, 192, 192));
    Label1->setPalette(silver);
    Label1->setGeometry(60, 470, 320, 26);

    Label2 = new QLabel(u"0"_s, this);
    Label2->setObjectName(u"Label2"_s);
    Label2->hide();

    BitBtn1 = new QPushButton(L(Text::ButtonClose), this);
    BitBtn1->setObjectName(u"BitBtn1"_s);
    BitBtn1->setGeometry(165, 490, 100, 30);
    BitBtn1->hide();
    connect(BitBtn1, &QPushButton::clicked, this, &TForm14::closeClicked);

    // The window's centre is moved onto the centre of the screen's available area. Without a
    // primary screen, the default position stays.
    if (const QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

void TForm14::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Speed 100 is normal pace, set again on each show before the animation restarts.
    m_movie->setSpeed(100);
    m_movie->start();
    // Recomputed on each show, so a window shown again on a later day gets the new date.
    init_day_info();
}

void TForm14::init_day_info() {
    const TodayInfo info = today_info(m_data_dir, m_lang_name, Clock::current().date(), QLocale(), L(Text::Lunar),
                                      L(Text::TodayHasNoInfomation));
    Label4->setText(info.heading);
    Memo1->setLines(info.lines);
    // no_day_info follows each call, but Label2 only ever changes to "1".
    no_day_info = info.no_day_info;
    if (no_day_info)
        Label2->setText(u"1"_s); // never set back: the first tick reads it once
}

void TForm14::show_close_button() {
    Label1->clear();
    BitBtn1->show();
    Image2->show();
    // Focus goes to Close, so the keyboard can close the window at once.
    BitBtn1->setFocus();
}

void TForm14::drop_topmost() {
    const bool visible = isVisible();
    // Changing window flags hides a visible widget, so it is shown again only if it was visible
    // before.
    setWindowFlag(Qt::WindowStaysOnTopHint, false);
    if (visible)
        show();
}

} // namespace cw

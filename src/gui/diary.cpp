/*
 * Owns and wires the diary's windows: the calendar, the day memo and memorial day editors, the
 * intro window and the today window. Creation follows the order the header lists, because
 * create_calendar hands the calendar the editors and intro window made before it. attach() hooks
 * the main window's signals: the diary button opens the calendar, built on first use. The first
 * start-up tick decides whether the today window stays, and each midnight rebuilds it. The today
 * window is held only through the main window's Form14 pointer.
 */
#include "gui/diary.h"

#include "gui/calendar_window.h"
#include "gui/day_memo_window.h"
#include "gui/intro_window.h"
#include "gui/main_window.h"
#include "gui/memorial_window.h"
#include "gui/today_window.h"
#include "platform/dialogs.h"

#include <QAction>
#include <QToolButton>

namespace cw {

Diary::Diary(TForm1& form, const QString& data_dir, const QString& lang_name)
    : m_form(form), m_data_dir(data_dir), m_lang_name(lang_name) {}

Diary::~Diary() {
    // The today window has no owner here, so it is deleted explicitly if it still exists.
    delete today();
}

void Diary::create_intro() {
    m_form17 = std::make_unique<TForm17>(m_data_dir);
    Form17 = m_form17.get();
}

TForm14* Diary::make_today() {
    auto* t = new TForm14(m_data_dir, m_lang_name);
    connect(t, &TForm14::closeClicked, this, &Diary::today_close_clicked);
    m_form.Form14 = t;
    return t;
}

TForm14* Diary::today() const {
    // Form14 lives on the main window; the cast yields null when it is empty or holds no TForm14.
    return qobject_cast<TForm14*>(m_form.Form14.data());
}

void Diary::free_today() {
    if (TForm14* t = today()) {
        t->hide();
        // The window is hidden at once and deleted on return to the event loop. Clearing Form14
        // makes today() return null right away.
        t->deleteLater();
    }
    m_form.Form14 = nullptr;
}

void Diary::create_today() {
    TForm14* t = make_today();
    t->show();
    t->repaint();
}

void Diary::create_editors() {
    m_form7 = std::make_unique<TForm7>();
    Form7 = m_form7.get();
    m_form8 = std::make_unique<TForm8>(m_data_dir);
    Form8 = m_form8.get();
}

void Diary::create_calendar() {
    m_form6 = std::make_unique<TForm6>(m_data_dir, m_lang_name);
    Form6 = m_form6.get();
    // The editors and the intro window must already exist at this point, or the calendar is given
    // null pointers.
    Form6->Form7 = Form7;
    Form6->Form8 = Form8;
    Form6->Form17 = Form17;
    // Printing goes ahead only when the main window has a confirm_print set and that function
    // returns true.
    Form6->confirm_print = [this](QPrinter& printer) { return m_form.confirm_print && m_form.confirm_print(printer); };
}

void Diary::attach() {
    connect(&m_form, &TForm1::windowRequested, this, [this](TForm1::WindowButton which) {
        if (which == TForm1::WindowButton::diary)
            open_calendar();
    });
    m_form.enable_window_button(TForm1::WindowButton::diary);
    connect(&m_form, &TForm1::midnightPassed, this, &Diary::midnight_refresh);
    // The first tick decides the start-up option once; that is where the today window goes or
    // gets its Close button.
    connect(&m_form, &TForm1::startupDecisionDue, this, &Diary::first_tick_today, Qt::SingleShotConnection);
}

void Diary::open_calendar() {
    if (!Form6)
        create_calendar();
    DialogScope scope;
    Form6->open_month();
}

void Diary::first_tick_today() {
    TForm14* t = today();
    if (!t)
        return;
    t->show();
    t->repaint();
    // A today window whose Label2 reads "1" is freed instead of kept.
    if (t->Label2->text() == u'1') {
        free_today();
        return;
    }
    t->show_close_button();
    t->drop_topmost();
}

void Diary::midnight_refresh() {
    TForm14* t = today();
    {
        DialogScope scope;
        if (!t)
            t = make_today();
        t->init_day_info();
    }
    // When the new day has no information, the window is freed. Otherwise it comes up with its
    // Close button and the main window is hidden.
    if (t->no_day_info) {
        free_today();
        return;
    }
    t->show();
    t->repaint();
    t->show_close_button();
    m_form.hide();
}

void Diary::today_close_clicked() {
    m_form.form14_close = true;
    TForm14* t = today();
    // A main window shown at start-up counts as option -1. Otherwise the startup setting picks: 2
    // switches to the icon window, while 0 and 1 push the main window down, and 1 also turns
    // no-popup on. Example: startup 1 with no_popup_on false hides the today window, calls
    // push_down, then toggle_no_popup.
    const int option = m_form.start_shown() ? -1 : m_form.startup;
    if (option < 0 || option > 2) {
        // The main window was hidden while the today window showed; "stay" means on screen, and
        // a hidden window with no tray would be lost. The today window goes at the next tick.
        m_form.pop_up();
        return;
    }
    if (t)
        t->hide();
    if (option == 2) {
        // The toggle is called only when icon mode is off, so a window already in icon mode is not
        // switched back.
        if (!m_form.state().icon_mode)
            m_form.toggle_icon_window();
        return;
    }
    m_form.push_down();
    if (option == 1 && !m_form.state().no_popup_on)
        m_form.toggle_no_popup();
}

} // namespace cw

#pragma once

#include <QObject>
#include <QPointer>
#include <memory>

namespace cw {

class TForm1;
class TForm6;
class TForm7;
class TForm8;
class TForm14;
class TForm17;

// The diary's windows and where they plug into the main window: the calendar button, the today
// window at start-up, its Close button and the midnight refresh.
class Diary : public QObject {
    Q_OBJECT

public:
    Diary(TForm1& form, const QString& data_dir, const QString& lang_name);
    ~Diary() override;

    // Start-up creates them in this order, with the other windows in between.
    void create_intro();    // TForm17, right after the main window
    void create_today();    // TForm14, shown and painted at once
    void create_editors();  // TForm7 and TForm8
    void create_calendar(); // TForm6
    // The calendar button, the tick's hooks and the today window's Close button.
    void attach();

    void open_calendar();
    void midnight_refresh();
    // The first tick's handling: the window goes when the day has nothing, else it gets its Close button.
    void first_tick_today();
    void today_close_clicked();

    TForm14* today() const;
    TForm6* Form6 = nullptr;
    TForm7* Form7 = nullptr;
    TForm8* Form8 = nullptr;
    TForm17* Form17 = nullptr;

private:
    TForm14* make_today();
    void free_today();

    TForm1& m_form;
    QString m_data_dir;
    QString m_lang_name;
    std::unique_ptr<TForm6> m_form6;
    std::unique_ptr<TForm7> m_form7;
    std::unique_ptr<TForm8> m_form8;
    std::unique_ptr<TForm17> m_form17;
};

} // namespace cw

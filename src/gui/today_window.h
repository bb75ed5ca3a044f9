#pragma once

#include <QWidget>

class QLabel;
class QMovie;
class QPushButton;

namespace cw {

class Memo;

// The splash at start-up and the daily greeting: today's date with the lunar date, holidays,
// memorial days and memo, or the intro message when the day has nothing.
class TForm14 : public QWidget {
    Q_OBJECT

public:
    TForm14(const QString& data_dir, const QString& lang_name, QWidget* parent = nullptr);

    // Fills the heading and Memo1 for the clock's date; sets no_day_info and the marker.
    void init_day_info();
    // What stays on screen after start-up: no loading text, the Close button and the animation.
    void show_close_button();
    // An ordinary window instead of a topmost one.
    void drop_topmost();

    bool no_day_info = false;

    QLabel* Image1; // background
    QLabel* Image2; // animation
    QLabel* Label4; // date heading
    Memo* Memo1;
    QLabel* Label1;       // loading text
    QLabel* Label2;       // hidden marker: "1" when the day has nothing to show
    QPushButton* BitBtn1; // Close

Q_SIGNALS:
    void closeClicked();

protected:
    void showEvent(QShowEvent* e) override;

private:
    QString m_data_dir;
    QString m_lang_name;
    QMovie* m_movie;
};

} // namespace cw

#pragma once

#include <QStringList>
#include <QWidget>

class QProgressBar;
class QToolButton;

namespace cw {

class ClickLabel;
class Memo;
class StatusPanels;

// The main window's bottom band: the send result line with the transfer progress drawn over it,
// the download folder icon beside it, and the status bar below (users, what is going on, the
// clock). Its panels and counts grow with their numbers instead of cutting them.
class StatusPanel : public QWidget {
    Q_OBJECT

public:
    explicit StatusPanel(QWidget* parent = nullptr);

    // The panel texts and hints of the language in force.
    void dress();
    // Narrow windows lose the middle panel and draw the folder icon further left.
    void set_width_class(int window_width);

    // ---- The send result line ----
    QStringList result_lines() const;
    bool result_is_report() const; // a send's report ("[..."), not the caption or a reached list
    void show_result(const QString& text);
    void show_reached(const QString& text);
    void clear_result();
    void clear_report();            // only a send's report
    void blank_report_first_line(); // only a send's report
    int result_height() const;

public Q_SLOTS:
    void show_user_total(int users);
    void show_activity(const QString& text);
    void show_activity_hint(const QString& hint);
    void show_clock(const QString& text);

    // A file going out or coming in, counted in thousands of bytes; the progress carries a cancel
    // button for it.
    void transfer_started(qint64 size, bool outgoing);
    void transfer_progress(qint64 bytes);
    void transfer_finished();

Q_SIGNALS:
    void downloadFolderClicked();
    // The cancel button of the transfer shown; outgoing as transfer_started said.
    void transferCancelClicked(bool outgoing);

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void place();
    void place_progress();

    Memo* Memo3;
    QProgressBar* ProgressBar1;
    QToolButton* CancelTransfer;
    bool m_outgoing = false;
    ClickLabel* Image13;
    StatusPanels* StatusBar1;
};

} // namespace cw

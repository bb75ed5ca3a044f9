#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QWidget;

namespace cw {

// Every message box and input box of the program goes through here: it brackets them with
// dialog_open, and tests can answer them in advance instead of blocking on a modal window.
class Dialogs {
public:
    static bool dialog_open();
    static void set_dialog_open(bool open);

    // A notice with an OK button.
    static void inform(QWidget* parent, const QString& text, const QString& title = QString());
    // A notice with an OK button that does not wait: `after` runs once it is answered. The box
    // never counts as the program's last window (a window that is down may be all there is).
    static void tell(QWidget* parent, const QString& text, const QString& title, std::function<void()> after);
    // Yes/No question; true for Yes.
    static bool ask_yes_no(QWidget* parent, const QString& text, const QString& title = QString());
    // Input box; nullopt when cancelled.
    static std::optional<QString> input(QWidget* parent, const QString& title, const QString& prompt,
                                        const QString& initial);

    // The desktop's colour chooser; nullopt when cancelled. A queued answer is a colour name
    // ("#rrggbb") or "cancel".
    static std::optional<QColor> choose_color(QWidget* parent, const QColor& initial, const QString& title = QString());
    // The desktop's file chooser for one existing file; empty when cancelled. A queued answer is the
    // path, or "cancel".
    static QString choose_open_file(QWidget* parent, const QString& title, const QString& folder,
                                    const QString& filter);

    // Tests: queue answers for the next dialogs ("yes", "no", "ok", "cancel", or an input text).
    static void queue_answers(const QStringList& answers);
    // Tests: the texts of the dialogs shown (or answered from the queue) since the last call.
    static QStringList take_shown();
    // Tests: true to never show a real modal window (an unanswered dialog then takes its default).
    static void set_unattended(bool on);
};

// Sets dialog_open for the life of the object.
class DialogScope {
public:
    DialogScope() : m_was(Dialogs::dialog_open()) { Dialogs::set_dialog_open(true); }
    ~DialogScope() { Dialogs::set_dialog_open(m_was); }
    DialogScope(const DialogScope&) = delete;
    DialogScope& operator=(const DialogScope&) = delete;

private:
    bool m_was;
};

} // namespace cw

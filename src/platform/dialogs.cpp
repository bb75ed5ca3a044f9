/*
 * Wraps the message, question, text, colour and file dialogs behind static calls that share
 * process-wide state: a dialog_open flag, a queue of canned answers and a log of shown texts. Each
 * call first logs its text, then consumes the next queued answer if there is one, then returns a
 * default when unattended, and only otherwise shows a real window. The blocking calls hold a
 * DialogScope for their whole run, while tell raises the flag itself and restores it when its box
 * finishes.
 */
#include "platform/dialogs.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

using namespace Qt::StringLiterals;

namespace cw {
namespace {
// A modal window belongs to the whole GUI of the process, not to one copy's state.
bool g_dialog_open = false;
// When true, any dialog without a queued answer returns at once with its default instead of
// opening a window.
bool g_unattended = false;
// Canned answers, consumed first in, first out, one per dialog call whatever kind of dialog
// consumes it.
QStringList g_answers;
QStringList g_shown;

// Removes and returns the front answer; nullopt once the queue is empty.
std::optional<QString> next_answer() {
    if (g_answers.isEmpty())
        return std::nullopt;
    return g_answers.takeFirst();
}
} // namespace

bool Dialogs::dialog_open() {
    return g_dialog_open;
}

void Dialogs::set_dialog_open(bool open) {
    g_dialog_open = open;
}

void Dialogs::queue_answers(const QStringList& answers) {
    g_answers += answers;
}

QStringList Dialogs::take_shown() {
    return std::exchange(g_shown, {});
}

void Dialogs::set_unattended(bool on) {
    g_unattended = on;
}

void Dialogs::inform(QWidget* parent, const QString& text, const QString& title) {
    DialogScope scope;
    g_shown.append(text);
    // Any queued answer is consumed and ignored, since an OK box offers nothing to choose.
    if (next_answer() || g_unattended)
        return;
    QMessageBox box(QMessageBox::Information, title.isEmpty() ? u"Chimewick II"_s : title, text, QMessageBox::Ok,
                    parent);
    // Plain text keeps characters such as < in the text from being read as rich text.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void Dialogs::tell(QWidget* parent, const QString& text, const QString& title, std::function<void()> after) {
    // No DialogScope here: the call returns while the box is still up, so the flag is handled by
    // hand below.
    g_shown.append(text);
    // With a queued answer or unattended mode, after runs synchronously before tell returns.
    if (next_answer() || g_unattended) {
        if (after)
            after();
        return;
    }
    auto* box = new QMessageBox(QMessageBox::Information, title.isEmpty() ? u"Chimewick II"_s : title, text,
                                QMessageBox::Ok, parent);
    box->setTextFormat(Qt::PlainText);
    // The box deletes itself once closed, so nothing else owns it.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setAttribute(Qt::WA_QuitOnClose, false);
    box->setWindowModality(Qt::ApplicationModal);
    box->setWindowFlag(Qt::WindowStaysOnTopHint);
    // On finish the earlier value is restored rather than false, so a box raised inside another
    // dialog leaves the flag set for the outer one.
    const bool was_open = g_dialog_open;
    g_dialog_open = true;
    QObject::connect(box, &QDialog::finished, box, [was_open, after = std::move(after)] {
        g_dialog_open = was_open;
        if (after)
            after();
    });
    box->show();
}

bool Dialogs::ask_yes_no(QWidget* parent, const QString& text, const QString& title) {
    DialogScope scope;
    g_shown.append(text);
    // Only "yes", in any letter case, means Yes; "ok", "no" or any other text counts as No.
    if (auto a = next_answer())
        return a->compare(u"yes"_s, Qt::CaseInsensitive) == 0;
    // Unattended, the question defaults to No.
    if (g_unattended)
        return false;
    QMessageBox box(QMessageBox::Question, title.isEmpty() ? u"Chimewick II"_s : title, text,
                    QMessageBox::Yes | QMessageBox::No, parent);
    box.setTextFormat(Qt::PlainText);
    return box.exec() == QMessageBox::Yes;
}

std::optional<QString> Dialogs::input(QWidget* parent, const QString& title, const QString& prompt,
                                      const QString& initial) {
    DialogScope scope;
    g_shown.append(prompt);
    if (auto a = next_answer()) {
        // Only the exact lowercase "cancel" cancels; any other queued text, even an empty one, is
        // returned as the input.
        if (*a == u"cancel")
            return std::nullopt;
        return *a;
    }
    if (g_unattended)
        return std::nullopt;
    bool ok = false;
    const QString text = QInputDialog::getText(parent, title, prompt, QLineEdit::Normal, initial, &ok);
    return ok ? std::optional<QString>(text) : std::nullopt;
}

std::optional<QColor> Dialogs::choose_color(QWidget* parent, const QColor& initial, const QString& title) {
    DialogScope scope;
    g_shown.append(title);
    if (auto a = next_answer()) {
        // The queued text is parsed as a colour name, so "cancel" or any unparsable text gives
        // nullopt.
        const QColor c(*a);
        return c.isValid() ? std::optional<QColor>(c) : std::nullopt;
    }
    if (g_unattended)
        return std::nullopt;
    // QColorDialog gives an invalid colour when the user cancels, which becomes nullopt.
    const QColor c = QColorDialog::getColor(initial, parent, title);
    return c.isValid() ? std::optional<QColor>(c) : std::nullopt;
}

QString Dialogs::choose_open_file(QWidget* parent, const QString& title, const QString& folder, const QString& filter) {
    DialogScope scope;
    g_shown.append(title);
    // Here "cancel" maps to an empty string, the same value the real file dialog returns when
    // cancelled.
    if (auto a = next_answer())
        return *a == u"cancel" ? QString() : *a;
    if (g_unattended)
        return QString();
    return QFileDialog::getOpenFileName(parent, title, folder, filter);
}

} // namespace cw

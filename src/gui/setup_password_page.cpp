/*
 * Builds the password page, which writes the password file in the data folder at once instead of
 * going through Settings. set_password() compares the two boxes, asks for confirmation and clears
 * them. An empty password then removes the file, while any other is stored off the GUI thread.
 * show_state() reads the file on each call to report whether a password is set.
 */
#include "gui/setup_password_page.h"

#include "background.h"

#include "platform/dialogs.h"
#include "settings/language_table.h"
#include "settings/own_texts.h"
#include "settings/password_file.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace cw {

// Only the folder is kept; the file path is rebuilt from it on each use.
SetupPasswordPage::SetupPasswordPage(const QString& data_dir, QWidget* parent) : QWidget(parent), m_dir(data_dir) {
    setObjectName(u"TabSheet4"_s);
    Label15 = new QLabel(this);
    Label15->setObjectName(u"Label15"_s);
    // Plain text format shows language-table strings literally, even when they contain markup
    // characters.
    Label15->setTextFormat(Qt::PlainText);
    Edit23 = new QLineEdit(this);
    Edit23->setObjectName(u"Edit23"_s);
    Edit23->setEchoMode(QLineEdit::Password);
    RepeatLabel = new QLabel(this);
    RepeatLabel->setObjectName(u"RepeatLabel"_s);
    RepeatLabel->setTextFormat(Qt::PlainText);
    PasswordRepeat = new QLineEdit(this);
    PasswordRepeat->setObjectName(u"PasswordRepeat"_s);
    PasswordRepeat->setEchoMode(QLineEdit::Password);
    Button4 = new QPushButton(this);
    Button4->setObjectName(u"Button4"_s);
    PasswordState = new QLabel(this);
    PasswordState->setObjectName(u"PasswordState"_s);
    PasswordState->setTextFormat(Qt::PlainText);
    PasswordState->setWordWrap(true);
    auto* boxes = new QGridLayout;
    boxes->addWidget(Label15, 0, 0);
    boxes->addWidget(Edit23, 0, 1);
    boxes->addWidget(RepeatLabel, 1, 0);
    boxes->addWidget(PasswordRepeat, 1, 1);
    boxes->addWidget(Button4, 1, 2);
    boxes->setColumnStretch(1, 1);
    auto* page = new QVBoxLayout(this);
    page->addLayout(boxes);
    page->addWidget(PasswordState);
    page->addStretch(1);
    connect(Button4, &QPushButton::clicked, this, &SetupPasswordPage::set_password);
}

void SetupPasswordPage::dress() {
    Label15->setText(L(Text::SetupPassword_5_34));
    RepeatLabel->setText(L(Text::SetupPasswordRepeat));
    Button4->setText(L(Text::SetupSet));
    show_state();
}

void SetupPasswordPage::refresh() {
    forget_typed();
    show_state();
}

void SetupPasswordPage::forget_typed() {
    Edit23->clear();
    PasswordRepeat->clear();
}

void SetupPasswordPage::show_state() {
    // The message includes Button4's current text, so dress() sets that text before calling this.
    PasswordState->setText(password::is_set(password::file_path(m_dir)) ? L(Text::SetupPasswordSet).arg(Button4->text())
                                                                        : L(Text::SetupPasswordNone));
}

void SetupPasswordPage::set_password() {
    const QString typed = Edit23->text();
    // On a mismatch, only the repeat box is cleared, and the first entry stays for another try.
    if (PasswordRepeat->text() != typed) {
        PasswordState->setText(L(Text::SetupPasswordDiffer));
        PasswordRepeat->clear();
        PasswordRepeat->setFocus();
        return;
    }
    // The confirmation counts the characters instead of showing them.
    const QString shown = typed.isEmpty() ? L(Text::SetupPasswordRemoved) : QString(typed.size(), u'*');
    if (!Dialogs::ask_yes_no(this, L(Text::DoYouSetTheBelow) + u'\n' + shown))
        return;
    // The boxes are cleared only after the user says yes; answering no returns with both boxes
    // still filled.
    forget_typed();
    if (typed.isEmpty()) {
        QString error;
        // A failed removal reports the error text that password::remove supplies, and the state is
        // shown again either way.
        if (!password::remove(password::file_path(m_dir), &error))
            Dialogs::inform(this, error);
        show_state();
        return;
    }
    store(typed);
}

// Hashing takes a noticeable moment by design: it runs off the GUI thread, and the button waits.
void SetupPasswordPage::store(const QString& password) {
    // The button stays disabled until the result handler runs, so a second click cannot start
    // another store in the meantime.
    Button4->setEnabled(false);
    run_in_background(
        this,
        [path = password::file_path(m_dir), password] {
            QString error;
            const bool stored = password::store(path, password, &error);
            return std::pair{stored, error};
        },
        [this](const std::pair<bool, QString>& result) {
            // The result handler re-enables the button, reports any error and shows the file's new
            // state.
            Button4->setEnabled(true);
            if (!result.first)
                Dialogs::inform(this, result.second);
            show_state();
        });
}

} // namespace cw

#include "gui/setup_password_page.h"

#include "platform/dialogs.h"
#include "settings/language_table.h"
#include "settings/own_texts.h"
#include "settings/password_file.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace cw {

SetupPasswordPage::SetupPasswordPage(const QString& data_dir, QWidget* parent) : QWidget(parent), m_dir(data_dir) {
    setObjectName(u"TabSheet4"_s);
    Label15 = new QLabel(this);
    Label15->setObjectName(u"Label15"_s);
    Label15->setTextFormat(Qt::PlainText);
    Edit23 = new QLineEdit(this);
    Edit23->setObjectName(u"Edit23"_s);
    Edit23->setEchoMode(QLineEdit::Password);
    Button4 = new QPushButton(this);
    Button4->setObjectName(u"Button4"_s);
    PasswordState = new QLabel(this);
    PasswordState->setObjectName(u"PasswordState"_s);
    PasswordState->setTextFormat(Qt::PlainText);
    PasswordState->setWordWrap(true);
    auto* row = new QHBoxLayout;
    row->addWidget(Label15);
    row->addWidget(Edit23, 1);
    row->addWidget(Button4);
    auto* page = new QVBoxLayout(this);
    page->addLayout(row);
    page->addWidget(PasswordState);
    page->addStretch(1);
    connect(Button4, &QPushButton::clicked, this, &SetupPasswordPage::set_password);
}

void SetupPasswordPage::dress() {
    Label15->setText(L(5, 34));
    Button4->setText(L(5, 35));
    show_state();
}

void SetupPasswordPage::refresh() {
    Edit23->clear();
    show_state();
}

void SetupPasswordPage::forget_typed() {
    Edit23->clear();
}

void SetupPasswordPage::show_state() {
    PasswordState->setText(password::is_set(password::file_path(m_dir))
                               ? own(Own::SetupPasswordSet).arg(Button4->text())
                               : own(Own::SetupPasswordNone));
}

void SetupPasswordPage::set_password() {
    const QString typed = Edit23->text();
    // The confirmation counts the characters instead of showing them.
    const QString shown = typed.isEmpty() ? own(Own::SetupPasswordRemoved) : QString(typed.size(), u'*');
    if (!Dialogs::ask_yes_no(this, L(0, 69) + u'\n' + shown))
        return;
    Edit23->clear();
    QString error;
    const QString path = password::file_path(m_dir);
    const bool ok = typed.isEmpty() ? password::remove(path, &error) : password::store(path, typed, &error);
    if (!ok)
        Dialogs::inform(this, error);
    show_state();
}

} // namespace cw

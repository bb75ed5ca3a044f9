#include "gui/password_window.h"

#include "settings/language_table.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace cw {

TForm18::TForm18(QWidget* owner) : QDialog(owner) {
    setObjectName(u"Form18"_s);
    // Shown while the main window is down: it has to come up in front of whatever is there.
    setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    // Closed while the main window is down, it would otherwise count as the program's last window.
    setAttribute(Qt::WA_QuitOnClose, false);
    Label1 = new QLabel(this);
    Label1->setObjectName(u"Label1"_s);
    Label1->setTextFormat(Qt::PlainText);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(u"Edit1"_s);
    Edit1->setEchoMode(QLineEdit::Password);
    Button1 = new QPushButton(L(Text::ButtonOk), this);
    Button1->setObjectName(u"Button1"_s);
    Button1->setDefault(true);
    // The box's Enter, the button and the close box all just close the window; check() reads the box.
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Edit1, &QLineEdit::returnPressed, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(Edit1);
    layout->addWidget(Button1, 0, Qt::AlignHCenter);
    setMinimumWidth(220);
    apply_language();
}

void TForm18::apply_language() {
    setWindowTitle(L(Text::PromptPassword));
    Label1->setText(L(Text::PromptInputPassword));
}

void TForm18::showEvent(QShowEvent* e) {
    Edit1->clear();
    adjustSize();
    if (const QScreen* s = QGuiApplication::primaryScreen()) {
        QRect r = frameGeometry();
        r.moveCenter(s->geometry().center());
        move(r.topLeft());
    }
    QDialog::showEvent(e);
    raise();
    activateWindow();
    Edit1->setFocus();
}

} // namespace cw

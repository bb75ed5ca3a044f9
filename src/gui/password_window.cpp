#include "gui/password_window.h"

#include "platform/dialogs.h"
#include "settings/language_table.h"
#include "settings/password_file.h"

#include <QApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <thread>

using namespace Qt::StringLiterals;

namespace cw {

TForm18::TForm18(QWidget* owner) : QDialog(owner) {
    setObjectName(u"Form18"_s);
    // Shown while the main window is down: it has to come up in front of whatever is there.
    setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    Label1 = new QLabel(this);
    Label1->setObjectName(u"Label1"_s);
    Label1->setTextFormat(Qt::PlainText);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(u"Edit1"_s);
    Edit1->setEchoMode(QLineEdit::Password);
    Button1 = new QPushButton(u"OK"_s, this);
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
    setWindowTitle(L(15, 1));
    Label1->setText(L(15, 2));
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

bool TForm18::check(const QString& password_path, const QString& lang_name) {
    if (isVisible()) {
        raise();
        activateWindow();
        return false;
    }
    if (m_checking)
        return false;
    m_checking = true;
    QString typed;
    password::Check result = password::Check::Mismatch;
    {
        DialogScope scope;
        exec();
        typed = Edit1->text();
        // The box keeps nothing once the text is read.
        Edit1->clear();
        // The slow hash takes a quarter of a second: compare it on a worker thread so the
        // windows keep drawing meanwhile.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        QEventLoop wait;
        std::thread worker([&] {
            result = password::verify(password_path, typed);
            QMetaObject::invokeMethod(&wait, &QEventLoop::quit, Qt::QueuedConnection);
        });
        wait.exec(QEventLoop::ExcludeUserInputEvents);
        worker.join();
        QApplication::restoreOverrideCursor();
    }
    m_checking = false;
    typed.fill(u'\0');
    if (result == password::Check::Unverifiable)
        Dialogs::inform(nullptr, unverifiable_password_text(lang_name), L(15, 1));
    return result == password::Check::Match || result == password::Check::NoPassword;
}

QString unverifiable_password_text(const QString& lang_name) {
    if (lang_name == u"korean")
        return u"저장된 암호를 확인할 수 없습니다 (이전 방식으로 저장된 암호입니다).\n"
               u"환경설정 창에서 암호를 다시 설정하십시오."_s;
    return u"The stored password cannot be checked (it was saved in an older form).\n"
           u"Please set the password again in the Setup window."_s;
}

} // namespace cw

/*
 * Builds the auto-forward memo dialog: three plain-text labels above a Memo, with OK and Cancel
 * buttons that only accept or reject. memo() returns the Memo's text whenever it is asked, however
 * the dialog was closed.
 */
#include "gui/autoforward_window.h"

#include "gui/widgets.h"
#include "settings/language_table.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace cw {

TForm11::TForm11(QWidget* owner) : QDialog(owner) {
    setObjectName(u"TForm11"_s);
    Label1 = new QLabel(this);
    Label1->setObjectName(u"Label1"_s);
    Label2 = new QLabel(this);
    Label2->setObjectName(u"Label2"_s);
    Label3 = new QLabel(this);
    Label3->setObjectName(u"Label3"_s);
    // Plain text, so translated texts are shown literally and never read as rich text.
    for (QLabel* l : {Label1, Label2, Label3})
        l->setTextFormat(Qt::PlainText);
    Memo1 = new Memo(this);
    Memo1->setObjectName(u"Memo1"_s);
    BitBtn1 = new QPushButton(L(Text::ButtonOk), this);
    BitBtn1->setObjectName(u"BitBtn1"_s);
    // Unlike OK, the Cancel caption is fixed and does not come from the language table.
    BitBtn2 = new QPushButton(u"Cancel"_s, this);
    BitBtn2->setObjectName(u"BitBtn2"_s);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(Label2);
    layout->addWidget(Label3);
    layout->addWidget(Memo1, 1);
    layout->addLayout(buttons);
    resize(280, 240);
    dress();
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void TForm11::dress() {
    // Uses the language table's text when it has one, else the built-in fallback.
    const auto text = [](Text i, const QString& fallback) { return L(i).isEmpty() ? fallback : L(i); };
    setWindowTitle(text(Text::AutoForwardAutoForwardMemo, u"알림글 설정"_s));
    Label1->setText(text(Text::AutoForwardAutoForwardMemo_11_2, u"자동 알림글 설정"_s));
    Label2->setText(text(Text::AutoForwardWhenAReceiveMessage, u"(메시지를 받으면 자동으로"_s));
    Label3->setText(text(Text::AutoForwardAutomaticallyForwardToTheSender, u"보낸사람에게 보냄)"_s));
}

// Cancel does not undo edits: the text typed before a reject is still returned here.
QString TForm11::memo() const {
    return Memo1->toPlainText();
}

} // namespace cw

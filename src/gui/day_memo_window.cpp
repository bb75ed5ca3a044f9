/*
 * A dialog that edits the memo of one calendar day, with a bold heading, a clear button, a memo
 * box, and OK and Cancel. Text goes in through set_text, which splits it into lines, and comes
 * back from text() with every line ended by CR LF. OK first checks whether the text can be held in
 * CP949 before the dialog accepts.
 */
#include "gui/day_memo_window.h"

#include "gui/lossy_text.h"
#include "gui/widgets.h"
#include "settings/language_table.h"
#include "text/cp949.h"
#include "text/text_file.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace cw {

TForm7::TForm7(QWidget* parent) : QDialog(parent) {
    setObjectName(u"TForm7"_s);
    Label1 = new QLabel(this);
    Label1->setObjectName(u"Label1"_s);
    Label1->setTextFormat(Qt::PlainText);
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont heading = Label1->font();
    heading.setBold(true);
    heading.setPixelSize(16);
    Label1->setFont(heading);
    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(u"SpeedButton1"_s);
    SpeedButton1->setIcon(QIcon::fromTheme(u"edit-clear"_s));
    SpeedButton1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    SpeedButton1->setText(u"CLR"_s);
    SpeedButton1->setStyleSheet(u"color: red; font-weight: bold;"_s);
    Memo1 = new Memo(this);
    Memo1->setObjectName(u"Memo1"_s);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont memo_font = Memo1->font();
    memo_font.setPixelSize(13);
    Memo1->setFont(memo_font);
    // The text keeps a margin from the box's left and top edges, at any size.
    Memo1->setInset(10, 10);
    BitBtn1 = new QPushButton(L(Text::ButtonOk), this);
    BitBtn1->setObjectName(u"BitBtn1"_s);
    // Neither button becomes the default, so Return typed in the memo box does not press a button
    // and close the dialog.
    BitBtn1->setAutoDefault(false);
    BitBtn2 = new QPushButton(u"Cancel"_s, this);
    BitBtn2->setObjectName(u"BitBtn2"_s);
    BitBtn2->setAutoDefault(false);

    auto* top = new QHBoxLayout;
    top->addWidget(SpeedButton1);
    top->addWidget(Label1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(Memo1, 1);
    layout->addLayout(buttons);
    resize(480, 460);
    dress();

    connect(SpeedButton1, &QToolButton::clicked, Memo1, &Memo::clear);
    connect(BitBtn1, &QPushButton::clicked, this, [this] {
        const QString typed = Memo1->toPlainText();
        // When accept_lossy turns the text down, the dialog stays open and the focus goes back to
        // the memo so the user can edit it.
        if (!accept_lossy(this, typed)) {
            Memo1->setFocus();
            return;
        }
        // After the user agreed, the box is cut down to what cp949_kept leaves, so text()
        // afterwards returns exactly that version.
        if (!cp949_unencodable(typed).isEmpty())
            Memo1->setPlainText(cp949_kept(typed));
        accept();
    });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void TForm7::dress() {
    setWindowTitle(L(Text::DayMemoMemoInDay).isEmpty() ? u"일별 입력창"_s : L(Text::DayMemoMemoInDay));
    SpeedButton1->setToolTip(
        (L(Text::DayMemoClearThisMemo).isEmpty() ? u"현재 글지우기"_s : L(Text::DayMemoClearThisMemo)).toHtmlEscaped());
}

void TForm7::set_text(const QString& text) {
    Memo1->setLines(split_lines(text));
}

QString TForm7::text() const {
    return join_lines_crlf(Memo1->lines());
}

void TForm7::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // The focus goes to the memo on every showing, so typing starts there at once.
    Memo1->setFocus();
}

} // namespace cw

/*
 * Shows a list of phrases loaded from a text file, one per line, and lets the user add rows,
 * delete the selected one and pick one. A single click shows the row's one-based number in Label1,
 * and a double click emits phraseChosen while the dialog stays open. The dialog never writes the
 * file on its own; save writes it. Every close, by OK, Close or any other route, passes through
 * done, which emits summaryChanged with the numbered summary of the current list.
 */
#include "gui/my_messages_window.h"

#include "messaging/compose.h"
#include "settings/language_table.h"
#include "text/text_file.h"

#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace cw {

TForm9::TForm9(const QString& path, QWidget* owner) : QDialog(owner), m_path(path) {
    setObjectName(u"TForm9"_s);
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(u"ListBox1"_s);
    ListBox1->setToolTip(u"선택된글을 더블클릭하면 입력됩니다."_s);
    Label1 = new QLabel(this);
    Label1->setObjectName(u"Label1"_s);
    Label2 = new QLabel(this);
    Label2->setObjectName(u"Label2"_s);
    Label3 = new QLabel(this);
    Label3->setObjectName(u"Label3"_s);
    for (QLabel* l : {Label1, Label2, Label3})
        l->setTextFormat(Qt::PlainText);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(u"Edit1"_s);
    BitBtn1 = new QToolButton(this);
    BitBtn1->setObjectName(u"BitBtn1"_s);
    BitBtn1->setText(u"+"_s);
    BitBtn1->setToolTip(u"쓴글 입력하기"_s);
    BitBtn2 = new QToolButton(this);
    BitBtn2->setObjectName(u"BitBtn2"_s);
    BitBtn2->setText(u"X"_s);
    BitBtn2->setToolTip(u"선택된글 지우기"_s);
    BitBtn3 = new QPushButton(this);
    BitBtn3->setObjectName(u"BitBtn3"_s);
    // As the default button, OK is pressed by Enter anywhere except in Edit1, whose Enter
    // eventFilter takes.
    BitBtn3->setDefault(true);
    BitBtn4 = new QPushButton(this);
    BitBtn4->setObjectName(u"BitBtn4"_s);

    auto* entry = new QHBoxLayout;
    entry->addWidget(Edit1, 1);
    entry->addWidget(BitBtn1);
    entry->addWidget(BitBtn2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Label1);
    buttons->addStretch(1);
    buttons->addWidget(BitBtn3);
    buttons->addWidget(BitBtn4);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label2);
    layout->addWidget(Label3);
    layout->addWidget(ListBox1, 1);
    layout->addLayout(entry);
    layout->addLayout(buttons);
    resize(260, 300);
    dress();

    connect(ListBox1, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { Label1->setText(QString::number(ListBox1->row(item) + 1)); });
    connect(ListBox1, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { Q_EMIT phraseChosen(item->text()); });
    connect(BitBtn1, &QToolButton::clicked, this, &TForm9::add_typed);
    Edit1->installEventFilter(this);
    connect(BitBtn2, &QToolButton::clicked, this, [this] {
        QListWidgetItem* item = ListBox1->currentItem();
        // A current but unselected item is kept. Deleting the item also removes it from the list.
        if (item && item->isSelected())
            delete item;
    });
    connect(BitBtn3, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn4, &QPushButton::clicked, this, &QDialog::reject);

    // Loaded only after the signals are connected.
    reload();
}

void TForm9::dress() {
    // Only the title and the two buttons fall back to design texts; Label2 and Label3 show the
    // table's text even when it is empty.
    setWindowTitle(L(Text::MyMessagesMyMessages).isEmpty() ? u"나만의 메시지"_s : L(Text::MyMessagesMyMessages));
    Label2->setText(L(Text::MyMessages19MsgToSend));
    Label3->setText(L(Text::MyMessagesInMessageBoxWithCtl));
    BitBtn3->setText(L(Text::MyMessagesAddSelectedMsg).isEmpty() ? u"선택된글입력"_s
                                                                 : L(Text::MyMessagesAddSelectedMsg));
    BitBtn4->setText(L(Text::MyMessagesClose).isEmpty() ? u"&Close"_s : L(Text::MyMessagesClose));
}

void TForm9::reload() {
    // With no file, the list keeps what it shows. A file that exists but cannot be read leaves the
    // list empty.
    if (!QFileInfo::exists(m_path))
        return;
    ListBox1->clear();
    ListBox1->addItems(read_lines(m_path).value_or(QStringList()));
}

bool TForm9::save() const {
    // An empty list is written too, emptying the file.
    return write_lines(m_path, phrases());
}

QStringList TForm9::phrases() const {
    QStringList out;
    for (int i = 0; i < ListBox1->count(); ++i)
        out.append(ListBox1->item(i)->text());
    return out;
}

QString TForm9::selected() const {
    const QListWidgetItem* item = ListBox1->currentItem();
    // A current item that is not selected gives an empty string.
    return item && item->isSelected() ? item->text() : QString();
}

QString TForm9::summary() const {
    return numbered_summary(phrases());
}

bool TForm9::eventFilter(QObject* watched, QEvent* event) {
    // Enter in the field adds the text instead of closing the window with the default button.
    if (watched == Edit1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            add_typed();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TForm9::add_typed() {
    // Empty text is not added, duplicates are, and the field is cleared either way.
    if (!Edit1->text().isEmpty())
        ListBox1->addItem(Edit1->text());
    Edit1->clear();
}

void TForm9::done(int result) {
    // The base done runs first, hiding the dialog, and then the summary goes out after accept and
    // reject alike.
    QDialog::done(result);
    Q_EMIT summaryChanged(summary());
}

} // namespace cw

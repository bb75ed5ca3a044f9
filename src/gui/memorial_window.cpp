/*
 * Edits a list of yearly memorial days, kept as rows of ";"-separated fields in memorial.txt
 * inside the diary folder. The constructor builds the widgets, applies the translated texts and
 * loads the file, and every later show loads it again, so unsaved edits are dropped each time the
 * dialog reappears. add_row builds rows from the calendar, month, day, name and holiday-flag
 * fields, and clicking a row copies its fields back into them. The delete button removes every
 * selected row, while the Delete key removes only the focused one. Only OK writes the list, and
 * the dialog closes only when that write succeeds; Cancel leaves the file as it was.
 */
#include "gui/memorial_window.h"

#include "calendar/diary_files.h"
#include "gui/lossy_text.h"
#include "platform/dialogs.h"
#include "settings/language_table.h"
#include "settings/own_texts.h"
#include "text/cp949.h"
#include "text/text_file.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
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

namespace {
QString memorial_path(const QString& data_dir) {
    return diary_dir(data_dir) + u"/memorial.txt"_s;
}

// Editable, so fill_fields can put any text into it with setEditText even when that text is not
// one of the items.
QComboBox* combo(const char* name, QWidget* parent) {
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setEditable(true);
    return c;
}

QLabel* label(const char* name, const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    // Plain text, so a label shows markup characters literally.
    l->setTextFormat(Qt::PlainText);
    return l;
}
} // namespace

TForm8::TForm8(const QString& data_dir, QWidget* parent) : QDialog(parent), m_data_dir(data_dir) {
    setObjectName(u"TForm8"_s);
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(u"ListBox1"_s);
    ListBox1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ComboBox1 = combo("ComboBox1", this);
    // These design texts are replaced by dress whenever the language table has translations.
    ComboBox1->addItems({u"양력"_s, u"음력"_s});
    ComboBox2 = combo("ComboBox2", this);
    ComboBox3 = combo("ComboBox3", this);
    // One loop fills both lists, zero-padded by %02d: i = 7 gives "07". Month gets 01–12 and day
    // always gets 01–31, whatever the month.
    for (int i = 1; i <= 31; ++i) {
        const QString two = QString::asprintf("%02d", i);
        if (i <= 12)
            ComboBox2->addItem(two);
        ComboBox3->addItem(two);
    }
    ComboBox4 = combo("ComboBox4", this);
    ComboBox4->addItems({u"0"_s, u"1"_s});
    // Month, day and flag are chosen from their lists, never typed.
    for (QComboBox* c : {ComboBox2, ComboBox3, ComboBox4})
        c->lineEdit()->setReadOnly(true);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(u"Edit1"_s);
    Label1 = label("Label1", u"월"_s, this);
    Label2 = label("Label2", u"일"_s, this);
    Label3 = label("Label3", u"명칭"_s, this);
    Label4 = label("Label4", u"/"_s, this);
    Label5 = label("Label5", u"휴일"_s, this);
    BitBtn1 = new QToolButton(this);
    BitBtn1->setObjectName(u"BitBtn1"_s);
    BitBtn1->setText(u"+"_s);
    BitBtn1->setToolTip(u"입력된 날 추가하기"_s);
    BitBtn2 = new QToolButton(this);
    BitBtn2->setObjectName(u"BitBtn2"_s);
    BitBtn2->setText(u"-"_s);
    BitBtn2->setToolTip(u"선택된날 지우기"_s);
    BitBtn3 = new QPushButton(L(Text::ButtonOk), this);
    BitBtn3->setObjectName(u"BitBtn3"_s);
    // With autoDefault off, Enter in a field does not press OK. Enter in Edit1 is taken by
    // eventFilter instead.
    BitBtn3->setAutoDefault(false);
    BitBtn4 = new QPushButton(u"Cancel"_s, this);
    BitBtn4->setObjectName(u"BitBtn4"_s);
    BitBtn4->setAutoDefault(false);

    auto* fields = new QGridLayout;
    fields->addWidget(Label1, 0, 1);
    fields->addWidget(Label2, 0, 3);
    fields->addWidget(ComboBox1, 1, 0);
    fields->addWidget(ComboBox2, 1, 1);
    fields->addWidget(Label4, 1, 2);
    fields->addWidget(ComboBox3, 1, 3);
    fields->addWidget(Label3, 2, 0);
    fields->addWidget(Edit1, 2, 1, 1, 3);
    fields->addWidget(Label5, 3, 0);
    fields->addWidget(ComboBox4, 3, 1);
    fields->addWidget(BitBtn1, 3, 2);
    fields->addWidget(BitBtn2, 3, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BitBtn3);
    buttons->addWidget(BitBtn4);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ListBox1, 1);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    // The height is fixed at 291, and the width is 225 or the layout's hint if that is wider.
    setFixedSize(qMax(225, sizeHint().width()), 291);
    dress();
    load();

    Edit1->installEventFilter(this);
    ListBox1->installEventFilter(this);
    connect(BitBtn1, &QToolButton::clicked, this, [this] { add_row(true); });
    connect(BitBtn2, &QToolButton::clicked, this, &TForm8::delete_selected);
    connect(ListBox1, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { fill_fields(item->text()); });
    // The dialog stays open when save fails; save has already shown the message.
    connect(BitBtn3, &QPushButton::clicked, this, [this] {
        if (save())
            accept();
    });
    connect(BitBtn4, &QPushButton::clicked, this, &QDialog::reject);
}

void TForm8::dress() {
    // Design texts stay where the table has none.
    const auto text = [](Text i, const QString& design) { return L(i).isEmpty() ? design : L(i); };
    setWindowTitle(text(Text::MemorialMydayEveryYear, u"매년 기억하고 싶은 날"_s));
    Label1->setText(text(Text::MemorialMonth, Label1->text()));
    Label2->setText(text(Text::MemorialDay, Label2->text()));
    Label3->setText(text(Text::MemorialName, Label3->text()));
    Label5->setText(text(Text::MemorialHoliday, Label5->text()));
    ComboBox1->setItemText(0, text(Text::MemorialSolar, ComboBox1->itemText(0)));
    ComboBox1->setItemText(1, text(Text::MemorialLunar, ComboBox1->itemText(1)));
}

void TForm8::load() {
    // When the file cannot be read, the list keeps what it already shows.
    if (const auto lines = read_lines(memorial_path(m_data_dir))) {
        ListBox1->clear();
        ListBox1->addItems(*lines);
    }
}

void TForm8::add_row(bool with_flag) {
    // memorial.txt separates its fields by ";": a name holding one would shift the row's fields,
    // and the reader drops that row and every one after it.
    if (Edit1->text().contains(u';')) {
        Dialogs::inform(this, L(Text::MemorialSemicolon));
        return;
    }
    // When accept_lossy refuses the name, focus goes back to it and no row is added.
    if (!accept_lossy(this, Edit1->text())) {
        Edit1->setFocus();
        return;
    }
    // Each field is followed by ";". For example, solar, 03, 01 and a name give "양력;03;01;name;",
    // and with the flag "1" this becomes "양력;03;01;name;1;". The name is passed through cp949_kept
    // first.
    QString row = ComboBox1->currentText() + u';' + ComboBox2->currentText() + u';' + ComboBox3->currentText() + u';' +
                  cp949_kept(Edit1->text()) + u';';
    if (with_flag) {
        row += ComboBox4->currentText() + u';';
        // Only the "+" path clears the name. Enter leaves it in place for another row.
        Edit1->clear();
    }
    ListBox1->addItem(row);
}

void TForm8::fill_fields(const QString& row) {
    // The final ";" produces a trailing empty element, and value() returns an empty string for a
    // missing index. So a five-field row such as "양력;03;01;name;" leaves the flag field empty.
    const QStringList fields = row.split(u';');
    const QString marker = fields.value(0);
    // Only these two markers change the calendar choice; any other first field leaves it as it
    // was.
    if (marker == u"solar")
        ComboBox1->setCurrentIndex(0);
    else if (marker == u"lunar")
        ComboBox1->setCurrentIndex(1);
    ComboBox2->setEditText(fields.value(1));
    ComboBox3->setEditText(fields.value(2));
    Edit1->setText(fields.value(3));
    ComboBox4->setEditText(fields.value(4));
}

void TForm8::delete_selected() {
    // Walking from the end keeps the indices of rows not yet visited valid while rows are taken
    // out.
    for (int i = ListBox1->count() - 1; i >= 0; --i)
        if (ListBox1->item(i)->isSelected())
            delete ListBox1->takeItem(i);
}

bool TForm8::save() {
    QStringList rows;
    for (int i = 0; i < ListBox1->count(); ++i)
        rows.append(ListBox1->item(i)->text());
    // The diary folder is created if needed. Any failure is caught by the write below.
    QDir().mkpath(diary_dir(m_data_dir));
    if (write_lines(memorial_path(m_data_dir), rows))
        return true;
    Dialogs::inform(this, L(Text::CannotWrite).arg(QDir::toNativeSeparators(memorial_path(m_data_dir))));
    return false;
}

void TForm8::showEvent(QShowEvent* e) {
    load();
    // Each show starts with the first calendar entry.
    ComboBox1->setCurrentIndex(0);
    QDialog::showEvent(e);
}

bool TForm8::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (watched == Edit1 && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            add_row(false);
            return true;
        }
        if (watched == ListBox1 && key == Qt::Key_Delete) {
            // Only the focused row goes, as the key always did; the delete button takes the selection.
            if (QListWidgetItem* item = ListBox1->currentItem())
                delete ListBox1->takeItem(ListBox1->row(item));
            // The key is consumed even when no row is current.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace cw

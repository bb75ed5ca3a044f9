/*
 * A dialog over a text file of address:name lines. ListBox1 shows the lines as stored; ListBox2
 * and ListBox3 are hidden parallel lists of addresses and "@"-prefixed names, rebuilt from
 * ListBox1 by separate_ip_name() after each edit and read by book(). Showing reloads the file, OK
 * saves it, and bookChanged tells listeners whenever the hidden lists change.
 */
#include "gui/send_to_ip_window.h"

#include "messaging/compose.h"
#include "platform/dialogs.h"
#include "settings/language_table.h"
#include "text/text_file.h"

#include <QEvent>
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

QToolButton* tool(const char* name, const QString& text, const QString& hint, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(text);
    // Escaped so a hint is always shown as plain text, never as rich text.
    b->setToolTip(hint.toHtmlEscaped());
    return b;
}

// The text before the first ":" and after it; a hand-written line without one is all address.
std::pair<QString, QString> split_entry(const QString& line) {
    const qsizetype colon = line.indexOf(u':');
    if (colon < 0)
        return {line, QString()};
    return {line.left(colon), line.mid(colon + 1)};
}

} // namespace

TForm3::TForm3(const QString& path, QWidget* owner) : QDialog(owner), m_path(path) {
    setObjectName(u"TForm3"_s);
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(u"ListBox1"_s);
    // Several lines can be selected at once, for removal or for adding as recipients.
    ListBox1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListBox2 = new QListWidget(this);
    ListBox2->setObjectName(u"ListBox2"_s);
    ListBox2->hide();
    ListBox3 = new QListWidget(this);
    ListBox3->setObjectName(u"ListBox3"_s);
    ListBox3->hide();
    MaskEdit1 = new QLineEdit(this);
    MaskEdit1->setObjectName(u"MaskEdit1"_s);
    MaskEdit1->setReadOnly(true);
    MaskEdit2 = new QLineEdit(this);
    MaskEdit2->setObjectName(u"MaskEdit2"_s);
    // Each part needs one digit and takes up to three; unfilled places show as blanks, and
    // add_entry passes the text through without_blanks before checking it.
    MaskEdit2->setInputMask(u"009.009.009.009; "_s);
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(u"Edit2"_s);
    Label6 = new QLabel(this);
    Label6->setObjectName(u"Label6"_s);
    Label1 = new QLabel(this);
    Label1->setObjectName(u"Label1"_s);
    Label2 = new QLabel(this);
    Label2->setObjectName(u"Label2"_s);
    for (QLabel* l : {Label1, Label2, Label6})
        l->setTextFormat(Qt::PlainText);
    SpeedButton1 = tool("SpeedButton1", u"->"_s, u"현재 IP사용해서 온 MSG의 IP 가져오기 "_s, this);
    BitBtn2 = tool("BitBtn2", u"+"_s, QString(), this);
    SpeedButton3 = tool("SpeedButton3", u"X"_s, QString(), this);
    SpeedButton4 = tool("SpeedButton4", u"CLR"_s, u"IP와 이름 지우기"_s, this);
    SpeedButton2 = tool("SpeedButton2", QString(), QString(), this);
    BitBtn1 = new QPushButton(L(Text::ButtonOk), this);
    BitBtn1->setObjectName(u"BitBtn1"_s);
    // Not auto-default, so Return in the fields does not press OK; the name field's Return adds an
    // entry instead.
    BitBtn1->setAutoDefault(false);

    auto* own = new QHBoxLayout;
    own->addWidget(Label6);
    own->addWidget(MaskEdit1, 1);
    auto* fields = new QGridLayout;
    fields->addWidget(Label1, 0, 0);
    fields->addWidget(MaskEdit2, 0, 1);
    fields->addWidget(SpeedButton1, 0, 2);
    fields->addWidget(Label2, 1, 0);
    fields->addWidget(Edit2, 1, 1);
    fields->addWidget(BitBtn2, 1, 2);
    auto* list_buttons = new QHBoxLayout;
    list_buttons->addWidget(SpeedButton3);
    list_buttons->addWidget(SpeedButton4);
    list_buttons->addWidget(SpeedButton2, 1);
    list_buttons->addWidget(BitBtn1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(own);
    layout->addLayout(fields);
    layout->addWidget(ListBox1, 1);
    layout->addLayout(list_buttons);
    resize(300, 320);
    dress();
    // Lets eventFilter catch Return in the name field.
    Edit2->installEventFilter(this);

    connect(ListBox1, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        const auto [address, name] = split_entry(item->text());
        MaskEdit2->setText(address);
        Edit2->setText(name);
    });
    connect(SpeedButton1, &QToolButton::clicked, this, [this] {
        const QString line = viewer_sender ? viewer_sender() : QString();
        const qsizetype colon = line.lastIndexOf(u':');
        if (!line.startsWith(u'@') || colon < 0)
            return;
        MaskEdit2->setText(line.mid(colon + 1));
        Edit2->setText(line.mid(1, colon - 1));
    });
    connect(BitBtn2, &QToolButton::clicked, this, &TForm3::add_entry);
    connect(SpeedButton3, &QToolButton::clicked, this, [this] {
        // Runs from the end, so taking a row out does not shift the rows still to be checked.
        for (int i = ListBox1->count() - 1; i >= 0; --i)
            if (ListBox1->item(i)->isSelected())
                delete ListBox1->takeItem(i);
        separate_ip_name();
    });
    connect(SpeedButton4, &QToolButton::clicked, this, [this] {
        MaskEdit2->clear();
        Edit2->clear();
        MaskEdit2->setFocus();
    });
    // Also walks from the end, so recipients arrive in reverse list order, each as "@" + name;
    // recipientsAdded follows once after them all, even when nothing was selected.
    connect(SpeedButton2, &QToolButton::clicked, this, [this] {
        for (int i = ListBox1->count() - 1; i >= 0; --i)
            if (ListBox1->item(i)->isSelected())
                Q_EMIT addRecipient(u'@' + split_entry(ListBox1->item(i)->text()).second);
        Q_EMIT recipientsAdded();
    });
    // Only OK writes the file; closing any other way leaves ListBox1's edits to be replaced by the
    // reload at the next showing.
    connect(BitBtn1, &QPushButton::clicked, this, [this] {
        save();
        accept();
    });

    load();
}

void TForm3::dress() {
    // An empty entry in the language table falls back to the built-in caption.
    const auto text = [](Text i, const QString& fallback) { return L(i).isEmpty() ? fallback : L(i); };
    setWindowTitle(text(Text::SendToIpMyIpAddressRecipients, u"IP 주소로 보내기"_s));
    Label6->setText(text(Text::SendToIpMyIp, u"내 IP"_s));
    Label1->setText(text(Text::SendToIpIpAddress, u"IP"_s));
    Label2->setText(text(Text::SendToIpName, u"이름"_s));
    SpeedButton2->setText(text(Text::SendToIpAddSelectedNames, u"선택된 이름들"_s) + u'\n' +
                          text(Text::SendToIpToRecipientsList, u"받는이들에추가"_s));
}

void TForm3::load() {
    ListBox1->clear();
    // A missing or unreadable file leaves the list empty; either way the hidden lists are rebuilt
    // and bookChanged fires.
    if (QFileInfo::exists(m_path))
        ListBox1->addItems(read_lines(m_path).value_or(QStringList()));
    separate_ip_name();
}

void TForm3::separate_ip_name() {
    ListBox2->clear();
    ListBox3->clear();
    for (int i = 0; i < ListBox1->count(); ++i) {
        const auto [address, name] = split_entry(ListBox1->item(i)->text());
        ListBox2->addItem(address);
        ListBox3->addItem(u'@' + name);
    }
    Q_EMIT bookChanged();
}

IpNameBook TForm3::book() const {
    QStringList lines;
    // Bounded by both counts; mid(1) drops the "@" that separate_ip_name put in front.
    for (int i = 0; i < ListBox2->count() && i < ListBox3->count(); ++i)
        lines.append(ListBox2->item(i)->text() + u':' + ListBox3->item(i)->text().mid(1));
    return IpNameBook(lines);
}

void TForm3::remember_sender(const QString& at_name, const QString& address) {
    QStringList addresses, names;
    for (int i = 0; i < ListBox2->count(); ++i)
        addresses.append(ListBox2->item(i)->text());
    for (int i = 0; i < ListBox3->count(); ++i)
        names.append(ListBox3->item(i)->text());
    // The helper works on plain copies, which are then written back; ListBox1 and the file stay as
    // they were.
    remember_internet_sender(addresses, names, at_name, address);
    ListBox2->clear();
    ListBox2->addItems(addresses);
    ListBox3->clear();
    ListBox3->addItems(names);
    Q_EMIT bookChanged();
}

void TForm3::add_entry() {
    const QString name = without_blanks(Edit2->text());
    const QString address = without_blanks(MaskEdit2->text());
    Edit2->setText(name);
    MaskEdit2->setText(address);
    // The cleaned values go back into the fields first, so after a refusal the user sees what was
    // checked.
    if (!is_dotted_four(address)) {
        Dialogs::inform(this, u"invalid IP"_s);
        return;
    }
    // An empty name is refused without a message.
    if (name.isEmpty())
        return;
    QStringList lines;
    for (int i = 0; i < ListBox1->count(); ++i)
        lines.append(ListBox1->item(i)->text());
    ListBox1->clear();
    // The list is handed over as plain lines and replaced whole with the helper's result.
    ListBox1->addItems(add_or_replace_ip_entry(lines, address, name));
    MaskEdit2->clear();
    Edit2->clear();
    MaskEdit2->setFocus();
    separate_ip_name();
}

// Writes ListBox1 as shown, not the hidden lists, so remember_sender's changes are not saved.
bool TForm3::save() const {
    QStringList lines;
    for (int i = 0; i < ListBox1->count(); ++i)
        lines.append(ListBox1->item(i)->text());
    return write_lines(m_path, lines);
}

void TForm3::showEvent(QShowEvent* e) {
    load();
    MaskEdit1->setText(local_address);
    QDialog::showEvent(e);
}

// The own address is refreshed on every activation, not only on showing, because local_address may
// be set while the dialog is open.
bool TForm3::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate)
        MaskEdit1->setText(local_address);
    return QDialog::event(e);
}

bool TForm3::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Edit2 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            add_entry();
            // Consumed so the key goes no further.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace cw

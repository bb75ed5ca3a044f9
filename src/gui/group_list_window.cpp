/*
 * A dialog that lists the names of the saved recipient groups held by GroupFiles. The Load button,
 * or a double click, reads the current group and emits groupLoaded with its recipients; only the
 * button also closes the dialog. The X button removes the current group from the files and from
 * the list, then emits groupDeleted.
 */
#include "gui/group_list_window.h"

#include "platform/dialogs.h"
#include "settings/language_table.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace cw {

TForm4::TForm4(GroupFiles files, QWidget* owner) : QDialog(owner), m_files(std::move(files)) {
    setObjectName(u"TForm4"_s);
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(u"ListBox1"_s);
    BitBtn11 = new QPushButton(this);
    BitBtn11->setObjectName(u"BitBtn11"_s);
    BitBtn11->setToolTip(u"선택된 그룹 불러오기"_s);
    BitBtn5 = new QToolButton(this);
    BitBtn5->setObjectName(u"BitBtn5"_s);
    BitBtn5->setText(u"X"_s);
    BitBtn5->setToolTip(u"선택된 그룹 지우기"_s);
    BitBtn1 = new QPushButton(this);
    BitBtn1->setObjectName(u"BitBtn1"_s);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BitBtn11);
    buttons->addWidget(BitBtn5);
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ListBox1);
    layout->addLayout(buttons);
    resize(200, 260);
    dress();

    connect(BitBtn11, &QPushButton::clicked, this, [this] {
        if (load_selected())
            accept();
    });
    // A double click loads the group but leaves the dialog open.
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, [this] { load_selected(); });
    connect(BitBtn5, &QToolButton::clicked, this, [this] {
        QListWidgetItem* item = ListBox1->currentItem();
        // A row can be current without being selected, and deletion needs both.
        if (!item || !item->isSelected())
            return;
        m_files.remove(item->text());
        delete item;
        Q_EMIT groupDeleted();
    });
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
    reload();
}

void TForm4::dress() {
    setWindowTitle(L(Text::GroupsMygroups).isEmpty() ? u"GroupList"_s : L(Text::GroupsMygroups));
    BitBtn11->setText(L(Text::GroupsLoad));
    BitBtn1->setText(L(Text::GroupsClose));
}

void TForm4::reload() {
    ListBox1->clear();
    ListBox1->addItems(m_files.names());
}

bool TForm4::load_selected() {
    QListWidgetItem* item = ListBox1->currentItem();
    // Returns false, with nothing loaded, when no row is current.
    if (!item || ListBox1->count() == 0)
        return false;
    QString error;
    const auto recipients = m_files.load(item->text(), &error);
    // A failed load shows the error text that load filled in, and returns false so the Load button
    // keeps the dialog open.
    if (!recipients) {
        Dialogs::inform(this, error);
        return false;
    }
    Q_EMIT groupLoaded(*recipients);
    return true;
}

} // namespace cw

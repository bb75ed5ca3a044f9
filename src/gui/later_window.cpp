/*
 * Lists the messages waiting in LaterDelivery's queue and lets the user send the chosen one now or
 * drop it. Each row shows the recipient, the local time it was queued, its attachment file names
 * and the start of its text, with the entry's id kept as user-role data on column 0. refresh
 * rebuilds the list whenever LaterDelivery emits changed and puts the cursor back on the same id.
 * chosen reads that id back; 0 means no row is chosen, and both buttons are then disabled.
 */
#include "gui/later_window.h"

#include "net/later_delivery.h"
#include "platform/dialogs.h"
#include "settings/language_table.h"
#include "settings/own_texts.h"
#include "text/printable.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLocale>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace cw {

LaterWindow::LaterWindow(LaterDelivery& later, QWidget* parent) : QDialog(parent), m_later(later) {
    setObjectName(u"LaterWindow"_s);
    setWindowTitle(L(Text::LaterTitle));
    LaterList = new QTreeWidget(this);
    LaterList->setObjectName(u"LaterList"_s);
    LaterList->setRootIsDecorated(false);
    LaterList->setColumnCount(4);
    // Only the first column has a heading; the other three are left blank.
    LaterList->setHeaderLabels({L(Text::MainTo), QString(), QString(), QString()});
    LaterList->header()->setStretchLastSection(true);
    SendNowButton = new QPushButton(L(Text::LaterSendNow), this);
    SendNowButton->setObjectName(u"SendNowButton"_s);
    DropButton = new QPushButton(L(Text::LaterDrop), this);
    DropButton->setObjectName(u"DropButton"_s);
    CloseButton = new QPushButton(L(Text::ButtonClose), this);
    CloseButton->setObjectName(u"CloseButton"_s);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(SendNowButton);
    buttons->addWidget(DropButton);
    buttons->addStretch(1);
    buttons->addWidget(CloseButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LaterList, 1);
    layout->addLayout(buttons);
    resize(560, 300);

    connect(&m_later, &LaterDelivery::changed, this, &LaterWindow::refresh);
    connect(SendNowButton, &QPushButton::clicked, this, [this] {
        if (const qint64 id = chosen())
            m_later.send_now(id);
    });
    connect(DropButton, &QPushButton::clicked, this, [this] {
        QString error;
        // An error is shown only when the drop itself fails; with no row chosen nothing happens.
        if (const qint64 id = chosen(); id && !m_later.drop(id, &error))
            Dialogs::inform(this, error);
    });
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::close);
    connect(LaterList, &QTreeWidget::currentItemChanged, this, [this] {
        // The buttons follow the current row, since both act on that row's entry.
        SendNowButton->setEnabled(chosen() != 0);
        DropButton->setEnabled(chosen() != 0);
    });
    refresh();
}

void LaterWindow::refresh() {
    // The id is read before clear deletes the items, so the same entry can be chosen again after
    // the rebuild.
    const qint64 was = chosen();
    LaterList->clear();
    for (const LaterEntry& e : m_later.queue().entries()) {
        QStringList files;
        // Only the file names are shown, without their folders.
        for (const QString& f : e.attachments)
            files.append(QFileInfo(f).fileName());
        // Names and texts come from the user or the network: plain, one line each.
        auto* item = new QTreeWidgetItem(LaterList, {escape_controls(e.recipient),
                                                     QLocale().toString(e.queued.toLocalTime(), QLocale::ShortFormat),
                                                     files.join(u", "_s), escape_controls(e.text.left(200))});
        // For example, an entry whose text is 300 characters long shows only the first 200, with
        // control characters escaped.
        item->setData(0, Qt::UserRole, e.id);
        if (e.id == was)
            LaterList->setCurrentItem(item);
    }
    if (LaterList->topLevelItemCount() == 0) {
        auto* item = new QTreeWidgetItem(LaterList, {L(Text::LaterEmpty)});
        // The placeholder row has no flags, so it cannot be chosen, and it carries no id.
        item->setFlags(Qt::NoItemFlags);
    }
    SendNowButton->setEnabled(chosen() != 0);
    DropButton->setEnabled(chosen() != 0);
}

qint64 LaterWindow::chosen() const {
    const QTreeWidgetItem* item = LaterList->currentItem();
    // A row without id data reads as 0, the same as having no row at all.
    return item ? item->data(0, Qt::UserRole).toLongLong() : 0;
}

} // namespace cw

/*
 * One settings page for the download folder: a caption, an editable path field and a button wired
 * to choose_wanted. set_folder fills the field, and folder() reads back whatever it holds, typed
 * or chosen.
 */
#include "gui/setup_folder_page.h"

#include "gui/setup_controls.h"
#include "settings/language_table.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace cw {

SetupFolderPage::SetupFolderPage(QWidget* parent) : QWidget(parent) {
    setObjectName(u"TabSheet6"_s);
    Label19 = setup::label("Label19", this);
    Edit1 = setup::named(new QLineEdit(this), "Edit1");
    BitBtn11 = setup::named(new QPushButton(this), "BitBtn11");
    auto* row = new QHBoxLayout;
    row->addWidget(Edit1, 1);
    row->addWidget(BitBtn11);
    auto* page = new QVBoxLayout(this);
    page->addWidget(Label19);
    page->addLayout(row);
    page->addStretch(1);
    connect(BitBtn11, &QPushButton::clicked, this, &SetupFolderPage::choose_wanted);
}

void SetupFolderPage::dress() {
    Label19->setText(L(Text::SetupDownloadFolderForAttachedFile));
    BitBtn11->setText(L(Text::SetupChangeDownFolder));
}

void SetupFolderPage::set_folder(const QString& folder) {
    Edit1->setText(folder);
    // The tooltip repeats the full path for one wider than the field, escaped so it shows as plain
    // text.
    Edit1->setToolTip(folder.toHtmlEscaped());
}

QString SetupFolderPage::folder() const {
    return Edit1->text();
}

} // namespace cw

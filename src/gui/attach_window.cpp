/*
 * Builds the attachment dialog and keeps its list of attached paths. The file and folder pickers
 * feed add_attachments, which keeps readable files and enterable folders as absolute paths without
 * duplicates. show_files then mirrors that list into the name box and into filedir. The second
 * page edits down_dir: showEvent copies it into its box on each showing, and OK settles the typed
 * text through choose_down_dir before emitting downDirChanged. The choosers are std::function
 * members set in the constructor so tests can replace them, and each call to one runs inside a
 * DialogScope.
 */
#include "gui/attach_window.h"

#include "messaging/compose.h"
#include "platform/desktop.h"
#include "platform/dialogs.h"
#include "settings/config_files.h"
#include "settings/language_table.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace cw {

TForm10::TForm10(const QString& data_dir, QWidget* owner) : QDialog(owner) {
    setObjectName(u"TForm10"_s);
    // A slash is added only when missing, so "x" and "x/" both give "x/". This is the form handed
    // to choose_down_dir on OK.
    appdir = data_dir.endsWith(u'/') ? data_dir : data_dir + u'/';
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(u"PageControl1"_s);
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(u"TabSheet1"_s);
    TabSheet2 = new QWidget;
    TabSheet2->setObjectName(u"TabSheet2"_s);
    PageControl1->addTab(TabSheet1, QString());
    PageControl1->addTab(TabSheet2, QString());

    // build_pages puts its widgets on TabSheet1 and TabSheet2, so both must exist first. dress
    // below sets texts on Label1, BitBtn4, BitBtn1 and SpeedButton3, which build_pages creates.
    build_pages();

    BitBtn2 = new QPushButton(L(Text::ButtonOk), this);
    BitBtn2->setObjectName(u"BitBtn2"_s);
    BitBtn2->setDefault(true);
    BitBtn3 = new QPushButton(L(Text::SetupCancel), this);
    BitBtn3->setObjectName(u"BitBtn3"_s);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BitBtn2);
    buttons->addWidget(BitBtn3);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1, 1);
    layout->addLayout(buttons);
    resize(340, 170);
    dress();

    choose_files = [this] { return QFileDialog::getOpenFileNames(this, L(Text::AttachChoose), QDir::homePath()); };
    choose_send_folder = [this] {
        return QFileDialog::getExistingDirectory(this, L(Text::AttachChooseFolder), QDir::homePath());
    };
    choose_folder = [this] {
        return QFileDialog::getExistingDirectory(this, L(Text::SelectDownloadFolderForAttached), QDir::homePath());
    };
    // Only wires the controls. The choosers set just above are first called on a click, not here.
    connect_controls();
}

// The file page (name box, pick, clear) and the download folder page.
void TForm10::build_pages() {
    Label1 = new QLabel(TabSheet1);
    Label1->setObjectName(u"Label1"_s);
    Label1->setTextFormat(Qt::PlainText);
    Edit1 = new QLineEdit(TabSheet1);
    Edit1->setObjectName(u"Edit1"_s);
    Edit1->setReadOnly(true);
    SpeedButton1 = new QToolButton(TabSheet1);
    SpeedButton1->setObjectName(u"SpeedButton1"_s);
    SpeedButton1->setText(u"..."_s);
    SpeedButton2 = new QToolButton(TabSheet1);
    SpeedButton2->setObjectName(u"SpeedButton2"_s);
    SpeedButton2->setText(u"X"_s);
    SpeedButton3 = new QToolButton(TabSheet1);
    SpeedButton3->setObjectName(u"SpeedButton3"_s);
    auto* file_row = new QHBoxLayout;
    file_row->addWidget(Edit1, 1);
    file_row->addWidget(SpeedButton1);
    file_row->addWidget(SpeedButton3);
    file_row->addWidget(SpeedButton2);
    auto* page1 = new QVBoxLayout(TabSheet1);
    page1->addWidget(Label1);
    page1->addLayout(file_row);
    page1->addStretch(1);

    Edit2 = new QLineEdit(TabSheet2);
    Edit2->setObjectName(u"Edit2"_s);
    BitBtn4 = new QPushButton(TabSheet2);
    BitBtn4->setObjectName(u"BitBtn4"_s);
    BitBtn1 = new QPushButton(TabSheet2);
    BitBtn1->setObjectName(u"BitBtn1"_s);
    auto* folder_buttons = new QHBoxLayout;
    folder_buttons->addWidget(BitBtn4);
    folder_buttons->addWidget(BitBtn1);
    auto* page2 = new QVBoxLayout(TabSheet2);
    page2->addWidget(Edit2);
    page2->addLayout(folder_buttons);
    page2->addStretch(1);
}

void TForm10::connect_controls() {
    connect(SpeedButton1, &QToolButton::clicked, this, [this] {
        QStringList paths;
        {
            // The scope lasts only while the chooser is open. The inner block ends it before
            // add_attachments runs and before any message box appears.
            DialogScope scope;
            paths = choose_files();
        }
        // An empty list means the chooser was cancelled. A non-empty refused list brings the
        // notice, but the readable paths from the same pick have already been added.
        if (!paths.isEmpty() && !add_attachments(paths).isEmpty())
            Dialogs::inform(this, L(Text::TheSelectedFileCanNot));
    });
    connect(SpeedButton3, &QToolButton::clicked, this, [this] {
        QString folder;
        {
            DialogScope scope;
            folder = choose_send_folder();
        }
        if (!folder.isEmpty() && !add_attachments({folder}).isEmpty())
            Dialogs::inform(this, L(Text::TheSelectedFileCanNot));
    });
    connect(SpeedButton2, &QToolButton::clicked, this, &TForm10::clear_attachment);
    // Cancel also empties the attachment list, so after a cancel there is nothing to send and
    // filedir is empty.
    connect(BitBtn3, &QPushButton::clicked, this, [this] {
        clear_attachment();
        reject();
    });
    connect(BitBtn4, &QPushButton::clicked, this, [this] {
        QString folder;
        {
            DialogScope scope;
            folder = choose_folder();
        }
        if (folder.isEmpty())
            return;
        // Gives the same trailing-slash form as appdir, e.g. "/home/u/Down" becomes
        // "/home/u/Down/".
        if (!folder.endsWith(u'/'))
            folder += u'/';
        Edit2->setText(folder);
        Edit2->setToolTip(folder.toHtmlEscaped());
    });
    connect(BitBtn1, &QPushButton::clicked, this, [this] {
        // Opens down_dir as it stands, not the unconfirmed text typed in Edit2.
        Desktop::open_path(down_dir);
        reject();
    });
    connect(BitBtn2, &QPushButton::clicked, this, [this] {
        // down_dir takes choice.down_dir whatever the outcome. The two flags only pick which
        // notice is shown, and the signal and accept follow in every case.
        const DownDirChoice choice = choose_down_dir(appdir, Edit2->text());
        down_dir = choice.down_dir;
        if (choice.typed_missing)
            Dialogs::inform(this, L(Text::FolderDoesNotExist));
        else if (choice.typed_unwritable)
            Dialogs::inform(this, L(Text::FolderNotWritable));
        Q_EMIT downDirChanged(down_dir);
        accept();
    });
}

void TForm10::dress() {
    // Uses the language table's text when it has one, else the built-in fallback. SpeedButton3's
    // caption and hint below have no fallback.
    const auto text = [](Text i, const QString& fallback) { return L(i).isEmpty() ? fallback : L(i); };
    setWindowTitle(text(Text::AttachAttachAFile, u"첨부파일 넣기"_s));
    PageControl1->setTabText(0, text(Text::AttachFileAttachment, u"첨부파일"_s));
    PageControl1->setTabText(1, text(Text::AttachDownloadFolder, u"Down DIR"_s));
    Label1->setText(text(Text::AttachAttachmentFile, u"첨부파일"_s));
    BitBtn4->setText(text(Text::AttachChangeDownFolder, u"Down DIR 변경"_s));
    BitBtn1->setText(text(Text::AttachOpenDownFolder, u"Down로가기"_s));
    SpeedButton3->setText(L(Text::AttachFolder));
    SpeedButton3->setToolTip(L(Text::AttachChooseFolder).toHtmlEscaped());
}

bool TForm10::set_attachment(const QString& path) {
    // Clearing first makes path replace every earlier attachment. If path is refused, the list
    // stays empty and the result is false.
    clear_attachment();
    return add_attachments({path}).isEmpty();
}

QStringList TForm10::add_attachments(const QStringList& paths) {
    QStringList refused;
    for (const QString& path : paths) {
        const QFileInfo info(path);
        // A folder counts only when it can be both listed and entered. Any other path must pass
        // can_read_file, or it goes to refused and is skipped.
        const bool folder = info.isDir() && info.isReadable() && info.isExecutable();
        if (!folder && !can_read_file(path)) {
            refused.append(path);
            continue;
        }
        // Paths are compared in absolute form, so "a.txt" and "./a.txt" from the same folder are
        // added once, keeping the place of the first.
        if (!files.contains(info.absoluteFilePath()))
            files.append(info.absoluteFilePath());
    }
    show_files();
    return refused;
}

void TForm10::show_files() {
    // value(0) gives an empty string on an empty list, so filedir is cleared along with the box.
    filedir = files.value(0);
    if (files.isEmpty()) {
        Edit1->clear();
        Edit1->setToolTip(QString());
        return;
    }
    const auto shown = [](const QString& path) {
        const QFileInfo info(path);
        return info.isDir() ? info.fileName() + u'/' : info.fileName();
    };
    // Example: for /a/x.txt and /b/dir, the box shows AttachSeveral filled with "x.txt" and 1. A
    // folder alone is shown as "dir/".
    Edit1->setText(files.size() == 1 ? shown(files.first())
                                     : L(Text::AttachSeveral).arg(shown(files.first())).arg(files.size() - 1));
    // The hint lists every full path, one per line, escaped so that characters such as "<" in a
    // file name are shown as typed.
    Edit1->setToolTip(files.join(u'\n').toHtmlEscaped());
}

void TForm10::clear_attachment() {
    files.clear();
    show_files();
}

QString TForm10::attach_name() const {
    return Edit1->text();
}

void TForm10::showEvent(QShowEvent* e) {
    // Refreshed on each showing, so folder text that was typed but not confirmed with OK last time
    // is dropped.
    Edit2->setText(down_dir);
    Edit2->setToolTip(down_dir.toHtmlEscaped());
    QDialog::showEvent(e);
}

} // namespace cw

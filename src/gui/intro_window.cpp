/*
 * Edits the today window's intro message, kept as everyday.txt in the diary folder under the data
 * directory. Each time the dialog is shown, the file's lines are loaded into the memo if the file
 * exists. OK writes the memo through save and closes only when that works; Cancel closes without
 * writing. dress swaps in the title and label from the language table when those texts are not
 * empty and otherwise keeps the built-in ones.
 */
#include "gui/intro_window.h"

#include "calendar/diary_files.h"
#include "gui/widgets.h"
#include "platform/dialogs.h"
#include "settings/language_table.h"
#include "settings/own_texts.h"
#include "text/text_file.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace cw {

TForm17::TForm17(const QString& data_dir, QWidget* parent) : QDialog(parent), m_data_dir(data_dir) {
    setObjectName(u"TForm17"_s);
    Label1 = new QLabel(u"시작 Today 화면의 초기 메세지"_s, this);
    Label1->setObjectName(u"Label1"_s);
    Label1->setTextFormat(Qt::PlainText);
    Memo1 = new Memo(this);
    Memo1->setObjectName(u"Memo1"_s);
    BitBtn1 = new QPushButton(L(Text::ButtonOk), this);
    BitBtn1->setObjectName(u"BitBtn1"_s);
    // Neither button becomes the default when it takes the focus, so Enter typed while writing the
    // message does not press either one.
    BitBtn1->setAutoDefault(false);
    BitBtn2 = new QPushButton(u"Cancel"_s, this);
    BitBtn2->setObjectName(u"BitBtn2"_s);
    BitBtn2->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(Memo1, 1);
    layout->addLayout(buttons);
    resize(360, 260);
    setWindowTitle(u"초기 화면 설정"_s);
    dress();

    connect(BitBtn1, &QPushButton::clicked, this, [this] {
        // On failure save has already told the user, and the dialog stays open with the text still
        // in it.
        if (save())
            accept();
    });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void TForm17::dress() {
    if (!L(Text::IntroIntroSplashMessage).isEmpty())
        setWindowTitle(L(Text::IntroIntroSplashMessage));
    if (!L(Text::IntroIntroSplashTodayMessage).isEmpty())
        Label1->setText(L(Text::IntroIntroSplashTodayMessage));
}

bool TForm17::save() {
    // The date folder may not exist yet when the diary was never opened.
    QDir().mkpath(diary_dir(m_data_dir));
    if (write_everyday(m_data_dir, Memo1->lines()))
        return true;
    Dialogs::inform(this,
                    L(Text::CannotWrite).arg(QDir::toNativeSeparators(diary_dir(m_data_dir) + u"/everyday.txt"_s)));
    return false;
}

void TForm17::showEvent(QShowEvent* e) {
    // Text typed and then cancelled is replaced from the file at the next show; when there is no
    // file, the memo keeps what it held.
    if (QFileInfo::exists(diary_dir(m_data_dir) + u"/everyday.txt"_s))
        Memo1->setLines(read_everyday(m_data_dir));
    QDialog::showEvent(e);
}

} // namespace cw

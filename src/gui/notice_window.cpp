#include "gui/notice_window.h"

#include "settings/language_table.h"

#include <QCloseEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace cw {

TForm12::TForm12(QWidget* owner) : QWidget(owner, Qt::Tool | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("TForm12"));
    setWindowTitle(L(12, 1));
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setTextFormat(Qt::PlainText);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(9, 6, 9, 6);
    layout->addWidget(Label2);
}

void TForm12::setText(const QString& text, int charset) {
    Q_UNUSED(charset); // fonts here pick their glyphs by character, not by a charset code
    Label2->setText(text);
}

void TForm12::closeEvent(QCloseEvent* e) {
    Q_EMIT closeRequested();
    QWidget::closeEvent(e);
}

} // namespace cw

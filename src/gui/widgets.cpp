/*
 * Small widgets shared by the windows. ClickLabel turns mouse presses into signals. StatusPanels
 * is a row of sunken labels whose set widths grow to fit their text. Memo is a plain-text box with
 * helpers that work in lines. The last two functions turn the settings files' colour numbers into
 * widget palettes.
 */
#include "gui/widgets.h"

#include "text/text_file.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextBlock>

namespace cw {

ClickLabel::ClickLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
}

void ClickLabel::mousePressEvent(QMouseEvent* e) {
    // The signal is sent before the base class handles the press. Other buttons are only passed
    // on.
    if (e->button() == Qt::RightButton)
        Q_EMIT rightClicked();
    else if (e->button() == Qt::LeftButton)
        Q_EMIT clicked();
    QLabel::mousePressEvent(e);
}

void ClickLabel::mouseDoubleClickEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton)
        Q_EMIT doubleClicked();
    QLabel::mouseDoubleClickEvent(e);
}

StatusPanels::StatusPanels(const QList<int>& widths, QWidget* parent) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    for (int w : widths) {
        auto* label = new QLabel(this);
        label->setTextFormat(Qt::PlainText);
        label->setFrameShape(QFrame::StyledPanel);
        label->setFrameShadow(QFrame::Sunken);
        label->setFixedWidth(w);
        // A width of 0 still creates the panel, hidden, so panel indices stay the same whatever is
        // shown.
        label->setVisible(w > 0);
        layout->addWidget(label);
        m_panels.append(label);
        m_widths.append(w);
    }
    if (!m_panels.isEmpty())
        m_panels.last()->setAlignment(Qt::AlignCenter);
    // The stretch keeps the panels packed at the left as the bar widens.
    layout->addStretch(1);
}

void StatusPanels::setPanelText(int i, const QString& text) {
    if (i < 0 || i >= m_panels.size())
        return;
    m_panels[i]->setText(text);
    fit(i);
}

// "All 10161" must not lose its last digits to a width chosen for "All 40".
void StatusPanels::fit(int i) {
    // The label's own hint counts its frame and indent around the text.
    QLabel* panel = m_panels[i];
    // With a set width of 40 and a text hint of 55, the panel becomes 55 wide. A shorter text
    // never shrinks it below 40, and a set width of 0 keeps it at 0.
    panel->setFixedWidth(m_widths[i] > 0 ? qMax(m_widths[i], panel->sizeHint().width()) : 0);
}

QString StatusPanels::panelText(int i) const {
    return i >= 0 && i < m_panels.size() ? m_panels[i]->text() : QString();
}

void StatusPanels::setPanelWidth(int i, int width) {
    if (i < 0 || i >= m_panels.size())
        return;
    // Negative widths are stored as 0, which hides the panel.
    m_widths[i] = qMax(width, 0);
    m_panels[i]->setVisible(width > 0);
    fit(i);
}

int StatusPanels::panelWidth(int i) const {
    // A hidden panel reports 0, whatever width its label last had.
    return i >= 0 && i < m_panels.size() && m_panels[i]->isVisibleTo(this) ? m_panels[i]->width() : 0;
}

Memo::Memo(QWidget* parent) : QPlainTextEdit(parent) {
    setTabChangesFocus(true);
}

QStringList Memo::lines() const {
    return split_lines(toPlainText());
}

void Memo::setLines(const QStringList& lines) {
    // Lines are joined with single newlines, the form lines() splits again.
    setPlainText(lines.join(u'\n'));
}

void Memo::toTop() {
    QTextCursor c = textCursor();
    c.movePosition(QTextCursor::Start);
    setTextCursor(c);
    // The scroll bar is set as well, so the view starts at its first line.
    verticalScrollBar()->setValue(0);
}

QColor from_tcolor(qint64 c) {
    // Platform colour numbers are 0x00BBGGRR; negative ones name system colours, which keep the design look.
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

void set_colors(QWidget* w, const std::optional<qint64>& bg, const std::optional<qint64>& fg) {
    QPalette p = w->palette();
    if (bg && *bg >= 0) {
        p.setColor(QPalette::Base, from_tcolor(*bg));
        p.setColor(QPalette::Window, from_tcolor(*bg));
        p.setColor(QPalette::Button, from_tcolor(*bg));
    }
    if (fg && *fg >= 0) {
        p.setColor(QPalette::Text, from_tcolor(*fg));
        p.setColor(QPalette::WindowText, from_tcolor(*fg));
        p.setColor(QPalette::ButtonText, from_tcolor(*fg));
    }
    w->setPalette(p);
    // The background is filled whenever a colour is given, even a negative one.
    w->setAutoFillBackground(bg.has_value());
}

} // namespace cw

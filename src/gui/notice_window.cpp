#include "gui/notice_window.h"

#include "platform/sound.h"
#include "settings/language_table.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <QWindow>

namespace cw {
namespace {

constexpr int kMargin = 10;

// Breaks a line that is wider than `width` at blanks where it can and anywhere where it must (a
// long path has no blanks).
QString wrapped(const QString& text, const QFontMetrics& metrics, int width) {
    QStringList out;
    for (const QString& line : text.split(u'\n')) {
        QString rest = line;
        while (metrics.horizontalAdvance(rest) > width && rest.size() > 1) {
            int fit = 1;
            while (fit < rest.size() && metrics.horizontalAdvance(rest.left(fit + 1)) <= width)
                ++fit;
            const int blank = rest.lastIndexOf(u' ', fit);
            const int cut = blank > 0 ? blank : fit;
            out << rest.left(cut);
            rest = rest.mid(blank > 0 ? cut + 1 : cut);
        }
        out << rest;
    }
    return out.join(u'\n');
}

} // namespace

TForm12::TForm12(QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("TForm12"));
    setWindowTitle(L(Text::AlarmPopupAlarm));
    // A notice never takes the keys someone is typing into another program.
    setAttribute(Qt::WA_ShowWithoutActivating);
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setTextFormat(Qt::PlainText);
    QFont bold = Label2->font();
    bold.setBold(true);
    Label2->setFont(bold);
    BitBtn1 = new QPushButton(L(Text::ButtonOk), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    connect(BitBtn1, &QPushButton::clicked, this, &QWidget::close);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    layout->setSpacing(kMargin);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(Label2);
    layout->addWidget(BitBtn1, 0, Qt::AlignHCenter);
}

void TForm12::setText(const QString& text, int charset) {
    Q_UNUSED(charset); // fonts here pick their glyphs by character, not by a charset code
    m_text = text;
    Label2->setText(text);
    adjustSize();
}

QPoint TForm12::placement(const QRect& main_frame, const QSize& own_frame, const QRect& work_area) {
    int left = main_frame.left() + main_frame.width();
    if (left > work_area.right() + 1 - own_frame.width())
        left = main_frame.left() - own_frame.width();
    int top = main_frame.top();
    // Into the work area; where the popup is larger, its top left corner stays on it.
    left = std::max(work_area.left(), std::min(left, work_area.right() + 1 - own_frame.width()));
    top = std::max(work_area.top(), std::min(top, work_area.bottom() + 1 - own_frame.height()));
    return {left, top};
}

QMargins TForm12::frame_margins() const {
    const QRect outer = frameGeometry(), inner = geometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

void TForm12::place_beside(const QRect& main_frame, const QRect& work_area) {
    ensurePolished(); // the style's fonts decide the size
    m_main_frame = main_frame;
    m_work_area = work_area;
    m_placed_with = frame_margins();
    // The window manager's frame is known only once the popup is shown: guess a title bar before,
    // and place again when the frame is known.
    QMargins frame = m_placed_with;
    if (frame.isNull())
        frame = QMargins(0, style()->pixelMetric(QStyle::PM_TitleBarHeight), 0, 0);
    Label2->setText(m_text);
    adjustSize();
    // The label's own layout may take a few pixels more than the plain advance of its lines.
    const int width_limit = work_area.width() - frame.left() - frame.right();
    for (int room = width_limit - 2 * kMargin; work_area.isValid() && width() > width_limit && room > kMargin;
         room -= kMargin) {
        Label2->setText(wrapped(m_text, Label2->fontMetrics(), room));
        adjustSize();
    }
    const QSize own = size().grownBy(frame);
    move(work_area.isValid() ? placement(main_frame, own, work_area) : main_frame.topRight() + QPoint(1, 0));
}

bool TForm12::event(QEvent* e) {
    const bool frame_news = e->type() == QEvent::Show || e->type() == QEvent::Move;
    if (frame_news && m_work_area.isValid() && !frame_margins().isNull() && frame_margins() != m_placed_with)
        place_beside(m_main_frame, m_work_area);
    if (e->type() == QEvent::Show)
        follow_modal();
    else if (e->type() == QEvent::WindowBlocked)
        // Not from inside Qt's own walk over the windows it is blocking.
        QMetaObject::invokeMethod(this, &TForm12::follow_modal, Qt::QueuedConnection);
    return QWidget::event(e);
}

bool TForm12::eventFilter(QObject* watched, QEvent* e) {
    if (watched == m_over && e->type() == QEvent::Hide)
        QMetaObject::invokeMethod(this, &TForm12::follow_modal, Qt::QueuedConnection);
    return QWidget::eventFilter(watched, e);
}

void TForm12::follow_modal() {
    QWindow* own = windowHandle();
    if (!own)
        return;
    // Qt lets a window through a modal one only when that modal window is its (transient) parent.
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == this || (modal && !modal->isVisible()))
        modal = nullptr;
    QWidget* over = modal ? modal : parentWidget() ? parentWidget()->window() : nullptr;
    if (m_over && m_over != over)
        m_over->removeEventFilter(this);
    if (over && over != m_over)
        over->installEventFilter(this);
    m_over = over;
    QWindow* parent = over ? over->windowHandle() : nullptr;
    if (own->transientParent() != parent)
        own->setTransientParent(parent);
}

void TForm12::closeEvent(QCloseEvent* e) {
    Sound::stop();
    Q_EMIT closeRequested();
    QWidget::closeEvent(e);
}

void TForm12::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        close();
        return;
    }
    QWidget::keyPressEvent(e);
}

} // namespace cw

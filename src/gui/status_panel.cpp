/*
 * Lays out the main window's bottom band: a read-only one-row result line, a folder icon to its
 * right, a progress bar with a cancel button drawn over the result line during a transfer, and a
 * three-panel status bar along the bottom. set_width_class picks the icon's x position. place()
 * then sizes the result line from that position, and place_progress() copies the result line's
 * rectangle to the overlay, so every move of the icon must be followed by place(). Transfer sizes
 * and progress are shown in thousands of bytes, and the cancel button reports the direction given
 * when the transfer started.
 */
#include "gui/status_panel.h"

#include "gui/widgets.h"
#include "settings/language_table.h"
#include "text/text_file.h"

#include <QApplication>
#include <QProgressBar>
#include <QStyle>
#include <QToolButton>
#include <cmath>

using namespace Qt::StringLiterals;

namespace cw {
namespace {

// The one row height shared by the result line, the status bar and the square cancel button;
// result_height() reports it.
constexpr int kRow = 22;

int thousands(qint64 bytes) {
    // Rounds to the nearest thousand: 1499 bytes gives 1, 1500 gives 2, and 2,500,000 gives 2500.
    return int(std::lround(double(quint32(bytes)) / 1000.0));
}

} // namespace

StatusPanel::StatusPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(u"StatusPanel"_s);
    Memo3 = new Memo(this);
    Memo3->setObjectName(u"Memo3"_s);
    Memo3->setReadOnly(true);
    Memo3->setLineWrapMode(QPlainTextEdit::NoWrap);
    // A single row of fixed height kRow, so scroll bars would only cover the text.
    Memo3->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo3->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Image13 = new ClickLabel(this);
    Image13->setObjectName(u"Image13"_s);
    QIcon folder = QIcon::fromTheme(u"folder"_s);
    // A theme may lack the icon; the style's standard directory icon is used in its place. The
    // stop icon below does the same.
    if (folder.isNull())
        folder = QApplication::style()->standardIcon(QStyle::SP_DirIcon);
    Image13->setPixmap(folder.pixmap(18, 18));
    connect(Image13, &ClickLabel::clicked, this, &StatusPanel::downloadFolderClicked);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(u"ProgressBar1"_s);
    // A range of 0 to 0 shows a busy bar until transfer_started sets a real range.
    ProgressBar1->setRange(0, 0);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->hide();
    CancelTransfer = new QToolButton(this);
    CancelTransfer->setObjectName(u"CancelTransfer"_s);
    QIcon stop = QIcon::fromTheme(u"process-stop"_s);
    if (stop.isNull())
        stop = QApplication::style()->standardIcon(QStyle::SP_DialogCancelButton);
    CancelTransfer->setIcon(stop);
    CancelTransfer->setAutoRaise(true);
    CancelTransfer->hide();
    // m_outgoing is read at click time, so the signal carries the direction of the latest
    // transfer_started.
    connect(CancelTransfer, &QToolButton::clicked, this, [this] { Q_EMIT transferCancelClicked(m_outgoing); });
    StatusBar1 = new StatusPanels({40, 150, 155}, this);
    StatusBar1->setObjectName(u"StatusBar1"_s);
}

void StatusPanel::dress() {
    Memo3->setLines({L(Text::MainSendResult)});
    Image13->setToolTip(L(Text::MainOpenDownFolder).toHtmlEscaped());
    CancelTransfer->setToolTip(L(Text::TransferCancel).toHtmlEscaped());
    // Captions until the first events replace them.
    StatusBar1->setPanelText(0, L(Text::MainUsers));
    StatusBar1->setPanelText(1, L(Text::MainConnectingStatus));
    StatusBar1->setPanelText(2, L(Text::MainTime));
}

void StatusPanel::set_width_class(int window_width) {
    // Window widths up to 332 hide panel 1 (width 0) and put the icon at x 176. Widths up to 374
    // put it at 226. A width of 500 gives 350.
    if (window_width <= 332) {
        StatusBar1->setPanelWidth(1, 0);
        Image13->move(176, 0);
    } else if (window_width <= 374) {
        StatusBar1->setPanelWidth(1, 150);
        Image13->move(226, 0);
    } else {
        StatusBar1->setPanelWidth(1, 150);
        // 28 pixels left of where the home icon stood at the bottom.
        Image13->move(window_width - 150, 0);
    }
    place();
}

void StatusPanel::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    place();
}

void StatusPanel::place() {
    // The result line ends 2 pixels left of the icon but is never narrower than 60: an icon at 176
    // gives 174, and one at 50 would give 60.
    Memo3->setGeometry(0, 0, qMax(Image13->x() - 2, 60), kRow);
    place_progress();
    // The status bar always takes the bottom row, whatever height the panel is given.
    StatusBar1->setGeometry(0, height() - kRow, width(), kRow);
}

int StatusPanel::result_height() const {
    return kRow;
}

QStringList StatusPanel::result_lines() const {
    return Memo3->lines();
}

bool StatusPanel::result_is_report() const {
    // A report is recognised only by a leading '['. After blank_report_first_line the text starts
    // with an empty line, so later calls no longer see a report.
    return Memo3->toPlainText().startsWith(u'[');
}

void StatusPanel::show_result(const QString& text) {
    Memo3->setPlainText(text);
    // The tooltip holds only the first line; empty text gives an empty tooltip.
    Memo3->setToolTip(split_lines(text).value(0).toHtmlEscaped());
    Memo3->toTop();
}

void StatusPanel::show_reached(const QString& text) {
    // Cleared first, so empty text leaves the line blank. The earlier tooltip is kept.
    Memo3->clear();
    if (text.isEmpty())
        return;
    Memo3->setPlainText(text);
    Memo3->toTop();
}

void StatusPanel::clear_result() {
    Memo3->clear();
}

void StatusPanel::clear_report() {
    if (result_is_report())
        Memo3->clear();
}

void StatusPanel::blank_report_first_line() {
    if (!result_is_report())
        return;
    QStringList lines = Memo3->lines();
    if (!lines.isEmpty())
        lines[0].clear();
    Memo3->setLines(lines);
}

void StatusPanel::show_user_total(int users) {
    StatusBar1->setPanelText(0, L(Text::StatusAllUsers).arg(users));
}

void StatusPanel::show_activity(const QString& text) {
    StatusBar1->setPanelText(1, text);
}

void StatusPanel::show_activity_hint(const QString& hint) {
    StatusBar1->setToolTip(hint);
}

void StatusPanel::show_clock(const QString& text) {
    StatusBar1->setPanelText(2, text);
}

// The bar over the result line, its cancel button at the right end.
void StatusPanel::place_progress() {
    const QRect r = Memo3->geometry();
    CancelTransfer->setGeometry(r.right() - kRow + 1, r.top(), kRow, kRow);
    ProgressBar1->setGeometry(r.adjusted(0, 0, -kRow, 0));
}

void StatusPanel::transfer_started(qint64 size, bool outgoing) {
    m_outgoing = outgoing;
    // qMax keeps at least 1, so a file under 500 bytes gets a range of 0 to 1 rather than the busy
    // bar.
    ProgressBar1->setRange(0, qMax(thousands(size), 1));
    ProgressBar1->setValue(0);
    place_progress();
    ProgressBar1->show();
    // Raised above the result line they cover.
    ProgressBar1->raise();
    CancelTransfer->show();
    CancelTransfer->raise();
}

void StatusPanel::transfer_progress(qint64 bytes) {
    // Clamped to the maximum, so bytes beyond the announced size leave the bar full.
    ProgressBar1->setValue(qMin(thousands(bytes), ProgressBar1->maximum()));
}

void StatusPanel::transfer_finished() {
    ProgressBar1->hide();
    CancelTransfer->hide();
    // The result line scrolls back to its top once the overlay is gone.
    Memo3->toTop();
}

} // namespace cw

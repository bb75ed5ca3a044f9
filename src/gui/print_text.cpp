/*
 * Prints text lines with one painter, starting a new page near the bottom; returns the pages
 * started, or 0 if painting cannot begin.
 */
#include "gui/print_text.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>

namespace cw {

int print_lines(QPrinter& printer, const QStringList& lines) {
    QPainter painter;
    if (!painter.begin(&printer))
        return 0;
    QFont font = painter.font();
    font.setPointSize(10);
    painter.setFont(font);
    const QFontMetrics metrics(font, &printer);
    const int h = qMax(metrics.height(), 1);
    const int page_height = printer.height();
    int pages = 1;
    int y = 2 * h;
    for (QString line : lines) {
        line.replace(u'\t', u' ');
        painter.drawText(2 * h, y + metrics.ascent(), line);
        y += h;
        // With h = 20 and a page 1000 high, lines start at y = 40 and the page turns at y = 920,
        // after 44 lines.
        if (y >= page_height - 4 * h) {
            printer.newPage();
            ++pages;
            y = 2 * h;
        }
    }
    painter.end();
    return pages;
}

} // namespace cw

// Renders an SVG drawing into a button bitmap: the picture generator's brush.
// Usage: cw_svg_to_bmp IN.svg OUT.bmp|OUT.png WIDTH HEIGHT
// A .bmp has no alpha: the drawing is laid on the key colour that the program treats as
// transparent (the lower-left pixel's colour). A .png keeps its alpha.
// Needs Qt's SVG image plugin at run time (Debian: libqt6svg6).
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 5) {
        std::fprintf(stderr, "usage: cw_svg_to_bmp IN.svg OUT.bmp|OUT.png WIDTH HEIGHT\n");
        return 2;
    }
    QImageReader reader(QString::fromLocal8Bit(argv[1]));
    reader.setScaledSize(QSize(std::atoi(argv[3]), std::atoi(argv[4])));
    const QImage drawing = reader.read();
    if (drawing.isNull()) {
        std::fprintf(stderr, "cw_svg_to_bmp: %s: %s\n", argv[1], qPrintable(reader.errorString()));
        return 1;
    }
    const QString out = QString::fromLocal8Bit(argv[2]);
    if (out.endsWith(QLatin1StringView(".png")))
        return drawing.save(out, "PNG") ? 0 : 1;
    QImage flat(drawing.size(), QImage::Format_RGB888);
    flat.fill(QColor(0xD4, 0xD0, 0xC8)); // the classic button face, so soft edges blend in
    QPainter p(&flat);
    p.drawImage(0, 0, drawing);
    p.end();
    return flat.save(out, "BMP") ? 0 : 1;
}

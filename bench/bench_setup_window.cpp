// How long the set-up window takes from the set-up button to its first paint: show() with the
// filling of every page from the settings it does on every showing (and the autostart entry),
// until the window's first paint event. The first showing (polish, layouts) is reported apart.
#include "gui/main_window.h"
#include "gui/setup_window.h"
#include "platform/dialogs.h"
#include "settings/language_table.h"
#include "settings/settings_store.h"
#include "text/cp949.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Event filter that sets painted when a Paint event reaches the watched window; the loop clears it
// before each show and spins until it is set.
class FirstPaint : public QObject {
public:
    bool painted = false;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::Paint)
            painted = true;
        // Returns the base result, which does not consume the event, so the window still paints.
        return QObject::eventFilter(watched, e);
    }
};

void put(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    cw::language().read_default_language();
    cw::Dialogs::set_unattended(true);
    QTemporaryDir dir;
    QByteArray networks = cw::to_cp949(u"영업:김철수\r\nB\r\n"_s);
    for (int i = 0; i < 50; ++i)
        networks += "10." + QByteArray::number(i) + ".1.\r\n";
    put(dir.filePath(u"networks.txt"_s), networks);
    put(dir.filePath(u"config.txt"_s), "30\r\n0\r\n1\r\n0\r\n0\r\n0\r\n0\r\ndefault\r\n");
    // Per the XDG standard, the autostart entry is looked up under this directory, so it stays
    // inside the temporary folder.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath(u"config"_s)));

    cw::TForm1 form;
    form.data_dir = dir.path();
    cw::SettingsStore store(dir.path(), cw::load_settings(dir.path()));
    store.set_lang_dirs({dir.filePath(u"lang"_s)});
    form.apply_settings(store.current());
    cw::TForm5 setup(form, store);
    FirstPaint paint;
    setup.installEventFilter(&paint);

    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 50;
    std::vector<double> ms;
    double first = 0;
    // Runs runs+1 showings: showing 0 is the first one (polish, layouts) and is kept out of ms.
    for (int i = 0; i <= runs; ++i) {
        paint.painted = false;
        QElapsedTimer t;
        t.start();
        setup.show();
        while (!paint.painted)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const double elapsed = double(t.nsecsElapsed()) / 1e6;
        if (i == 0)
            first = elapsed;
        else
            ms.push_back(elapsed);
        setup.hide();
        // Lets the hide take effect before the next show.
        QCoreApplication::processEvents();
    }
    std::sort(ms.begin(), ms.end());
    std::printf("set-up window, show to first paint: first %.2f ms, median %.2f ms, max %.2f ms (%d runs)\n", first,
                ms[ms.size() / 2], ms.back(), runs);
    // With 50 runs, index 25 of the sorted times is the median; the exit code is 0 only if both it
    // and the first showing are under 100 ms.
    return ms[ms.size() / 2] < 100 && first < 100 ? 0 : 1;
}

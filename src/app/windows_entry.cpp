#include "app/windows_entry.h"

#include "app/gui_main.h"
#include "settings/paths.h"

#include <QApplication>
#include <QTextStream>

using namespace Qt::StringLiterals;

extern "C" Q_DECL_EXPORT int chimewick_windows(int* argc, char** argv, const cw::Options* options) {
    QApplication app(*argc, argv);
    // The program ends by its exit paths only. Its main window is hidden most of the time, so a
    // dialog closing while it is down would otherwise count as the last window closing.
    QApplication::setQuitOnLastWindowClosed(false);
    QCoreApplication::setApplicationName(u"chimewick"_s);
    QCoreApplication::setApplicationVersion(QStringLiteral(CW_VERSION));
    QString error, notice;
    if (!cw::enter_data_dir(options->data_dir, &error, &notice)) {
        QTextStream(stderr) << u"chimewick: "_s << error << u'\n';
        return 1;
    }
    if (!notice.isEmpty())
        QTextStream(stderr) << u"chimewick: "_s << notice << u'\n';
    return cw::run_gui(*options);
}

// The type the program calls it through.
static_assert(std::is_same_v<decltype(&chimewick_windows), cw::WindowsEntry>);

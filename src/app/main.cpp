#include "app/headless.h"
#include "app/options.h"
#include "app/startup.h"
#include "app/tools.h"
#include "app/windows_entry.h"
#include "settings/paths.h"
#include "settings/tool_texts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <dlfcn.h>
#include <malloc.h>

using namespace Qt::StringLiterals;

namespace {

// The windows module beside the program (a build tree), then where an installation puts it
// relative to the program (under any prefix), then where this build would install it. Every place
// comes from the program's own location or its build, never from outside.
cw::WindowsEntry load_windows(QString* error) {
    QStringList places;
    const QString self = QFile::symLinkTarget(u"/proc/self/exe"_s);
    if (!self.isEmpty()) {
        const QString bin = QFileInfo(self).absolutePath();
        places << bin + u'/' + QLatin1StringView(cw::kWindowsModule);
        places << QDir::cleanPath(bin + u'/' + QStringLiteral(CW_MODULE_DIR_FROM_BIN) + u'/' +
                                  QLatin1StringView(cw::kWindowsModule));
    }
    places << QStringLiteral(CW_MODULE_DIR) + u'/' + QLatin1StringView(cw::kWindowsModule);
    places.removeDuplicates();
    for (const QString& place : places) {
        if (!QFileInfo::exists(place))
            continue;
        void* module = ::dlopen(QFile::encodeName(place).constData(), RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            // Start-up, before any other thread exists.
            *error = QString::fromLocal8Bit(::dlerror()); // NOLINT(concurrency-mt-unsafe)
            continue;
        }
        if (void* entry = ::dlsym(module, cw::kWindowsEntry))
            return reinterpret_cast<cw::WindowsEntry>(entry);
        *error = place + u": no entry"_s;
    }
    if (error->isEmpty())
        *error = cw::L(cw::ToolText::ModuleNotFound).arg(places.join(u", "_s));
    return nullptr;
}

} // namespace

int main(int argc, char** argv) {
    // TLS streams pass through buffers of a few hundred KiB that Qt allocates and frees for every
    // piece. With glibc's defaults each one is fresh memory from the system, faulted in page by
    // page: a file over the secure link spent more time in page faults than in its cipher.
    // Before any other thread exists.
    ::mallopt(M_MMAP_THRESHOLD, 4 << 20); // NOLINT(concurrency-mt-unsafe)
    ::mallopt(M_TRIM_THRESHOLD, 8 << 20); // NOLINT(concurrency-mt-unsafe)
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args.append(QString::fromLocal8Bit(argv[i]));

    // Messages for people come in the language the windows would show.
    cw::load_tool_language(cw::data_dir_argument(args));
    QTextStream out(stdout);
    QTextStream err(stderr);
    cw::Options options;
    QString message;
    switch (cw::parse_options(args, &options, &message)) {
    case cw::ParseResult::Exit:
        out << message;
        return 0;
    case cw::ParseResult::Error:
        err << message;
        return 2;
    case cw::ParseResult::Run:
        break;
    }

    if (options.tool_args.isEmpty() && !options.headless && cw::display_available()) {
        QString error;
        const cw::WindowsEntry windows = load_windows(&error);
        if (!windows) {
            err << u"chimewick: "_s << cw::L(cw::ToolText::ToolNoWindows).arg(error) << u'\n';
            return 1;
        }
        return windows(&argc, argv, &options);
    }

    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"chimewick"_s);
    QCoreApplication::setApplicationVersion(QStringLiteral(CW_VERSION));

    if (!options.tool_args.isEmpty()) {
        const int status = cw::run_net_tool(options, out, err);
        return status >= 0 ? status : cw::run_tool(options, out, err);
    }

    QString error, notice;
    if (!cw::enter_data_dir(options.data_dir, &error, &notice)) {
        err << u"chimewick: "_s << error << u'\n';
        return 1;
    }
    if (!notice.isEmpty())
        err << u"chimewick: "_s << notice << u'\n';
    return cw::run_headless(options, out, err);
}

#include "app/gui_main.h"
#include "app/headless.h"
#include "app/options.h"
#include "app/tools.h"
#include "settings/paths.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTextStream>
#include <memory>

using namespace Qt::StringLiterals;

int main(int argc, char** argv) {
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args.append(QString::fromLocal8Bit(argv[i]));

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

    const bool windows = options.tool_args.isEmpty() && !options.headless && cw::display_available();
    std::unique_ptr<QCoreApplication> app;
    if (windows)
        app = std::make_unique<QApplication>(argc, argv);
    else
        app = std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication::setApplicationName(u"chimewick"_s);
    QCoreApplication::setApplicationVersion(QStringLiteral(CW_VERSION));

    if (!options.tool_args.isEmpty()) {
        const int status = cw::run_net_tool(options, out, err);
        return status >= 0 ? status : cw::run_tool(options, out, err);
    }

    QString error;
    if (!cw::enter_data_dir(options.data_dir, &error)) {
        err << u"chimewick: "_s << error << u'\n';
        return 1;
    }
    if (windows)
        return cw::run_gui(options);
    return cw::run_headless(options, out, err);
}

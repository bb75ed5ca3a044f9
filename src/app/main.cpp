#include "app/headless.h"
#include "app/options.h"
#include "app/tools.h"
#include "settings/paths.h"

#include <QCoreApplication>
#include <QTextStream>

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

    QCoreApplication app(argc, argv);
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
    if (!options.headless)
        err << u"chimewick: the windows are not part of this build yet; running without them\n"_s;
    err.flush();
    return cw::run_headless(options, out, err);
}

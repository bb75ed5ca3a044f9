#include "app/options.h"
#include "app/startup.h"
#include "app/tools.h"
#include "settings/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QTextStream>
#include <cstdio>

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

    if (!options.tool_args.isEmpty())
        return cw::run_tool(options, out, err);

    QString error;
    if (!cw::enter_data_dir(options.data_dir, &error)) {
        err << u"chimewick: "_s << error << u'\n';
        return 1;
    }
    const QString data_dir = QDir::currentPath();
    const cw::StartupState state = cw::read_startup_state(data_dir);
    out << u"chimewick: data folder %1: %2 received and %3 sent messages, language \"%4\"\n"_s.arg(data_dir)
               .arg(state.store->List1().size())
               .arg(state.store->List2().size())
               .arg(state.lang_name.isEmpty() ? u"default"_s : state.lang_name);
    out << u"chimewick: the network engine and the windows are not part of this build yet\n"_s;
    return 0;
}

#include "app/tools.h"

using namespace Qt::StringLiterals;

namespace cw {

int run_tool(const Options& options, QTextStream& out, QTextStream& err) {
    Q_UNUSED(out);
    if (options.tool_args.isEmpty())
        return -1;
    err << u"chimewick: unknown tool \"%1\"; see --help\n"_s.arg(options.tool_args.first());
    return 2;
}

} // namespace cw

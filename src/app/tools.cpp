#include "app/tools.h"

#include "app/tool_calendar.h"
#include "app/tool_history.h"
#include "app/tool_secure.h"

using namespace Qt::StringLiterals;

namespace cw {

int run_tool(const Options& options, QTextStream& out, QTextStream& err) {
    if (options.tool_args.isEmpty())
        return -1;
    if (const int status = run_calendar_tool(options.tool_args, out, err, options.data_dir); status >= 0)
        return status;
    if (const int status = run_history_tool(options.tool_args, out, err, options.data_dir); status >= 0)
        return status;
    if (const int status = run_secure_tool(options.tool_args, out, err, options.data_dir); status >= 0)
        return status;
    err << u"chimewick: unknown tool \"%1\"; see --help\n"_s.arg(options.tool_args.first());
    return 2;
}

} // namespace cw

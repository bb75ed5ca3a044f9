#include "messaging/search_notice.h"

namespace cw {

SearchVerdict search_verdict(std::optional<qint64> last_sent_ms, const QList<qint64>& answers_ms, qint64 window_ms,
                             qint64 now_ms) {
    if (!last_sent_ms)
        return SearchVerdict::Waiting;
    const qint64 closes = *last_sent_ms + window_ms;
    // An answer during the sweep counts as much as one after it; one after the window came too
    // late for the verdict that was due when it closed.
    for (qint64 t : answers_ms)
        if (t <= closes)
            return SearchVerdict::Answered;
    return now_ms < closes ? SearchVerdict::Waiting : SearchVerdict::Alone;
}

} // namespace cw

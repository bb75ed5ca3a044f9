#pragma once

#include <QList>
#include <QtGlobal>
#include <optional>

namespace cw {

// Whether the user is told that nobody answered a search. Answers keep coming for a while after
// the last announcement left, so the verdict waits for the answer window to close.
enum class SearchVerdict {
    Waiting,  // the window is still open (or the search is still sending)
    Answered, // another copy answered before the window closed
    Alone,    // nobody answered in time: the firewall advice is due
};

// last_sent_ms: when the search's last datagram left (nullopt: still sending); answers_ms: when
// other copies' answers arrived during this search; all times on one monotonic clock.
SearchVerdict search_verdict(std::optional<qint64> last_sent_ms, const QList<qint64>& answers_ms, qint64 window_ms,
                             qint64 now_ms);

} // namespace cw

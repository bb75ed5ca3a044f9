#pragma once

#include <QString>
#include <QStringView>

#include <vector>

namespace cw {

// Every indexed entry's searchable text (people, attachment, body) in one buffer, oldest entry
// first. The trigram index cannot find pieces of one or two characters, and SQLite's scan of the
// entries for them takes around a hundred milliseconds on a big history; a scan of this copy
// takes a few. ASCII letters are kept in lower case, so a search ignores their case as LIKE did.
class TextScan {
public:
    // Entries must come in the order searches return them: by day, then by id.
    void append(qint64 id, int day, QStringView people, QStringView attachment, QStringView body);
    // The ids of the entries holding the piece, oldest first, from day from_day on (0: all).
    std::vector<qint64> find(QStringView piece, int from_day = 0) const;

    qsizetype size() const { return qsizetype(m_rows.size()); }
    // Gives back what growing left unused.
    void squeeze();
    // The memory the copy holds.
    qsizetype bytes() const { return m_text.capacity() * 2 + qsizetype(m_rows.capacity() * sizeof(Row)); }
    qint64 last_id() const { return m_rows.empty() ? 0 : m_rows.back().id; }
    int last_day() const { return m_rows.empty() ? 0 : m_rows.back().day; }
    // The identity of what the copy was made from; see HistoryStore.
    qint64 epoch = -1;

private:
    struct Row {
        qint64 id;
        int day;
        qsizetype start; // where the entry's text begins in m_text
    };
    void add_folded(QStringView s);

    QString m_text; // each field ends with U+0000, which no search holds
    std::vector<Row> m_rows;
};

// A search piece the way TextScan keeps its text; empty when it cannot be found there.
QString scan_piece(QStringView piece);

} // namespace cw

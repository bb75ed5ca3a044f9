#pragma once

#include "history/log_entries.h"
#include "history/text_scan.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <memory>
#include <optional>
#include <vector>

namespace cw {

// One indexed log entry.
struct HistoryItem {
    qint64 id = 0;
    QDateTime at;
    bool sent = false;
    QString sender;
    QStringList people;
    QString attachment;
    QString body;
    QString result;
};

// Someone the user exchanged messages with.
struct Conversation {
    QString person;
    int count = 0;
    QDateTime last;
};

// Which entries a query asks for; every part left empty matches all.
struct HistoryQuery {
    QString with;   // a person (sender, or one of a send's recipients)
    QString search; // a piece of the text, the attachment's name or a person's name
    QDate since;    // the first day
};

// The message history index: history.db in the data folder, an SQLite file built from the daily
// logs. The logs stay the record; the index can always be thrown away and built again. One object
// is one connection, to be used on the thread that opened it; several may be open on one file
// (one writer at a time, readers alongside).
class HistoryStore {
public:
    explicit HistoryStore(const QString& data_dir);
    ~HistoryStore();
    HistoryStore(const HistoryStore&) = delete;
    HistoryStore& operator=(const HistoryStore&) = delete;

    // Opens history.db, creating it when missing. A file that cannot be opened, fails SQLite's
    // check or has another layout is moved aside (history.db.damaged) and an empty index made in
    // its place; sync() then fills it. False only when not even a new file can be made.
    bool open();
    // Opens history.db only to read it, beside the connection that keeps it (no check, nothing
    // made or moved): what the window does, so that opening it costs no scan of the file.
    bool open_to_read();
    bool is_open() const { return m_open; }
    // True when the file had to be made anew (missing, damaged or of another layout).
    bool made_anew() const { return m_made_anew; }
    // Substring search by the full-text index (trigram); false: by LIKE over the entries alone.
    bool full_text() const { return m_full_text; }
    QString path() const;

    // Brings the index up to the log folder: new days and grown files are read from where the
    // index left them, shorter or replaced files are read again, removed ones are dropped; a
    // file written since it was read whose read part changed (an edit in place, even of the same
    // size) is read again. Returns the number of entries added, -1 on a database error.
    int sync();
    // Reads the log of each day up to the given byte length (what was logged so far), in one
    // transaction. Returns the entries added, -1 on a database error.
    int index_logs(const QList<QPair<QDate, qint64>>& logged);
    // Empties the index and reads every log again.
    int rebuild();

    // Entries matching the query, oldest first, skipping `offset` of them; at most `limit`.
    QList<HistoryItem> find(const HistoryQuery& query, int offset, int limit) const;
    // The newest `limit` entries matching the query, oldest first.
    QList<HistoryItem> latest(const HistoryQuery& query, int limit) const;
    int count(const HistoryQuery& query) const;
    // The row of an entry among those matching the query (oldest first), or -1.
    int position(const HistoryQuery& query, qint64 id) const;
    // Everyone in the index, the most recent conversation first.
    QList<Conversation> conversations() const;

    // The copy of every entry's text that pieces too short for the trigram index are looked for
    // in, read in one snapshot of the file. It takes a while on a big history: a store of any
    // thread may make it and hand it to the one that searches, which keeps it up to date with
    // what is added and drops it when entries are removed. Without one, SQLite scans the entries.
    std::shared_ptr<TextScan> load_scan() const;
    // Takes a copy made elsewhere, unless this store made one of its own meanwhile.
    void adopt_scan(std::shared_ptr<TextScan> scan);
    bool has_scan() const { return m_scan != nullptr; }
    // Frees the copy; the next short search makes it again.
    void drop_scan();

private:
    bool create_schema();
    bool check() const;
    void move_aside();
    int index_locked(const QList<QPair<QDate, qint64>>& logged);
    // Reads a day's log on from byte `from` to its end.
    // crc_before: the CRC-32 of the log's first `from` bytes, unknown in an index of an earlier
    // layout (then those bytes are read again for it).
    int read_log(const QDate& day, qint64 from, std::optional<quint32> crc_before);
    QString log_file(const QDate& day) const;
    // The CRC-32 of a day's log's first `size` bytes, nothing when it has fewer.
    std::optional<quint32> range_crc(int day, qint64 size) const;
    bool drop_day(int day);
    // " FROM ... WHERE ..." of a query; m_order gets its ORDER BY columns.
    QString where(const HistoryQuery& query, QVariantList* values, bool descending = false) const;
    QList<HistoryItem> select(const QString& sql, const QVariantList& values) const;
    bool uses_scan(const HistoryQuery& query) const;
    // Ids of the entries matching a short piece, oldest first; after uses_scan() said yes.
    const std::vector<qint64>& scanned(const HistoryQuery& query) const;
    void update_scan() const;
    QList<HistoryItem> by_ids(const qint64* ids, qsizetype n) const;

    QString m_data_dir;
    QString m_connection;
    bool m_open = false;
    bool m_made_anew = false;
    bool m_full_text = false;
    mutable QString m_order;
    mutable std::shared_ptr<TextScan> m_scan;
    mutable qint64 m_scan_seen = -1; // the file's data_version the scan was brought up to
    mutable quint64 m_scan_changes = 0;
    // The last short search, asked for again by count(), find() and position() of one query.
    mutable QString m_found_piece;
    mutable int m_found_day = -1;
    mutable quint64 m_found_changes = ~quint64(0);
    mutable std::vector<qint64> m_found;
};

} // namespace cw

#include "history/history_store.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <cerrno>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <zlib.h>

using namespace Qt::StringLiterals;

namespace cw {
namespace {

// 2: persons.last_id. 3: epoch. 4: files.mtime and files.crc. Versions 2 and 3 gain what they
// lack in place; a file of any other version, or with tables of another layout, is moved aside
// and built again.
constexpr int kSchemaVersion = 4;

// The columns each version's tables must have, in order.
QList<QPair<QString, QStringList>> expected_tables(int version) {
    QList<QPair<QString, QStringList>> t = {
        {u"entries"_s,
         {u"id"_s, u"day"_s, u"at"_s, u"sent"_s, u"sender"_s, u"people"_s, u"attachment"_s, u"body"_s, u"result"_s}},
        {u"people"_s, {u"person"_s, u"day"_s, u"entry"_s}},
        {u"persons"_s, {u"person"_s, u"n"_s, u"last"_s, u"last_id"_s}},
        {u"files"_s,
         version >= 4 ? QStringList{u"day"_s, u"size"_s, u"mtime"_s, u"crc"_s} : QStringList{u"day"_s, u"size"_s}},
    };
    if (version >= 3)
        t.append({u"epoch"_s, {u"n"_s}});
    return t;
}

// Modification time in nanoseconds, 0 when the file cannot be asked.
qint64 mtime_ns(const struct stat& st) {
    return qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

quint32 crc_of(QByteArrayView bytes, quint32 crc = 0) {
    // zlib takes lengths as uInt: a log of 4 GiB or more is taken in pieces.
    constexpr qsizetype kPiece = 1 << 30;
    for (qsizetype at = 0; at < bytes.size(); at += kPiece) {
        const qsizetype n = std::min(kPiece, bytes.size() - at);
        crc = quint32(::crc32(crc, reinterpret_cast<const Bytef*>(bytes.data() + at), uInt(n)));
    }
    return crc;
}

QAtomicInt g_connections;

int day_number(const QDate& d) {
    return d.year() * 10000 + d.month() * 100 + d.day();
}
const QString kAt = u"yyyy-MM-dd hh:mm"_s;

QString like_pattern(QString text) {
    text.replace(u'\\', u"\\\\"_s).replace(u'%', u"\\%"_s).replace(u'_', u"\\_"_s);
    return u'%' + text + u'%';
}

bool exec(QSqlDatabase& db, const QString& sql) {
    QSqlQuery q(db);
    return q.exec(sql);
}

// Writers take the lock at the start, so that two processes catching up with the same log
// (the running copy and the command-line tool) wait for each other instead of both reading it.
bool begin(QSqlDatabase& db) {
    return exec(db, u"BEGIN IMMEDIATE"_s);
}
bool commit(QSqlDatabase& db) {
    if (exec(db, u"COMMIT"_s))
        return true;
    exec(db, u"ROLLBACK"_s);
    return false;
}
void rollback(QSqlDatabase& db) {
    exec(db, u"ROLLBACK"_s);
}

} // namespace

HistoryStore::HistoryStore(const QString& data_dir)
    : m_data_dir(data_dir), m_connection(u"cw-history-%1"_s.arg(g_connections.fetchAndAddRelaxed(1))) {}

HistoryStore::~HistoryStore() {
    if (QSqlDatabase::contains(m_connection)) {
        QSqlDatabase::database(m_connection, false).close();
        QSqlDatabase::removeDatabase(m_connection);
    }
}

QString HistoryStore::path() const {
    return m_data_dir + u"/history.db"_s;
}

bool HistoryStore::check() const {
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QSqlQuery q(db);
    if (!q.exec(u"PRAGMA quick_check"_s) || !q.next() || q.value(0).toString() != u"ok")
        return false;
    if (!q.exec(u"PRAGMA user_version"_s) || !q.next())
        return false;
    const int version = q.value(0).toInt();
    q.finish();
    if (version == 0) {
        // A file that never got its tables (made here, or left half made: they come in one
        // transaction with the version); tables of someone else's would stay in the way.
        return q.exec(u"SELECT COUNT(*) FROM sqlite_master"_s) && q.next() && q.value(0).toInt() == 0;
    }
    if (version != kSchemaVersion && version != 2 && version != 3)
        return false;
    // The version number alone is no proof: a file of another program may carry the same one.
    for (const auto& [table, columns] : expected_tables(version)) {
        if (!q.exec(u"PRAGMA table_info(%1)"_s.arg(table)))
            return false;
        QStringList found;
        while (q.next())
            found.append(q.value(1).toString());
        if (found != columns)
            return false;
    }
    return true;
}

void HistoryStore::move_aside() {
    const QString p = path();
    for (const QString& suffix : {u""_s, u"-wal"_s, u"-shm"_s}) {
        QFile::remove(p + u".damaged"_s + suffix);
        QFile::rename(p + suffix, p + u".damaged"_s + suffix);
        QFile::remove(p + suffix);
    }
}

bool HistoryStore::open() {
    m_open = false;
    m_made_anew = !QFile::exists(path());
    for (int attempt = 0; attempt < 2; ++attempt) {
        QSqlDatabase db = QSqlDatabase::contains(m_connection) ? QSqlDatabase::database(m_connection, false)
                                                               : QSqlDatabase::addDatabase(u"QSQLITE"_s, m_connection);
        db.setDatabaseName(path());
        if (db.open() && check() && create_schema()) {
            m_open = true;
            return true;
        }
        db.close();
        move_aside();
        m_made_anew = true;
    }
    return false;
}

bool HistoryStore::open_to_read() {
    QSqlDatabase db = QSqlDatabase::contains(m_connection) ? QSqlDatabase::database(m_connection, false)
                                                           : QSqlDatabase::addDatabase(u"QSQLITE"_s, m_connection);
    db.setDatabaseName(path());
    m_made_anew = false;
    m_open = db.open();
    if (m_open) {
        exec(db, u"PRAGMA busy_timeout=5000"_s);
        exec(db, u"PRAGMA cache_size=-32768"_s);
        QSqlQuery q(db);
        m_full_text = q.exec(u"SELECT 1 FROM sqlite_master WHERE name = 'msg_fts'"_s) && q.next();
    }
    return m_open;
}

bool HistoryStore::create_schema() {
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    exec(db, u"PRAGMA journal_mode=WAL"_s);
    // The index is a copy of the logs: after a crash it is checked and, if need be, made again.
    exec(db, u"PRAGMA synchronous=OFF"_s);
    exec(db, u"PRAGMA cache_size=-32768"_s);
    exec(db, u"PRAGMA temp_store=MEMORY"_s);
    exec(db, u"PRAGMA busy_timeout=5000"_s);
    QSqlQuery q(db);
    if (!q.exec(u"PRAGMA user_version"_s) || !q.next())
        return false;
    if (q.value(0).toInt() == kSchemaVersion) {
        m_full_text = q.exec(u"SELECT 1 FROM sqlite_master WHERE name = 'msg_fts'"_s) && q.next();
        return true;
    }
    const int version = q.value(0).toInt();
    q.finish();
    QStringList tables;
    if (version == 2 || version == 3) {
        // The log checks come with the next sync: until then the index trusts what it read.
        tables << u"ALTER TABLE files ADD COLUMN mtime INTEGER NOT NULL DEFAULT 0"_s
               << u"ALTER TABLE files ADD COLUMN crc INTEGER"_s;
    }
    tables += QStringList{
        u"CREATE TABLE IF NOT EXISTS entries(id INTEGER PRIMARY KEY, day INTEGER NOT NULL, at TEXT NOT NULL,"
        " sent INTEGER NOT NULL, sender TEXT, people TEXT, attachment TEXT, body TEXT, result TEXT)"_s,
        u"CREATE INDEX IF NOT EXISTS entries_day ON entries(day, id)"_s,
        u"CREATE TABLE IF NOT EXISTS people(person TEXT NOT NULL, day INTEGER NOT NULL, entry INTEGER NOT NULL,"
        " PRIMARY KEY(person, day, entry)) WITHOUT ROWID"_s,
        u"CREATE TABLE IF NOT EXISTS persons(person TEXT PRIMARY KEY, n INTEGER NOT NULL, last TEXT NOT NULL,"
        " last_id INTEGER NOT NULL)"_s,
        // Bytes of each day's log already read: the index follows a log by reading on from there.
        // The log's modification time when it was read and the CRC-32 of the bytes read tell an
        // edit in place (same size) from a log left alone.
        u"CREATE TABLE IF NOT EXISTS files(day INTEGER PRIMARY KEY, size INTEGER NOT NULL,"
        " mtime INTEGER NOT NULL DEFAULT 0, crc INTEGER)"_s,
        // Counts removals of entries: a reader's copy of the text (TextScan) made under another
        // epoch is stale, while one of the same epoch only lacks the entries added since.
        u"CREATE TABLE IF NOT EXISTS epoch(n INTEGER NOT NULL)"_s,
        u"INSERT INTO epoch(n) SELECT 0 WHERE NOT EXISTS (SELECT 1 FROM epoch)"_s,
    };
    if (!begin(db))
        return false;
    for (const QString& sql : tables) {
        if (!q.exec(sql)) {
            rollback(db);
            return false;
        }
    }
    // Debian's SQLite has FTS5 with the trigram tokenizer; a build without it searches by LIKE.
    m_full_text = q.exec(u"CREATE VIRTUAL TABLE IF NOT EXISTS msg_fts USING fts5(people, attachment, body,"
                         " tokenize='trigram')"_s);
    if (!q.exec(u"PRAGMA user_version = %1"_s.arg(kSchemaVersion))) {
        rollback(db);
        return false;
    }
    return commit(db);
}

bool HistoryStore::drop_day(int day) {
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QSqlQuery q(db);
    if (m_full_text) {
        q.prepare(u"DELETE FROM msg_fts WHERE rowid IN (SELECT id FROM entries WHERE day = ?)"_s);
        q.addBindValue(day);
        if (!q.exec())
            return false;
    }
    m_scan_seen = -1;
    if (!q.exec(u"UPDATE epoch SET n = n + 1"_s))
        return false;
    for (const QString& sql : {u"DELETE FROM people WHERE day = ?"_s, u"DELETE FROM entries WHERE day = ?"_s,
                               u"DELETE FROM files WHERE day = ?"_s}) {
        q.prepare(sql);
        q.addBindValue(day);
        if (!q.exec())
            return false;
    }
    // Rare (a log cut short or removed): count the conversations again from what is left.
    return q.exec(u"DELETE FROM persons"_s) &&
           q.exec(u"INSERT INTO persons(person, n, last, last_id) SELECT p.person, COUNT(*), MAX(e.at), MAX(e.id)"
                  " FROM people p JOIN entries e ON e.id = p.entry GROUP BY p.person"_s);
}

QString HistoryStore::log_file(const QDate& day) const {
    return m_data_dir + u"/log/"_s + day.toString(u"yyyyMMdd"_s) + u".txt"_s;
}

int HistoryStore::read_log(const QDate& day, qint64 from, std::optional<quint32> crc_before) {
    QFile f(log_file(day));
    // Without the check of what comes before, that part is read too, for the check alone.
    const qint64 start = crc_before ? from : 0;
    if (!f.open(QIODevice::ReadOnly) || (start > 0 && !f.seek(start)))
        return 0;
    // An entry has no end mark: one read while it was being appended would be taken as whole
    // and the rest of it lost. Appends hold the file's lock, so under it the log is all whole
    // entries, and what was appended since the caller looked is as good to read now.
    while (::flock(f.handle(), LOCK_SH) != 0 && errno == EINTR) {
    }
    QByteArray bytes = f.readAll();
    struct stat st {};
    const qint64 mtime = ::fstat(f.handle(), &st) == 0 ? mtime_ns(st) : 0;
    ::flock(f.handle(), LOCK_UN);
    if (bytes.size() < from - start)
        return 0;
    const quint32 crc = crc_of(bytes, crc_before.value_or(0));
    if (!crc_before)
        bytes.remove(0, from);
    const QList<LogEntry> entries = parse_log(bytes, day, from);
    const int dn = day_number(day);
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QSqlQuery entry(db), person(db), persons(db), fts(db), file(db);
    entry.prepare(u"INSERT INTO entries(day, at, sent, sender, people, attachment, body, result)"
                  " VALUES(?, ?, ?, ?, ?, ?, ?, ?)"_s);
    person.prepare(u"INSERT OR IGNORE INTO people(person, day, entry) VALUES(?, ?, ?)"_s);
    persons.prepare(u"INSERT INTO persons(person, n, last, last_id) VALUES(?, 1, ?, ?)"
                    " ON CONFLICT(person) DO UPDATE SET n = n + 1, last = MAX(last, excluded.last),"
                    " last_id = MAX(last_id, excluded.last_id)"_s);
    fts.prepare(u"INSERT INTO msg_fts(rowid, people, attachment, body) VALUES(?, ?, ?, ?)"_s);
    for (const LogEntry& e : entries) {
        const QString at = e.at.toString(kAt);
        const QString people = e.people.join(u'\n');
        entry.addBindValue(dn);
        entry.addBindValue(at);
        entry.addBindValue(e.sent ? 1 : 0);
        entry.addBindValue(e.sender);
        entry.addBindValue(people);
        entry.addBindValue(e.attachment);
        entry.addBindValue(e.body);
        entry.addBindValue(e.result);
        if (!entry.exec())
            return -1;
        const qint64 id = entry.lastInsertId().toLongLong();
        for (const QString& p : e.people) {
            person.addBindValue(p);
            person.addBindValue(dn);
            person.addBindValue(id);
            persons.addBindValue(p);
            persons.addBindValue(at);
            persons.addBindValue(id);
            if (!person.exec() || !persons.exec())
                return -1;
        }
        if (m_full_text) {
            fts.addBindValue(id);
            fts.addBindValue(people);
            fts.addBindValue(e.attachment);
            fts.addBindValue(e.body);
            if (!fts.exec())
                return -1;
        }
    }
    // What was read up to the last whole entry; the rest is read with what follows it.
    file.prepare(u"INSERT OR REPLACE INTO files(day, size, mtime, crc) VALUES(?, ?, ?, ?)"_s);
    file.addBindValue(dn);
    file.addBindValue(from + bytes.size());
    file.addBindValue(mtime);
    file.addBindValue(qint64(crc));
    return file.exec() ? int(entries.size()) : -1;
}

int HistoryStore::index_logs(const QList<QPair<QDate, qint64>>& logged) {
    if (!m_open)
        return -1;
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    if (!begin(db))
        return -1;
    const int added = index_locked(logged);
    m_scan_seen = -1;
    if (added < 0) {
        rollback(db);
        return -1;
    }
    return commit(db) ? added : -1;
}

int HistoryStore::index_locked(const QList<QPair<QDate, qint64>>& logged) {
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    int added = 0;
    QSqlQuery q(db);
    q.prepare(u"SELECT size, crc FROM files WHERE day = ?"_s);
    for (const auto& [day, end] : logged) {
        q.addBindValue(day_number(day));
        if (!q.exec())
            return -1;
        const bool seen = q.next();
        const qint64 known = seen ? q.value(0).toLongLong() : 0;
        std::optional<quint32> crc = quint32(0);
        if (seen && q.value(1).isNull())
            crc.reset();
        else if (seen)
            crc = quint32(q.value(1).toLongLong());
        q.finish();
        // Already read (a sync got there first); a file cut short is sync()'s to find.
        if (seen && end <= known)
            continue;
        const int n = read_log(day, known, crc);
        if (n < 0)
            return -1;
        added += n;
    }
    return added;
}

int HistoryStore::sync() {
    if (!m_open)
        return -1;
    QList<QPair<QDate, qint64>> logged;
    QHash<int, QPair<qint64, qint64>> on_disk; // day -> size, modification time
    const QFileInfoList files = QDir(m_data_dir + u"/log"_s).entryInfoList({u"*.txt"_s}, QDir::Files, QDir::Name);
    for (const QFileInfo& fi : files) {
        const QDate day = log_file_day(fi.fileName());
        struct stat st {};
        if (!day.isValid() || ::stat(QFile::encodeName(fi.filePath()).constData(), &st) != 0)
            continue;
        logged.append({day, qint64(st.st_size)});
        on_disk.insert(day_number(day), {qint64(st.st_size), mtime_ns(st)});
    }
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    if (!begin(db))
        return -1;
    QSqlQuery q(db);
    struct Known {
        qint64 size;
        qint64 mtime;
        std::optional<quint32> crc;
    };
    QHash<int, Known> known;
    if (!q.exec(u"SELECT day, size, mtime, crc FROM files"_s)) {
        rollback(db);
        return -1;
    }
    while (q.next())
        known.insert(q.value(0).toInt(),
                     {q.value(1).toLongLong(), q.value(2).toLongLong(),
                      q.value(3).isNull() ? std::nullopt : std::optional<quint32>(quint32(q.value(3).toLongLong()))});
    q.finish();
    for (auto it = known.begin(); it != known.end();) {
        const auto [size, mtime] = on_disk.value(it.key(), {-1, 0});
        bool stale = size < it->size; // removed, cut short or replaced by a smaller one
        if (!stale && mtime != it->mtime) {
            // Written since it was read: appended to, or edited in place. What was read must
            // still be there as it was.
            const std::optional<quint32> crc = range_crc(it.key(), it->size);
            stale = !crc || (it->crc && *it->crc != *crc);
            if (!stale) {
                q.prepare(u"UPDATE files SET mtime = ?, crc = ? WHERE day = ?"_s);
                q.addBindValue(size == it->size ? mtime : it->mtime);
                q.addBindValue(qint64(*crc));
                q.addBindValue(it.key());
                if (!q.exec()) {
                    rollback(db);
                    return -1;
                }
            }
        }
        if (!stale) {
            ++it;
            continue;
        }
        // Its entries go, and it is read again from the start.
        if (!drop_day(it.key())) {
            rollback(db);
            return -1;
        }
        it = known.erase(it);
    }
    logged.erase(std::remove_if(logged.begin(), logged.end(),
                                [&](const auto& l) {
                                    const auto k = known.constFind(day_number(l.first));
                                    return k != known.cend() && k->size == l.second;
                                }),
                 logged.end());
    const int added = index_locked(logged);
    m_scan_seen = -1;
    if (added < 0) {
        rollback(db);
        return -1;
    }
    return commit(db) ? added : -1;
}

std::optional<quint32> HistoryStore::range_crc(int day, qint64 size) const {
    QFile f(log_file(QDate(day / 10000, day / 100 % 100, day % 100)));
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    while (::flock(f.handle(), LOCK_SH) != 0 && errno == EINTR) {
    }
    const QByteArray bytes = f.read(size);
    ::flock(f.handle(), LOCK_UN);
    if (bytes.size() != size)
        return std::nullopt;
    return crc_of(bytes);
}

int HistoryStore::rebuild() {
    if (!m_open)
        return -1;
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QSqlQuery q(db);
    if (!begin(db))
        return -1;
    QStringList wipe = {u"DELETE FROM people"_s, u"DELETE FROM persons"_s, u"DELETE FROM entries"_s,
                        u"DELETE FROM files"_s, u"UPDATE epoch SET n = n + 1"_s};
    m_scan_seen = -1;
    if (m_full_text)
        wipe.append(u"DELETE FROM msg_fts"_s);
    for (const QString& sql : wipe) {
        if (!q.exec(sql)) {
            rollback(db);
            return -1;
        }
    }
    if (!commit(db))
        return -1;
    return sync();
}

QString HistoryStore::where(const HistoryQuery& query, QVariantList* values, bool descending) const {
    QStringList conditions;
    QString from = u" FROM entries e"_s;
    QString order = u"e.day %1, e.id %1"_s;
    if (!query.with.isEmpty()) {
        // One person's entries come in order from the people table's key, without a sort.
        from = u" FROM people p JOIN entries e ON e.id = p.entry"_s;
        order = u"p.day %1, p.entry %1"_s;
        conditions.append(u"p.person = ?"_s);
        values->append(query.with);
    }
    if (query.since.isValid()) {
        conditions.append(u"e.day >= ?"_s);
        values->append(day_number(query.since));
    }
    if (!query.search.isEmpty()) {
        // The trigram index finds pieces of three characters or more; shorter ones (many Korean
        // words have two syllables) are looked for by LIKE over the entries' text.
        if (m_full_text && query.search.size() >= 3) {
            QString phrase = query.search;
            phrase.replace(u'"', u"\"\""_s);
            conditions.append(u"e.id IN (SELECT rowid FROM msg_fts WHERE msg_fts MATCH ?)"_s);
            values->append(u'"' + phrase + u'"');
        } else if (std::any_of(query.search.cbegin(), query.search.cend(),
                               [](QChar c) { return c.unicode() < 128 && c.isLetter(); })) {
            // LIKE for the letters' case.
            conditions.append(u"(e.body LIKE ? ESCAPE '\\' OR e.people LIKE ? ESCAPE '\\' OR e.attachment LIKE ?"
                              " ESCAPE '\\')"_s);
            const QString pattern = like_pattern(query.search);
            *values << pattern << pattern << pattern;
        } else {
            // Hangul has no case: a plain substring test is several times quicker than LIKE.
            conditions.append(u"(instr(e.body, ?) > 0 OR instr(e.people, ?) > 0 OR instr(e.attachment, ?) > 0)"_s);
            *values << query.search << query.search << query.search;
        }
    }
    if (conditions.isEmpty())
        conditions.append(u"1"_s);
    m_order = order.arg(descending ? u"DESC"_s : u"ASC"_s);
    return from + u" WHERE "_s + conditions.join(u" AND "_s);
}

QList<HistoryItem> HistoryStore::select(const QString& sql, const QVariantList& values) const {
    QList<HistoryItem> items;
    if (!m_open)
        return items;
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.setForwardOnly(true);
    q.prepare(sql);
    for (const QVariant& v : values)
        q.addBindValue(v);
    if (!q.exec())
        return items;
    while (q.next()) {
        HistoryItem it;
        it.id = q.value(0).toLongLong();
        it.at = QDateTime::fromString(q.value(1).toString(), kAt);
        it.sent = q.value(2).toInt() != 0;
        it.sender = q.value(3).toString();
        it.people = q.value(4).toString().split(u'\n', Qt::SkipEmptyParts);
        it.attachment = q.value(5).toString();
        it.body = q.value(6).toString();
        it.result = q.value(7).toString();
        items.append(it);
    }
    return items;
}

namespace {
const QString kColumns = u"SELECT e.id, e.at, e.sent, e.sender, e.people, e.attachment, e.body, e.result"_s;
}

QList<HistoryItem> HistoryStore::find(const HistoryQuery& query, int offset, int limit) const {
    if (uses_scan(query)) {
        const std::vector<qint64>& ids = scanned(query);
        const qsizetype from = std::clamp<qsizetype>(offset, 0, qsizetype(ids.size()));
        const qsizetype left = qsizetype(ids.size()) - from;
        return by_ids(ids.data() + from, limit < 0 ? left : std::min<qsizetype>(limit, left)); // -1: all, as LIMIT
    }
    QVariantList values;
    const QString sql = kColumns + where(query, &values) + u" ORDER BY "_s + m_order + u" LIMIT ? OFFSET ?"_s;
    values << limit << offset;
    return select(sql, values);
}

QList<HistoryItem> HistoryStore::latest(const HistoryQuery& query, int limit) const {
    if (uses_scan(query)) {
        const std::vector<qint64>& ids = scanned(query);
        const qsizetype n = limit < 0 ? qsizetype(ids.size()) : std::min<qsizetype>(limit, qsizetype(ids.size()));
        return by_ids(ids.data() + ids.size() - n, n);
    }
    QVariantList values;
    const QString sql = kColumns + where(query, &values, true) + u" ORDER BY "_s + m_order + u" LIMIT ?"_s;
    values << limit;
    QList<HistoryItem> items = select(sql, values);
    std::reverse(items.begin(), items.end());
    return items;
}

int HistoryStore::count(const HistoryQuery& query) const {
    if (!m_open)
        return 0;
    if (uses_scan(query))
        return int(scanned(query).size());
    QVariantList values;
    const QString sql = u"SELECT COUNT(*)"_s + where(query, &values);
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.prepare(sql);
    for (const QVariant& v : values)
        q.addBindValue(v);
    return q.exec() && q.next() ? q.value(0).toInt() : 0;
}

int HistoryStore::position(const HistoryQuery& query, qint64 id) const {
    if (!m_open)
        return -1;
    if (uses_scan(query)) {
        const std::vector<qint64>& ids = scanned(query);
        const auto it = std::find(ids.cbegin(), ids.cend(), id);
        return it == ids.cend() ? -1 : int(it - ids.cbegin());
    }
    QVariantList values;
    QString sql = u"SELECT COUNT(*)"_s + where(query, &values);
    sql += u" AND (e.day < (SELECT day FROM entries WHERE id = ?) OR (e.day = (SELECT day FROM entries WHERE id = ?)"
           " AND e.id < ?))"_s;
    values << id << id << id;
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.prepare(sql);
    for (const QVariant& v : values)
        q.addBindValue(v);
    return q.exec() && q.next() ? q.value(0).toInt() : -1;
}

QList<Conversation> HistoryStore::conversations() const {
    QList<Conversation> list;
    if (!m_open)
        return list;
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    if (!q.exec(u"SELECT person, n, last FROM persons ORDER BY last DESC, last_id DESC"_s))
        return list;
    while (q.next())
        list.append({q.value(0).toString(), q.value(1).toInt(), QDateTime::fromString(q.value(2).toString(), kAt)});
    return list;
}

// ------------------------------------------------------------------ short pieces

bool HistoryStore::uses_scan(const HistoryQuery& query) const {
    // One person's entries are few enough for SQLite to go through. Without a copy (the
    // command-line tool, a window whose copy is still being read) SQLite's scan of the
    // entries, done once, costs less than reading the copy.
    if (!m_scan || !m_open || !query.with.isEmpty() || query.search.isEmpty() ||
        (m_full_text && query.search.size() >= 3) || scan_piece(query.search).isEmpty())
        return false;
    update_scan();
    return m_scan != nullptr;
}

namespace {

qint64 read_epoch(QSqlDatabase& db) {
    QSqlQuery q(db);
    // A file still without the table (being upgraded by its writer): every change looks like a removal.
    return q.exec(u"SELECT n FROM epoch"_s) && q.next() ? q.value(0).toLongLong() : -1;
}

qint64 data_version(QSqlDatabase& db) {
    QSqlQuery q(db);
    return q.exec(u"PRAGMA data_version"_s) && q.next() ? q.value(0).toLongLong() : -1;
}

// Appends entries to the scan in its order; false when one would have to go before its end.
bool append_rows(QSqlQuery& q, TextScan* scan) {
    while (q.next()) {
        const int day = q.value(1).toInt();
        if (day < scan->last_day())
            return false;
        scan->append(q.value(0).toLongLong(), day, q.value(2).toString(), q.value(3).toString(), q.value(4).toString());
    }
    return true;
}

const QString kScanRows = u"SELECT id, day, people, attachment, body FROM entries"_s;

} // namespace

std::shared_ptr<TextScan> HistoryStore::load_scan() const {
    auto scan = std::make_shared<TextScan>();
    if (!m_open)
        return scan;
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    // One read transaction: the epoch and the rows come from the same state of the file.
    exec(db, u"BEGIN"_s);
    scan->epoch = read_epoch(db);
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(kScanRows + u" ORDER BY day, id"_s) || !append_rows(q, scan.get()))
        scan = std::make_shared<TextScan>(); // an empty copy with epoch -1 is made again next time
    scan->squeeze();
    q.finish();
    exec(db, u"COMMIT"_s);
    return scan;
}

void HistoryStore::adopt_scan(std::shared_ptr<TextScan> scan) {
    if (m_scan || !scan)
        return;
    m_scan = std::move(scan);
    m_scan_seen = -1; // what was written after its snapshot is read at the next search
    ++m_scan_changes;
}

void HistoryStore::drop_scan() {
    m_scan.reset();
    m_found = {};
    ++m_scan_changes;
}

void HistoryStore::update_scan() const {
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    // data_version changes when another connection has written the file; this one's own writes
    // forget m_scan_seen.
    const qint64 version = data_version(db);
    if (version >= 0 && version == m_scan_seen)
        return;
    m_scan_seen = version;
    ++m_scan_changes;
    if (m_scan->epoch >= 0) {
        exec(db, u"BEGIN"_s);
        bool current = read_epoch(db) == m_scan->epoch;
        if (current) {
            QSqlQuery q(db);
            q.setForwardOnly(true);
            q.prepare(kScanRows + u" WHERE id > ? ORDER BY day, id"_s);
            q.addBindValue(m_scan->last_id());
            current = q.exec() && append_rows(q, m_scan.get());
        }
        exec(db, u"COMMIT"_s);
        if (current)
            return;
    }
    // Entries removed or read again (rare): the copy goes, and its owner may read another.
    m_scan.reset();
}

const std::vector<qint64>& HistoryStore::scanned(const HistoryQuery& query) const {
    const int from_day = query.since.isValid() ? day_number(query.since) : 0;
    if (m_found_changes != m_scan_changes || m_found_piece != query.search || m_found_day != from_day) {
        m_found = m_scan->find(query.search, from_day);
        m_found_changes = m_scan_changes;
        m_found_piece = query.search;
        m_found_day = from_day;
    }
    return m_found;
}

QList<HistoryItem> HistoryStore::by_ids(const qint64* ids, qsizetype n) const {
    QList<HistoryItem> items;
    // In pieces: a statement takes a limited number of values.
    constexpr qsizetype kPiece = 500;
    for (qsizetype from = 0; from < n; from += kPiece) {
        const qsizetype k = std::min(kPiece, n - from);
        QVariantList values;
        QStringList marks;
        QHash<qint64, qsizetype> place;
        for (qsizetype i = from; i < from + k; ++i) {
            values.append(ids[i]);
            marks.append(u"?"_s);
            place.insert(ids[i], i);
        }
        QList<HistoryItem> found =
            select(kColumns + u" FROM entries e WHERE e.id IN ("_s + marks.join(u',') + u')', values);
        std::sort(found.begin(), found.end(),
                  [&](const HistoryItem& a, const HistoryItem& b) { return place.value(a.id) < place.value(b.id); });
        items.append(found);
    }
    return items;
}

} // namespace cw

/*
 * Keeps the messages queued for later sending in a JSON file. load reads the file into m_entries,
 * and each add or remove rewrites the whole file through save. Ids come from m_next_id, which only
 * grows, so an id is never handed out twice. When save fails, add and remove undo their change in
 * memory, so the list keeps matching the file.
 */
#include "messaging/later_queue.h"

#include "settings/private_file.h"
#include "settings/tool_texts.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace cw {

namespace {
// More than the cap could ever need: a longer file is not ours.
constexpr qint64 kMaxFileBytes = 16 << 20;
} // namespace

// Counts the UTF-8 bytes of text, recipient and attachment strings; the flags and queued time are
// not counted.
qint64 LaterQueue::size_of(const LaterEntry& e) {
    qint64 n = e.text.toUtf8().size() + e.recipient.toUtf8().size();
    for (const QString& a : e.attachments)
        n += a.toUtf8().size();
    return n;
}

bool LaterQueue::load(QString* error) {
    m_entries.clear();
    m_next_id = 1;
    QFile f(m_path);
    // A missing file is an empty queue, not an error.
    if (!f.exists())
        return true;
    // A file over 16 << 20 = 16777216 bytes is refused before anything is read.
    if (!f.open(QIODevice::ReadOnly) || f.size() > kMaxFileBytes) {
        if (error)
            *error = f.size() > kMaxFileBytes ? u"%1: too large"_s.arg(m_path) : f.errorString();
        return false;
    }
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &pe);
    // Malformed JSON, or a top level that is not an object, fails with the parser's message.
    if (!doc.isObject()) {
        if (error)
            *error = u"%1: %2"_s.arg(m_path, pe.errorString());
        return false;
    }
    const QJsonObject root = doc.object();
    for (const auto& v : root.value(u"messages"_s).toArray()) {
        const QJsonObject o = v.toObject();
        LaterEntry e;
        e.id = o.value(u"id"_s).toInteger();
        e.recipient = o.value(u"to"_s).toString();
        e.text = o.value(u"text"_s).toString();
        for (const auto& a : o.value(u"files"_s).toArray())
            e.attachments.append(a.toString());
        e.allow_plain = o.value(u"allow_plain"_s).toBool();
        e.queued = QDateTime::fromString(o.value(u"queued"_s).toString(), Qt::ISODate);
        // An entry with a missing or non-positive id, or without a recipient, is dropped. Entries
        // past kMaxEntries are ignored, and the load still succeeds. Duplicate ids are kept.
        if (e.id <= 0 || e.recipient.isEmpty() || m_entries.size() >= kMaxEntries)
            continue;
        m_next_id = std::max(m_next_id, e.id + 1);
        m_entries.append(e);
    }
    // Sorting by id restores queuing order whatever the file's order.
    std::sort(m_entries.begin(), m_entries.end(), [](const LaterEntry& a, const LaterEntry& b) { return a.id < b.id; });
    // Example: entries 3 and 5 with a stored next_id of 9 give 9; without next_id (read as 0) they
    // give 6.
    m_next_id = std::max(m_next_id, root.value(u"next_id"_s).toInteger());
    return true;
}

LaterQueue::Added LaterQueue::add(LaterEntry entry, QString* error) {
    // The new entry is summed with all stored ones, so kMaxTextBytes bounds the whole queue.
    qint64 bytes = size_of(entry);
    for (const LaterEntry& e : m_entries)
        bytes += size_of(e);
    if (m_entries.size() >= kMaxEntries || bytes > kMaxTextBytes)
        return Added::Full;
    // The id is taken before saving and is not given back if the save fails.
    entry.id = m_next_id++;
    m_entries.append(entry);
    if (!save(error)) {
        m_entries.removeLast();
        return Added::NotWritten;
    }
    return Added::Yes;
}

bool LaterQueue::remove(qint64 id, QString* error) {
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].id != id)
            continue;
        const LaterEntry kept = m_entries.takeAt(i);
        if (save(error))
            return true;
        // Putting the entry back at its old index keeps the order matching the file.
        m_entries.insert(i, kept);
        return false;
    }
    if (error)
        *error = L(ToolText::QueueNoSuch).arg(id);
    return false;
}

std::optional<LaterEntry> LaterQueue::find(qint64 id) const {
    for (const LaterEntry& e : m_entries)
        if (e.id == id)
            return e;
    return std::nullopt;
}

QStringList LaterQueue::recipients() const {
    QStringList r;
    // Each recipient appears once, in order of first appearance.
    for (const LaterEntry& e : m_entries)
        if (!r.contains(e.recipient))
            r.append(e.recipient);
    return r;
}

bool LaterQueue::save(QString* error) {
    QJsonArray list;
    for (const LaterEntry& e : m_entries)
        list.append(QJsonObject{{u"id"_s, e.id},
                                {u"to"_s, e.recipient},
                                {u"text"_s, e.text},
                                {u"files"_s, QJsonArray::fromStringList(e.attachments)},
                                {u"allow_plain"_s, e.allow_plain},
                                {u"queued"_s, e.queued.toUTC().toString(Qt::ISODate)}});
    // The version is written, but load does not check it.
    const QJsonObject root{{u"version"_s, 1}, {u"next_id"_s, m_next_id}, {u"messages"_s, list}};
    if (write_owner_only(m_path, QJsonDocument(root).toJson(QJsonDocument::Indented)))
        return true;
    if (error)
        *error = L(ToolText::NotWritten).arg(m_path);
    return false;
}

} // namespace cw

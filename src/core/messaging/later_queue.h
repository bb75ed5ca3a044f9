#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace cw {

// A message kept for a recipient who did not answer, sent when it comes back.
struct LaterEntry {
    qint64 id = 0; // unique in the list, increasing: the oldest has the smallest
    QString recipient;
    QString text;
    QStringList attachments; // absolute paths of files and folders, read when it goes out
    bool allow_plain = false;
    QDateTime queued; // UTC
};

// The waiting messages, oldest first, kept in an owner-only JSON file of the data folder
// (later.json) that every change rewrites atomically. Bounded, so that a script cannot fill the
// disk or the memory with messages for someone who never comes.
class LaterQueue {
public:
    static constexpr int kMaxEntries = 200;
    static constexpr qint64 kMaxTextBytes = 4 << 20; // UTF-8 bytes of the texts and file names

    explicit LaterQueue(const QString& path) : m_path(path) {}

    // Reads the file (a missing one is an empty list). False with a reason when it cannot be read
    // or is not a list of ours; the list is then empty and the file is left as it is.
    bool load(QString* error = nullptr);

    enum class Added { Yes, Full, NotWritten };
    // Appends (giving it the next id) and saves. Full: over kMaxEntries or kMaxTextBytes, nothing kept.
    Added add(LaterEntry entry, QString* error = nullptr);
    // Takes the entry out and saves; false when there is no such entry or the save failed.
    bool remove(qint64 id, QString* error = nullptr);

    const QList<LaterEntry>& entries() const { return m_entries; }
    std::optional<LaterEntry> find(qint64 id) const;
    // The recipients something waits for, in the order of their oldest message.
    QStringList recipients() const;
    QString path() const { return m_path; }
    static qint64 size_of(const LaterEntry& entry);

private:
    bool save(QString* error);

    QString m_path;
    QList<LaterEntry> m_entries;
    qint64 m_next_id = 1;
};

} // namespace cw

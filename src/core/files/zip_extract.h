#pragma once

#include <QString>
#include <QStringList>
#include <atomic>

namespace cw {

// How much one archive may unpack: a few kilobytes of ZIP can claim terabytes or millions of
// entries.
struct ExtractLimits {
    qint64 max_entries = 50'000;
    qint64 max_bytes = 0;
};

// The limits for an archive of archive_size bytes on a disk with free_bytes available: 50,000
// entries and the least of 16 GiB, 250 times the archive and the free space less 256 MiB.
ExtractLimits extract_limits(qint64 archive_size, qint64 free_bytes);

struct ExtractResult {
    enum Problem { None, CannotOpen, Damaged, TooManyEntries, TooLarge, CannotWrite, Stopped };
    Problem problem = None;
    QString detail;   // the system's word or the entry concerned
    QString placed;   // the file or folder made in the destination (its name there)
    int files = 0;    // regular files written
    int skipped = 0;  // entries left out: links, devices, unsafe or duplicate names
    qint64 bytes = 0; // written
    bool ok() const { return problem == None; }
};

// Unpacks the ZIP archive into dest_dir, nothing outside it: an entry with an absolute path or
// ".." is left out, as are links, devices and a second entry of the same name; a name that is not
// UTF-8 is read as CP949, and control characters become "_". Everything is first written to a
// private folder inside dest_dir and moved into place at the end as one item: the archive's one
// top folder, or a folder named after the archive when it holds several. An existing file or
// folder is never overwritten ("name (1)" is taken instead). Over a limit, or on any failure,
// nothing is left behind. stop (may be null) is looked at between blocks.
ExtractResult extract_zip(const QString& zip_path, const QString& dest_dir, const ExtractLimits& limits,
                          const std::atomic<bool>* stop = nullptr);

// Entry name bytes as a relative path of safe components ("a/b/c"), or empty for one to leave out.
QString safe_entry_path(const QByteArray& name);

} // namespace cw

/*
 * Packs a folder tree into a ZIP in two passes through libarchive. The first pass walks the tree
 * and keeps the relative name, size and modification time of each directory and regular file,
 * sorted by path. It also sums the file sizes as the progress total. The second pass writes a
 * header per entry and streams each file through one 256 KiB buffer, storing or deflating it by
 * size. Any failure, or progress returning false, goes through one path that closes the archive
 * and deletes the partial ZIP.
 */
#include "files/zip_folder.h"
#include "settings/tool_texts.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <archive.h>
#include <archive_entry.h>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace cw {

namespace {

struct ArchiveWriter {
    archive* a = archive_write_new();
    ~ArchiveWriter() { archive_write_free(a); }
};

struct Entry {
    QString relative; // from the folder
    bool dir = false;
    qint64 size = 0;
    qint64 mtime = 0;
};

// Files of 1 MiB (1,048,576 bytes) or more are stored rather than deflated, so a 2 MiB file is
// stored and a 500 KiB one deflated.
constexpr qint64 kStoreFrom = 1 << 20;

QString archive_error(archive* a) {
    const char* e = archive_error_string(a);
    return e ? QString::fromLocal8Bit(e) : u"unknown error"_s;
}

} // namespace

PackResult pack_folder(const QString& folder, const QString& zip_path, const PackProgress& progress) {
    PackResult r;
    const QFileInfo root(folder);
    if (!root.isDir()) {
        r.error = L(ToolText::ZipNotFolder).arg(folder);
        return r;
    }
    const QString top = root.fileName().isEmpty() ? u"folder"_s : root.fileName();
    const QDir base(root.absoluteFilePath());

    // The list first, for the total and a stable order; only names and sizes are kept.
    std::vector<Entry> entries;
    qint64 total = 0;
    QDirIterator it(base.path(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        // Links are skipped whatever they point to. Without the FollowSymlinks flag, the iterator
        // does not descend into linked directories either.
        if (info.isSymLink())
            continue;
        // Entries that are neither a directory nor a regular file, such as sockets, pipes and
        // devices, fall through both branches and are left out.
        if (info.isDir())
            entries.push_back(
                {base.relativeFilePath(info.filePath()), true, 0, info.lastModified().toSecsSinceEpoch()});
        else if (info.isFile()) {
            entries.push_back(
                {base.relativeFilePath(info.filePath()), false, info.size(), info.lastModified().toSecsSinceEpoch()});
            total += info.size();
        }
    }
    // Sorting by relative path puts a directory before its contents, since "a" sorts before
    // "a/b.txt".
    std::sort(entries.begin(), entries.end(), [](const Entry& x, const Entry& y) { return x.relative < y.relative; });

    ArchiveWriter w;
    archive_write_set_format_zip(w.a);
    // Level 1: most of the gain for a fraction of the time; names in UTF-8 with the flag that says so.
    archive_write_set_options(w.a, "zip:compression-level=1,zip:hdrcharset=UTF-8");
    const QByteArray out_path = QFile::encodeName(zip_path);
    if (archive_write_open_filename(w.a, out_path.constData()) != ARCHIVE_OK) {
        r.error = u"%1: %2"_s.arg(zip_path, archive_error(w.a));
        return r;
    }
    auto fail = [&](const QString& why) {
        r.error = why;
        archive_write_close(w.a);
        QFile::remove(zip_path);
        return r;
    };
    // The first call reports 0 of total before any byte is read, so the caller can stop before any
    // work begins.
    if (progress && !progress(0, total))
        return fail(L(ToolText::ZipStopped));

    std::vector<char> buffer(256 * 1024);
    qint64 done = 0;
    const std::unique_ptr<archive_entry, decltype(&archive_entry_free)> e(archive_entry_new(), archive_entry_free);
    for (const Entry& entry : entries) {
        // The one entry object is reused, so it is cleared each time to keep a previous file's
        // size or type from carrying over.
        archive_entry_clear(e.get());
        // For a folder named photos, "a/b.jpg" becomes "photos/a/b.jpg" and directory "a" becomes
        // "photos/a/"; the trailing slash marks a directory in the ZIP.
        const QByteArray name = (top + u'/' + entry.relative + (entry.dir ? u"/"_s : QString())).toUtf8();
        archive_entry_set_pathname_utf8(e.get(), name.constData());
        archive_entry_set_mtime(e.get(), entry.mtime, 0);
        if (entry.dir) {
            archive_entry_set_filetype(e.get(), AE_IFDIR);
            archive_entry_set_perm(e.get(), 0755);
            if (archive_write_header(w.a, e.get()) != ARCHIVE_OK)
                return fail(u"%1: %2"_s.arg(entry.relative, archive_error(w.a)));
            continue;
        }
        QFile file(base.filePath(entry.relative));
        if (!file.open(QIODevice::ReadOnly))
            return fail(u"%1: %2"_s.arg(entry.relative, file.errorString()));
        // Large files are mostly compressed already (pictures, video, archives, office files):
        // deflating them costs more time than the LAN saves, so they are stored.
        if (entry.size >= kStoreFrom)
            archive_write_zip_set_compression_store(w.a);
        else
            archive_write_zip_set_compression_deflate(w.a);
        archive_entry_set_filetype(e.get(), AE_IFREG);
        archive_entry_set_perm(e.get(), 0644);
        archive_entry_set_size(e.get(), entry.size);
        if (archive_write_header(w.a, e.get()) != ARCHIVE_OK)
            return fail(u"%1: %2"_s.arg(entry.relative, archive_error(w.a)));
        // Only the size seen while listing is copied, because the header already announced it. A
        // file that grew since is cut at that size, and one that shrank reaches end of file and
        // fails as changed.
        qint64 left = entry.size;
        while (left > 0) {
            const qint64 n = file.read(buffer.data(), std::min<qint64>(left, qint64(buffer.size())));
            if (n <= 0)
                return fail(u"%1: %2"_s.arg(entry.relative, n < 0 ? file.errorString() : L(ToolText::ZipChanged)));
            if (archive_write_data(w.a, buffer.data(), size_t(n)) != n)
                return fail(u"%1: %2"_s.arg(zip_path, archive_error(w.a)));
            left -= n;
            done += n;
            if (progress && !progress(done, total))
                return fail(L(ToolText::ZipStopped));
        }
        ++r.files;
    }
    // Closing writes the ZIP's central directory, and a failure here still deletes the incomplete
    // file.
    if (archive_write_close(w.a) != ARCHIVE_OK)
        return fail(u"%1: %2"_s.arg(zip_path, archive_error(w.a)));
    r.ok = true;
    r.bytes = done;
    return r;
}

} // namespace cw

/*
 * Unpacks a ZIP with libarchive into a private staging folder inside the destination, then moves
 * the result into place with one no-replace rename. safe_entry_path turns each entry name into a
 * relative path or rejects it. extract_zip writes regular files with exclusive creation, counting
 * entries and bytes against ExtractLimits, and place_without_overwrite does the final move.
 * Failures and stop requests go through give_up, which frees the reader and deletes the staging
 * folder.
 */
#include "files/zip_extract.h"

#include "text/cp949.h"
#include "text/system_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <archive.h>
#include <archive_entry.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace Qt::StringLiterals;

namespace cw {

namespace {

constexpr qint64 kGiB = qint64(1) << 30;
constexpr qint64 kMiB = qint64(1) << 20;
constexpr int kMaxComponentBytes = 255;

QString decoded_name(const QByteArray& bytes) {
    // The decoder is stateless, and any invalid UTF-8 sends the whole name to CP949.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString s = utf8(bytes);
    if (!utf8.hasError())
        return s;
    // Windows tools write names in the machine's code page; here that is CP949.
    return from_cp949(bytes);
}

// One path component cut to the file system's limit without splitting a character.
QString fitted(QString c) {
    // Measured in UTF-8 bytes; a trailing low surrogate means a surrogate pair, so both units are
    // removed together.
    while (c.toUtf8().size() > kMaxComponentBytes)
        c.chop(c.back().isLowSurrogate() ? 2 : 1);
    return c;
}

bool is_dir_entry(archive_entry* e) {
    return archive_entry_filetype(e) == AE_IFDIR;
}

// The name a new item takes in dir: name, else "name (1)", "name (2)" ... (before the suffix of a
// file), moved there without ever replacing what is there.
bool place_without_overwrite(const QString& from, const QString& dir, const QString& name, bool is_dir,
                             QString* placed) {
    const QFileInfo n(name);
    // A file is numbered before its last suffix, so 'report.tar.gz' becomes 'report.tar (1).gz'; a
    // folder, or a name like '.bashrc' with an empty base, takes the number at its end.
    const QString stem = is_dir || n.completeBaseName().isEmpty() ? name : n.completeBaseName();
    const QString suffix = is_dir || n.completeBaseName().isEmpty() ? QString() : u'.' + n.suffix();
    const QByteArray src = QFile::encodeName(from);
    for (int i = 0; i < 10000; ++i) {
        const QString candidate = i == 0 ? name : fitted(stem + u" (%1)"_s.arg(i) + suffix);
        const QByteArray dst = QFile::encodeName(QDir(dir).filePath(candidate));
        // RENAME_NOREPLACE checks and moves in one atomic step, so an item that appears meanwhile
        // is never replaced; EEXIST tries the next number, and other errors return with errno kept
        // for the caller.
        if (::renameat2(AT_FDCWD, src.constData(), AT_FDCWD, dst.constData(), RENAME_NOREPLACE) == 0) {
            *placed = candidate;
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    errno = EEXIST;
    return false;
}

} // namespace

ExtractLimits extract_limits(qint64 archive_size, qint64 free_bytes) {
    ExtractLimits l;
    // Example: a 10 MiB archive with 100 GiB free gets min(16 GiB, 2,500 MiB, 99.75 GiB) = 2,500
    // MiB; with under 256 MiB free the limit clamps to 0, so any data exceeds it.
    l.max_bytes = std::max<qint64>(0, std::min({16 * kGiB, 250 * archive_size, free_bytes - 256 * kMiB}));
    return l;
}

QString safe_entry_path(const QByteArray& name) {
    // A name with no bytes or with a NUL byte is left out.
    if (name.isEmpty() || name.contains('\0'))
        return {};
    QString s = decoded_name(name);
    s.replace(u'\\', u'/');
    // "/etc/x", "C:/x", "//server/x": none of them is relative to the destination.
    if (s.startsWith(u'/') || (s.size() >= 2 && s[1] == u':'))
        return {};
    QStringList parts;
    for (QString c : s.split(u'/', Qt::SkipEmptyParts)) {
        // '..' anywhere rejects the entry rather than being resolved; '.' and empty parts vanish,
        // so 'a//./b' becomes 'a/b' and './' becomes empty, which the caller skips.
        if (c == u"..")
            return {};
        if (c == u".")
            continue;
        for (QChar& ch : c)
            if (ch.unicode() < 0x20 || ch.unicode() == 0x7f || ch == QChar::ReplacementCharacter)
                ch = u'_';
        parts.append(fitted(c));
    }
    return parts.join(u'/');
}

ExtractResult extract_zip(const QString& zip_path, const QString& dest_dir, const ExtractLimits& limits,
                          const std::atomic<bool>* stop) {
    ExtractResult r;
    const QString dest = QFileInfo(dest_dir).absoluteFilePath();
    archive* a = archive_read_new();
    archive_read_support_format_zip(a);
    const QByteArray in = QFile::encodeName(zip_path);
    if (archive_read_open_filename(a, in.constData(), 64 * 1024) != ARCHIVE_OK) {
        r.problem = ExtractResult::CannotOpen;
        r.detail = QString::fromLocal8Bit(archive_error_string(a));
        archive_read_free(a);
        return r;
    }
    // A private folder of our own inside the destination: nothing in it but what we make.
    QByteArray staging_template = QFile::encodeName(QDir(dest).filePath(u".cw-extract-XXXXXX"_s));
    // mkdtemp makes a uniquely named folder accessible only to its owner, so it cannot collide
    // with an existing item.
    if (!::mkdtemp(staging_template.data())) {
        r.problem = ExtractResult::CannotWrite;
        r.detail = u"%1: %2"_s.arg(dest, system_error_text(errno));
        archive_read_free(a);
        return r;
    }
    const QString staging = QFile::decodeName(staging_template);
    const QDir st(staging);
    // Exits from here on go through give_up, so the half-written tree is deleted along with the
    // reader.
    auto give_up = [&](ExtractResult::Problem p, const QString& detail) {
        r.problem = p;
        r.detail = detail;
        archive_read_free(a);
        QDir(staging).removeRecursively();
        return r;
    };

    std::vector<char> buffer(256 * 1024);
    qint64 entries = 0;
    for (;;) {
        if (stop && stop->load())
            return give_up(ExtractResult::Stopped, {});
        archive_entry* e = nullptr;
        const int h = archive_read_next_header(a, &e);
        if (h == ARCHIVE_EOF)
            break;
        // Warnings go on; only ARCHIVE_FAILED and ARCHIVE_FATAL, which sort below ARCHIVE_WARN,
        // stop the run.
        if (h < ARCHIVE_WARN)
            return give_up(ExtractResult::Damaged, QString::fromLocal8Bit(archive_error_string(a)));
        // Skipped entries count too, so a flood of unusable entries still hits the limit.
        if (++entries > limits.max_entries)
            return give_up(ExtractResult::TooManyEntries, QString::number(limits.max_entries));
        // The UTF-8 form when the archive marks its names so (or the locale converts them), else the raw bytes.
        const char* raw = archive_entry_pathname_utf8(e);
        if (!raw)
            raw = archive_entry_pathname(e);
        const QString path = raw ? safe_entry_path(QByteArray(raw)) : QString();
        const bool dir = is_dir_entry(e);
        const bool regular =
            archive_entry_filetype(e) == AE_IFREG && !archive_entry_hardlink(e) && !archive_entry_symlink(e);
        if (path.isEmpty() || (!dir && !regular)) {
            ++r.skipped;
            continue;
        }
        const QString target = st.filePath(path);
        if (dir) {
            if (!st.mkpath(path))
                ++r.skipped;
            continue;
        }
        const QString parent = QFileInfo(path).path();
        if (parent != u"." && !st.mkpath(parent)) {
            ++r.skipped; // a file already holds the name of one of its folders
            continue;
        }
        const QByteArray t = QFile::encodeName(target);
        // O_EXCL with O_NOFOLLOW refuses any existing name, a link included, so data never goes
        // through a link or into an earlier file.
        const int fd = ::open(t.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST || errno == EISDIR || errno == ELOOP) {
                ++r.skipped; // a second entry of the same name: the first stays
                continue;
            }
            return give_up(ExtractResult::CannotWrite, u"%1: %2"_s.arg(path, system_error_text(errno)));
        }
        for (;;) {
            if (stop && stop->load()) {
                ::close(fd);
                return give_up(ExtractResult::Stopped, {});
            }
            const la_ssize_t n = archive_read_data(a, buffer.data(), buffer.size());
            if (n == 0)
                break;
            if (n < 0) {
                ::close(fd);
                return give_up(ExtractResult::Damaged,
                               u"%1: %2"_s.arg(path, QString::fromLocal8Bit(archive_error_string(a))));
            }
            // Counted as written, whatever the entry claimed its size to be.
            if (r.bytes + n > limits.max_bytes) {
                ::close(fd);
                return give_up(ExtractResult::TooLarge, QString::number(limits.max_bytes));
            }
            r.bytes += n;
            // Loops over partial writes and retries on EINTR; a zero or negative return is a write
            // failure.
            for (la_ssize_t off = 0; off < n;) {
                const ssize_t w = ::write(fd, buffer.data() + off, size_t(n - off));
                if (w < 0 && errno == EINTR)
                    continue;
                if (w <= 0) {
                    const QString why = system_error_text(errno);
                    ::close(fd);
                    return give_up(ExtractResult::CannotWrite, u"%1: %2"_s.arg(path, why));
                }
                off += w;
            }
        }
        // close can report a write error that the earlier writes did not, so its failure counts
        // too.
        if (::close(fd) != 0)
            return give_up(ExtractResult::CannotWrite, u"%1: %2"_s.arg(path, system_error_text(errno)));
        ++r.files;
    }
    archive_read_free(a);

    // One item into the destination: the single top entry, or the whole lot under the archive's name.
    const QStringList top = st.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    // The defaults cover several top entries: staging itself moves, named after the archive, so
    // 'photos.zip' holding 'a.jpg' and 'b.jpg' arrives as a folder named 'photos'.
    QString from = staging, name = QFileInfo(zip_path).completeBaseName();
    bool is_dir = true;
    if (top.size() == 1) {
        from = st.filePath(top.first());
        name = top.first();
        is_dir = QFileInfo(from).isDir();
    }
    // An archive file named '.zip' has an empty base name.
    if (name.isEmpty())
        name = u"archive"_s;
    // With nothing usable, nothing is placed, and the result still reports success with placed
    // empty.
    if (top.isEmpty()) {
        QDir(staging).removeRecursively();
        return r;
    }
    if (!place_without_overwrite(from, dest, name, is_dir, &r.placed)) {
        const QString why = system_error_text(errno);
        QDir(staging).removeRecursively();
        r.problem = ExtractResult::CannotWrite;
        r.detail = u"%1: %2"_s.arg(dest, why);
        return r;
    }
    // If one entry moved out, staging is now empty and is removed; if staging itself was moved, it
    // is the result.
    if (from != staging)
        QDir(staging).removeRecursively();
    else
        ::chmod(QFile::encodeName(QDir(dest).filePath(r.placed)).constData(), 0700);
    return r;
}

} // namespace cw

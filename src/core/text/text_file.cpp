/*
 * Reads and writes the program's line-based text files. Reading detects a UTF-8 or UTF-16 byte
 * order mark and otherwise decodes CP949, then splits on CR, LF or CRLF; writing joins lines with
 * CRLF, encodes CP949 and replaces the file through a locked temporary beside it.
 * remove_stale_temporaries deletes such temporaries that were left behind, skipping any still
 * locked by a writer, and append_bytes adds to a file under an exclusive lock.
 */
#include "text/text_file.h"

#include "text/cp949.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace cw {

QString decode_text_bytes(const QByteArray& bytes) {
    const auto starts = [&](std::initializer_list<unsigned char> bom) {
        if (bytes.size() < qsizetype(bom.size()))
            return false;
        qsizetype i = 0;
        for (unsigned char b : bom)
            if (static_cast<unsigned char>(bytes[i++]) != b)
                return false;
        return true;
    };
    // The mark itself is dropped from the text; a file without one is taken as CP949.
    if (starts({0xEF, 0xBB, 0xBF})) {
        QStringDecoder dec(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        return dec(QByteArrayView(bytes).sliced(3));
    }
    if (starts({0xFF, 0xFE})) {
        QStringDecoder dec(QStringDecoder::Utf16LE, QStringDecoder::Flag::Stateless);
        return dec(QByteArrayView(bytes).sliced(2));
    }
    if (starts({0xFE, 0xFF})) {
        QStringDecoder dec(QStringDecoder::Utf16BE, QStringDecoder::Flag::Stateless);
        return dec(QByteArrayView(bytes).sliced(2));
    }
    return from_cp949(bytes);
}

// Each CR, LF or CRLF ends a line, and no empty line follows a final ending: a CRLF b LF gives two
// lines, a and b, while a LF LF b gives three, the middle one empty.
QStringList split_lines(QStringView text) {
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(text.sliced(start, i - start).toString());
        if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines.append(text.sliced(start).toString());
    return lines;
}

// Every line ends in CRLF, the last one included, so split_lines gives back the same list when no
// line holds CR or LF.
QString join_lines_crlf(const QStringList& lines) {
    QString out;
    for (const QString& line : lines) {
        out += line;
        out += u"\r\n";
    }
    return out;
}

std::optional<QStringList> read_lines(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return split_lines(decode_text_bytes(f.readAll()));
}

// An index outside the list gives an empty string, the same as an empty line.
QString line_at(const QStringList& lines, qsizetype n) {
    return n >= 0 && n < lines.size() ? lines[n] : QString();
}

namespace {

// Writes everything or reports failure; a short write (full disk, file size limit) is a failure.
bool write_all(int fd, const QByteArray& bytes) {
    const char* p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        // A write of zero bytes also counts as failure, so the loop cannot spin.
        if (n <= 0)
            return false;
        p += n;
        left -= n;
    }
    return true;
}

} // namespace

// QSaveFile is not used here: it reports success after a short write on a full disk.
bool write_bytes_atomic(const QString& path, const QByteArray& bytes) {
    const QFileInfo info(path);
    const QByteArray target = QFile::encodeName(info.absoluteFilePath());
    // The temporary lives in the same folder, named dot, file name, dot and six characters that
    // mkstemp fills in, so the rename stays on one file system.
    QByteArray temp = QFile::encodeName(info.absolutePath() + u"/."_s + info.fileName()) + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0)
        return false;
    // Held while the file is written, so a start-up clean-up can tell a live one from a leftover.
    ::flock(fd, LOCK_EX);
    struct stat old {};
    // A replaced file keeps its permission bits; a new one gets 0600.
    const mode_t mode = ::stat(target.constData(), &old) == 0 ? (old.st_mode & 07777) : 0600;
    bool ok = ::fchmod(fd, mode) == 0 && write_all(fd, bytes) && ::fsync(fd) == 0;
    // close runs even after a failure, and the rename happens only when chmod, write, fsync and
    // close all succeeded; otherwise the target stays as it was.
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temp.constData(), target.constData()) == 0;
    if (!ok)
        ::unlink(temp.constData());
    return ok;
}

bool remove_if_unlocked(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    bool removed = false;
    // A temporary still locked by write_bytes_atomic fails the non-blocking lock and is kept.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
        removed = ::unlink(QFile::encodeName(path).constData()) == 0;
    ::close(fd);
    return removed;
}

int remove_stale_temporaries(const QString& folder) {
    static const QRegularExpression pattern(u"^\\..+\\.[A-Za-z0-9]{6}$"_s);
    int removed = 0;
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    // mid(1, size - 8) drops the dot and the seven-character suffix: .notes.txt.a1B2c3 gives
    // notes.txt, which must exist before the temporary is removed.
    for (const QString& name : names)
        if (pattern.match(name).hasMatch() && QFileInfo::exists(folder + u'/' + name.mid(1, name.size() - 8)) &&
            remove_if_unlocked(folder + u'/' + name))
            ++removed;
    return removed;
}

bool write_lines(const QString& path, const QStringList& lines) {
    return write_bytes_atomic(path, to_cp949(join_lines_crlf(lines)));
}

bool append_bytes(const QString& path, const QByteArray& bytes) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    // Readers that take a shared lock (the history index) never see half of an append.
    while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
    }
    // The size before the append, read while the lock is held.
    const off_t old_size = ::lseek(fd, 0, SEEK_END);
    bool ok = old_size >= 0 && write_all(fd, bytes);
    // A part of a line would glue the next append onto it: take it back.
    if (!ok && old_size >= 0)
        while (::ftruncate(fd, old_size) != 0 && errno == EINTR) {
        }
    ok = ::close(fd) == 0 && ok;
    return ok;
}

} // namespace cw

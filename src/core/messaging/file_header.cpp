#include "messaging/file_header.h"

#include "text/cp949.h"

#include <limits>

using namespace Qt::StringLiterals;

namespace cw {

qint64 size_in_thousands(qint64 size) {
    const qint64 low = size & 0xFFFFFFFFLL;
    qint64 q = low / 1000;
    const qint64 r = low % 1000;
    if (r > 500 || (r == 500 && (q & 1)))
        ++q;
    return q;
}

QByteArray file_header_line(const QString& name, qint64 size) {
    return to_cp949(u"SEND;"_s + name + u';' + QString::number(size_in_thousands(size) * 1000) + u';' +
                    QString::number(size) + u"\r\n"_s);
}

QString wire_file_name(const QString& name) {
    QString out;
    out.reserve(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        qsizetype len = 1;
        if (name[i].isHighSurrogate() && i + 1 < name.size() && name[i + 1].isLowSurrogate())
            len = 2;
        const QStringView c = QStringView(name).sliced(i, len);
        if (c == u"?" || to_cp949(c) != "?")
            out += c;
        else
            out += u'_';
        i += len - 1;
    }
    return out;
}

namespace {

// Digits only, within 0..INT64_MAX; -1 otherwise.
qint64 plain_size(QStringView text) {
    if (text.isEmpty() || text.size() > 19)
        return -1;
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return -1;
    bool ok = false;
    const qint64 v = text.toLongLong(&ok);
    return ok && v >= 0 ? v : -1;
}

} // namespace

HeaderParse parse_file_header(QByteArrayView buf, FileHeader* header, qsizetype* consumed) {
    const qsizetype lf = buf.first(std::min(buf.size(), kFileHeaderMax)).indexOf('\n');
    if (lf < 0)
        return buf.size() >= kFileHeaderMax ? HeaderParse::Bad : HeaderParse::Incomplete;
    QByteArrayView line = buf.first(lf);
    if (line.endsWith('\r'))
        line.chop(1);
    const QString text = from_cp949(line);
    FileHeader h;
    // Each field ends at the next ";"; a missing ";" leaves the field and those after it empty.
    qsizetype pos = 0;
    const auto field = [&]() {
        const qsizetype semi = text.indexOf(u';', pos);
        if (semi < 0) {
            pos = text.size();
            return QString();
        }
        QString f = text.mid(pos, semi - pos);
        pos = semi + 1;
        return f;
    };
    h.command = field();
    h.name = field();
    const QString size = field();
    h.size = plain_size(QStringView(size).trimmed());
    h.size_valid = h.size >= 0;
    if (!h.size_valid)
        h.size = 0;
    if (h.size_valid) {
        // Only a size consistent with the announced one is taken: a header from another
        // program that happens to carry a number there keeps the rounded rule.
        const qint64 exact = plain_size(QStringView(text).sliced(pos));
        if (exact >= 0 && size_in_thousands(exact) * 1000 == h.size)
            h.exact_size = exact;
    }
    *header = h;
    *consumed = lf + 1;
    return HeaderParse::Complete;
}

FileAnswer take_file_answer(QByteArray& pending) {
    qsizetype lf;
    while ((lf = pending.indexOf('\n')) >= 0) {
        QByteArrayView line = QByteArrayView(pending).first(lf);
        if (line.endsWith('\r'))
            line.chop(1);
        const FileAnswer a = line == "OK" ? FileAnswer::Ok : line == "NO" ? FileAnswer::No : FileAnswer::Pending;
        if (a != FileAnswer::Pending) {
            // Nothing after the answer means anything: keeping it would only hold memory.
            pending.clear();
            return a;
        }
        pending.remove(0, lf + 1);
    }
    if (pending.size() > kFileHeaderMax)
        pending.clear();
    return FileAnswer::Pending;
}

NameCheck check_incoming_name(const QString& name) {
    static const QString path_chars = u"\\/:*?\"<>|"_s;
    for (QChar c : name)
        if (path_chars.contains(c))
            return NameCheck::Suspicious;
    if (name.isEmpty() || name == u"." || name == u"..")
        return NameCheck::Refused;
    for (QChar c : name)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || c.category() == QChar::Other_Control)
            return NameCheck::Refused;
    if (name.toUtf8().size() > 255 || to_cp949(name).size() > 255)
        return NameCheck::Refused;
    return NameCheck::Ok;
}

QString aside_name(const QString& name, int n) {
    qsizetype dot = name.lastIndexOf(u'.');
    const QString tag = u" (%1)"_s.arg(n);
    if (dot <= 0)
        dot = name.size();
    QString stem = name.left(dot);
    const QString ext = name.mid(dot);
    // A name already at the system's 255-byte limit has no room for the tag: the stem gives way.
    const auto bytes = [](const QString& s) { return s.toUtf8().size(); };
    const qsizetype room = 255 - bytes(tag) - bytes(ext);
    if (room <= 0) {
        // An extension that long is no extension: shorten the whole name instead.
        stem = name;
        while (!stem.isEmpty() && bytes(stem) + bytes(tag) > 255)
            stem.chop(stem.size() >= 2 && stem.back().isLowSurrogate() ? 2 : 1);
        return stem + tag;
    }
    while (!stem.isEmpty() && bytes(stem) > room)
        stem.chop(stem.size() >= 2 && stem.back().isLowSurrogate() ? 2 : 1);
    return stem + tag + ext;
}

bool transfer_complete(qint64 received, const FileHeader& header) {
    if (header.exact_size >= 0)
        return received == header.exact_size;
    // The header rounds the size to thousands, so up to 500 bytes fewer than announced is whole.
    return header.size <= 500 || received >= header.size - 500;
}

qint64 transfer_limit(const FileHeader& header) {
    if (header.exact_size >= 0)
        return header.exact_size;
    return header.size > std::numeric_limits<qint64>::max() - 1000 ? std::numeric_limits<qint64>::max()
                                                                   : header.size + 1000;
}

} // namespace cw

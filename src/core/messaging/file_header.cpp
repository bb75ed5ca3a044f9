#include "messaging/file_header.h"

#include "text/cp949.h"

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
    return to_cp949(u"SEND;"_s + name + u';' + QString::number(size_in_thousands(size) * 1000) + u";\r\n"_s);
}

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
        const QString f = text.mid(pos, semi - pos);
        pos = semi + 1;
        return f;
    };
    h.command = field();
    h.name = field();
    const QString size = field();
    h.size = size.trimmed().toLongLong(&h.size_valid);
    *header = h;
    *consumed = lf + 1;
    return HeaderParse::Complete;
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
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString tag = u" (%1)"_s.arg(n);
    if (dot <= 0)
        return name + tag;
    return name.left(dot) + tag + name.mid(dot);
}

bool transfer_complete(qint64 received, qint64 announced) {
    // The header rounds the size to thousands, so up to 500 bytes fewer than announced is whole.
    return received >= announced - 500;
}

} // namespace cw

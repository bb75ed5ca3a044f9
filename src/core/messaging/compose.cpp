#include "messaging/compose.h"

#include "settings/language_table.h"
#include "settings/paths.h"
#include "text/cp949.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <optional>

using namespace Qt::StringLiterals;

namespace cw {
namespace {

// Pieces of a comma list that a comma ends; the text after the last comma is not a name.
QStringList comma_pieces(const QString& line) {
    QStringList pieces = line.split(u',');
    pieces.removeLast();
    return pieces;
}

// The file name of an attachment line, or nullopt when the line names none. The name follows the
// word directly, as the sender writes the line.
std::optional<QString> attachment_name(const QString& line) {
    if (line.startsWith(u"[FILE]"))
        return line.mid(6);
    if (line.startsWith(u"[Attachment]"))
        return line.mid(12);
    return std::nullopt;
}

QString inside_or_folder(const QString& down_dir, const QString& name) {
    const QString p = child_path(down_dir, name);
    return p.isEmpty() ? down_dir : p;
}

} // namespace

ReplySender reply_sender(const QString& viewer_line1) {
    if (viewer_line1.startsWith(u'@')) {
        const qsizetype colon = viewer_line1.lastIndexOf(u':');
        if (colon > 0)
            return {viewer_line1.left(colon), viewer_line1.mid(colon + 1)};
    }
    return {viewer_line1, QString()};
}

QString reply_header(const QString& sender, const QString& viewer_line2) {
    return u">("_s + L(Text::Replyto) + u' ' + sender + u' ' + viewer_line2.mid(1);
}

QStringList reply_all_recipients(const QString& to_line, const QString& sender, const QString& own_identity) {
    QStringList out;
    for (const QString& piece : comma_pieces(to_line))
        if (!piece.isEmpty() && piece != own_identity)
            out.append(piece);
    if (!out.contains(sender))
        out.append(sender);
    out.removeOne(own_identity);
    return out;
}

QStringList forward_quote(const QStringList& viewer) {
    if (viewer.size() <= 2)
        return {};
    QStringList lines = viewer;
    lines[0] += L(Text::Writings) + u'(' + viewer[1].mid(1) + L(Text::Forward);
    lines.remove(1, 2);
    if (lines.size() > 1 && attachment_name(lines[1]))
        lines.removeAt(1);
    if (lines.size() <= 1)
        return {};
    for (qsizetype i = 1; i < lines.size(); ++i)
        lines[i].prepend(u'>');
    return lines;
}

QString viewer_attachment(const QStringList& viewer, const QString& down_dir) {
    if (viewer.size() < 4)
        return {};
    const auto name = attachment_name(viewer[3]);
    // The name came over the network: it must stay inside the download folder.
    return name ? child_path(down_dir, *name) : QString();
}

QStringList recipients_from_result(const QString& result_line1) {
    QStringList out;
    for (const QString& piece : comma_pieces(result_line1))
        if (!piece.isEmpty() && !piece.startsWith(u"[MSG]"))
            out.append(piece);
    return out;
}

QString open_target(const QString& selection, const QString& down_dir, bool in_viewer) {
    QString s = selection;
    const auto blank = [](QChar c) { return c == u' ' || c == u'\r' || c == u'\n'; };
    while (!s.isEmpty() && blank(s.front()))
        s.remove(0, 1);
    while (!s.isEmpty() && blank(s.back()))
        s.chop(1);
    if (s.isEmpty())
        return down_dir;
    if (s.startsWith(u"http") || s.startsWith(u"www") || s.startsWith(u"\\\\") || (s.size() > 1 && s[1] == u':'))
        return s;
    if (in_viewer) {
        if (s.contains(u"[FILE]"))
            return inside_or_folder(down_dir, s.mid(6));
        if (s.startsWith(u"[Attachment]"))
            return inside_or_folder(down_dir, s.mid(12));
    }
    return u"www."_s + s;
}

QString attachment_target(const QStringList& viewer, const QString& down_dir) {
    if (viewer.size() <= 3)
        return down_dir;
    if (viewer[3].startsWith(u"[Attachment]"))
        return inside_or_folder(down_dir, viewer[3].mid(12));
    if (viewer[3].contains(u"[FILE]"))
        return inside_or_folder(down_dir, viewer[3].mid(6));
    return down_dir;
}

QUrl desktop_url(const QString& target) {
    if (target.startsWith(u"\\\\")) {
        QString rest = target.mid(2);
        rest.replace(u'\\', u'/');
        return QUrl(u"smb://"_s + rest);
    }
    if (target.startsWith(u"www", Qt::CaseInsensitive))
        return QUrl(u"http://"_s + target);
    if (target.startsWith(u"http", Qt::CaseInsensitive))
        return QUrl(target);
    if (target.startsWith(u'/'))
        return QUrl::fromLocalFile(target);
    // A drive path ("c:\...") names nothing here; open it as a relative local path, which fails quietly.
    return QUrl::fromLocalFile(QDir::current().absoluteFilePath(target));
}

bool can_read_file(const QString& path) {
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return false;
    QFile f(path);
    return f.open(QIODevice::ReadOnly);
}

QString numbered_summary(const QStringList& phrases) {
    QString out;
    for (int i = 0; i < qMin<qsizetype>(9, phrases.size()); ++i)
        out += QString::number(i + 1) + u':' + phrases[i] + u'\r';
    return out;
}

QString without_blanks(const QString& text) {
    QString s = from_cp949(to_cp949(text));
    s.remove(u' ');
    return s;
}

bool is_dotted_four(const QString& address) {
    const QStringList parts = address.split(u'.');
    if (parts.size() != 4)
        return false;
    for (const QString& p : parts) {
        bool ok = false;
        p.toLongLong(&ok, 10);
        if (!ok)
            return false;
    }
    return true;
}

QStringList add_or_replace_ip_entry(QStringList lines, const QString& address, const QString& name) {
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(u':');
        if (colon >= 0 && lines[i].mid(colon + 1) == name) {
            lines.removeAt(i);
            break;
        }
    }
    lines.append(address + u':' + name);
    return lines;
}

void remember_internet_sender(QStringList& addresses, QStringList& names, const QString& at_name,
                              const QString& address) {
    const qsizetype i = names.indexOf(at_name);
    if (i >= 0) {
        names.removeAt(i);
        if (i < addresses.size())
            addresses.removeAt(i);
    }
    names.append(at_name);
    addresses.append(address);
}

} // namespace cw

/*
 * Reads the PDF in three passes: it collects every "N 0 obj … endobj" object, then builds glyph
 * tables, then decodes the content streams. The first pass keeps each object's dictionary text by
 * number and, when the object has a stream, the stream bytes, inflated if the dictionary names
 * FlateDecode. The second pass finds font resource entries in any dictionary, follows them to a
 * /ToUnicode stream and fills a glyph table per resource name from its bfrange and bfchar entries.
 * The third pass walks every stream that uses Tf, switches tables at each font selection and turns
 * hex strings into text.
 */
#pragma once

// The texts drawn on the pages of a PDF that Qt wrote: the content streams' glyph strings, turned
// back into characters through each font's ToUnicode map. Enough for Qt's own output, no more.
#include <QByteArray>
#include <QHash>
#include <QRegularExpression>
#include <QString>
#include <QtEndian>

namespace cwtest {

// qUncompress wants a 4-byte big-endian expected-size header in front of the zlib data, so one is
// prepended as a guess of 20 times the input plus 4096, e.g. 1000 bytes gives 24096.
inline QByteArray inflate(const QByteArray& data) {
    QByteArray prefixed(4, '\0');
    qToBigEndian<quint32>(quint32(data.size() * 20 + 4096), prefixed.data());
    return qUncompress(prefixed + data);
}

inline QString pdf_text(const QByteArray& pdf) {
    // Latin-1 maps each byte to one character, so offsets into the text match byte offsets and
    // toLatin1 later gives the stream bytes back unchanged.
    const QString all = QString::fromLatin1(pdf);
    QHash<int, QString> dicts;
    QHash<int, QString> streams;
    // The lazy match stops at the first "endobj", and only objects of generation 0 are found.
    static const QRegularExpression object(QStringLiteral("(\\d+) 0 obj(.*?)endobj"),
                                           QRegularExpression::DotMatchesEverythingOption);
    for (auto it = object.globalMatch(all); it.hasNext();) {
        const auto m = it.next();
        const int n = m.captured(1).toInt();
        const QString body = m.captured(2);
        const qsizetype s = body.indexOf(QStringLiteral("stream"));
        // An object lacking either keyword is kept whole as a dictionary with no stream.
        if (s < 0 || body.indexOf(QStringLiteral("endstream")) < 0) {
            dicts[n] = body;
            continue;
        }
        dicts[n] = body.left(s);
        // Skips the six letters of "stream" and the one end-of-line, CRLF or LF, that comes before
        // the data.
        qsizetype start = s + 6;
        if (body.mid(start, 2) == QStringLiteral("\r\n"))
            start += 2;
        else if (body.mid(start, 1) == QStringLiteral("\n"))
            start += 1;
        QByteArray data = body.mid(start, body.indexOf(QStringLiteral("endstream")) - start).toLatin1();
        // Only FlateDecode is undone; streams under any other filter stay raw.
        if (dicts[n].contains(QStringLiteral("/FlateDecode")))
            data = inflate(data);
        streams[n] = QString::fromLatin1(data);
    }

    // Font resource name -> its ToUnicode map (glyph -> text).
    QHash<QString, QHash<int, QString>> maps;
    static const QRegularExpression font_ref(QStringLiteral("/(F\\d+) (\\d+) 0 R"));
    static const QRegularExpression to_unicode(QStringLiteral("/ToUnicode (\\d+) 0 R"));
    static const QRegularExpression hex(QStringLiteral("<([0-9A-Fa-f]+)>"));
    // Each group of four hex digits becomes one UTF-16 unit; a trailing group shorter than four is
    // dropped.
    const auto utf16 = [](const QString& h) {
        QString out;
        for (qsizetype i = 0; i + 4 <= h.size(); i += 4)
            out += QChar(char16_t(h.mid(i, 4).toUInt(nullptr, 16)));
        return out;
    };
    for (const QString& d : std::as_const(dicts)) {
        for (auto it = font_ref.globalMatch(d); it.hasNext();) {
            const auto m = it.next();
            const auto tu = to_unicode.match(dicts.value(m.captured(2).toInt()));
            if (!tu.hasMatch())
                continue;
            const QString cmap = streams.value(tu.captured(1).toInt());
            // Tables are keyed by resource name alone, so fonts of the same name from different
            // dictionaries share one table and later entries overwrite earlier ones.
            QHash<int, QString>& map = maps[m.captured(1)];
            // Matches bfrange triples whose destination is either one hex string or an array of
            // them.
            static const QRegularExpression range(
                QStringLiteral("<([0-9A-Fa-f]+)>\\s*<([0-9A-Fa-f]+)>\\s*(<[0-9A-Fa-f]+>|\\[[^\\]]*\\])"));
            for (auto r = range.globalMatch(cmap); r.hasNext();) {
                const auto e = r.next();
                const int lo = e.captured(1).toInt(nullptr, 16), hi = e.captured(2).toInt(nullptr, 16);
                const QString dst = e.captured(3);
                // Array form: the elements go to glyphs lo, lo+1, … and stop at hi or at the
                // array's end, whichever comes first.
                if (dst.startsWith(u'[')) {
                    int g = lo;
                    for (auto h = hex.globalMatch(dst); h.hasNext() && g <= hi; ++g)
                        map[g] = utf16(h.next().captured(1));
                } else {
                    // String form: the last unit counts up with the glyph, e.g. <0003> <0005>
                    // <0041> maps 3 to "A", 4 to "B" and 5 to "C".
                    const QString first = utf16(dst.mid(1, dst.size() - 2));
                    for (int g = lo; g <= hi && !first.isEmpty(); ++g)
                        map[g] = first.left(first.size() - 1) + QChar(char16_t(first.back().unicode() + (g - lo)));
                }
            }
            static const QRegularExpression single(QStringLiteral("beginbfchar(.*?)endbfchar"),
                                                   QRegularExpression::DotMatchesEverythingOption);
            for (auto b = single.globalMatch(cmap); b.hasNext();) {
                const QString block = b.next().captured(1);
                static const QRegularExpression pair(QStringLiteral("<([0-9A-Fa-f]+)>\\s*<([0-9A-Fa-f]+)>"));
                for (auto p = pair.globalMatch(block); p.hasNext();) {
                    const auto e = p.next();
                    map[e.captured(1).toInt(nullptr, 16)] = utf16(e.captured(2));
                }
            }
        }
    }

    QString text;
    // Either a font selection such as "/F3 12 Tf" or a hex string; literal strings in parentheses
    // are not matched.
    static const QRegularExpression token(QStringLiteral("/(F\\d+)\\s+[-\\d.]+\\s+Tf|<([0-9A-Fa-f]*)>"));
    for (const QString& content : std::as_const(streams)) {
        // Skips streams that select no font, such as the CMaps themselves.
        if (!content.contains(QStringLiteral("Tf")))
            continue;
        QString font;
        for (auto it = token.globalMatch(content); it.hasNext();) {
            const auto m = it.next();
            if (!m.captured(1).isEmpty()) {
                font = m.captured(1);
                // Each font selection starts a new line, so the result begins with a newline once
                // any text is set.
                text += u'\n';
                continue;
            }
            const QString h = m.captured(2);
            for (qsizetype i = 0; i + 4 <= h.size(); i += 4)
                text += maps.value(font).value(h.mid(i, 4).toInt(nullptr, 16));
        }
    }
    return text;
}

} // namespace cwtest

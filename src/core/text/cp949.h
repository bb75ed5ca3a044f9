#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace cw {

// Code page 949 (Unified Hangul Code), the byte form of every text on the wire and in our files.
// Characters the code page cannot express become '?'.
QByteArray to_cp949(QStringView text);
// Invalid or unassigned bytes decode to U+FFFD; never fails.
QString from_cp949(QByteArrayView bytes);

// The characters of `text` that the code page cannot express, each once, in the order they first
// appear (a character outside the BMP, or a lone surrogate, as it stands in the text).
QStringList cp949_unencodable(QStringView text);
// `text` as the code page keeps it: each such character becomes '?'.
QString cp949_kept(QStringView text);
// Characters for a message to the user: each in quotes, or as U+XXXX where it would not be seen
// (a mark, a space, a format or control character); at most `most`, then "...".
QString describe_characters(const QStringList& chars, int most = 12);

} // namespace cw

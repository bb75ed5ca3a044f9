#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace cw {

// Code page 949 (Unified Hangul Code), the byte form of every text on the wire and in our files.
// Characters the code page cannot express become '?'.
QByteArray to_cp949(QStringView text);
// Invalid or unassigned bytes decode to U+FFFD; never fails.
QString from_cp949(QByteArrayView bytes);

} // namespace cw

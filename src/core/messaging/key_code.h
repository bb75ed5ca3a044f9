#pragma once

#include <QByteArray>
#include <QString>

namespace cw {

// The comparable code of a public key: 12 groups of 5 digits, from SHA-512 of its DER form. Two
// users read theirs to each other to know their copies talk to each other and nobody between.
QString key_code(const QByteArray& public_key);

// The code with blanks and line breaks taken out: what is kept and compared. Empty when the text
// is not 60 digits.
QString compact_code(const QString& text);

// 60 digits back in their 12 groups.
QString grouped_code(const QString& compact);

} // namespace cw

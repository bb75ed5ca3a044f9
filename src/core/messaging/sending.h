#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace cw {

inline constexpr int kPieceChars = 4000;    // characters of message text per connection
inline constexpr int kMessageBuffer = 8688; // bytes a receiver reads per connection
inline constexpr int kMaxMessageBytes = kMessageBuffer - 1;

// The texts to send to one recipient, one per connection. A text of 4000 characters or more
// (sender line included) goes in pieces, each repeating the header lines and all but the last
// ending with the continuation marker.
// message_text: everything after the sender line; stamp: the send time as in the date line.
QStringList message_pieces(const QString& sender_line, const QString& message_text, const QString& stamp,
                           const QString& co_line);

// The bytes one connection carries: CP949, up to the first NUL, at most 8687 bytes (cut between
// characters), so a receiver's buffer always holds all of it.
QByteArray message_wire_bytes(const QString& text);

// The one-line result of a send action.
// failed: names not reached; reached: how many were; total: entries in the recipients list.
QString send_result_line(const QStringList& failed, int reached, int total);
// The failed names text: each name followed by ",".
QString failed_names_text(const QStringList& failed);

// The result line after a file transfer. file_failed: the text of failed file recipients, each
// name followed by ",".
QString file_summary_line(const QString& last_result_line, const QString& last_failed_names,
                          const QString& file_failed);

} // namespace cw

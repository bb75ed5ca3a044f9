#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace cw {

// Layout of one message as it travels: sender line, "(" + send time, co-recipients line,
// separator, optional attachment line, then the body.
inline constexpr QStringView kSeparator = u"---------------------------";
inline constexpr QStringView kAttachmentPrefix = u"[Attachment]";
inline constexpr QStringView kContinuationMarker = u"**메시지가 길어서 뒤에 이어집니다**";
inline constexpr QStringView kAbsentMarkerSent = u"저는 잠시 자리를 비웠습니다.";
inline constexpr QStringView kAbsentMarkerEnglish = u"I am absent now.";
inline constexpr QStringView kForwardMarkerSent = u"* 자동알림글 전달.";
inline constexpr QStringView kForwardMarkerEnglish = u"* Auto Forwarded Memo";
inline constexpr int kCoRecipientsLimit = 1000;

// Text of a multi-line box: every line followed by CR LF, the last one too.
QString memo_text(const QString& plain);

// "Received with:" + each recipient + ","; once the line reaches 1000 characters the remaining
// names are summed up as "and N" + "users ".
QString co_recipients_line(const QStringList& recipients);

// The sender line for a recipient beginning with "@": "@" + own identity + ":" + own address.
QString internet_sender_line(const QString& own_identity, const QString& own_address);

// Everything after the sender line: date line, co-recipients line, separator, attachment line
// (when a file name is given) and the body, every line ending with CR LF.
QString message_text_without_sender(const QDateTime& send_time, const QString& co_line, const QString& attachment_name,
                                    const QString& compose_text);

// True for a line 4 that announces an attached file.
bool is_attachment_line(const QString& line);

// The changes made to a received text before it is stored: reply markers in the reader's
// language, and the receive time in line 1 when line 3 is a separator.
QStringList prepare_received(const QString& text, const QDateTime& receive_time);

// A received message as a stored line: CR LF after every line, through CP949, LF -> 1, CR -> 2.
QString encode_received(const QStringList& lines);
// A sent message as a stored line: the compose text (lines ending CR LF) with LF -> 1, CR -> 2,
// then characters 2 and 3 and each reached name followed by ",".
QString encode_sent(const QString& compose_text, const QStringList& reached_names);
// A stored line back to its lines (1 -> LF, 2 -> CR, then split at CR LF, CR, LF).
QStringList decode_stored(const QString& stored);

// A decoded sent message split into its body lines and the reached-names text after character 3.
struct SentView {
    QStringList body;
    QString reached; // without the leading character 3; empty when there is no such line
    bool has_result = false;
};
SentView split_sent(const QStringList& decoded);

} // namespace cw

#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

namespace cw {

// The rules behind the composing actions, on the lines the viewer shows: line 0 the sender,
// line 1 "(" + date, line 2 the separator, line 3 an optional "[FILE]" line, then the text.

// The sender of the shown message as a recipient. A sender outside the network shows as
// "@" + identity + ":" + address: the recipient is then "@" + identity and address is set.
struct ReplySender {
    QString recipient;
    QString address; // empty for a sender on the network
};
ReplySender reply_sender(const QString& viewer_line1);

// The first line of a reply: ">(" + "ReplyTo" + " " + sender + " " + date (viewer line 2 without "(").
QString reply_header(const QString& sender, const QString& viewer_line2);

// Recipients of a reply to all: every name of the "To :" line that a comma ends, except the own
// identity, then the sender unless present; the own identity then goes once more.
QStringList reply_all_recipients(const QString& to_line, const QString& sender, const QString& own_identity);

// The quoted lines a forward appends to the compose box: the forward header, then ">" + each line
// of the text. Empty when the viewer holds no text to quote.
QStringList forward_quote(const QStringList& viewer);

// The attached file named by viewer line 4 ("[FILE]" or "[Attachment]" + name) inside down_dir;
// empty when there is none or when the name would leave the folder.
QString viewer_attachment(const QStringList& viewer, const QString& down_dir);

// Recipients named in the first line of the result box (each followed by ","), without "[MSG]" pieces.
QStringList recipients_from_result(const QString& result_line1);

// What "open" asks the desktop for, from a box's selected text (Ctrl+O): the download folder, an
// address as typed, the attachment named in the viewer, or "www." + the text.
QString open_target(const QString& selection, const QString& down_dir, bool in_viewer);
// The target of "open the attachment": the file of viewer line 4, or the download folder.
QString attachment_target(const QStringList& viewer, const QString& down_dir);
// The address the desktop opens for a target: web addresses as such, folders and files as local
// paths ("\\server\share" as smb://).
QUrl desktop_url(const QString& target);

// True when the file can be opened for reading (a picked, dropped or forwarded attachment).
bool can_read_file(const QString& path);

// My messages: "1:" + entry + CR for each of the first nine entries.
QString numbered_summary(const QStringList& phrases);

// The send-to-IP book's entry rules.
// The text with every blank removed, after a pass through CP949 as the stored file takes it.
QString without_blanks(const QString& text);
// Four dot-separated decimal numbers (no range check), as the book accepts an address.
bool is_dotted_four(const QString& address);
// The book's lines after adding address:name; an entry of the same name is replaced and the new
// line goes to the end.
QStringList add_or_replace_ip_entry(QStringList lines, const QString& address, const QString& name);
// "@name" moved to the end with this address (a reply to a sender outside the network).
void remember_internet_sender(QStringList& addresses, QStringList& names, const QString& at_name,
                              const QString& address);

} // namespace cw

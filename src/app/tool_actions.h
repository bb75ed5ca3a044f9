#pragma once

#include "net/messenger.h"

#include <QJsonObject>
#include <functional>

namespace cw {

// The work of the "who" and "send" tools on a started messenger, done by the running copy
// itself or by a tool that found none. done gets the answer once.

// Searches (unless search is false), waits, and lists the directory:
// {"users": [[identity, address, mark], ...]} (mark: link_mark_word of Messenger::user_mark).
void who_action(Messenger& messenger, int wait_ms, bool search, const std::function<void(const QJsonObject&)>& done);

// Sends to identities, "@" names of ip_name.txt or IPv4 addresses, with any number of files and
// folders (ParcelSender); waits for the last file transfer. {"result": result line, "reached":
// count, "reasons": [...], "waiting": [...]} or {"error": text}; reasons: recipients refused on
// the secure link's account. allow_plain: see Messenger::send_message. later: the recipients
// (identities) the first message did not reach get it when they come back ("waiting").
void send_action(Messenger& messenger, const QStringList& to, const QString& text, const QStringList& attach,
                 const std::function<void(const QJsonObject&)>& done, bool allow_plain = false, bool later = false);

// The waiting messages: {"waiting": [[id, recipient, queued, text, files], ...]}; "send" sends one
// at once ({"result": ..., "reached": 0 or 1}), "drop" takes one out ({"dropped": id}).
void queue_action(Messenger& messenger, const QString& what, qint64 id,
                  const std::function<void(const QJsonObject&)>& done);

// True for a recipient written as a dotted IPv4 address.
bool is_ipv4_recipient(const QString& recipient);

} // namespace cw

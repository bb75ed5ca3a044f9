#pragma once

#include "net/messenger.h"

#include <QJsonObject>
#include <functional>

namespace cw {

// The work of the "who" and "send" tools on a started messenger, done by the running copy
// itself or by a tool that found none. done gets the answer once.

// Searches (unless search is false), waits, and lists the directory:
// {"users": [[identity, address], ...]}.
void who_action(Messenger& messenger, int wait_ms, bool search, std::function<void(const QJsonObject&)> done);

// Sends to identities, "@" names of ip_name.txt or IPv4 addresses; waits for the file transfer
// when a file goes along. {"result": result line, "reached": count} or {"error": text}.
void send_action(Messenger& messenger, const QStringList& to, const QString& text, const QString& attach,
                 std::function<void(const QJsonObject&)> done);

// True for a recipient written as a dotted IPv4 address.
bool is_ipv4_recipient(const QString& recipient);

} // namespace cw

#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <functional>

namespace cw {

// How long a connect may take before the recipient counts as unreachable. A LAN peer answers in
// milliseconds; an absent one must not hold a send for the system's default of minutes.
inline constexpr int kConnectTimeoutMs = 3000;
// How long writing one message may take once connected.
inline constexpr int kWriteTimeoutMs = 10000;

// Connects to host:port (from `from` unless it is null), writes the bytes, closes, and calls done
// once with whether every byte went out. Never blocks; the object deletes itself.
void deliver_bytes(const QHostAddress& from, const QString& host, quint16 port, const QByteArray& bytes,
                   QObject* context, std::function<void(bool)> done, int connect_timeout_ms = kConnectTimeoutMs);

} // namespace cw

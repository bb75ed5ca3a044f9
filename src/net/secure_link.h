#pragma once

#include "net/guarded_server.h"
#include "net/secure_identity.h"

#include <QHostAddress>
#include <QObject>
#include <QSslConfiguration>
#include <QSslError>
#include <QSslSocket>
#include <functional>

namespace cw {

// The secure link between our copies: TLS 1.3 with a certificate on both ends, on ports of our
// own, carrying the same message and file bytes as 6713 and 6715.
inline constexpr quint16 kSecureMessagePort = 6723;
inline constexpr quint16 kSecureFilePort = 6725;
inline constexpr auto kPinFile = "secure_pins.txt";
// A handshake that takes longer is given up (a LAN one takes milliseconds).
inline constexpr int kHandshakeTimeoutMs = 10000;
// How long a connect to a peer's secure port may take before the peer counts as one without it.
inline constexpr int kSecureProbeMs = 1500;

QSslConfiguration secure_configuration(const SecureIdentity& id);

// The verification errors a self-signed peer certificate brings. Trust comes from the pinned code,
// never from a chain, a name or the dates; anything else ends the handshake.
bool only_expected_errors(const QList<QSslError>& errors);

// The key code of the certificate the peer showed; empty without one.
QString peer_code(const QSslSocket& socket);

// Has the server accept TLS connections with config and listens; false with the reason when the
// port cannot be bound.
bool listen_secure(GuardedServer& server, const QHostAddress& address, quint16 port, const QSslConfiguration& config,
                   QString* error);

// Takes the server's waiting connections and runs their handshakes side by side on the event
// loop; ready(socket, peer code) for each one encrypted with a client certificate. One that fails
// or takes longer than timeout_ms is deleted without a call. Each counts against the server's caps
// from its accept, so a flood of handshakes is held like a flood of connections in clear.
void take_secure(GuardedServer& server, int timeout_ms, const std::function<void(QSslSocket*, const QString&)>& ready);

// A TLS client socket set up to dial `host:port` from `from` (unless null); reports through
// on_encrypted(code) or on_failed(reached) (reached: the port answered, the handshake failed).
QSslSocket* dial_secure(const QSslConfiguration& config, const QHostAddress& from, const QString& host, quint16 port,
                        QObject* parent, const std::function<void(const QString&)>& on_encrypted,
                        const std::function<void(bool)>& on_failed);

enum class SecureResult {
    Ok,              // written and closed
    NoSecurePort,    // nothing answered on the secure port in time
    HandshakeFailed, // something answered, but no TLS peer of ours
    KeyChanged,      // the peer showed another key than the one expected: nothing was written
    Failed,          // the connection broke while writing
};

// Connects over TLS, checks the peer's code against expected (unless empty), writes the bytes and
// closes; done(result, peer code) once. Never blocks; the object deletes itself.
void deliver_secure(const QSslConfiguration& config, const QHostAddress& from, const QString& host, quint16 port,
                    const QByteArray& bytes, const QString& expected_code, QObject* context,
                    std::function<void(SecureResult, const QString&)> done, int connect_timeout_ms = kSecureProbeMs);

} // namespace cw

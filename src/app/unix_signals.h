#pragma once

#include <QObject>

namespace cw {

// Turns SIGTERM, SIGINT and SIGHUP into a Qt signal on the event loop, so the exit steps (the
// leave datagram) run before the process ends.
class QuitSignals : public QObject {
    Q_OBJECT
public:
    explicit QuitSignals(QObject* parent = nullptr);
    ~QuitSignals() override;

Q_SIGNALS:
    void quit(int signal_number);
};

} // namespace cw

#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QString>
#include <vector>

namespace cw {

// The system-wide pop-up hot key, grabbed on the X11 root window. Where the desktop offers no
// such grab (Wayland, offscreen), registration fails and the program runs on without it.
class GlobalHotkey final : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT

public:
    explicit GlobalHotkey(QObject* parent = nullptr);
    ~GlobalHotkey() override;

    // index: 0 Ctrl+Shift, 1 Esc, 2 F9, 3 F10, 4 F11. Any other index registers nothing and
    // reports success. Drops an earlier registration first.
    bool register_hotkey(int index);
    void unregister();
    bool registered() const { return !m_grabs.empty(); }

    // The fixed message shown when registration fails, or empty for an index outside 0..4.
    static QString failure_message(int index);

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override;

Q_SIGNALS:
    void activated();

private:
    struct Grab {
        unsigned keycode;
        unsigned modifiers;
    };
    std::vector<Grab> m_grabs;
    bool m_filter_installed = false;
};

} // namespace cw

#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QString>
#include <memory>
#include <vector>

namespace cw {

// The system-wide pop-up hot key. A single key is grabbed on the X11 root window. Ctrl+Shift has
// no key of its own and is never grabbed, since a grab would take the modifiers from every other
// program: a lone Ctrl+Shift press and release is watched for in the raw key events of XInput 2
// instead. Where the desktop offers neither (Wayland, offscreen), registration fails and the
// program runs on without a hot key.
class GlobalHotkey final : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT

public:
    explicit GlobalHotkey(QObject* parent = nullptr);
    ~GlobalHotkey() override;

    // index: 0 Ctrl+Shift, 1 Esc, 2 F9, 3 F10, 4 F11. Any other index registers nothing and
    // reports success. Drops an earlier registration first.
    bool register_hotkey(int index);
    void unregister();
    bool registered() const { return !m_grabs.empty() || m_chord_watch; }

    // The fixed message shown when registration fails, or empty for an index outside 0..4.
    static QString failure_message(int index);
    // The key the desktop portal is asked for on Wayland (its notation), or empty to let the
    // desktop ask the user.
    static QString portal_trigger(int index);

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override;

Q_SIGNALS:
    void activated();

private:
    struct Grab {
        unsigned keycode;
        unsigned modifiers;
    };
    class ChordWatch;
    std::vector<Grab> m_grabs;
    std::unique_ptr<ChordWatch> m_chord_watch;
    bool m_filter_installed = false;
};

} // namespace cw

#pragma once

#include <set>

namespace cw {

// Recognises a lone Ctrl+Shift from raw key events: a Ctrl and a Shift key held down together and
// every key released again, with no other key or mouse button pressed in between. Ctrl+Shift+T
// typed into another program is therefore never taken for it. Keys are told apart by key code, so
// left and right modifiers are separate keys.
class LoneChord {
public:
    enum class Kind { Control, Shift, Other };

    // Each returns true when this event completes a lone Ctrl+Shift.
    bool press(unsigned code, Kind kind);
    bool release(unsigned code, Kind kind);
    // A mouse button or anything else that makes the chord part of another gesture.
    void interrupt();

private:
    std::set<unsigned> m_controls, m_shifts, m_others; // held now
    bool m_together = false;                           // a Ctrl and a Shift were down at once
    bool m_spoiled = false;                            // something else happened meanwhile
};

} // namespace cw

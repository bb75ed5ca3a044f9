/*
 * Keeps the held keys in three code sets, one per kind, plus two flags. press and release update
 * them, and release reports true only when the last held Ctrl or Shift goes up after both kinds
 * were down with nothing else in between.
 */
#include "platform/lone_chord.h"

namespace cw {

bool LoneChord::press(unsigned code, Kind kind) {
    const bool idle = m_controls.empty() && m_shifts.empty();
    if (kind == Kind::Other) {
        m_others.insert(code);
        if (!idle)
            m_spoiled = true;
        return false;
    }
    // The flags reset only when the first Ctrl or Shift goes down, so Ctrl down, Shift down, Shift
    // up, Shift down, Ctrl up, Shift up fires once, on the last release.
    if (idle) {
        m_together = false;
        m_spoiled = false;
    }
    // A key already held when the chord starts makes it part of a longer combination.
    if (!m_others.empty())
        m_spoiled = true;
    (kind == Kind::Control ? m_controls : m_shifts).insert(code);
    if (!m_controls.empty() && !m_shifts.empty())
        m_together = true;
    return false;
}

bool LoneChord::release(unsigned code, Kind kind) {
    if (kind == Kind::Other) {
        m_others.erase(code);
        return false;
    }
    auto& held = kind == Kind::Control ? m_controls : m_shifts;
    // The release of a key never seen pressed, or one made while another Ctrl or Shift is still
    // down, never fires.
    if (held.erase(code) == 0 || !m_controls.empty() || !m_shifts.empty())
        return false;
    const bool fired = m_together && !m_spoiled;
    m_together = false;
    m_spoiled = false;
    return fired;
}

void LoneChord::interrupt() {
    if (!m_controls.empty() || !m_shifts.empty())
        m_spoiled = true;
}

} // namespace cw

#pragma once

class QWidget;

namespace cw {

// How a top-level window goes down and comes back on this desktop. A window that went into the
// notification area is withdrawn (unmapped); without one it is minimised on the task bar. Either
// way it comes back mapped, raised, and with the keyboard only when the user asked for it.
//
// Qt keeps its own idea of a window's state; a window minimised and then hidden keeps "minimised"
// while unmapped, and on X11 its next map comes up iconic. So nothing here minimises a window it
// is about to hide, and every way back starts from a withdrawn window in the normal state.
namespace WindowPresence {

// to_tray: withdraw the window (the tray icon is the way back); otherwise minimise it.
void go_down(QWidget* window, bool to_tray);

// activate: the user asked (tray click, hot key, launcher, notification click): raise the window
// and give it the keyboard. Otherwise (a message arrived) map and raise it without the focus.
void come_up(QWidget* window, bool activate);

// Mapped and not minimised.
bool is_up(const QWidget* window);

} // namespace WindowPresence

} // namespace cw

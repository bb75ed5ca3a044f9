#pragma once

#include "messaging/pin_store.h"

#include <QPixmap>
#include <QString>

namespace cw {

// How a user or a message came, drawn small: a closed lock for the secure link, a lock with a
// tick for a verified key, a warning sign for "not verified" and "key changed"; nothing in clear.
QPixmap link_mark_picture(LinkMark mark, int size = 12);
// The word for the mark in the language in force, for tool tips; empty in clear.
QString link_mark_hint(LinkMark mark);

} // namespace cw

#pragma once

#include <QStringView>

class QWidget;

namespace cw {

// Asks before text goes out or into a file when the code page of both cannot hold all of it: the
// user sees which characters would become '?' and goes on or back. True when nothing would change
// or the user goes on; the caller then keeps cp949_kept(text), so what it shows is what it stored.
bool accept_lossy(QWidget* parent, QStringView text);

} // namespace cw

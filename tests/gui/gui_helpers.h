#pragma once
// What the window tests share: the English table and locale, dialogs answered from a queue instead
// of blocking, and the texts of a list.

#include "messaging/message_text.h"
#include "platform/dialogs.h"
#include "settings/language_table.h"

#include <QListWidget>
#include <QLocale>
#include <QMenu>

namespace cwtest::detail {

// Windows this one made (dialogs, the notice popup ...) keep their own controls, many under the
// same names as ours; the window's menus and their items are its own.
inline void find_named(const QObject* parent, const QString& name, QList<QObject*>& out) {
    for (QObject* child : parent->children()) {
        const auto* w = qobject_cast<const QWidget*>(child);
        if (w && w->isWindow() && !qobject_cast<const QMenu*>(w))
            continue;
        if (child->objectName() == name)
            out.append(child);
        find_named(child, name, out);
    }
}

} // namespace cwtest::detail

namespace cwtest {

// For initTestCase(): the built-in English texts, an English locale and no real modal windows.
inline void quiet_gui() {
    cw::language().read_default_language();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    cw::Dialogs::set_unattended(true);
}

// A window's control by its object name, wherever in the window it sits. Missing, ambiguous or of
// another class, it ends the run naming the control: a test must not go on with a null pointer.
template <class T> T* control(const QObject* window, const char* name) {
    QList<QObject*> found;
    detail::find_named(window, QString::fromLatin1(name), found);
    T* typed = found.size() == 1 ? qobject_cast<T*>(found.front()) : nullptr;
    if (!typed)
        qFatal("%s: %d controls named %s, wanted one %s", qPrintable(window->objectName()), int(found.size()), name,
               T::staticMetaObject.className());
    return typed;
}

inline QStringList texts(const QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// A received message as stored: sender, time, co-recipients, separator, an optional extra line.
inline QString received_line(const QString& sender, const QString& body, const QString& extra = QString()) {
    QStringList lines{sender, QStringLiteral("(03/15(Fri)PM02:31)"), QStringLiteral("Received with:Me,Lee,"),
                      QStringLiteral("---------------------------")};
    if (!extra.isEmpty())
        lines << extra;
    lines << body;
    return cw::encode_received(lines);
}

} // namespace cwtest

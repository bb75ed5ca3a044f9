#pragma once
// What the window tests share: the English table and locale, dialogs answered from a queue instead
// of blocking, and the texts of a list.

#include "messaging/message_text.h"
#include "platform/dialogs.h"
#include "settings/language_table.h"

#include <QListWidget>
#include <QLocale>

namespace cwtest {

// For initTestCase(): the built-in English texts, an English locale and no real modal windows.
inline void quiet_gui() {
    cw::language().read_default_language();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    cw::Dialogs::set_unattended(true);
}

// A control by its name, where its window keeps it private. Stops the test run when there is none.
template <typename T> T* control(const QObject* window, const char* name) {
    T* found = window->findChild<T*>(QString::fromLatin1(name));
    if (!found)
        qFatal("no control %s", name);
    return found;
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

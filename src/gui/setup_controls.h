#pragma once

// Small makers the set-up window's pages share: every control gets its name as it is made.
#include <QLabel>
#include <QToolButton>

namespace cw::setup {

template <typename W> W* named(W* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

inline QLabel* label(const char* name, QWidget* parent) {
    auto* l = named(new QLabel(parent), name);
    l->setTextFormat(Qt::PlainText);
    return l;
}

inline QToolButton* tool(const char* name, const QString& text, QWidget* parent) {
    auto* b = named(new QToolButton(parent), name);
    b->setText(text);
    return b;
}

} // namespace cw::setup

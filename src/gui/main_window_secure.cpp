// The main window's side of the secure link: marks beside users and beside the message on show,
// and the comparison of key codes from the user list.

#include "gui/main_window.h"

#include "gui/key_codes_window.h"
#include "gui/link_marks.h"
#include "gui/user_panel.h"
#include "messaging/key_code.h"
#include "net/messenger.h"
#include "platform/dialogs.h"
#include "settings/language_table.h"
#include "settings/own_texts.h"

#include <QLabel>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace cw {
namespace {

// A received message is known by its sender and receive-time lines, as stored.
QString message_key(const QStringList& lines) {
    // value() yields an empty string for a missing line, so a list shorter than two lines still
    // gets a key; an empty list and a list of two empty lines share the same key.
    return lines.value(0) + u'\n' + lines.value(1);
}

} // namespace

// Mark changes share the directory's refresh timer, so a burst of them redraws the marks once when
// it fires; the flag set here makes the next refresh draw them even if no change ever arrives.
void TForm1::connect_secure(Messenger* m) {
    connect(m, &Messenger::marks_changed, this, [this] {
        m_marks_dirty = true;
        if (!m_view_refresh->isActive())
            m_view_refresh->start();
    });
    connect(m_users, &UserPanel::codesRequested, this, &TForm1::open_key_codes);
    m_marks_dirty = true;
}

// The directory's identity and address lists are read by the same index; only non-plain marks go
// to the panel, and a repeated identity keeps the mark of its last row.
void TForm1::refresh_marks() {
    m_marks_dirty = false;
    if (!m_messenger)
        return;
    const UserDirectory& d = m_messenger->directory();
    QHash<QString, LinkMark> marks;
    for (qsizetype i = 0; i < d.identities().size(); ++i) {
        const LinkMark mark = m_messenger->user_mark(d.identities()[i], d.addresses()[i]);
        if (mark != LinkMark::Plain)
            marks.insert(d.identities()[i], mark);
    }
    m_users->show_marks(marks);
}

void TForm1::open_key_codes(const QString& identity) {
    if (!m_messenger)
        return;
    if (!m_messenger->secure_ready()) {
        Dialogs::inform(this, L(Text::SecureOffHere).arg(m_messenger->secure_problem()));
        return;
    }
    KeyCodesWindow codes(m_messenger->pins(), m_messenger->own_code(), identity, this);
    // A pin changed in the dialog redraws the marks at once instead of waiting for the timer.
    connect(&codes, &KeyCodesWindow::pinChanged, this, &TForm1::refresh_marks);
    DialogScope scope;
    codes.exec();
}

void TForm1::remember_mark(const ArrivedMessage& message) {
    if (message.mark == LinkMark::Plain)
        return;
    QString hint = link_mark_hint(message.mark);
    // A changed key replaces the usual hint with one naming both the pinned code and the code now
    // seen.
    if (message.mark == LinkMark::KeyChanged)
        hint = L(Text::MarkKeyChangedCodes)
                   .arg(grouped_code(message.pinned_code), grouped_code(compact_code(message.code)));
    m_message_marks.insert(message_key(message.lines), {message.mark, hint});
}

void TForm1::show_message_mark(const QStringList& lines) {
    const auto it = m_message_marks.constFind(message_key(lines));
    if (lines.isEmpty() || it == m_message_marks.cend()) {
        MarkLabel->hide();
        return;
    }
    MarkLabel->setPixmap(link_mark_picture(it->mark, 14));
    MarkLabel->setToolTip(it->hint.toHtmlEscaped());
    MarkLabel->setProperty("mark", link_mark_word(it->mark));
    MarkLabel->show();
}

} // namespace cw

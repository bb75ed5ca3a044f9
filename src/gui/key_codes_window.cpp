/*
 * Shows the user's own key code next to the code pinned for one identity and any new code that
 * identity offers, and lets the user verify the pinned code or accept the offered one. fill
 * rebuilds the label and the button states from the pin store. Both buttons go through commit,
 * which passes the code to PinStore::trust, emits pinChanged when the pin was verified or
 * replaced, shows the store's error when it could not be saved, and then fills the dialog again.
 */
#include "gui/key_codes_window.h"

#include "messaging/key_code.h"
#include "messaging/pin_store.h"
#include "platform/dialogs.h"
#include "settings/language_table.h"
#include "settings/own_texts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace cw {

KeyCodesWindow::KeyCodesWindow(PinStore& pins, const QString& own_code, const QString& identity, QWidget* parent)
    : QDialog(parent), m_pins(pins), m_own_code(own_code), m_identity(identity) {
    setObjectName(u"KeyCodesWindow"_s);
    setWindowTitle(L(Text::KeyCodesTitle).arg(identity));
    CodesLabel = new QLabel(this);
    CodesLabel->setObjectName(u"CodesLabel"_s);
    CodesLabel->setTextFormat(Qt::PlainText);
    CodesLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Monospace, so the grouped codes line up column by column when they are compared.
    QFont mono = CodesLabel->font();
    mono.setFamily(u"monospace"_s);
    mono.setStyleHint(QFont::Monospace);
    CodesLabel->setFont(mono);
    VerifyButton = new QPushButton(L(Text::KeyCodesVerify), this);
    VerifyButton->setObjectName(u"VerifyButton"_s);
    AcceptButton = new QPushButton(L(Text::KeyCodesAccept), this);
    AcceptButton->setObjectName(u"AcceptButton"_s);
    CloseButton = new QPushButton(L(Text::ButtonClose), this);
    CloseButton->setObjectName(u"CloseButton"_s);
    // Enter closes the dialog and never verifies or accepts a key by accident.
    CloseButton->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(VerifyButton);
    buttons->addWidget(AcceptButton);
    buttons->addStretch(1);
    buttons->addWidget(CloseButton);
    auto* v = new QVBoxLayout(this);
    v->addWidget(CodesLabel);
    v->addLayout(buttons);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(VerifyButton, &QPushButton::clicked, this, [this] {
        if (const Pin* p = m_pins.find(m_identity))
            commit(p->code);
    });
    connect(AcceptButton, &QPushButton::clicked, this, [this] {
        const Pin* p = m_pins.find(m_identity);
        // The question is asked only when a new code is actually offered.
        if (p && !p->offered.isEmpty() && Dialogs::ask_yes_no(this, L(Text::KeyCodesAcceptAsk).arg(m_identity)))
            commit(p->offered);
    });
    fill();
}

void KeyCodesWindow::fill() {
    // The own code is compacted before grouping, while the stored codes are grouped as they are;
    // the empty strings become blank lines.
    QStringList lines{L(Text::KeyCodesOwn), grouped_code(compact_code(m_own_code)), QString()};
    const Pin* p = m_pins.find(m_identity);
    if (!p) {
        lines << L(Text::KeyCodesNone).arg(m_identity);
    } else {
        lines << L(p->verified ? Text::KeyCodesPinnedVerified : Text::KeyCodesPinned).arg(m_identity)
              << grouped_code(p->code);
        if (!p->offered.isEmpty())
            lines << QString() << L(Text::KeyCodesOffered).arg(m_identity) << grouped_code(p->offered);
    }
    CodesLabel->setText(lines.join(u'\n'));
    // While an offered code is pending, Verify is off, and the way forward is Accept.
    VerifyButton->setEnabled(p && !p->verified && p->offered.isEmpty());
    AcceptButton->setEnabled(p && !p->offered.isEmpty());
}

void KeyCodesWindow::commit(const QString& code) {
    switch (m_pins.trust(m_identity, code)) {
    case PinStore::Trust::Verified:
    case PinStore::Trust::Replaced:
        Q_EMIT pinChanged(m_identity);
        break;
    case PinStore::Trust::NotSaved:
        Dialogs::inform(this, m_pins.error());
        break;
    case PinStore::Trust::Mismatch:
    // These outcomes show nothing and emit nothing, but the refill below still runs.
    case PinStore::Trust::BadCode:
        break;
    }
    // Refilled after every outcome, so the text and buttons match what the store now holds.
    fill();
}

} // namespace cw

#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace cw {

class PinStore;

// Compares key codes with a colleague: the own code, the code pinned for them and, after their key
// changed, the new one. The user reads the codes to each other (in person or by phone) and then
// marks the key verified or accepts the new one; nothing changes without that click.
class KeyCodesWindow : public QDialog {
    Q_OBJECT

public:
    KeyCodesWindow(PinStore& pins, const QString& own_code, const QString& identity, QWidget* parent = nullptr);

Q_SIGNALS:
    // The pin of identity changed (verified, or the new key accepted).
    void pinChanged(const QString& identity);

private:
    void fill();
    void commit(const QString& code);

    PinStore& m_pins;
    QString m_own_code;
    QString m_identity;
    QLabel* CodesLabel;
    QPushButton* VerifyButton;
    QPushButton* AcceptButton;
    QPushButton* CloseButton;
};

} // namespace cw

#pragma once

#include "settings/settings.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace cw {

// The set-up window's page of sounds, stored message count and logs.
class SetupSoundPage : public QWidget {
    Q_OBJECT

public:
    // data_dir: where the sound folder and the logs are, with a trailing "/".
    explicit SetupSoundPage(const QString& data_dir, QWidget* parent = nullptr);

    void dress();
    void fill(const Settings& settings);
    // Popup sound (an empty box is "ring.wav"), beep and the maximum message count.
    void take(Settings& settings) const;

Q_SIGNALS:
    // The log buttons open the folder and close the window without saving.
    void close_wanted();

private:
    void build();
    void connect_buttons();
    void clear_logs();

    QCheckBox *CheckBox6, *CheckBox7;
    QLabel *Label12, *Label8;
    QLineEdit* Edit24;
    QToolButton *SpeedButton2, *SpeedButton3, *SpeedButton4, *SpeedButton1;
    QComboBox* ComboBox1;
    QPushButton *BitBtn7, *BitBtn8;
    QString m_dir;
};

} // namespace cw

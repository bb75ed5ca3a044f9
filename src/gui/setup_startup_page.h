#pragma once

#include "settings/settings.h"

#include <QWidget>
#include <array>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QRadioButton;

namespace cw {

// The set-up window's page of start-up option, hot key, start modes and this system's own desktop
// options (arrival notice, start with the session).
class SetupStartupPage : public QWidget {
    Q_OBJECT

public:
    explicit SetupStartupPage(QWidget* parent = nullptr);

    void dress();
    // autostart: whether the desktop session starts the program now.
    void fill(const Settings& settings, bool autostart);
    void take(Settings& settings) const;
    bool autostart() const;

private:
    void build();

    QGroupBox* RadioGroup1;
    std::array<QRadioButton*, 3> RadioItems{};
    QButtonGroup* m_startup;
    QGroupBox* GroupBox1;
    QCheckBox *CheckBox8, *CheckBox9, *CheckBox10;
    QComboBox* ComboBox2;
    QLabel* Label10;
    QLabel* ArrivalLabel;
    QComboBox* ArrivalNoticeBox; // pop-up and/or desktop notification on arrival
    QCheckBox* AutoStartBox;     // start with the desktop session
};

} // namespace cw

#pragma once

#include <optional>

#include <QLabel>
#include <QPlainTextEdit>
#include <QWidget>

class QHBoxLayout;

namespace cw {

// A picture or text label that answers clicks (the system's picture controls do).
class ClickLabel : public QLabel {
    Q_OBJECT

public:
    explicit ClickLabel(QWidget* parent = nullptr);

Q_SIGNALS:
    void clicked();
    void doubleClicked();
    void rightClicked();

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
};

// Status bar of panels of a set width, each widened to show its whole text.
class StatusPanels : public QWidget {
    Q_OBJECT

public:
    StatusPanels(const QList<int>& widths, QWidget* parent = nullptr);
    void setPanelText(int i, const QString& text);
    QString panelText(int i) const;
    void setPanelWidth(int i, int width);
    int panelWidth(int i) const;

private:
    void fit(int i);

    QList<QLabel*> m_panels;
    QList<int> m_widths; // as set; 0 hides the panel
};

// Multi-line box that shows text only as plain text.
class Memo : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit Memo(QWidget* parent = nullptr);
    QStringList lines() const;
    void setLines(const QStringList& lines);
    // The caret to the start with nothing selected, scrolled to the top.
    void toTop();
    // Left and top text inset in pixels.
    void setInset(int left, int top) { setViewportMargins(left, top, 0, 0); }
};

// A colour number of the settings files (0x00BBGGRR) as a colour.
QColor from_tcolor(qint64 c);
// Paints a control in the settings' colours; a missing or negative (system) colour keeps the look.
void set_colors(QWidget* w, const std::optional<qint64>& bg, const std::optional<qint64>& fg);

} // namespace cw

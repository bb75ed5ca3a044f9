#pragma once

#include <QObject>
#include <functional>

class QAction;
class QMenu;
class QWidget;

namespace cw {

struct ExtractResult;

// What can be done with a received file from a window that shows its message: open it, show it in
// its folder, and for a ZIP file extract it beside itself (off the GUI thread, within the bounds
// that keep a hostile archive in the download folder).
class ReceivedFileActions : public QObject {
    Q_OBJECT
public:
    // file: the received file the window shows now (absolute path), or empty.
    ReceivedFileActions(QWidget* owner, std::function<QString()> file);

    // Appends a separator and the three actions, enabled for the file of the moment.
    void add_to(QMenu* menu);
    void update();
    // For a menu this part does not see open: the actions stay enabled and say so when there is
    // nothing to act on.
    void stay_enabled() {
        m_stay_enabled = true;
        update();
    }
    void extract();
    bool extracting() const { return m_extracting; }

    QAction* open_action() const { return m_open; }
    QAction* show_action() const { return m_show; }
    QAction* extract_action() const { return m_extract; }

Q_SIGNALS:
    void extracted(const QString& text, bool ok);

private:
    QWidget* m_owner;
    std::function<QString()> m_file;
    QAction* m_open;
    QAction* m_show;
    QAction* m_extract;
    bool m_extracting = false;
    bool m_stay_enabled = false;
};

// The user's words for what an extraction did.
QString extract_report(const ExtractResult& result, const QString& folder);

} // namespace cw

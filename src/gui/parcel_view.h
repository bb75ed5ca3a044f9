#pragma once

#include <QObject>
#include <QPointer>

namespace cw {

class TForm1;
class Messenger;
class LaterWindow;
class ReceivedFileActions;
struct ParcelOutcome;

// The main window's side of several files, folders and messages that wait: packing progress in the
// status bar, the offer to deliver later to whom a send did not reach, and in the viewer's menu
// the waiting list window, showing a received file in its folder and extracting a received ZIP.
class ParcelView : public QObject {
    Q_OBJECT
public:
    ParcelView(TForm1* form, Messenger* messenger);

    LaterWindow* open_later_window();
    ReceivedFileActions* viewer_file_actions() const { return m_viewer_files; }

private:
    void finished(const cw::ParcelOutcome& outcome);

    TForm1* m_form;
    Messenger* m_messenger;
    ReceivedFileActions* m_viewer_files = nullptr;
    QPointer<LaterWindow> m_later_window;
};

} // namespace cw

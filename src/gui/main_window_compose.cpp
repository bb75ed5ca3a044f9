// The main window's composing aids: reply, forward, phrases, my messages, attachments, printing,
// opening addresses, the reply modes, and the send-to-IP and special characters windows.
#include "gui/attach_window.h"
#include "gui/autoforward_window.h"
#include "gui/button_images.h"
#include "gui/character_table_window.h"
#include "gui/main_window.h"
#include "gui/my_messages_window.h"
#include "gui/print_text.h"
#include "gui/send_to_ip_window.h"
#include "gui/status_panel.h"
#include "gui/tray_control.h"
#include "messaging/compose.h"
#include "net/messenger.h"
#include "platform/desktop.h"
#include "platform/dialogs.h"
#include "platform/resolver.h"
#include "program_state.h"
#include "settings/config_files.h"
#include "settings/language_table.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QHostAddress>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace cw {
namespace {

// Keeps the rows in list order, so two snapshots of the recipient list compare equal only when
// they hold the same entries in the same order. This is what lets forward tell whether the user
// changed the recipients since a reply.
QStringList items_of(const QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// A hint that shows several lines of text from a file or the network as plain text.
QString plain_hint(const QString& text) {
    // Empty text gives an empty tip, which clears the tool tip rather than showing an empty box.
    if (text.isEmpty())
        return {};
    // Escaping comes first so that angle brackets in the text show as written. The \r\n pair is
    // replaced before a lone \r, so "a\r\nb" becomes "a<br>b"; in the other order it would become
    // "a<br><br>b".
    QString html = text.toHtmlEscaped();
    html.replace(u"\r\n"_s, u"<br>"_s).replace(u'\r', u"<br>"_s).replace(u'\n', u"<br>"_s);
    // The <qt> wrapper makes Qt read the tip as rich text, so the <br> tags break lines instead of
    // showing literally.
    return u"<qt>"_s + html + u"</qt>"_s;
}

// Only local file URLs count. A null mime object, or one without URLs, gives an empty list, which
// the drop filter reads as "not a file drop".
QStringList local_files(const QMimeData* data) {
    QStringList files;
    if (!data || !data->hasUrls())
        return files;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            files.append(url.toLocalFile());
    return files;
}

// Files dropped anywhere on the main window.
class DropFilter : public QObject {
public:
    explicit DropFilter(TForm1* form) : QObject(form), m_form(form) {}

protected:
    // DragEnter and DragMove must both be accepted or the drop is refused. Both event types derive
    // from QDropEvent, so the cast holds. Drags without local files fall through to the base
    // class, so text dragged into a memo still behaves normally.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
            auto* e = static_cast<QDropEvent*>(event);
            if (!local_files(e->mimeData()).isEmpty()) {
                e->acceptProposedAction();
                return true;
            }
        } else if (event->type() == QEvent::Drop) {
            auto* e = static_cast<QDropEvent*>(event);
            const QStringList paths = local_files(e->mimeData());
            if (!paths.isEmpty()) {
                // The drop is accepted even when take_dropped_files then refuses it because a file
                // is sending; the refusal shows up as a notice instead.
                e->acceptProposedAction();
                m_form->take_dropped_files(paths);
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    TForm1* m_form;
};

// A failed open says so in the notice popup instead of doing nothing visible.
Desktop::Failed shown_in_notice(TForm1* window) {
    // The lambda captures the raw window pointer, so it must not outlive the window that passed
    // it.
    return [window](const QString& notice) { window->show_message(notice); };
}

} // namespace

// Expects the panels, memos and menu actions to exist already: Panel14, MyMsg1, Openexplorer1,
// BitBtn36 and the others are used here. The strip joins Panel14's layout only when that layout is
// vertical; otherwise it stays an unplaced child.
void TForm1::build_compose() {
    // The attachment strip sits under the compose box.
    Panel10 = new QFrame(Panel14);
    Panel10->setObjectName(u"Panel10"_s);
    Edit5 = new QLineEdit(Panel10);
    Edit5->setObjectName(u"Edit5"_s);
    Edit5->setReadOnly(true);
    BitBtn46 = new QToolButton(Panel10);
    BitBtn46->setObjectName(u"BitBtn46"_s);
    BitBtn46->setText(u"X"_s);
    BitBtn46->setToolTip(u"현재첨부파일취소"_s);
    auto* strip = new QHBoxLayout(Panel10);
    strip->setContentsMargins(0, 0, 0, 0);
    strip->setSpacing(0);
    strip->addWidget(Edit5, 1);
    strip->addWidget(BitBtn46);
    if (auto* v = qobject_cast<QVBoxLayout*>(Panel14->layout()))
        v->addWidget(Panel10);
    // The strip stays hidden until show_attachment_state finds an attachment.
    Panel10->hide();

    Button1 = new QToolButton(this);
    Button1->setObjectName(u"Button1"_s);
    Button1->setText(u"Find Com with IP"_s);
    Button1->hide();

    QMenu* my_msg = new QMenu(this);
    my_msg->setObjectName(u"MyMsgMenu"_s);
    // The two arrays run in parallel. Entry k-1 holds both the member to fill and its object name,
    // so the order of the two arrays must match.
    QAction** numbered[] = {&N11, &N21, &N31, &Ctrl41, &N51, &N61, &N71, &N81, &N91};
    const char* const names[] = {"N11", "N21", "N31", "Ctrl41", "N51", "N61", "N71", "N81", "N91"};
    for (int k = 1; k <= 9; ++k) {
        QAction* a = my_msg->addAction(QString::number(k));
        a->setObjectName(QString::fromLatin1(names[k - 1]));
        // Qt's digit key codes are consecutive, so Key_0 + k gives Key_1 to Key_9. For example,
        // k=4 gives Ctrl+4, which runs insert_my_message(4).
        a->setShortcut(QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_0 + k)));
        connect(a, &QAction::triggered, this, [this, k] { insert_my_message(k); });
        *numbered[k - 1] = a;
    }
    MyMsg1->setMenu(my_msg);
    // Ctrl+O, Ctrl+P and Ctrl+D are also handled in compose_event, which picks the box by the
    // widget that got the key.
    Openexplorer1->setShortcut(QKeySequence(u"Ctrl+O"_s));
    OpenExplorer2->setShortcut(QKeySequence(u"Ctrl+O"_s));
    Print1->setShortcut(QKeySequence(u"Ctrl+P"_s));
    Delete1->setShortcut(QKeySequence(u"Ctrl+D"_s));
    // Both buttons are checkable so that show_modes can show the real absent and auto-forward
    // state on them.
    for (QToolButton* b : {BitBtn36, BitBtn37})
        b->setCheckable(true);
    Memo1->setCursorWidth(4);
    Memo2->setCursorWidth(4);

    // The filter also goes on both memo viewports, because a plain text edit takes drags on its
    // viewport. Without that, a file dropped on a memo would be pasted as text.
    setAcceptDrops(true);
    auto* drops = new DropFilter(this);
    installEventFilter(drops);
    for (Memo* m : {Memo1, Memo2})
        m->viewport()->installEventFilter(drops);

    // By default printing asks through a modal print dialog inside a DialogScope. Only Accepted
    // counts as a yes.
    confirm_print = [this](QPrinter& printer) {
        DialogScope scope;
        QPrintDialog dialog(&printer, this);
        return dialog.exec() == QDialog::Accepted;
    };
    // connect_compose_buttons goes on to call connect_opening_actions, so this one call wires
    // every composing aid.
    connect_compose_buttons();
}

void TForm1::connect_compose_buttons() {
    connect(BitBtn9, &QToolButton::clicked, this, &TForm1::reply);
    connect(Reply1, &QAction::triggered, this, &TForm1::reply);
    connect(BitBtn44, &QToolButton::clicked, this, &TForm1::reply_all);
    connect(ReplyAll1, &QAction::triggered, this, &TForm1::reply_all);
    connect(BitBtn20, &QToolButton::clicked, this, &TForm1::forward);
    connect(Forward1, &QAction::triggered, this, &TForm1::forward);
    connect(BitBtn45, &QToolButton::clicked, this, &TForm1::recipients_from_sent);
    // The hint pointers refer to string literals, so the lambdas can keep them after this local
    // array is gone.
    const struct {
        QToolButton* button;
        Text text;
        const char16_t* form_hint;
    } phrases[] = {
        {BitBtn24, Text::MainHello, u"안녕하세요"},
        {BitBtn25, Text::MainThankYou, u"감사합니다."},
        {BitBtn26, Text::MainYes, u"Yes"},
        {BitBtn27, Text::MainNo, u"No"},
        {BitBtn28, Text::MainOk, u"Ok"},
        {BitBtn29, Text::MainWait, u"잠시기다려주세요"},
    };
    for (const auto& p : phrases) {
        connect(p.button, &QToolButton::clicked, this, [this, id = p.text, hint = p.form_hint] {
            const QString text = L(id);
            // The language table's phrase is used when it has one. For example, an empty entry for
            // Text::MainOk appends the built-in "Ok" instead.
            append_compose_line(text.isEmpty() ? QString::fromUtf16(hint) : text);
        });
    }
    connect_opening_actions();
}

void TForm1::connect_opening_actions() {
    connect(BitBtn30, &QToolButton::clicked, this, &TForm1::my_messages);
    connect(BitBtn23, &QToolButton::clicked, this, &TForm1::attach_file);
    connect(UploadFile1, &QAction::triggered, this, &TForm1::attach_file);
    connect(BitBtn46, &QToolButton::clicked, this, &TForm1::cancel_attachment);
    // Throughout this file, the actions ending in 1 serve the compose box (Memo2) and those ending
    // in 2 serve the viewer (Memo1).
    connect(Print1, &QAction::triggered, this, [this] { print_box(Memo2); });
    connect(Print2, &QAction::triggered, this, [this] { print_box(Memo1); });
    connect(Openexplorer1, &QAction::triggered, this, [this] { open_from_selection(Memo2); });
    connect(OpenExplorer2, &QAction::triggered, this, [this] { open_from_selection(Memo1); });
    connect(Image11, &ClickLabel::clicked, this, [this] { open_from_selection(Memo1); });
    connect(OpenAttachent1, &QAction::triggered, this, &TForm1::open_attachment);
    // Calls clear_msg before opening, the same order the click on Panel11 uses in compose_event.
    connect(Image10, &ClickLabel::clicked, this, [this] {
        clear_msg();
        open_attachment();
    });
    connect(m_status, &StatusPanel::downloadFolderClicked, this,
            [this] { Desktop::open_path(state().down_dir, this, shown_in_notice(this)); });
    connect(Image5, &ClickLabel::clicked, this, &TForm1::home_clicked);
    // A left click opens the home address; a right click edits it.
    connect(Image5, &ClickLabel::rightClicked, this, &TForm1::edit_home);
    connect(BitBtn36, &QToolButton::clicked, this, &TForm1::toggle_absent);
    connect(BitBtn37, &QToolButton::clicked, this, &TForm1::toggle_autoforward);
    connect(m_tray, &TrayControl::noPopupToggled, this, &TForm1::toggle_no_popup);
    connect(BitBtn22, &QToolButton::clicked, this, &TForm1::send_to_ip);
    connect(BitBtn35, &QToolButton::clicked, this, &TForm1::open_special_chars);
    connect(N15, &QAction::triggered, this, &TForm1::open_special_chars);
    connect(BitBtn2, &QToolButton::clicked, this, &TForm1::find_computer_by_name);
    connect(Button1, &QToolButton::clicked, this, &TForm1::find_computer_by_address);
}

// Form3 serves as the flag for all four windows, because they are made together. Form3 being
// non-null therefore means Form9, Form10 and Form11 exist, and dress_compose relies on that. The
// file paths need data_dir to be set first.
void TForm1::ensure_compose_windows() {
    if (Form3)
        return;
    Form3 = new TForm3(data_dir + u"/ip_name.txt"_s, this);
    // value(0) gives an empty sender when the viewer is empty, instead of failing.
    Form3->viewer_sender = [this] { return Memo1->lines().value(0); };
    connect(Form3, &TForm3::addRecipient, this, &TForm1::check_item);
    // Later book changes reach the messenger only when one is attached; attach_compose hands over
    // the initial book.
    connect(Form3, &TForm3::bookChanged, this, [this] {
        if (m_messenger)
            m_messenger->set_ip_names(Form3->book());
    });
    Form9 = new TForm9(data_dir + u"/mymsg.txt"_s, this);
    // The summary goes on both the My Msg button and the compose box. It is set once here because
    // summaryChanged only reports later changes.
    const auto set_summary = [this](const QString& summary) {
        BitBtn30->setToolTip(plain_hint(summary));
        Memo2->setToolTip(plain_hint(summary));
    };
    connect(Form9, &TForm9::summaryChanged, this, set_summary);
    connect(Form9, &TForm9::phraseChosen, this, &TForm1::append_compose_line);
    if (Form9->ListBox1->count() > 0)
        set_summary(Form9->summary());
    Form10 = new TForm10(data_dir, this);
    // The new folder is stored in the shared state and also emitted, so that the settings' owner
    // keeps it.
    connect(Form10, &TForm10::downDirChanged, this, [this](const QString& dir) {
        state().down_dir = dir;
        Q_EMIT downDirChosen(dir);
    });
    Form11 = new TForm11(this);
}

// Before the attach window exists, or while it names no file, the result is empty.
QString TForm1::attachment_path() const {
    return !Form10 || Form10->attach_name().isEmpty() ? QString() : Form10->filedir;
}

QString TForm1::viewer_attachment_path() const {
    return viewer_attachment(Memo1->lines(), state().down_dir);
}

QStringList TForm1::attachment_paths() const {
    return !Form10 || Form10->attach_name().isEmpty() ? QStringList() : Form10->files;
}

// Makes the windows first, because the address book is read from Form3 immediately.
void TForm1::attach_compose(Messenger* m) {
    ensure_compose_windows();
    m->set_ip_names(Form3->book());
    connect(m, &Messenger::modes_changed, this, &TForm1::show_modes);
    // The attachment went with this send; the strip empties whatever became of the transfer.
    connect(m, &Messenger::send_finished, this, [this](const SendOutcome& outcome) {
        // A send that reached no recipient keeps the attachment, so it can go with a second try.
        if (outcome.recipients == 0)
            return;
        Form10->clear_attachment();
        show_attachment_state();
    });
    StatusPanel* status = m_status;
    // BitBtn23 stays disabled exactly while a file goes out. take_dropped_files reads its enabled
    // state to refuse drops during that time.
    connect(m, &Messenger::file_send_started, this, [this, status](const QString&, qint64 size) {
        BitBtn23->setEnabled(false);
        status->transfer_started(size, true);
    });
    connect(m, &Messenger::file_send_progress, status,
            [status](qint64 bytes, qint64) { status->transfer_progress(bytes); });
    connect(m, &Messenger::file_send_finished, this, [this, status] {
        BitBtn23->setEnabled(true);
        status->transfer_finished();
    });
    connect(m, &Messenger::file_receive_started, status,
            [status](const QString&, qint64 size, const QString&) { status->transfer_started(size, false); });
    // The panel's cancel says which direction to stop: true stops the outgoing file, false stops
    // the incoming ones.
    connect(status, &StatusPanel::transferCancelClicked, m, [m](bool outgoing) {
        if (outgoing)
            m->cancel_file_send();
        else
            m->cancel_file_receives();
    });
    connect(m, &Messenger::file_receive_progress, status,
            [status](const QString&, qint64 bytes, qint64) { status->transfer_progress(bytes); });
    connect(m, &Messenger::file_received, status, &StatusPanel::transfer_finished);
    // Sets the mode buttons from the newly attached messenger's state.
    show_modes();
}

// ---------------------------------------------------------------- reply and forward

void TForm1::append_compose_line(const QString& text) {
    // The line goes in as a new last line. For example, a box holding "Hi" plus the text "Ok"
    // gives the lines "Hi" and "Ok". The cursor then goes to the end, ready to type.
    QStringList lines = Memo2->lines();
    lines.append(text);
    Memo2->setLines(lines);
    Memo2->setFocus();
    Memo2->moveCursor(QTextCursor::End);
}

// Reply and reply to all: the sender (remembered with its address when outside the network) and
// the reply header in the compose box.
ReplySender TForm1::fill_reply(const QStringList& viewer) {
    // viewer[0] needs a non-empty list; both callers return early on an empty viewer. The box is
    // replaced by the header and one blank line, leaving the cursor on the blank line.
    ReplySender sender = reply_sender(viewer[0]);
    if (!sender.address.isEmpty())
        Form3->remember_sender(sender.recipient, sender.address);
    m_reply = {reply_header(sender.recipient, viewer.value(1)), {}};
    Memo2->setLines({m_reply.header, QString()});
    Memo2->setFocus();
    Memo2->moveCursor(QTextCursor::End);
    return sender;
}

// Recipients are cleared before the viewer check, so replying to an empty viewer leaves no
// recipients and a count of zero.
void TForm1::reply() {
    const QStringList viewer = Memo1->lines();
    mark_read();
    m_status->clear_result();
    ListBox2->clear();
    if (viewer.isEmpty()) {
        refresh_recipient_count();
        return;
    }
    ensure_compose_windows();
    check_item(fill_reply(viewer).recipient);
    // Taken after check_item has added the sender, so forward can compare the list with exactly
    // what the reply set up.
    m_reply.recipients = items_of(ListBox2);
    refresh_recipient_count();
}

void TForm1::reply_all() {
    const QStringList viewer = Memo1->lines();
    ListBox2->clear();
    if (viewer.isEmpty()) {
        refresh_recipient_count();
        return;
    }
    ensure_compose_windows();
    const ReplySender sender = fill_reply(viewer);
    // The new list comes from the first line of the "To :" line together with the sender and the
    // own identity.
    for (const QString& r : reply_all_recipients(Memo4->lines().value(0), sender.recipient, m_identity))
        ListBox2->addItem(r);
    m_reply.recipients = items_of(ListBox2);
    refresh_recipient_count();
}

void TForm1::forward() {
    const QStringList viewer = Memo1->lines();
    mark_read();
    m_status->clear_result();
    const QStringList quote = forward_quote(viewer);
    QStringList lines = Memo2->lines();
    // A forward is not an answer: what a reply put in the box goes, what the user typed stays.
    if (!m_reply.header.isEmpty() && lines.value(0) == m_reply.header) {
        lines.removeFirst();
        if (!lines.isEmpty() && lines.first().isEmpty())
            lines.removeFirst();
        if (items_of(ListBox2) == m_reply.recipients) {
            ListBox2->clear();
            refresh_recipient_count();
        }
    }
    // Cleared so that a second forward does not strip anything again.
    m_reply = {};
    // The box is rewritten only when there is a quote to add or the header was taken out.
    if (!quote.isEmpty() || lines != Memo2->lines()) {
        lines.append(quote);
        Memo2->setLines(lines);
    }
    // Form10 is used below, so the windows must exist.
    ensure_compose_windows();
    const QString file = viewer_attachment(viewer, state().down_dir);
    if (file.isEmpty())
        return;
    // The attachment is taken only when the user agrees. A refused file gives a notice, and the
    // strip is refreshed in both cases.
    if (!Dialogs::ask_yes_no(this, L(Text::DoYouWantToForward)))
        return;
    if (!Form10->set_attachment(file))
        show_message(L(Text::TheSelectedFileCanNot));
    show_attachment_state();
}

void TForm1::recipients_from_sent() {
    ListBox2->clear();
    // Replaces the recipients with those parsed from the first line of the last send result.
    for (const QString& r : recipients_from_result(m_status->result_lines().value(0)))
        ListBox2->addItem(r);
    refresh_recipient_count();
}

// ---------------------------------------------------------------- my messages

void TForm1::my_messages() {
    // The list is reloaded before showing and saved after it closes, whatever the dialog's result.
    ensure_compose_windows();
    Form9->reload();
    int result;
    {
        DialogScope scope;
        result = Form9->exec();
    }
    if (result == QDialog::Accepted && !Form9->selected().isEmpty())
        append_compose_line(Form9->selected());
    Form9->save();
}

void TForm1::insert_my_message(int k) {
    ensure_compose_windows();
    const QStringList phrases = Form9->phrases();
    // Numbers beyond the list are ignored; with three phrases, Ctrl+9 does nothing.
    if (k >= 1 && k <= phrases.size())
        append_compose_line(phrases[k - 1]);
}

// ---------------------------------------------------------------- attachments

void TForm1::attach_file() {
    ensure_compose_windows();
    // The attach window gets the current download folder every time it opens.
    Form10->down_dir = state().down_dir;
    {
        DialogScope scope;
        Form10->exec();
    }
    show_attachment_state();
}

void TForm1::take_dropped_file(const QString& path) {
    take_dropped_files({path});
}

// Dropped files and folders join those attached already; each goes in a message of its own.
void TForm1::take_dropped_files(const QStringList& paths) {
    // A disabled attach button means a file is being sent, so the drop is refused with a notice.
    if (!BitBtn23->isEnabled()) {
        show_message(L(Text::FileIsSending_0_76));
        return;
    }
    ensure_compose_windows();
    // A non-empty return from add_attachments shows the cannot-attach notice.
    if (!Form10->add_attachments(paths).isEmpty())
        show_message(L(Text::TheSelectedFileCanNot));
    show_attachment_state();
}

void TForm1::show_attachment_state() {
    // With no attach window yet, the name is empty and everything shows "not attached".
    const QString name = Form10 ? Form10->attach_name() : QString();
    const bool attached = !name.isEmpty();
    BitBtn23->setIcon(attached
                          ? style()->standardIcon(QStyle::SP_DialogApplyButton)
                          : QIcon::fromTheme(u"mail-attachment"_s, style()->standardIcon(QStyle::SP_FileLinkIcon)));
    BitBtn23->setProperty("attached", attached);
    Skin->btnImage(BitBtn23, attached ? 1 : 0);
    Panel10->setVisible(attached);
    // For example, a file named a.txt shows as "[Attachment] a.txt", with the word taken from the
    // language table.
    Edit5->setText(attached ? u'[' + L(Text::Attachment) + u"] "_s + name : QString());
}

void TForm1::cancel_attachment() {
    if (Form10)
        Form10->clear_attachment();
    show_attachment_state();
}

// ---------------------------------------------------------------- printing and opening

void TForm1::print_box(Memo* box) {
    // The lines are taken before the dialog opens. With confirm_print unset, nothing is printed.
    const QStringList lines = box->lines();
    QPrinter printer;
    if (confirm_print && confirm_print(printer))
        print_lines(printer, lines);
}

void TForm1::open_from_selection(Memo* box) {
    // selectedText marks paragraph breaks with U+2029; they become \n before the target is parsed.
    // box == Memo1 tells open_target that the text came from the viewer.
    QString selected = box->textCursor().selectedText();
    selected.replace(QChar::ParagraphSeparator, u'\n');
    Desktop::open(desktop_url(open_target(selected, state().down_dir, box == Memo1)), this, shown_in_notice(this));
}

void TForm1::open_attachment() {
    Desktop::open(desktop_url(attachment_target(Memo1->lines(), state().down_dir)), this, shown_in_notice(this));
}

void TForm1::home_clicked() {
    clear_msg();
    if (home_str.isEmpty())
        Desktop::open_path(state().down_dir, this, shown_in_notice(this));
    else
        Desktop::open(QUrl(u"http://"_s + home_str), this, shown_in_notice(this));
}

void TForm1::edit_home() {
    // A cancelled input leaves home_str as it was, yet homeChanged is emitted in both cases.
    const auto typed = Dialogs::input(this, L(Text::HomeUrlWhenAClick) + u"   "_s,
                                      L(Text::InternetAddressOrDirIf) + QString(13, u' ') + u"http://"_s, home_str);
    if (typed)
        home_str = *typed;
    Q_EMIT homeChanged(home_str);
}

// ---------------------------------------------------------------- modes

void TForm1::show_modes() {
    // Without a messenger, both modes show as off.
    const bool absent = m_messenger && m_messenger->absent_on();
    const bool forwarding = m_messenger && m_messenger->autoforward_on();
    BitBtn36->setChecked(absent);
    // Escaped so that the tip shows as plain text.
    BitBtn36->setToolTip(L(absent ? Text::OffAbsent : Text::OnAbsent).toHtmlEscaped());
    BitBtn37->setChecked(forwarding);
    BitBtn37->setToolTip(L(forwarding ? Text::OffAutoForward : Text::OnAutoForward).toHtmlEscaped());
    m_tray->show_no_popup(state().no_popup_on);
}

void TForm1::dress_compose() {
    // Form3 stands for all four windows made by ensure_compose_windows.
    if (Form3) {
        Form3->dress();
        Form9->dress();
        Form10->dress();
        Form11->dress();
    }
    if (Form16)
        Form16->dress();
    show_modes();
}

void TForm1::toggle_absent() {
    // A click has already flipped the checkable button; show_modes sets it back to the real state,
    // including when no messenger is attached.
    if (m_messenger)
        m_messenger->set_absent_on(!m_messenger->absent_on());
    show_modes();
}

void TForm1::toggle_autoforward() {
    ensure_compose_windows();
    // Turning the mode off is immediate. Turning it on needs the Form11 dialog accepted; on
    // cancel, show_modes unchecks the button again.
    if (m_messenger && m_messenger->autoforward_on()) {
        m_messenger->set_autoforward_on(false);
    } else if (m_messenger) {
        int result;
        {
            DialogScope scope;
            result = Form11->exec();
        }
        if (result == QDialog::Accepted) {
            m_messenger->set_auto_forward_memo(Form11->memo());
            m_messenger->set_autoforward_on(true);
        }
    }
    show_modes();
}

void TForm1::toggle_no_popup() {
    ProgramState& f = state();
    // While the password lock holds, the tray is set back to the current state and nothing
    // changes.
    if (f.pw_locked) {
        m_tray->show_no_popup(f.no_popup_on);
        return;
    }
    const bool on = !f.no_popup_on;
    // An attached messenger owns the flag; without one, both flags in the shared state are set
    // directly.
    if (m_messenger) {
        m_messenger->set_no_popup_on(on);
    } else {
        f.no_popup_on = on;
        f.popup_blocked = on;
    }
    m_tray->show_no_popup(on);
    // Switching pop-ups off also leaves icon mode and hides the icon window.
    if (on) {
        f.icon_mode = false;
        m_tray->show_icon_mode(false);
        m_tray->hide_icon_window();
    }
}

// ---------------------------------------------------------------- other windows

void TForm1::send_to_ip() {
    ensure_compose_windows();
    Form3->local_address = local_address;
    {
        DialogScope scope;
        Form3->exec();
    }
    // Form3 can add recipients through addRecipient, so the count is refreshed after it closes.
    refresh_recipient_count();
}

void TForm1::open_special_chars() {
    // A window whose close is pending is freed now rather than shown and then freed by the tick.
    if (Form16 && form16_close) {
        Form16->deleteLater();
        Form16 = nullptr;
    }
    if (!Form16) {
        // The window is given the compose box. The close flag is reset for the new window.
        Form16 = new TForm16(Memo2, this);
        form16_close = false;
        connect(Form16, &TForm16::closeRequested, this, [this] { form16_close = true; });
    }
    Form16->place_beside(this);
    Form16->show();
}

void TForm1::find_computer_by_name() {
    const auto name =
        Dialogs::input(this, L(Text::FindConnectedComputerName), L(Text::FindConnectedComputerName), QString());
    // A cancelled or blank name does nothing.
    if (!name || name->trimmed().isEmpty())
        return;
    // The lambda captures a copy of the name, because the lookup answers later, after this
    // function has returned.
    const QString& chosen = *name;
    Resolver::lookup(chosen, this, [this, chosen](const QHostInfo& info) {
        QString address;
        // Only the first IPv4 address found is used; with none, the user is told.
        for (const QHostAddress& a : info.addresses())
            if (a.protocol() == QAbstractSocket::IPv4Protocol) {
                address = a.toString();
                break;
            }
        if (address.isEmpty()) {
            Dialogs::inform(this, L(Text::ThisComputerNetworkIpIs));
            return;
        }
        // ListBox6 and ListBox3 hold addresses and identities at the same rows, so the row of a
        // matching address gives the identity. The loop stops at the shorter list.
        for (int i = 0; i < ListBox6->count() && i < ListBox3->count(); ++i) {
            if (ListBox6->item(i)->text() == address) {
                const QString id = ListBox3->item(i)->text();
                Dialogs::inform(this, L(Text::FoundComputerIs) + u' ' + id + u" [IP:"_s + address + u']');
                check_item(id);
                return;
            }
        }
        // The own machine is checked only after the directory found no match.
        if (address == local_address)
            Dialogs::inform(this, L(Text::FoundComputerIs) + u' ' + L(Text::YourComputer) + u'[' + m_identity + u']');
        else
            Dialogs::inform(this, chosen + u" [IP:"_s + address + u"] "_s + L(Text::ChimewickIsNotRunning));
    });
}

void TForm1::find_computer_by_address() {
    const auto typed = Dialogs::input(this, L(Text::InputIpForSearching), u"IP :"_s, QString());
    if (!typed)
        return;
    const QString address = typed->trimmed();
    // The address must pass both the dotted-four check and Qt's IPv4 parse.
    if (!is_dotted_four(address) || QHostAddress(address).protocol() != QAbstractSocket::IPv4Protocol) {
        Dialogs::inform(this, L(Text::IpAddressIsInvalid));
        return;
    }
    Resolver::lookup(address, this, [this, address](const QHostInfo& info) {
        const bool found =
            info.error() == QHostInfo::NoError && !info.hostName().isEmpty() && info.hostName() != address;
        Dialogs::inform(this, found ? info.hostName() : L(Text::NotFound));
    });
}

// ---------------------------------------------------------------- keys and clicks

bool TForm1::compose_event(QObject* watched, QEvent* event) {
    // Mouse presses always return false, so the press still reaches the widget.
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonPress) {
        if (watched == Memo1->viewport() || watched == Memo2->viewport()) {
            state().new_msg_pending = false;
            mark_read();
        } else if (watched == Panel11) {
            const auto* e = static_cast<QMouseEvent*>(event);
            // Only a click on Panel11's background opens the attachment; clicks on its ClickLabel
            // children keep their own actions. The position is in Panel11's coordinates.
            if (!qobject_cast<ClickLabel*>(Panel11->childAt(e->position().toPoint()))) {
                clear_msg();
                open_attachment();
            }
        }
        return false;
    }
    if (type != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const bool ctrl = key->modifiers() & Qt::ControlModifier;
    // Any key in the compose box marks the message as read.
    if (watched == Memo2) {
        mark_read();
        // Only a plain Enter sends, and only with EnterSend1 checked. Ctrl+Enter finds no case in
        // the switches below, so the box types it.
        if (!ctrl && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && EnterSend1->isChecked()) {
            send_action();
            // A send that went out took the box's text; the Enter is not typed after it. One that
            // did not start leaves the key to the box, as without Enter-send.
            return m_messenger && m_messenger->sending();
        }
    }
    if (!ctrl)
        return false;
    const int k = key->key();
    if (watched == Memo2) {
        if (k >= Qt::Key_1 && k <= Qt::Key_9) {
            // Key_1 to Key_9 minus Key_0 gives the phrase number 1 to 9.
            insert_my_message(k - Qt::Key_0);
            return true;
        }
        switch (k) {
        case Qt::Key_O:
            open_from_selection(Memo2);
            return true;
        case Qt::Key_P:
            print_box(Memo2);
            return true;
        case Qt::Key_D:
            // Ctrl+D removes the selection without putting it on the clipboard.
            Memo2->textCursor().removeSelectedText();
            return true;
        default:
            break;
        }
    }
    if (watched == Memo1) {
        switch (k) {
        case Qt::Key_O:
            open_from_selection(Memo1);
            return true;
        // In the viewer, Ctrl+T opens the received attachment.
        case Qt::Key_T:
            open_attachment();
            return true;
        case Qt::Key_P:
            print_box(Memo1);
            return true;
        default:
            break;
        }
    }
    // These Ctrl keys work in any watched widget that gets here; other Ctrl keys pass on
    // unhandled.
    switch (k) {
    case Qt::Key_R:
        reply();
        return true;
    case Qt::Key_F:
        forward();
        return true;
    case Qt::Key_U:
        attach_file();
        return true;
    case Qt::Key_L:
        reply_all();
        return true;
    default:
        return false;
    }
}

void TForm1::connect_compose_menus() {
    // The New menu item does whatever a click on BitBtn6 does.
    connect(New1, &QAction::triggered, BitBtn6, &QToolButton::click);
    connect(BitBtn1, &QToolButton::clicked, this, &TForm1::send_action);
    connect(Send1, &QAction::triggered, this, &TForm1::send_action);
    // clicked(bool) carries the checked state, which becomes the no-clear flag directly.
    connect(BitBtn43, &QToolButton::clicked, this, [this](bool on) { state().no_clear_on = on; });
    connect(Memo1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { ViewerMenu->popup(Memo1->mapToGlobal(p)); });
    connect(Memo2, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { ComposeMenu->popup(Memo2->mapToGlobal(p)); });
    connect(Copy2, &QAction::triggered, Memo1, &QPlainTextEdit::copy);
    connect(SelectAll2, &QAction::triggered, Memo1, &QPlainTextEdit::selectAll);
    connect(Copy1, &QAction::triggered, Memo2, &QPlainTextEdit::copy);
    connect(Paste1, &QAction::triggered, Memo2, &QPlainTextEdit::paste);
    connect(Cut1, &QAction::triggered, Memo2, &QPlainTextEdit::cut);
    // Memo2 is the context object, so the connection ends when the box is destroyed.
    connect(Delete1, &QAction::triggered, Memo2, [this] { Memo2->textCursor().removeSelectedText(); });
    connect(SelectAll1, &QAction::triggered, Memo2, &QPlainTextEdit::selectAll);
    connect(Undo1, &QAction::triggered, Memo2, &QPlainTextEdit::undo);
}

} // namespace cw

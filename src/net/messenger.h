#pragma once

#include "messaging/ip_name_book.h"
#include "messaging/message_store.h"
#include "messaging/pin_store.h"
#include "messaging/user_directory.h"
#include "net/secure_identity.h"
#include "program_state.h"

#include <QDate>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QObject>
#include <QSet>
#include <QSslConfiguration>
#include <QStringList>
#include <QUdpSocket>
#include <deque>
#include <functional>
#include <memory>

class QTimer;

namespace cw {

class MessageListener;
class FileServer;
class FileSender;
class ParcelSender;
class LaterDelivery;

inline constexpr quint16 kPresencePort = 6711; // UDP listener, whatever the group
inline constexpr quint16 kMessagePort = 6713;
inline constexpr quint16 kFilePort = 6715;

// A message as reception stored it.
struct ArrivedMessage {
    QStringList lines; // as stored (receive time in line 1, reply markers in the reader's language)
    QString address;   // the sender's IPv4 address
    bool announces_file = false;
    bool pinned = false; // msg_pinned was set: the viewer keeps what it shows
    // How it came (the window may show it beside the message); for KeyChanged, code is the key
    // code it came with and pinned_code the one pinned for its sender.
    LinkMark mark = LinkMark::Plain;
    QString code;
    QString pinned_code;
};

// What one send action did.
struct SendOutcome {
    QString result_line;       // also in last_result_line()
    QStringList reached_names; // in delivery order
    QStringList reached_addresses;
    QStringList failed_names;
    QList<LinkMark> reached_marks; // how each reached recipient was reached (Secure, Verified, Plain)
    QStringList reasons;           // why a recipient was refused on the secure link's account, one line each
    // Refused only because their pinned key forbids clear while the secure link does not answer:
    // a send with allow_plain would reach them (never one whose key changed).
    QStringList plain_possible;
    int recipients = 0;         // entries of the recipients list
    bool all_failed = false;    // the compose box and the recipients stay
    bool file_transfer = false; // a file transfer to the reached recipients has started
};

// The running copy: its settings in force, the message store, the user directory, the modes and
// counters, and the three listeners. Everything runs on the thread that owns it, driven by its
// event loop; the windows (or headless mode) listen to its signals and draw.
class Messenger : public QObject {
    Q_OBJECT
public:
    // data_dir: the program's folder (recv.txt, send.txt, log/, ip_name.txt, down/).
    explicit Messenger(const QString& data_dir, QObject* parent = nullptr);
    ~Messenger() override;

    // --- Settings in force (set before start(); most may change later) ---
    // Binds every socket to this address and takes it as the machine's own; null: all interfaces.
    void set_bind_address(const QHostAddress& address);
    QHostAddress bind_address() const { return m_bind; }
    void set_own_identity(const QString& identity) { m_identity = identity; }
    // The own address the user chose (the settings' bind_address), empty for the routes' choice.
    void set_address_choice(const QString& address) { m_address_choice = address; }
    QString own_identity() const { return m_identity; }
    void set_udp_port(int port); // destination port of our datagrams (6711..6716 by the group)
    int udp_port() const { return m_state.udp_port; }
    void set_other_networks(const QStringList& prefixes) { m_other_networks = prefixes; }
    void set_max_msg(int max_msg) { m_state.Max_msg = max_msg; }
    int max_msg() const { return m_state.Max_msg; }
    void set_down_dir(const QString& dir) { m_state.down_dir = dir; }
    QString down_dir() const { return m_state.down_dir; }
    void set_sound(const QString& wav_file, bool beep_disable);
    void set_auto_forward_memo(const QString& memo) { m_memo = memo; }
    // The send-to-IP address book (internet recipients "@" + name). Loaded from ip_name.txt at start.
    void set_ip_names(const IpNameBook& book) { m_ip_names = book; }
    const IpNameBook& ip_names() const { return m_ip_names; }
    QString data_dir() const { return m_data_dir; }

    // --- Secure link ---
    // On (the default): start() makes or reads the key pair and listens on the secure ports too,
    // and sending tries the secure link first. Off: this copy is one that never had it.
    void set_secure(bool on) { m_secure_on = on; }
    bool secure_ready() const { return m_tls.valid() && m_secure_on; }
    // Why the secure link is off although it was asked for (the key files' trouble), or empty.
    QString secure_problem() const { return m_secure_problem; }
    // The own key code (empty while the secure link is off).
    QString own_code() const;
    PinStore& pins() { return *m_pins; }
    // How the user at address with identity is reached now: KeyChanged when a changed key waits for
    // acceptance, NotVerified when its pinned identity answers at an address known to lack the
    // secure link, Secure or Verified when pinned, else Secure for an address that spoke it, Plain.
    LinkMark user_mark(const QString& identity, const QString& address);
    // Probes at once: a TLS handshake (nothing else) with each new address of the directory.
    static constexpr int kProbesAtOnce = 4;
    // How long a peer found without the secure port is dialled in clear without asking again.
    void set_plain_memory_ms(int ms) { m_plain_memory_ms = ms; }

    // --- Listeners ---
    // Binds UDP 6711, TCP 6713 and TCP 6715. A port that cannot be bound is reported by
    // listen_failed; the others work all the same. True when all three listen.
    bool start();
    // Closes the listeners (no datagram is sent; see broadcast_leave).
    void stop();
    bool listening() const;
    // How long an idle message or file connection, and a file header, may take (30 s, 30 s, 10 s
    // unless changed).
    void set_connection_timeouts(int idle_ms, int file_header_ms);
    // How long a message connection may take in all (60 s), and the least a file stream must
    // bring in each window (32 KiB in 30 s), so that trickling peers cannot hold the listeners.
    void set_peer_limits(int message_deadline_ms, qint64 file_min_bytes, int file_pace_window_ms);
    // Removes temporary files a killed copy left in the data and download folders (start() does
    // this once).
    void remove_leftovers();

    // --- State ---
    MessageStore& store() { return *m_store; }
    // Takes over a store loaded at start (otherwise an empty one of the data folder is used).
    void adopt_store(std::unique_ptr<MessageStore> store);
    const UserDirectory& directory() const { return m_directory; }
    // The machine's own IPv4 address: the bound one, else the one chosen (set_address_choice) while the
    // machine has it, else the one of the real interface with the default route ("127.0.0.1"
    // when there is none).
    QString own_address() const;

    // The copy's shared flags, counters and settings in force (popup_blocked, msg_pinned,
    // new_msg_pending, Max_msg, WAV_FILE ...). The windows are handed this one.
    ProgramState& state() { return m_state; }
    const ProgramState& state() const { return m_state; }

    // The reply modes.
    bool absent_on() const { return m_absent_on; }
    bool autoforward_on() const { return m_autoforward_on; }
    bool no_popup_on() const;
    void set_absent_on(bool on);
    // Switching auto-forward on switches absent mode off.
    void set_autoforward_on(bool on);
    // No-popup mode: the window must not pop up when a message arrives.
    void set_no_popup_on(bool on);
    void mark_all_read();

    // --- Presence ---
    // The user search: own entry, then announcements to the known users, the own subnet (all
    // hosts but the own), the other networks and the addresses of ip_name.txt. Answers arrive
    // afterwards through the UDP listener. A search asked for while one runs follows it.
    void search_network();
    bool searching() const { return m_searching; }
    // How long answers are waited for after a search's last datagram (2 s unless changed).
    void set_answer_window_ms(int ms) { m_answer_window_ms = ms; }
    // The leave datagram to every user in the directory.
    void broadcast_leave();

    // --- Sending ---
    // The send action: delivers the compose text to every recipient in order (an identity, or an
    // internet recipient "@" + name), reports the result, stores and logs the message, then sends
    // the attachment (a file path, or empty) to the recipients reached. Returns false, doing
    // nothing, while a send runs, or when a file is given while a transfer runs.
    // allow_plain: a pinned recipient whose secure link does not answer gets this message in clear
    // (the user agreed for this one send); never for a changed key.
    // quiet: not the compose box's send (a later part of several files, a message that waited):
    // the modes and the unread count stay, and quiet_send_finished stands for send_started and
    // send_finished, so the window keeps what is being typed.
    bool send_message(const QStringList& recipients, const QString& compose_text, const QString& attach_path = {},
                      bool allow_plain = false, bool quiet = false);
    // True while a send runs or a run of sends holds the messenger (hold_sending).
    bool sending() const { return m_send != nullptr || m_hold; }
    // Keeps sending() true between the messages of one run, so no other send comes between them.
    void hold_sending(bool on);
    // Several files and folders in one go, and the messages that wait for absent users.
    ParcelSender& parcels() { return *m_parcels; }
    // The messages kept for absent recipients (later.json of the data folder).
    LaterDelivery& later() { return *m_later; }
    // Sets the one-line result box as a send does.
    void show_result(const QString& text) { set_result(text); }
    // Asks the user at its last known address whether it is there (an announcement); an answer
    // comes as user_seen.
    void ping_user(const QString& identity);
    bool file_transfer_running() const;
    // Gives up the file going out: its receiver keeps none of it, and recipients not served yet
    // get nothing. It ends as file_send_finished, naming them all as failed.
    void cancel_file_send();
    // Gives up every file coming in: each ends as file_received with ok false, its sender fails.
    void cancel_file_receives();
    QString last_result_line() const { return m_last_result_line; }
    QString last_failed_names() const { return m_last_failed_names; }
    QString result_text() const { return m_result_text; }

    // Lets the received list run `slack` messages past Max_msg before recv.txt is rewritten, and
    // trims it to Max_msg once no message came for idle_ms: for a copy that counts what it
    // prints as read (headless), where every arrival would otherwise rewrite the file. 0: trim
    // at each arrival (the default).
    void set_trim_batch(int slack, int idle_ms = 500);

    // The processing routine of one arrived message text and its sender's address.
    // code: the key code the sender's certificate showed on the secure link; empty in clear.
    void process_message(const QString& text, const QString& address, const QString& code = {});

Q_SIGNALS:
    void listen_failed(int port, const QString& reason);
    void status_text(const QString& text);         // status bar panel 1
    void result_text_changed(const QString& text); // the one-line result box
    void notice(const QString& text);              // a message box for the user
    void popup_requested();                        // bring the main window up (no mode forbids it)
    void foreground_requested();
    void message_arrived(const cw::ArrivedMessage& message);
    // An entry was appended to the day's log, which now holds `size` bytes (the history index
    // reads it from there).
    void logged(const QDate& day, qint64 size);
    // Received messages that could not be written (a full disk) and are kept in memory until a
    // write succeeds again; 0 once all are on disk.
    void unsaved_changed(int messages);
    void sound_requested(bool beep, const QString& wav_file); // wav_file empty: none
    void counters_changed();                                  // unread messages, store sizes and indexes
    void modes_changed();                                     // absent, auto-forward, no-popup
    void directory_changed();
    // What user_mark() says for some user may have changed (a probe answered, a key was pinned).
    void marks_changed();
    void search_started();
    void search_finished(); // the last datagram left; answers may still come
    // The answer window after the last datagram closed (a search that another one followed
    // never settles): whether another copy answered in time.
    void search_settled(bool answered);
    void send_started();
    void quiet_send_finished(const cw::SendOutcome& outcome);
    // A presence answer or announcement of identity arrived.
    void user_seen(const QString& identity);
    // sending() became false after a hold.
    void hold_released();
    void send_progress(const QString& recipient);
    void send_finished(const cw::SendOutcome& outcome);
    void file_send_started(const QString& name, qint64 size);
    void file_send_progress(qint64 bytes, qint64 total);
    void file_send_finished(const QString& summary_line, const QStringList& failed_addresses);
    void file_receive_started(const QString& name, qint64 size, const QString& peer);
    void file_receive_progress(const QString& name, qint64 bytes, qint64 size);
    void file_received(const QString& name, const QString& path, bool ok, const QString& peer, cw::LinkMark mark);

private:
    struct SendJob;
    struct Delivered {
        bool ok = false;
        QString code; // the peer's key code when it went over the secure link
        QString reason;
        bool plain_possible = false; // refused only because the key is pinned: clear would reach it
    };
    // One message connection to identity at address: over the secure link when the peer speaks it
    // (pinning a first contact), in clear when it does not and nothing is pinned for identity.
    void deliver_message(const QString& identity, const QString& address, const QByteArray& bytes, bool allow_plain,
                         const std::function<void(const Delivered&)>& done);
    bool known_plain(const QString& address) const;
    void probe_secure(const QString& address);
    // How an address answered on the secure link: with code, or (empty) not at all.
    void note_link(const QString& address, const QString& code);
    void load_link_memory();
    void save_link_memory() const;
    void next_probe();
    LinkMark file_mark(const QString& address, const QString& code);
    void start_secure();
    void read_datagrams();
    QUdpSocket* udp();
    void handle_datagram(const QByteArray& bytes, const QString& source);
    void send_datagram(const QByteArray& payload, const QString& address);
    void run_search();
    void note_answer(const QString& identity);
    void settle_search(int number);
    void search_step();
    void announce_known();
    void sweep(const QString& prefix, const QString& skip_host);
    void send_next_recipient();
    void send_next_piece();
    void recipient_done(bool ok);
    void finish_send();
    bool start_file_transfer(const QString& path, const QString& name, const QStringList& reached,
                             const QStringList& reached_codes);
    void set_result(const QString& text);
    void note_write(bool ok, const QString& path);
    void idle_after_arrivals();
    bool write_unsaved();
    void keep_unlogged(const QDate& day, const QByteArray& entry);
    void report_unsaved();
    // What a full disk may leave in memory: log entries beyond this are dropped, oldest first.
    static constexpr qsizetype kMaxUnloggedBytes = 8 << 20;
    static constexpr int kArrivalsWorthATrim = 200;
    void log_entry(const QDate& day, const QByteArray& entry);
    QString dial_address(const QString& address) const;
    QHostAddress listen_address() const;

    QString m_data_dir;
    QHostAddress m_bind;
    QString m_identity;
    QStringList m_other_networks;
    QString m_address_choice;
    ProgramState m_state;
    QString m_memo;
    bool m_secure_on = true;
    SecureIdentity m_tls;
    QSslConfiguration m_tls_config;
    QString m_secure_problem;
    std::unique_ptr<PinStore> m_pins;
    QHash<QString, qint64> m_plain_until; // address -> m_clock time until which it counts as plain
    QHash<QString, QString> m_seen_code;  // address -> the key code it showed on the secure link
    QSet<QString> m_seen_now;             // the addresses of m_seen_code that showed it since the start
    QStringList m_probe_queue;            // addresses to ask whether they speak the secure link
    int m_probes_running = 0;
    int m_plain_memory_ms = 10 * 60 * 1000;
    IpNameBook m_ip_names;

    bool m_absent_on = false;
    bool m_autoforward_on = false;

    std::unique_ptr<MessageStore> m_store;
    UserDirectory m_directory;
    QUdpSocket* m_udp = nullptr;
    MessageListener* m_messages = nullptr;
    FileServer* m_files = nullptr;
    FileSender* m_file_sender = nullptr;
    bool m_file_send_cancelled = false;

    bool m_searching = false;
    bool m_search_again = false;
    QStringList m_search_stages; // network prefixes still to sweep, the own one first
    int m_search_stage = 0;
    QElapsedTimer m_clock;
    int m_answer_window_ms = 2000;
    int m_search_number = 0;
    std::optional<qint64> m_last_sent_ms; // of the running search
    QList<qint64> m_answers_ms;           // the first answer from another copy, if any

    int m_trim_slack = 0;
    QTimer* m_idle_trim = nullptr; // after a quiet moment: the batched trim and memory given back
    int m_arrived_since_idle = 0;
    bool m_write_failed = false; // reported; cleared by the next write that succeeds
    // Kept while the disk is full: recv.txt lacks lines of the received list, and log entries
    // wait (oldest first) to be appended. The retry timer tries again while any wait.
    bool m_recv_unsaved = false;
    std::deque<std::pair<QDate, QByteArray>> m_unlogged;
    qsizetype m_unlogged_bytes = 0;
    int m_unsaved_reported = 0;
    QTimer* m_retry_writes = nullptr;
    bool m_started_once = false;
    std::unique_ptr<SendJob> m_send;
    bool m_hold = false;
    ParcelSender* m_parcels = nullptr;
    LaterDelivery* m_later = nullptr;
    QString m_result_text;
    QString m_last_result_line;
    QString m_last_failed_names;
};

} // namespace cw

Q_DECLARE_METATYPE(cw::ArrivedMessage)
Q_DECLARE_METATYPE(cw::SendOutcome)
Q_DECLARE_METATYPE(cw::LinkMark)

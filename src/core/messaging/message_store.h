#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class QTimer;

namespace cw {

// The received (List1, recv.txt) and sent (List2, send.txt) messages as stored lines, oldest first,
// and which received ones the user has not read yet. That one record of unread messages feeds the
// counter, the badges and the tray; it is kept in unread.txt so that it survives a restart.
class MessageStore : public QObject {
    Q_OBJECT
public:
    // folder: where recv.txt and send.txt live (the data folder).
    explicit MessageStore(QString folder);
    ~MessageStore() override;

    // Loads both files; a missing file is created empty. Indexes point at the newest entries.
    void load();

    const QStringList& List1() const { return m_list1; }
    const QStringList& List2() const { return m_list2; }
    int recv_index = -1;
    int sent_index = -1;

    // Adds a received line, unread. When the list is longer than max_msg the oldest read entries
    // go (recv.txt is rewritten); unread ones are never trimmed, so while more of them wait than
    // max_msg the list grows. Otherwise appends the line and CR to recv.txt. A max_msg below 1
    // counts as 1. False when the file could not be written (the line is kept in the list all the
    // same). slack: how far past max_msg the list may grow before that trim (one rewrite for many
    // arrivals; trim_received() finishes the job later).
    bool add_received(const QString& stored, int max_msg, int slack = 0);
    // Trims read entries to max_msg now, rewriting recv.txt. True when nothing had to be written
    // or the rewrite succeeded.
    bool trim_received(int max_msg);
    // Adds a sent line, trimming to max_msg (rewriting send.txt) or appending to send.txt.
    bool add_sent(const QString& stored, int max_msg);

    void remove_received(int index);
    void remove_sent(int index);
    void clear_received();
    void clear_sent();

    // Rewrite the whole file from the list, CR LF after every line. Errors are swallowed; the
    // old file stays when the rewrite fails.
    bool save_recv_file() const;
    bool save_send_file() const;

    QString recv_path() const;
    QString send_path() const;
    QString unread_path() const;

    // ---- Unread received messages ----
    bool is_unread(int index) const;
    int unread_total() const { return m_unread_total; }
    // Unread messages whose sender line is this identity.
    int unread_of(const QString& person) const { return m_unread_by_sender.value(person); }
    // The sender of the newest unread message, or empty when nothing waits.
    QString newest_unread_sender() const;
    void set_unread(int index, bool unread);
    void mark_read(int index) { set_unread(index, false); }
    void mark_read_from(const QString& person);
    void mark_all_read();
    // Writes unread.txt now when it is behind (it is otherwise written shortly after a change).
    bool save_unread();

Q_SIGNALS:
    void unread_changed();

private:
    void load_unread();
    void unread_touched();

    QString m_folder;
    QStringList m_list1;
    QStringList m_list2;
    QList<bool> m_unread; // beside m_list1
    QHash<QString, int> m_unread_by_sender;
    int m_unread_total = 0;
    bool m_unread_dirty = false;
    QTimer* m_unread_save = nullptr;
};

} // namespace cw

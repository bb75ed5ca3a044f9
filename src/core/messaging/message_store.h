#pragma once

#include <QString>
#include <QStringList>

namespace cw {

// The received (List1, recv.txt) and sent (List2, send.txt) messages as stored lines, oldest first.
class MessageStore {
public:
    // folder: where recv.txt and send.txt live (the data folder).
    explicit MessageStore(QString folder);

    // Loads both files; a missing file is created empty. Indexes point at the newest entries.
    void load();

    const QStringList& List1() const { return m_list1; }
    const QStringList& List2() const { return m_list2; }
    int recv_index = -1;
    int sent_index = -1;

    // Adds a received line. Trims to max_msg (rewriting recv.txt) unless more unread messages than
    // max_msg are waiting; otherwise appends the line and CR to recv.txt. A max_msg below 1 counts
    // as 1. False when the file could not be written (the line is kept in the list all the same).
    // slack: how far past max_msg the list may grow before that trim (one rewrite for many
    // arrivals; trim_received() finishes the job later).
    bool add_received(const QString& stored, int max_msg, int new_msg_count, int slack = 0);
    // Trims to max_msg now when the list is longer and the unread ones allow it, rewriting
    // recv.txt. True when nothing had to be written or the rewrite succeeded.
    bool trim_received(int max_msg, int new_msg_count);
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

private:
    QString m_folder;
    QStringList m_list1;
    QStringList m_list2;
};

} // namespace cw

#pragma once

#include "history/history_store.h"

#include <QAbstractListModel>
#include <QHash>
#include <QWidget>
#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QListView;
class QListWidget;
class QPlainTextEdit;
class QTimer;

namespace cw {

class HistoryIndexer;
class MessageStore;
class ReceivedFileActions;

// The entries of one query, read from the index a page at a time as the list scrolls.
class HistoryModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { ItemRole = Qt::UserRole + 1 };
    explicit HistoryModel(const HistoryStore& store, QObject* parent = nullptr);

    void set_query(const HistoryQuery& query);
    const HistoryQuery& query() const { return m_query; }
    // Reads the count again (new entries were indexed) and forgets the pages read.
    void refresh();
    HistoryItem item(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    static constexpr int kPage = 256;
    const HistoryStore& m_store;
    HistoryQuery m_query;
    int m_count = 0;
    mutable QHash<int, QList<HistoryItem>> m_pages;
};

// One line of the message list: time, direction, person, attachment and the start of the text.
QString history_line(const HistoryItem& item);

// The message history: conversations by person, the messages of one as a list (newest last)
// with the chosen one in full below, and a search over everything. Text is shown as plain text.
class HistoryWindow : public QWidget {
    Q_OBJECT
public:
    // unread, when given, is cleared for each person whose conversation is shown.
    explicit HistoryWindow(const QString& data_dir, MessageStore* unread = nullptr, QWidget* parent = nullptr);
    ~HistoryWindow() override;

    // Reads what was indexed since (the indexer's updated signal).
    void follow(HistoryIndexer* indexer);
    // Shows one person's conversation, the newest message chosen.
    void show_conversation(const QString& person);
    // Lists the entries that contain the text (empty: the conversation chosen, or everything).
    void search(const QString& text);
    QString person() const { return m_model->query().with; }
    // Whether pieces of one or two characters are found without first reading all the text.
    bool short_search_ready() const;
    // Lets the message view's menu open, show and extract the received file of the message on
    // show, found in the download folder down_dir() gives.
    void set_download_folder(std::function<QString()> down_dir);
    // The received file of the message on show in the download folder, or empty.
    QString received_file() const;
    ReceivedFileActions* file_actions() const { return m_files; }

    QLineEdit* SearchEdit;
    QListWidget* PersonList;
    QListView* MessageList;
    QPlainTextEdit* MessageView;
    QLabel* CountLabel;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void prepare_scan();
    void reload_people();
    void refresh();
    void show_item(const QModelIndex& index);
    void open_match(const QModelIndex& index);
    void set_query(const HistoryQuery& query);
    void highlight(QPlainTextEdit* box) const;

    std::unique_ptr<HistoryStore> m_store;
    HistoryModel* m_model = nullptr;
    MessageStore* m_unread = nullptr;
    QTimer* m_search_delay = nullptr;
    QString m_highlight;
    bool m_reloading = false;
    QString m_data_dir;
    int m_scan_wanted = 0; // which showing a copy of the text made off the GUI thread is for
    bool m_scan_loading = false;
    std::function<QString()> m_down_dir;
    ReceivedFileActions* m_files = nullptr;
};

} // namespace cw

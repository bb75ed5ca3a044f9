/*
 * Shows the searchable message history: a person list, a paged message list, and a pane with the
 * chosen message in full. HistoryModel fetches rows from HistoryStore a page at a time for the
 * current HistoryQuery, which is either one person's conversation or a text search over all of
 * them. Typing in the search box runs search after a 250 ms pause. The searched text is marked
 * both in the list lines, by MatchDelegate, and in the message pane. While the window is visible,
 * a copy of all text is read on a background thread for short searches, and it is dropped on hide.
 */
#include "gui/history_window.h"

#include "background.h"
#include "gui/received_file_actions.h"
#include "history/history_indexer.h"
#include "messaging/message_store.h"
#include "settings/language_table.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace cw {
namespace {

QString who(const HistoryItem& item) {
    // A sent item shows the → arrow and every recipient; a received item shows the ← arrow and the
    // sender.
    return item.sent ? u"→ "_s + item.people.join(u", "_s) : u"← "_s + item.sender;
}

// Where the text occurs in s, case aside.
QList<QTextLayout::FormatRange> matches(const QString& s, const QString& text, const QColor& colour) {
    QList<QTextLayout::FormatRange> ranges;
    // An empty text would match at every position without ever advancing, so it yields no ranges.
    if (text.isEmpty())
        return ranges;
    QTextCharFormat f;
    f.setBackground(colour);
    // Matches never overlap, because each new search starts after the previous match. Example:
    // "aa" in "aaaa" gives ranges at 0 and 2, but in "aaa" only at 0.
    for (qsizetype at = s.indexOf(text, 0, Qt::CaseInsensitive); at >= 0;
         at = s.indexOf(text, at + text.size(), Qt::CaseInsensitive))
        ranges.append({int(at), int(text.size()), f});
    return ranges;
}

// Paints a list line as plain text with the searched text marked.
class MatchDelegate : public QStyledItemDelegate {
public:
    // m_text points at the window's m_highlight, so a new search shows on the next paint with no
    // call to the delegate.
    MatchDelegate(const QString* text, QObject* parent) : QStyledItemDelegate(parent), m_text(text) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QString line = opt.text;
        // The style draws the background, selection and focus with the text cleared; the text is
        // then drawn here with its marks.
        opt.text.clear();
        const QWidget* widget = opt.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
        const QRect r = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget).adjusted(2, 0, -2, 0);
        // Marks are found in the elided text, so a match cut off by the ellipsis is not marked.
        const QString shown = opt.fontMetrics.elidedText(line, Qt::ElideRight, r.width());
        QTextLayout layout(shown, opt.font);
        layout.setFormats(matches(shown, *m_text, QColor(255, 230, 100)));
        layout.beginLayout();
        QTextLine l = layout.createLine();
        l.setLineWidth(r.width());
        layout.endLayout();
        painter->save();
        // Selected rows use the highlighted-text colour, so the words stay readable on the
        // selection.
        painter->setPen(
            opt.palette.color(opt.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
        // The single line is centred vertically in the text rectangle.
        layout.draw(painter, QPointF(r.left(), r.top() + (r.height() - l.height()) / 2));
        painter->restore();
    }

private:
    const QString* m_text;
};

} // namespace

// Example: a received item from P whose body is "hi\nthere" gives the date and time, two spaces,
// "← P", two spaces, then "hi there". The body is cut to its first 200 characters after its
// newlines become spaces.
QString history_line(const HistoryItem& item) {
    QString s = item.at.toString(u"yyyy-MM-dd hh:mm"_s) + u"  "_s + who(item);
    if (!item.attachment.isEmpty())
        s += u"  [FILE] "_s + item.attachment;
    QString body = item.body;
    body.replace(u'\n', u' ');
    return s + u"  "_s + body.left(200);
}

// ------------------------------------------------------------------ model

HistoryModel::HistoryModel(const HistoryStore& store, QObject* parent) : QAbstractListModel(parent), m_store(store) {}

void HistoryModel::set_query(const HistoryQuery& query) {
    // Cached pages belong to the old query, so they are dropped and the count is asked for again
    // inside a model reset.
    beginResetModel();
    m_query = query;
    m_pages.clear();
    m_count = m_store.count(m_query);
    endResetModel();
}

void HistoryModel::refresh() {
    const int count = m_store.count(m_query);
    // Pages are dropped in every case, so rows already loaded are read again from the store.
    m_pages.clear();
    if (count > m_count) {
        // New entries come last: the rows on show stay where they are.
        beginInsertRows({}, m_count, count - 1);
        m_count = count;
        endInsertRows();
    } else if (count != m_count) {
        set_query(m_query);
    }
}

HistoryItem HistoryModel::item(int row) const {
    if (row < 0 || row >= m_count)
        return {};
    // Row r lives in page r / kPage at slot r % kPage. A missing page is fetched from the store
    // starting at page * kPage.
    const int page = row / kPage;
    auto it = m_pages.find(page);
    if (it == m_pages.end()) {
        if (m_pages.size() > 64) // a few pages around what is on show are enough
            m_pages.clear();
        it = m_pages.insert(page, m_store.find(m_query, page * kPage, kPage));
    }
    // value() gives an empty item when the store returned fewer rows than the slot needs.
    return it->value(row % kPage);
}

int HistoryModel::rowCount(const QModelIndex& parent) const {
    // The model is a flat list, so only the invisible root has children.
    return parent.isValid() ? 0 : m_count;
}

QVariant HistoryModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    if (role == Qt::DisplayRole)
        return history_line(item(index.row()));
    if (role == Qt::ToolTipRole)
        return item(index.row()).at.toString(u"yyyy-MM-dd hh:mm"_s);
    return {};
}

// ------------------------------------------------------------------ window

HistoryWindow::HistoryWindow(const QString& data_dir, MessageStore* unread, QWidget* parent)
    : QWidget(parent, Qt::Window), m_store(std::make_unique<HistoryStore>(data_dir)), m_unread(unread),
      m_data_dir(data_dir) {
    setObjectName(u"HistoryWindow"_s);
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowTitle(L(Text::HistoryTitle));
    resize(760, 520);
    // The store is opened for reading before the model that queries it is made.
    m_store->open_to_read();

    SearchEdit = new QLineEdit(this);
    SearchEdit->setObjectName(u"SearchEdit"_s);
    SearchEdit->setPlaceholderText(L(Text::HistorySearch));
    SearchEdit->setClearButtonEnabled(true);
    PersonList = new QListWidget(this);
    PersonList->setObjectName(u"PersonList"_s);
    m_model = new HistoryModel(*m_store, this);
    MessageList = new QListView(this);
    MessageList->setObjectName(u"MessageList"_s);
    MessageList->setModel(m_model);
    MessageList->setUniformItemSizes(true);
    // The delegate keeps a pointer to m_highlight; parented to MessageList, it goes away with the
    // window.
    MessageList->setItemDelegate(new MatchDelegate(&m_highlight, MessageList));
    MessageList->setSelectionMode(QAbstractItemView::SingleSelection);
    MessageView = new QPlainTextEdit(this);
    MessageView->setObjectName(u"MessageView"_s);
    MessageView->setReadOnly(true);
    CountLabel = new QLabel(this);
    CountLabel->setObjectName(u"CountLabel"_s);

    auto* right = new QSplitter(Qt::Vertical);
    right->addWidget(MessageList);
    right->addWidget(MessageView);
    right->setSizes({300, 200});
    auto* split = new QSplitter(Qt::Horizontal);
    split->addWidget(PersonList);
    split->addWidget(right);
    split->setSizes({180, 580});
    auto* v = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(SearchEdit, 1);
    top->addWidget(CountLabel);
    v->addLayout(top);
    v->addWidget(split, 1);

    m_search_delay = new QTimer(this);
    m_search_delay->setSingleShot(true);
    m_search_delay->setInterval(250);
    connect(m_search_delay, &QTimer::timeout, this, [this] { search(SearchEdit->text()); });
    // Each edit restarts the 250 ms timer, so a search runs once typing pauses. textEdited does
    // not fire for text set by code.
    connect(SearchEdit, &QLineEdit::textEdited, m_search_delay, qOverload<>(&QTimer::start));
    connect(SearchEdit, &QLineEdit::returnPressed, this, [this] {
        // Return searches at once and stops the pending timed search, so the search does not run
        // twice.
        m_search_delay->stop();
        search(SearchEdit->text());
    });
    connect(PersonList, &QListWidget::currentRowChanged, this, [this](int row) {
        // m_reloading marks row changes the code makes itself, such as clearing or reselecting,
        // which must not open a conversation.
        if (m_reloading || row < 0)
            return;
        show_conversation(PersonList->item(row)->data(Qt::UserRole).toString());
    });
    connect(MessageList->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { show_item(current); });
    connect(MessageList, &QAbstractItemView::clicked, this, &HistoryWindow::open_match);
    // Both a click and an activation send a search match to its conversation.
    connect(MessageList, &QAbstractItemView::activated, this, &HistoryWindow::open_match);

    reload_people();
    set_query({});
}

HistoryWindow::~HistoryWindow() = default;

void HistoryWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The scan is read only when none is held, so a later showing with a scan already adopted does
    // nothing.
    if (!m_store->has_scan())
        prepare_scan();
}

void HistoryWindow::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // The copy of every message's text is only worth its memory while the window is open.
    ++m_scan_wanted;
    m_store->drop_scan();
}

bool HistoryWindow::short_search_ready() const {
    return m_store->has_scan();
}

void HistoryWindow::prepare_scan() {
    // Short search pieces are looked for in a copy of all the text, which takes a while to read
    // on a big history: it is read on a thread of its own while the user looks and types, and
    // searches that come first are left to SQLite.
    if (m_scan_loading)
        return;
    // m_scan_loading allows one load at a time, and wanted records the generation this load is
    // for.
    m_scan_loading = true;
    const int wanted = m_scan_wanted;
    run_in_background(
        this,
        [dir = m_data_dir] {
            std::shared_ptr<TextScan> scan;
            // The thread opens its own HistoryStore on the folder instead of using the window's.
            // If opening fails, the result is an empty pointer.
            HistoryStore store(dir);
            if (store.open_to_read())
                scan = store.load_scan();
            return scan;
        },
        [this, wanted](std::shared_ptr<TextScan> scan) {
            m_scan_loading = false;
            // Example: shown with m_scan_wanted 0, then hidden (1) and shown again while loading.
            // The second prepare_scan returns early. The result then arrives for 0 and is dropped,
            // and because the window is visible a new load starts for 1.
            if (m_scan_wanted == wanted)
                m_store->adopt_scan(std::move(scan));
            else if (isVisible())
                prepare_scan(); // hidden and shown again meanwhile
        });
}

void HistoryWindow::follow(HistoryIndexer* indexer) {
    // Both signals lead to the same refresh.
    connect(indexer, &HistoryIndexer::updated, this, &HistoryWindow::refresh);
    connect(indexer, &HistoryIndexer::synced, this, &HistoryWindow::refresh);
}

void HistoryWindow::reload_people() {
    // Clearing and refilling change the current row, and m_reloading stops those changes from
    // opening a conversation.
    m_reloading = true;
    const QString chosen = person();
    PersonList->clear();
    for (const Conversation& c : m_store->conversations()) {
        auto* item = new QListWidgetItem(u"%1 (%2)"_s.arg(c.person).arg(c.count), PersonList);
        item->setData(Qt::UserRole, c.person);
        // The person chosen before is made current again if they are still in the list.
        if (c.person == chosen)
            PersonList->setCurrentItem(item);
    }
    m_reloading = false;
}

void HistoryWindow::refresh() {
    const QScrollBar* bar = MessageList->verticalScrollBar();
    // Whether the list sat at its bottom is read before the rows change. A list at the end then
    // follows new messages, and one scrolled up stays where it is.
    const bool at_end = bar->value() == bar->maximum();
    reload_people();
    m_model->refresh();
    if (isVisible() && !m_store->has_scan())
        prepare_scan(); // dropped by the store when entries were removed
    CountLabel->setText(QString::number(m_model->rowCount()));
    if (at_end)
        MessageList->scrollToBottom();
    // New messages from the person on show count as read only while the window is visible.
    if (!person().isEmpty() && m_unread && isVisible())
        m_unread->mark_read_from(person());
}

void HistoryWindow::set_query(const HistoryQuery& query) {
    m_model->set_query(query);
    CountLabel->setText(QString::number(m_model->rowCount()));
    MessageView->clear();
    // The newest entry is last. Making it current fills the message pane again through
    // currentChanged, after the clear above.
    const int last = m_model->rowCount() - 1;
    if (last >= 0) {
        MessageList->setCurrentIndex(m_model->index(last));
        MessageList->scrollToBottom();
    }
}

void HistoryWindow::show_conversation(const QString& person) {
    // The search box's text stays the mark, so a conversation opened from a search still shows
    // where the text occurs.
    m_highlight = SearchEdit->text();
    set_query({person, {}, {}});
    m_reloading = true;
    // Selecting the person's row is a change made by code, hence the m_reloading guard against
    // reopening the conversation.
    for (int i = 0; i < PersonList->count(); ++i)
        if (PersonList->item(i)->data(Qt::UserRole).toString() == person)
            PersonList->setCurrentRow(i);
    m_reloading = false;
    if (m_unread)
        m_unread->mark_read_from(person);
}

void HistoryWindow::search(const QString& text) {
    m_highlight = text;
    m_reloading = true;
    // No person stays chosen while the results of a search are on show.
    PersonList->setCurrentRow(-1);
    m_reloading = false;
    // Searching within the conversation on show would hide the others' matches: it is everything.
    set_query({{}, text, {}});
}

void HistoryWindow::set_download_folder(std::function<QString()> down_dir) {
    m_down_dir = std::move(down_dir);
    // The file actions and the context menu are set up only once; later calls just replace the
    // folder function.
    if (m_files)
        return;
    m_files = new ReceivedFileActions(this, [this] { return received_file(); });
    MessageView->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(MessageView, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // The menu is the pane's standard one plus the file actions, and it is deleted when exec
        // returns.
        std::unique_ptr<QMenu> menu(MessageView->createStandardContextMenu());
        m_files->add_to(menu.get());
        menu->exec(MessageView->mapToGlobal(at));
    });
}

QString HistoryWindow::received_file() const {
    const QModelIndex index = MessageList->currentIndex();
    if (!m_down_dir || !index.isValid())
        return {};
    const HistoryItem item = m_model->item(index.row());
    // A sent file lies wherever the sender had it; a received one in the download folder, by a
    // plain name (one with a path in it is not ours to open).
    const QString name = item.attachment;
    // Example: a received "photo.jpg" with folder D gives D/photo.jpg. "../x", "a\b", ".." and "."
    // give an empty path, as does any sent item.
    if (item.sent || name.isEmpty() || name.contains(u'/') || name.contains(u'\\') || name == u".." || name == u".")
        return {};
    return QDir(m_down_dir()).filePath(name);
}

void HistoryWindow::show_item(const QModelIndex& index) {
    if (!index.isValid()) {
        MessageView->clear();
        return;
    }
    const HistoryItem item = m_model->item(index.row());
    QString text = item.at.toString(u"yyyy-MM-dd hh:mm"_s) + u"  "_s + who(item) + u'\n';
    if (!item.attachment.isEmpty())
        text += u"[FILE] "_s + item.attachment + u'\n';
    text += u'\n' + item.body;
    // A sent item's result follows after a blank line, marked with an asterisk.
    if (item.sent && !item.result.isEmpty())
        text += u"\n\n*"_s + item.result;
    MessageView->setPlainText(text);
    highlight(MessageView);
}

void HistoryWindow::highlight(QPlainTextEdit* box) const {
    QList<QTextEdit::ExtraSelection> marks;
    const QString text = box->toPlainText();
    // The same matching as in the list lines, applied to the full text as extra selections, which
    // mark the text without changing it.
    for (const QTextLayout::FormatRange& r : matches(text, m_highlight, QColor(255, 230, 100))) {
        QTextEdit::ExtraSelection mark;
        mark.cursor = QTextCursor(box->document());
        mark.cursor.setPosition(r.start);
        mark.cursor.setPosition(r.start + r.length, QTextCursor::KeepAnchor);
        mark.format = r.format;
        marks.append(mark);
    }
    box->setExtraSelections(marks);
}

void HistoryWindow::open_match(const QModelIndex& index) {
    // A match of a search opens its conversation, at that message.
    if (!m_model->query().with.isEmpty() || m_model->query().search.isEmpty())
        return;
    const HistoryItem item = m_model->item(index.row());
    // For a sent item, the first recipient is taken as the conversation.
    const QString person = item.sent ? item.people.value(0) : item.sender;
    if (person.isEmpty())
        return;
    show_conversation(person);
    // show_conversation made the newest row current. The match's row in the new query is then
    // looked up by id and centred, and a -1 leaves the newest row selected.
    const int row = m_store->position(m_model->query(), item.id);
    if (row >= 0) {
        MessageList->setCurrentIndex(m_model->index(row));
        MessageList->scrollTo(m_model->index(row), QAbstractItemView::PositionAtCenter);
    }
}

} // namespace cw

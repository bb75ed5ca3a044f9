/*
 * Builds a tool window with two side tabs: a grid of single symbols, and a list of text emoticons
 * with their descriptions beside them. A double click, or Return or Enter in either list, inserts
 * the current entry at the compose box's caret through insert_focused. A single click puts the
 * entry into that list's tooltip. Closing only hides the window and emits closeRequested, which
 * leaves the freeing to whoever listens. dress() sets every caption from the language table and
 * falls back to built-in Korean text wherever an entry is empty.
 */
#include "gui/character_table_window.h"

#include "settings/language_table.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace cw {
namespace {

// 328 entries, one character each; some occur twice, entry 143 is an invisible soft hyphen.
constexpr QStringView kCharacters = u"♭♩♪♬◆☆★◐◑○●◎⊙◈◇△▲▽▼□■◁◀▷▶◇◆♤♠♡♥♧♣☏☎☜☞※¤♨†‡㈜㉿▣▒"
                                    u"▤▥▨▧▦▩♂♀凸凹¶℃℉Å￠￡￥￦°。‰¡¿～ˇ˘⌒˚→←↑↓↔↕↗↙↖↘⇒⇔∀∃∏∂∇∫"
                                    u"∬∮§×∴±∵÷≠≤≥≒≡√∑〔〕《〈〉《》≫「」『』【】∈∋⊆⊇⊂⊃∪∩∧∨÷∞∝∽∠⊥。"
                                    u"·‥…〃\u00AD―∥＼¨∼‘’“”′″①②③④⑤⑥⑦⑧⑨⑩⑪⑫⑬⑭⑮㉠㉡㉢㉣㉤㉥㉦㉧㉨㉩㉪㉫㉬㉭㉮"
                                    u"㉯㉰㉱㉲㉳㉴㉵㉶㉷㉸㉹㉺㉻ⓐⓑⓒⓓⓔⓕⓖⓗⓘⓙⓚⓛⓜⓝⓞⓟⓠⓡⓢⓣⓤⓥⓦⓧⓨⓩⅰⅱⅲⅳⅴⅵⅶ"
                                    u"ⅷⅸⅹⅠⅡⅢⅣⅤⅥⅦⅧⅨⅩæΔΦΨΩαβγδεζηθικλμνξοπρστυφχψω㎕㎖㎗ℓ"
                                    u"㎘㏄㎣㎤㎥㎦㎛㎟㎠㎡㎢㏊㎍㏈㎧㎨㎰㎶Ω㎮㎯㏆½⅓⅔¼¾⅛⅜⅝⅞¹²³⁴ⁿ₁₂₃一二三十卄口品"
                                    u"干日曰田目王";

// One row of the emoticon tab: face goes into ListBox2 and the built-in description into ListBox3
// at the same row. text is the language-table key that dress() tries first for that description.
struct Emoticon {
    QStringView face;
    QStringView description;
    Text text;
};
constexpr Emoticon kEmoticons[] = {
    {u"(^.^)", u"웃는 얼굴", Text::CharsSmile},
    {u"(^_^)", u"웃는 얼굴", Text::CharsSmile_13_5},
    {u"(^(^)", u"행복한표정", Text::CharsHappy},
    {u"(^.~)", u"윙크", Text::CharsWink},
    {u"(^.-)", u"윙크", Text::CharsWink_13_8},
    {u"(o.-)", u"윙크", Text::CharsWink_13_9},
    {u"(^o^)~~♬", u"신바람 났을때", Text::CharsJoyfulLaughing},
    {u"(*^_^*)", u"아이부끄러워라", Text::CharsShy},
    {u"(*^o^*)", u"수줍게 웃는 모습", Text::CharsShySmile},
    {u"(-_-)a", u"손으로 긁적거리기", Text::CharsScratchHisHeadOverAnd},
    {u"(ㅠ.ㅠ)", u"눈물흘리기", Text::CharsCryingShedTears},
    {u"(ㅜ.ㅜ)", u"눈물흘리기", Text::CharsCryingShedTears_13_15},
    {u"<~_~>", u"우울한 얼굴", Text::CharsGloomyMelancholy},
    {u"(~O~)", u"크게 하품하기", Text::CharsYawning},
    {u"(-.-)Zzz.", u"잠자기", Text::CharsSleeping},
    {u"(Z_Z)", u"너무졸려", Text::CharsDrowsySleepy},
    {u"(^_^)/", u"손흔들어인사", Text::CharsHelloWithRaisingOneHand},
    {u"(`.')", u"화가난 얼굴", Text::CharsAngry},
    {u"(`o')", u"화내며 소리지르기", Text::CharsScreamingYelling},
    {u"(-_-)", u"심심 무표정", Text::CharsIndifference},
    {u"(^^;)", u"당황", Text::CharsConfusion},
    {u"^-^;;;", u"당황", Text::CharsConfusion_13_25},
    {u"(?.?)", u"황당 모르겠다", Text::CharsConfusionUndicided},
    {u"(*,*)", u"메롱", Text::CharsPutOutOneTongue},
    {u"(@-@)", u"어지러움", Text::CharsConfusion_13_28},
    {u"＼(^.^)/", u"만세", Text::CharsCheers},
    {u"V(^.^)V", u"승리의V", Text::CharsVictory},
    {u"(⊙.⊙)", u"놀란표정 충격", Text::CharsSurprise},
    {u"(*.*)", u"놀란표정 감격", Text::CharsSurprise_13_32},
    {u"m(__)m", u"절하기", Text::CharsBow},
    {u"(.)_(.)", u"아래를 보세요", Text::CharsSeeBelow},
    {u"(^^)y-~~", u"담배피우기", Text::CharsSmoking},
};

// The number of symbols per row that the symbol list is made wide enough to hold.
constexpr int kColumns = 23;
// The side of each grid cell in pixels; the window also opens 16 cells, 352 pixels, tall.
constexpr int kCell = 22;

} // namespace

TForm16::TForm16(QPlainTextEdit* compose, QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::WindowStaysOnTopHint), m_compose(compose) {
    setObjectName(u"TForm16"_s);
    // Closing must not delete the window, because closeEvent only emits closeRequested and the
    // owner frees it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(u"PageControl1"_s);
    PageControl1->setTabPosition(QTabWidget::West);
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(u"TabSheet1"_s);
    TabSheet2 = new QWidget;
    TabSheet2->setObjectName(u"TabSheet2"_s);
    PageControl1->addTab(TabSheet1, QString());
    PageControl1->addTab(TabSheet2, QString());

    ListBox1 = new QListWidget(TabSheet1);
    ListBox1->setObjectName(u"ListBox1"_s);
    // Left-to-right flow with wrapping and a fixed grid lays the symbols out as rows of equal
    // squares that reflow when the width changes.
    ListBox1->setFlow(QListView::LeftToRight);
    ListBox1->setWrapping(true);
    ListBox1->setResizeMode(QListView::Adjust);
    ListBox1->setGridSize(QSize(kCell, kCell));
    ListBox1->setUniformItemSizes(true);
    // Room for exactly the row of 23 beside the scroll bar, whatever the style's frames take.
    ListBox1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Worked width: 23 × 22 = 506 for the cells, plus 11 of slack, plus both frames and the scroll
    // bar's width. The always-on bar above makes that width a fixed cost.
    ListBox1->setMinimumWidth(kColumns * kCell + kCell / 2 + 2 * ListBox1->frameWidth() +
                              ListBox1->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, ListBox1));
    // Each UTF-16 unit of the table becomes one centred item, so a symbol that appears twice in
    // the table also shows twice in the grid.
    for (const QChar c : kCharacters) {
        auto* item = new QListWidgetItem(QString(c), ListBox1);
        item->setTextAlignment(Qt::AlignCenter);
    }
    auto* page1 = new QVBoxLayout(TabSheet1);
    page1->setContentsMargins(0, 0, 0, 0);
    page1->addWidget(ListBox1);

    ListBox2 = new QListWidget(TabSheet2);
    ListBox2->setObjectName(u"ListBox2"_s);
    ListBox3 = new QListWidget(TabSheet2);
    ListBox3->setObjectName(u"ListBox3"_s);
    // The descriptions are only for reading. Disabling the list keeps it from taking focus or
    // clicks, so only the faces can be inserted.
    ListBox3->setEnabled(false);
    // Both lists are filled in the same order, so row i of ListBox3 describes row i of ListBox2.
    // dress() relies on this when it indexes kEmoticons by row.
    for (const Emoticon& e : kEmoticons) {
        ListBox2->addItem(e.face.toString());
        ListBox3->addItem(e.description.toString());
    }
    auto* page2 = new QHBoxLayout(TabSheet2);
    page2->setContentsMargins(0, 0, 0, 0);
    page2->addWidget(ListBox2, 1);
    page2->addWidget(ListBox3, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(PageControl1);
    // The emoticon tab is the one shown first.
    PageControl1->setCurrentWidget(TabSheet2);
    // The width is the layout's minimum, which the symbol list's minimum width sets; the height is
    // 16 cells.
    resize(minimumSizeHint().width(), 16 * kCell);
    dress();

    for (QListWidget* list : {ListBox1, ListBox2}) {
        // The hint shows the pick, as plain text.
        connect(list, &QListWidget::itemClicked, this,
                [list](QListWidgetItem* item) { list->setToolTip(item->text().toHtmlEscaped()); });
        connect(list, &QListWidget::itemDoubleClicked, this, [this, list] { insert_focused(list); });
        // The filter catches Return and Enter on these two lists only; see eventFilter.
        list->installEventFilter(this);
    }
}

void TForm16::dress() {
    // L() yields an empty string for a missing translation, so every caption here falls back to
    // fixed Korean text.
    setWindowTitle(L(Text::CharsSpecialCharatersTable).isEmpty() ? u"특수문자표"_s
                                                                 : L(Text::CharsSpecialCharatersTable));
    // The fallback tab captions are padded with 17 and 11 spaces; translated captions are used as
    // they are.
    PageControl1->setTabText(0, L(Text::CharsSpecialCharactersTable).isEmpty() ? u"특수문자표"_s + QString(17, u' ')
                                                                               : L(Text::CharsSpecialCharactersTable));
    PageControl1->setTabText(1, L(Text::CharsEmoticons).isEmpty() ? u"이모티콘"_s + QString(11, u' ')
                                                                  : L(Text::CharsEmoticons));
    // Rows line up with kEmoticons because the constructor filled ListBox3 in that order. A
    // description without a translation keeps its built-in text.
    for (int i = 0; i < ListBox3->count(); ++i) {
        const QString text = L(kEmoticons[i].text);
        ListBox3->item(i)->setText(text.isEmpty() ? kEmoticons[i].description.toString() : text);
    }
}

// Example: a main frame at left 100 and 600 wide, on a 1024-wide screen, gives 700, which is below
// 824, so the window sits at the right edge. At left 300 the edge is 900, which is at or past 824,
// so an own_width of 250 puts the window at 50.
QPoint TForm16::beside(const QRect& main_frame, int own_width, int screen_width) {
    int left = main_frame.left() + main_frame.width();
    if (left >= screen_width - 200)
        left = main_frame.left() - own_width;
    return {left, main_frame.top()};
}

void TForm16::place_beside(const QWidget* main) {
    const QScreen* s = main->screen();
    // Without a screen, the width is taken as 1024.
    const int screen_width = s ? s->geometry().width() : 1024;
    // Both windows' frame geometries are used, so title bars and borders count in the placement.
    move(beside(main->frameGeometry(), frameGeometry().width(), screen_width));
}

void TForm16::insert_focused(QListWidget* list) {
    const QListWidgetItem* item = list->currentItem();
    // Does nothing when no entry is current, or when the compose box is gone, which the QPointer
    // then reports as null.
    if (!item || !m_compose)
        return;
    QTextCursor c = m_compose->textCursor();
    // insertText replaces any selection in the compose box. The moved cursor is then written back,
    // so the caret sits after the inserted text.
    c.insertText(item->text());
    m_compose->setTextCursor(c);
}

void TForm16::closeEvent(QCloseEvent* e) {
    // Accepting only hides the window, since it is not deleted on close; the signal tells the
    // owner it may now free it.
    e->accept();
    Q_EMIT closeRequested();
}

bool TForm16::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && (watched == ListBox1 || watched == ListBox2)) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Both Return keys insert, and the event is consumed so the list does not also act on it.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            insert_focused(static_cast<QListWidget*>(watched));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace cw

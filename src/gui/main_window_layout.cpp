// Where the main window's controls go: the fixed rows of the design for its two heights, with any
// height beyond the design shared by the viewer and the compose box, and the resize rules.

#include "gui/main_window.h"

#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QSplitter>
#include <QToolButton>

namespace cw {
namespace {

constexpr int kButton = 21;
constexpr int kNormalHeight = 506;
constexpr int kCompactHeight = 376;

} // namespace

// The rows between the viewer and the compose box, from the top of the middle band.
void TForm1::place_middle_rows(int top) {
    const int W = width();
    int x = 0;
    for (QToolButton* b : {BitBtn15, BitBtn34, BitBtn2, BitBtn22}) {
        b->move(x, top);
        x += 20;
    }
    Label8->setGeometry(W - 70, top + 3, 24, 16);
    Label10->setGeometry(W - 44, top + 3, 24, 16);
    Label7->setGeometry(W - 4, top, 4, 8);
    const int rowB = top + 23;
    Edit3->setGeometry(0, top + 25, 60, 20);
    BitBtn10->move(60, top + 25);
    x = 84;
    for (QToolButton* b : {BitBtn9, BitBtn44, BitBtn20, BitBtn23}) {
        b->move(x, rowB);
        x += kButton;
    }
    x += 4;
    for (QToolButton* b : {BitBtn41, BitBtn16, BitBtn17, BitBtn42, BitBtn18, BitBtn19}) {
        b->move(x, rowB);
        x += kButton;
    }
    x += 4;
    for (QToolButton* b : {BitBtn13, BitBtn14, BitBtn45}) {
        b->move(x, rowB);
        x += kButton;
    }
}

void TForm1::place_rows() {
    const bool c = small_h;
    const int W = width();
    const int design = c ? kCompactHeight : kNormalHeight;
    const int extra = qMax(height() - design, 0);
    const int upper_extra = extra / 2;
    const int lower_extra = extra - upper_extra;

    Panel1->setGeometry(0, 0, W, (c ? 145 : 183) + upper_extra);
    UpperSplit->setGeometry(0, 0, W, Panel1->height() - 1);
    place_middle_rows((c ? 144 : 182) + upper_extra);

    const int p3top = (c ? 191 : 227) + upper_extra;
    const int p3h = (c ? 98 : 198) + lower_extra;
    Panel3->setGeometry(0, p3top, W, p3h);
    LowerSplit->setGeometry(0, 0, W, p3h);
    ListBox2->setGeometry(0, c ? 25 : 40, Panel4->width(), (c ? 72 : 157) + lower_extra);
    const int row3 = (c ? 191 : 242) + upper_extra;
    int x = 0;
    for (QToolButton* b : {BitBtn43, BitBtn32, BitBtn33}) {
        b->move(x, row3);
        b->raise();
        x += 20;
    }
    StaticText2->setGeometry(62, row3 + 3, 16, 16);
    StaticText2->raise();
    BitBtn1->move(W - 41, (c ? 190 : 230) + upper_extra);
    BitBtn6->move(W - 41, (c ? 225 : 264) + upper_extra);
    BitBtn1->raise();
    BitBtn6->raise();
    place_bottom_row(p3top + p3h + 2);
}

void TForm1::place_bottom_row(int bottom) {
    Memo3->setGeometry(0, bottom, qMax(Image13->x() - 2, 60), 22);
    ProgressBar1->setGeometry(Memo3->geometry());
    Image13->move(Image13->x(), bottom);
    Image5->move(Image5->x(), bottom);
    StatusBar1->setGeometry(0, height() - 22, width(), 22);
}

void TForm1::layout_for_size() {
    if (m_in_layout)
        return;
    m_in_layout = true;
    // Only the viewer goes back to its start; the compose box keeps the user's caret.
    Memo1->toTop();
    for (Memo* m : {Memo1, Memo2})
        m->setInset(4, 4);

    int w = width();
    int h = height();
    if (w <= 332) {
        w = 293;
        StatusBar1->setPanelWidth(1, 0);
        Image13->move(176, Image13->y());
        Image5->hide();
    } else if (w <= 374) {
        w = 376;
        StatusBar1->setPanelWidth(1, 150);
        Image13->move(226, Image13->y());
        Image5->show();
    } else {
        StatusBar1->setPanelWidth(1, 150);
        Image5->show();
    }
    if (h < 436) {
        h = kCompactHeight;
        small_h = true;
    } else if (small_h) {
        h = kNormalHeight;
        small_h = false;
    }
    if (w != width() || h != height())
        resize(w, h);
    // The home icon sits in the viewer's header now; the download-folder icon keeps its place
    // 28 pixels left of where the home icon stood at the bottom.
    if (w >= 375)
        Image13->move(w - 150, Image13->y());
    place_rows();
    m_in_layout = false;
}

void TForm1::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    layout_for_size();
}

void TForm1::connect_layout() {
    // Splitter minimums: the user list at least 81, the recipients at least 79.
    connect(UpperSplit, &QSplitter::splitterMoved, this, [this] {
        const QList<int> s = UpperSplit->sizes();
        if (s.size() == 2 && s[0] <= 80)
            UpperSplit->setSizes({81, qMax(s[0] + s[1] - 81, 1)});
    });
    connect(LowerSplit, &QSplitter::splitterMoved, this, [this] {
        const QList<int> s = LowerSplit->sizes();
        if (s.size() == 2 && s[0] < 79)
            LowerSplit->setSizes({79, s[0] + s[1] - 79});
    });
}

} // namespace cw

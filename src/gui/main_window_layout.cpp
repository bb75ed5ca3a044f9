// Where the main window's controls go: the fixed rows of the design for its two heights, with any
// height beyond the design shared by the viewer and the compose box, and the resize rules.

#include "gui/main_window.h"

#include "gui/status_panel.h"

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
    Label8->move(Label8->x(), top + 3);
    Label10->move(Label10->x(), top + 3);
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
    StaticText2->move(62, row3 + 3);
    StaticText2->raise();
    BitBtn1->move(W - 41, (c ? 190 : 230) + upper_extra);
    BitBtn6->move(W - 41, (c ? 225 : 264) + upper_extra);
    BitBtn1->raise();
    BitBtn6->raise();
    place_bottom_row(p3top + p3h + 2);
    place_counts();
}

// The counts beside the buttons are as wide as their numbers: the sent counts keep their right
// edge, the recipient count grows to the right.
void TForm1::place_counts() {
    const auto fit = [](QLabel* l, int least) { return qMax(least, l->sizeHint().width()); };
    const int w10 = fit(Label10, 24);
    Label10->setGeometry(width() - 20 - w10, Label10->y(), w10, 16);
    const int w8 = fit(Label8, 24);
    Label8->setGeometry(Label10->x() - 2 - w8, Label8->y(), w8, 16);
    StaticText2->resize(fit(StaticText2, 16), 16);
}

void TForm1::place_bottom_row(int bottom) {
    m_status->setGeometry(0, bottom, width(), qMax(height() - bottom, 2 * m_status->result_height()));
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
        Image5->hide();
    } else if (w <= 374) {
        w = 376;
        Image5->show();
    } else {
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
    m_status->set_width_class(w);
    place_rows();
    m_in_layout = false;
}

void TForm1::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    m_laid_out = true;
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

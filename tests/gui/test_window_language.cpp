// Windows speak one language: no English left in the Korean interface, no Korean in the English one.
#include "build_paths.h"
#include "gui/attach_window.h"
#include "gui/history_window.h"
#include "gui/main_window.h"
#include "gui/qt_language.h"
#include "gui/today_window.h"
#include "settings/language_table.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "gui/gui_helpers.h"

using namespace Qt::StringLiterals;

namespace {

// Every text a window shows: its title, captions (the status panels among them), hints in empty
// boxes, choices.
QStringList shown_texts(const QWidget* window) {
    // The window title comes first. findChildren searches the whole subtree, not just direct
    // children. Each widget adds at most one kind of text, chosen by the first cast that matches
    // in the order below.
    QStringList out{window->windowTitle()};
    for (const QWidget* w : window->findChildren<QWidget*>()) {
        if (const auto* l = qobject_cast<const QLabel*>(w))
            out << l->text();
        else if (const auto* b = qobject_cast<const QAbstractButton*>(w))
            out << b->text();
        else if (const auto* e = qobject_cast<const QLineEdit*>(w))
            out << e->placeholderText();
        else if (const auto* c = qobject_cast<const QComboBox*>(w))
            for (int i = 0; i < c->count(); ++i)
                out << c->itemText(i);
    }
    // Labels without text and line edits without a hint add empty strings. Qt treats those as
    // equal to a null QString, so this removes them before the checks.
    out.removeAll(QString());
    return out;
}

bool has_hangul(const QString& s) {
    // The range is the precomposed Hangul syllable block, so a text with only separate jamo would
    // not count. The pattern is static, so it is compiled once and shared by every call.
    static const QRegularExpression hangul(u"[\\x{AC00}-\\x{D7A3}]"_s);
    return s.contains(hangul);
}

// The title of the file dialog `open` shows, which is then cancelled.
template <typename Open> QString file_dialog_title(const Open& open) {
    QString title;
    // A zero-delay timer fires only once an event loop runs. The title is therefore caught only
    // while `open` is still inside its dialog's loop; if `open` shows no dialog, the title stays
    // empty.
    QTimer::singleShot(0, [&title] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible()) {
                title = d->windowTitle();
                // Rejecting the dialog ends its loop, so `open` returns and the test goes on
                // without user input.
                d->reject();
            }
    });
    open();
    return title;
}

void load(QString name) {
    // Loads the named table from the source tree's lang folder into the shared table, then
    // switches Qt's own stock texts too. Both must change together, or Qt buttons keep their old
    // language.
    cw::load_language(cw::language(), name, {QStringLiteral(CW_SOURCE_DATA_DIR) + u"/lang"_s},
                      {u"English"_s, u"en_US"_s});
    cw::follow_language_for_qt(name);
}

} // namespace

class TestWindowLanguage : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private Q_SLOTS:
    void initTestCase() { cwtest::quiet_gui(); }
    // Runs after every test function. It puts back the default table and Qt's English, so a Korean
    // test cannot leak into the English one that follows it.
    void cleanup() {
        cw::language().read_default_language();
        cw::follow_language_for_qt(u"english"_s);
    }

    void korean_windows_show_no_english() {
        // The language is loaded before any window is built, so each window takes the Korean texts
        // when it is made.
        load(u"korean"_s);
        cw::TForm1 form;
        form.data_dir = m_dir.path();
        form.set_identity(u"영업:나"_s);
        form.run_group_filter();
        cw::TForm10 attach(m_dir.path());
        cw::HistoryWindow history(m_dir.path());
        cw::TForm14 today(m_dir.path(), u"korean"_s);
        // The close button is shown here so its caption is among the texts checked against
        // "Close".
        today.show_close_button();
        // A text fails only when it equals an entry whole, so these are whole captions. Phrases
        // such as "All messages" are caught by the prefix check instead.
        static const QStringList english{u"To :"_s,
                                         u"ALL"_s,
                                         u"Cancel"_s,
                                         u"OK"_s,
                                         u"Yes"_s,
                                         u"No"_s,
                                         u"Close"_s,
                                         u"Print"_s,
                                         u"Message history"_s,
                                         u"Search all messages"_s};
        // Each failure message names the window's objectName and the offending text, so a failing
        // caption can be traced to its window.
        for (const QWidget* w : std::initializer_list<const QWidget*>{&form, &attach, &history, &today}) {
            for (const QString& text : shown_texts(w)) {
                QVERIFY2(!english.contains(text), qPrintable(w->objectName() + u": "_s + text));
                QVERIFY2(!text.startsWith(u"All "_s), qPrintable(w->objectName() + u": "_s + text));
            }
        }
        // The file dialog is a separate top-level window, not a child of the attach window, so
        // shown_texts never sees it; its title is checked here instead.
        QVERIFY(has_hangul(file_dialog_title(attach.choose_files)));
    }

    void korean_message_boxes_answer_in_korean() {
        // The asserts show the return value is true when switching to Korean and false when
        // switching back to English.
        QVERIFY(cw::follow_language_for_qt(u"korean"_s));
        QMessageBox box(QMessageBox::Question, u"t"_s, u"q"_s,
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Ok | QMessageBox::Cancel);
        // Every stock button Qt made (Yes, No, OK, Cancel) must carry Hangul, which proves Qt's
        // own texts were translated.
        for (QAbstractButton* b : box.buttons())
            QVERIFY2(has_hangul(b->text()), qPrintable(b->text()));
        // Back in English, Qt's own texts are English again.
        QVERIFY(!cw::follow_language_for_qt(u"english"_s));
        // This box is built after switching back, so its Cancel text is read under English.
        QMessageBox plain(QMessageBox::Question, u"t"_s, u"q"_s, QMessageBox::Cancel);
        QCOMPARE(plain.buttons().front()->text(), u"Cancel"_s);
    }

    // cleanup has already restored English before this runs, so no loading is needed.
    void english_attach_window_has_no_korean() {
        cw::TForm10 attach(m_dir.path());
        for (const QString& text : shown_texts(&attach))
            QVERIFY2(!has_hangul(text), qPrintable(text));
        const QString title = file_dialog_title(attach.choose_files);
        // A non-empty title proves the dialog was really caught. Without this check, the Hangul
        // check would pass on an empty string.
        QVERIFY(!title.isEmpty());
        QVERIFY2(!has_hangul(title), qPrintable(title));
    }
};

// QTEST_MAIN creates the QApplication and runs the private slots in the order they are declared.
QTEST_MAIN(TestWindowLanguage)
#include "test_window_language.moc"

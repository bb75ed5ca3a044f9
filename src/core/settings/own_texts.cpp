#include "settings/own_texts.h"
#include "settings/language_table.h"
#include "settings/tool_texts.h"

#include <QHash>
#include <array>
#include <mutex>
#include <shared_mutex>

using namespace Qt::StringLiterals;

namespace cw {

namespace {

// The windows' texts in Text's order, then the tools' in ToolText's.
constexpr std::array kDefs{
#define CW_OWN_DEF(name, key, english) OwnTextDef{key, english},
    CW_OWN_TEXTS(CW_OWN_DEF) CW_TOOL_TEXTS(CW_OWN_DEF)
#undef CW_OWN_DEF
};
// Each entry adds one term to the sum below.
#define CW_OWN_COUNT(name, key, english) +1 // NOLINT(bugprone-macro-parentheses)
constexpr std::size_t kWindowTexts = 0 CW_OWN_TEXTS(CW_OWN_COUNT);
#undef CW_OWN_COUNT

std::shared_mutex g_lock;
QHash<QString, QString> g_texts;

QString own_text(const OwnTextDef& d) {
    QString text;
    {
        std::shared_lock lock(g_lock);
        text = g_texts.value(QString::fromLatin1(d.key));
    }
    return text.isEmpty() ? QString::fromUtf8(d.english) : text;
}

} // namespace

std::span<const OwnTextDef> own_text_defs() {
    return kDefs;
}

QString L(Text id) {
    const int n = static_cast<int>(id);
    if (n <= static_cast<int>(Text::OwnBefore))
        return language().entry(n / kLangEntries, n % kLangEntries);
    return own_text(kDefs[static_cast<std::size_t>(n - static_cast<int>(Text::OwnBefore) - 1)]);
}

QString L(ToolText id) {
    return own_text(kDefs[kWindowTexts + static_cast<std::size_t>(id)]);
}

void set_own_texts(const QStringList& lines) {
    QHash<QString, QString> texts;
    for (const auto& [key, text] : parse_own_lines(lines))
        texts.insert(key, text);
    std::unique_lock lock(g_lock);
    g_texts = std::move(texts);
}

// The file: UTF-8 (a byte-order mark is allowed), one "key=text" a line. Lines starting with '#'
// and blank lines are skipped. In the text "\n" stands for a line break and "\\" for a backslash,
// so a text of several lines stays on one line of the file.
QList<std::pair<QString, QString>> parse_own_lines(const QStringList& lines) {
    QList<std::pair<QString, QString>> out;
    for (const QString& line : lines) {
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const qsizetype eq = line.indexOf(u'=');
        if (eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed();
        if (key.isEmpty())
            continue;
        QString text;
        const QStringView raw = QStringView(line).mid(eq + 1);
        text.reserve(raw.size());
        for (qsizetype i = 0; i < raw.size(); ++i) {
            if (raw[i] == u'\\' && i + 1 < raw.size()) {
                const QChar next = raw[i + 1];
                if (next == u'n') {
                    text += u'\n';
                    ++i;
                    continue;
                }
                if (next == u'\\') {
                    text += u'\\';
                    ++i;
                    continue;
                }
            }
            text += raw[i];
        }
        out.append({key, text});
    }
    return out;
}

} // namespace cw

#include "history/text_scan.h"

#include <algorithm>

namespace cw {
namespace {

char16_t fold(char16_t c) {
    return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
}

} // namespace

QString scan_piece(QStringView piece) {
    if (piece.contains(QChar(0)))
        return {};
    QString folded(piece.size(), Qt::Uninitialized);
    std::transform(piece.utf16(), piece.utf16() + piece.size(), reinterpret_cast<char16_t*>(folded.data()), fold);
    return folded;
}

void TextScan::add_folded(QStringView s) {
    const qsizetype at = m_text.size();
    m_text.resize(at + s.size() + 1);
    char16_t* out = reinterpret_cast<char16_t*>(m_text.data()) + at;
    std::transform(s.utf16(), s.utf16() + s.size(), out, fold);
    out[s.size()] = u'\0';
}

void TextScan::append(qint64 id, int day, QStringView people, QStringView attachment, QStringView body) {
    m_rows.push_back({id, day, m_text.size()});
    add_folded(people);
    add_folded(attachment);
    add_folded(body);
}

void TextScan::squeeze() {
    m_text.squeeze();
    m_rows.shrink_to_fit();
}

std::vector<qint64> TextScan::find(QStringView piece, int from_day) const {
    std::vector<qint64> ids;
    const QString needle = scan_piece(piece);
    if (needle.isEmpty() || m_rows.empty())
        return ids;
    // Days only grow along the rows: the first row of from_day is where the scan starts.
    auto row =
        std::lower_bound(m_rows.cbegin(), m_rows.cend(), from_day, [](const Row& r, int day) { return r.day < day; });
    const QStringView text(m_text);
    while (row != m_rows.cend()) {
        const qsizetype at = text.indexOf(needle, row->start);
        if (at < 0)
            break;
        // The row the match lies in: the last one starting at or before it.
        row = std::upper_bound(row, m_rows.cend(), at, [](qsizetype pos, const Row& r) { return pos < r.start; }) - 1;
        ids.push_back(row->id);
        ++row; // one hit per entry is enough
    }
    return ids;
}

} // namespace cw

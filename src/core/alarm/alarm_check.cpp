/*
 * Decides which alarm entries fire on a clock tick and lists the sound files to try. check tests
 * each entry's marker, hour and minute directly on its text and parses only the entries that
 * match. It remembers fired texts per date, so an entry rings once a day across all the ticks of
 * its minute.
 */
#include "alarm/alarm_check.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace cw {
namespace {

// The entry's half day, hour and minute against the tick's, without building any text: a
// thousand entries are walked every second.
bool at_minute(QStringView text, QStringView marker, int hour, int minute) {
    if (text.size() < 6)
        return false;
    const QStringView head = text.first(2);
    const bool am = head == u"AM" || head == u"오전";
    const bool pm = head == u"PM" || head == u"오후";
    // Korean and English markers are treated alike; an entry whose marker is neither one never
    // matches.
    if (!(am && marker == u"AM") && !(pm && marker == u"PM"))
        return false;
    const auto num = [&](qsizetype at) {
        const QChar a = text[at], b = text[at + 1];
        if (a < u'0' || a > u'9' || b < u'0' || b > u'9')
            return -1;
        return (a.unicode() - u'0') * 10 + (b.unicode() - u'0');
    };
    return num(2) == hour && num(4) == minute;
}

} // namespace

QList<AlarmFire> AlarmCheck::check(const QStringList& entries, QStringView marker, int hour, int minute,
                                   const QDate& day) {
    // A new date clears the fired set, so every entry may ring again on that day.
    if (day != m_day) {
        m_day = day;
        m_fired.clear();
    }
    QList<AlarmFire> out;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const QString& text = entries[i];
        // The set is keyed by text, so of two identical lines only the first one fires, at its own
        // index.
        if (!at_minute(text, marker, hour, minute) || m_fired.contains(text))
            continue;
        std::optional<AlarmEntry> e = parse_alarm_entry(text);
        if (!e)
            continue;
        m_fired.insert(text);
        out.append(AlarmFire{int(i), std::move(*e)});
    }
    return out;
}

QStringList alarm_sound_files(const QString& chosen, const QString& program_dir,
                              const std::function<QString(const QString&)>& shipped) {
    QStringList out;
    const auto add = [&out](const QString& p) {
        if (!p.isEmpty() && QFileInfo(p).isFile() && !out.contains(p))
            out << p;
    };
    const QString base = QDir::cleanPath(program_dir) + u'/';
    const QString clean = QDir::cleanPath(chosen);
    // An existing chosen file is used as given. A missing one under the program folder is looked
    // up by its relative path through shipped: program_dir/sound/napal.wav becomes
    // sound/napal.wav.
    if (!chosen.isEmpty() && QFileInfo(chosen).isFile())
        add(chosen);
    else if (clean.startsWith(base))
        // The default path names the program's folder, where only a copied-in sound would be.
        add(shipped(clean.mid(base.size())));
    add(base + u"ring.wav"_s);
    add(shipped(u"ring.wav"_s));
    return out;
}

} // namespace cw

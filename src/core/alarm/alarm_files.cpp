/*
 * Reads and writes alarm.txt and alarm_config.txt. The list records the byte-order mark it was
 * found with, so write_alarm_list can write it back in the same encoding. A file with none of the
 * three marks is recorded as CP949. Decoding is left to decode_text_bytes, and each write replaces
 * the whole file atomically.
 */
#include "alarm/alarm_files.h"

#include "text/cp949.h"
#include "text/text_file.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>

using namespace Qt::StringLiterals;

namespace cw {

std::optional<AlarmListFile> read_alarm_list(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = f.readAll();
    AlarmListFile out;
    // The encoding is only recorded for writing back; the bytes, mark included, are passed whole
    // to decode_text_bytes.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        out.encoding = TextEncoding::Utf8Bom;
    else if (bytes.startsWith("\xFF\xFE"))
        out.encoding = TextEncoding::Utf16LeBom;
    else if (bytes.startsWith("\xFE\xFF"))
        out.encoding = TextEncoding::Utf16BeBom;
    out.entries = split_lines(decode_text_bytes(bytes));
    return out;
}

bool write_alarm_list(const QString& path, const QStringList& entries, TextEncoding encoding) {
    const QString text = join_lines_crlf(entries);
    QByteArray bytes;
    switch (encoding) {
    case TextEncoding::Cp949:
        bytes = to_cp949(text);
        break;
    case TextEncoding::Utf8Bom:
        bytes = QByteArray("\xEF\xBB\xBF") + text.toUtf8();
        break;
    case TextEncoding::Utf16LeBom:
    case TextEncoding::Utf16BeBom: {
        const bool le = encoding == TextEncoding::Utf16LeBom;
        QStringEncoder enc(le ? QStringEncoder::Utf16LE : QStringEncoder::Utf16BE);
        // The mark is prepended by hand, because the encoder is made without the write-BOM flag
        // and so adds none itself.
        bytes = QByteArray(le ? "\xFF\xFE" : "\xFE\xFF") + QByteArray(enc(text));
        break;
    }
    }
    return write_bytes_atomic(path, bytes);
}

QString default_alarm_wav(const QString& program_dir) {
    return program_dir + u"/sound/napal.wav"_s;
}

bool read_alarm_config(const QString& path, const QString& program_dir, AlarmSoundSettings& settings) {
    const std::optional<QStringList> lines = read_lines(path);
    if (!lines)
        return false;
    const QString wav = line_at(*lines, 0);
    settings.wav_file = wav.isEmpty() ? default_alarm_wav(program_dir) : wav;
    const QString option = line_at(*lines, 1);
    // Only the exact texts "0", "1" and "2" are accepted, so " 1" or "3" leave settings.loop as it
    // was.
    if (option == u"0" || option == u"1" || option == u"2")
        settings.loop = option.toInt();
    return true;
}

bool write_alarm_config(const QString& path, const AlarmSoundSettings& settings) {
    return write_lines(path, {settings.wav_file, QString::number(settings.loop)});
}

} // namespace cw

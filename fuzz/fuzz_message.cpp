// The message listener's framing and everything reception does with the text: the stored line,
// the reply markers, the attachment line, the automatic reply, and the pieces of a long text.
#include "fuzz_common.h"
#include "messaging/message_framing.h"
#include "messaging/message_text.h"
#include "messaging/reply_rule.h"
#include "messaging/sending.h"
#include "text/cp949.h"
#include "text/text_file.h"

#include <QDateTime>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    cwfuzz::init_once();
    const QByteArrayView in = cwfuzz::view(data, size);
    // The first byte chooses how the bytes are split into reads.
    const int step = in.isEmpty() ? 1 : 1 + (static_cast<unsigned char>(in[0]) * 37) % 9000;
    cw::MessageFramer framer;
    for (qsizetype pos = 0; pos < in.size() && !framer.complete(); pos += step)
        framer.feed(in.sliced(pos, std::min<qsizetype>(step, in.size() - pos)));
    const QByteArray& bytes = framer.bytes();
    if (bytes.size() > cw::kMessageBuffer || bytes.contains('\0') || !in.startsWith(bytes))
        std::abort();

    const QString text = cw::from_cp949(bytes);
    const QStringList raw = cw::split_lines(text);
    const QDateTime now(QDate(2024, 3, 15), QTime(14, 31));
    const QStringList lines = cw::prepare_received(text, now);
    const QString stored = cw::encode_received(lines);
    if (stored.contains(u'\r') || stored.contains(u'\n'))
        std::abort(); // a stored message is one line of recv.txt
    (void)cw::decode_stored(stored);
    const bool was_reply = cw::is_automatic_reply(raw);
    if (lines.size() >= 5)
        (void)cw::is_attachment_line(lines[4]);
    const QString reply = cw::automatic_reply(true, true, was_reply, raw.value(0), now, text.left(200));
    if (cw::message_wire_bytes(reply).size() > cw::kMaxMessageBytes)
        std::abort();
    // A text read from a peer, sent on again (reply, forward): every piece fits a receiver.
    for (const QString& piece : cw::message_pieces(raw.value(0), text, u"03/15(Fri)PM02:31"_s, raw.value(2)))
        if (cw::message_wire_bytes(piece).size() > cw::kMaxMessageBytes)
            std::abort();
    return 0;
}

#include "app/options.h"

#include "settings/paths.h"

#include <QHostAddress>

using namespace Qt::StringLiterals;

namespace cw {

namespace {
const char* const kUsage = R"(Usage: chimewick [OPTIONS] [TOOL ARGS...]

Serverless LAN messenger with a diary calendar.

Options:
  --data-dir DIR   folder that holds the settings, messages and logs
                   (default: $XDG_DATA_HOME/chimewick)
  --bind ADDR      bind every socket to this IPv4 address and take it as the
                   machine's own address
  --headless       run without windows: join the network, receive and log
  --help           show this help and exit
  --version        show the version and exit

Tools (options before the tool name):
  send --to RECIPIENT [--to ...] [--attach FILE ...] [--later] [--wait-ms N]
       [--allow-plain] [--lossy] TEXT
                              send a message (RECIPIENT: an identity, an "@"
                              name of ip_name.txt or an IPv4 address); each
                              further file or folder (sent as NAME.zip) goes
                              in a message "(n/N) name" of its own; exits 0
                              when at least one recipient was reached or the
                              message waits for one
                              (--later: recipients not reached get it when
                              they come back; --allow-plain: a peer whose key
                              is pinned gets it in clear when its secure link
                              does not answer)
                              (--lossy: send characters CP949 cannot hold as
                              "?"; without it such a text is refused)
  queue [list|send N|drop N]  the messages waiting for absent recipients
  who [--wait-ms N] [--known] search the network and list identity<TAB>address
                              <TAB>link: secure, verified, plain, not-verified or
                              key-changed (--known: the users known now,
                              without a search)
  fingerprint                 this install's key code, to compare with a peer
  trust NAME CODE             mark NAME verified after comparing its code (or
                              accept the new key NAME showed)
  mode [--absent on|off] [--forward on|off] [--memo TEXT] [--no-popup on|off]
                              switch the modes of the copy running on the data
                              folder and show them
  show                        bring the window of the copy running on the data
                              folder up, with the keyboard (bind it to a key
                              where the desktop has no global hot key)
  lunar YYYY-MM-DD            the lunar date of a day
  lunar FROM TO               the lunar date of every day from FROM to TO
                              (at most 3660 days)
  solar Y M D [--leap]        the solar date of a lunar date
  today [--date YYYY-MM-DD]   what the today window shows for the day
  holidays YEAR               the year's official public holidays
  history [--with NAME] [--search TEXT] [--since YYYY-MM-DD] [--limit N]
          [--rebuild]         the logged messages, newest last (--limit: the
                              newest N; --rebuild: index the logs again)
)";
}

bool display_available() {
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

ParseResult parse_options(const QStringList& args, Options* out, QString* message) {
    Options o;
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        if (!o.tool_args.isEmpty()) {
            o.tool_args.append(a);
            continue;
        }
        const auto value = [&](QString* dest) {
            if (i + 1 >= args.size()) {
                *message = u"chimewick: %1 needs a value\n"_s.arg(a) + QString::fromUtf8(kUsage);
                return false;
            }
            *dest = args[++i];
            return true;
        };
        if (a == u"--help" || a == u"-h") {
            *message = QString::fromUtf8(kUsage);
            return ParseResult::Exit;
        }
        if (a == u"--version") {
            *message = u"chimewick %1\n"_s.arg(QStringLiteral(CW_VERSION));
            return ParseResult::Exit;
        }
        if (a == u"--headless") {
            o.headless = true;
        } else if (a == u"--data-dir") {
            if (!value(&o.data_dir))
                return ParseResult::Error;
        } else if (a == u"--bind") {
            if (!value(&o.bind))
                return ParseResult::Error;
            QHostAddress addr;
            if (!addr.setAddress(o.bind) || addr.protocol() != QAbstractSocket::IPv4Protocol) {
                *message = u"chimewick: --bind needs an IPv4 address, not \"%1\"\n"_s.arg(o.bind);
                return ParseResult::Error;
            }
        } else if (a.startsWith(u"-")) {
            *message = u"chimewick: unknown option %1\n"_s.arg(a) + QString::fromUtf8(kUsage);
            return ParseResult::Error;
        } else {
            o.tool_args.append(a);
        }
    }
    if (o.data_dir.isEmpty())
        o.data_dir = default_data_dir();
    *out = o;
    return ParseResult::Run;
}

} // namespace cw

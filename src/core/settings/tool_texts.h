/*
 * Lists each text of the command-line tools and the lower layers once, as X(name, key, english)
 * entries of the CW_TOOL_TEXTS macro. A user of the list passes its own three-argument macro as X,
 * and the list expands into one piece of code per entry, in list order. The key is a dotted name
 * grouped by area (tool., data_dir., channel., secure. and so on), and the third field is the
 * English wording. The enum below takes only the names, so each ToolText value is the entry's
 * position: ToolUsage is 0, ToolUnknown 1, and adding, removing or moving an entry renumbers every
 * entry after it. Numbered markers such as %1 stand for values filled in later, and a text may use
 * them out of order, as SolarNoLeapDay shows %2 before %1.
 */
#pragma once

#include <QString>

namespace cw {

// The command-line tools' own texts and the failure reasons of the layers below the windows (data
// folder, local channel, keys and pins, stores, archives, time server), which tools and windows
// both show. Same own-text table and files as the windows' own texts (own_texts.h says how); apart
// from those so that only the code using them depends on this list.
#define CW_TOOL_TEXTS(X)                                                                                               \
    X(ToolUsage, "tool.usage", "usage: %1")                                                                            \
    X(ToolUnknown, "tool.unknown", "unknown tool \"%1\"; see --help")                                                  \
    X(ToolNoWindows, "tool.no_windows",                                                                                \
      "cannot load the windows module (%1); --headless and the tools work without it")                                 \
    X(BindNotIpv4, "tool.bind_not_ipv4", "--bind needs an IPv4 address, not \"%1\"")                                   \
    X(Help, "tool.help",                                                                                               \
      "Usage: chimewick [OPTIONS] [TOOL ARGS...]\n"                                                                    \
      "\n"                                                                                                             \
      "Serverless LAN messenger with a diary calendar.\n"                                                              \
      "\n"                                                                                                             \
      "Options:\n"                                                                                                     \
      "  --data-dir DIR   folder that holds the settings, messages and logs\n"                                         \
      "                   (default: $XDG_DATA_HOME/chimewick)\n"                                                       \
      "  --bind ADDR      bind every socket to this IPv4 address and take it as the\n"                                 \
      "                   machine's own address\n"                                                                     \
      "  --headless       run without windows: join the network, receive and log\n"                                    \
      "  --help           show this help and exit\n"                                                                   \
      "  --version        show the version and exit\n"                                                                 \
      "\n"                                                                                                             \
      "Tools (options before the tool name):\n"                                                                        \
      "  send --to RECIPIENT [--to ...] [--attach FILE ...] [--later] [--wait-ms N]\n"                                 \
      "       [--allow-plain] [--lossy] TEXT\n"                                                                        \
      "                              send a message (RECIPIENT: an identity, an \"@\"\n"                               \
      "                              name of ip_name.txt or an IPv4 address); each\n"                                  \
      "                              further file or folder (sent as NAME.zip) goes\n"                                 \
      "                              in a message \"(n/N) name\" of its own; exits 0\n"                                \
      "                              when at least one recipient was reached or the\n"                                 \
      "                              message waits for one\n"                                                          \
      "                              (--later: recipients not reached get it when\n"                                   \
      "                              they come back; --allow-plain: a peer whose key\n"                                \
      "                              is pinned gets it in clear when its secure link\n"                                \
      "                              does not answer)\n"                                                               \
      "                              (--lossy: send characters CP949 cannot hold as\n"                                 \
      "                              \"?\"; without it such a text is refused)\n"                                      \
      "  queue [list|send N|drop N]  the messages waiting for absent recipients\n"                                     \
      "  who [--wait-ms N] [--known] search the network and list identity<TAB>address\n"                               \
      "                              <TAB>link: secure, verified, plain, not-verified or\n"                            \
      "                              key-changed (--known: the users known now,\n"                                     \
      "                              without a search)\n"                                                              \
      "  fingerprint                 this install's key code, to compare with a peer\n"                                \
      "  trust NAME CODE             mark NAME verified after comparing its code (or\n"                                \
      "                              accept the new key NAME showed)\n"                                                \
      "  mode [--absent on|off] [--forward on|off] [--memo TEXT] [--no-popup on|off]\n"                                \
      "                              switch the modes of the copy running on the data\n"                               \
      "                              folder and show them\n"                                                           \
      "  show                        bring the window of the copy running on the data\n"                               \
      "                              folder up, with the keyboard (bind it to a key\n"                                 \
      "                              where the desktop has no global hot key)\n"                                       \
      "  lunar YYYY-MM-DD            the lunar date of a day\n"                                                        \
      "  lunar FROM TO               the lunar date of every day from FROM to TO\n"                                    \
      "                              (at most 3660 days)\n"                                                            \
      "  solar Y M D [--leap]        the solar date of a lunar date\n"                                                 \
      "  today [--date YYYY-MM-DD]   what the today window shows for the day\n"                                        \
      "  holidays YEAR               the year's official public holidays\n"                                            \
      "  history [--with NAME] [--search TEXT] [--since YYYY-MM-DD] [--limit N]\n"                                     \
      "          [--rebuild]         the logged messages, newest last (--limit: the\n"                                 \
      "                              newest N; --rebuild: index the logs again)\n")                                    \
    X(ToolNeedsValue, "tool.needs_value", "%1 needs a value")                                                          \
    X(ToolUnknownOption, "tool.unknown_option", "unknown option %1")                                                   \
    X(ToolUnexpected, "tool.unexpected", "unexpected argument %1")                                                     \
    X(ToolWaitMs, "tool.wait_ms", "--wait-ms needs a number of milliseconds")                                          \
    X(ToolOnOrOff, "tool.on_or_off", "%1 takes on or off")                                                             \
    X(ToolNoDataFolder, "tool.no_data_folder", "no data folder %1")                                                    \
    X(ToolCannotReadFile, "tool.cannot_read_file", "cannot read the file %1")                                          \
    X(ToolBusy, "tool.busy", "the running copy is busy sending")                                                       \
    X(ToolNoAnswer, "tool.no_answer", "the running copy did not answer")                                               \
    X(ToolNoCopy, "tool.no_copy", "no copy is running on this data folder")                                            \
    X(ToolNothingSent, "tool.nothing_sent", "%1; nothing was sent")                                                    \
    X(ToolChannelUnsafe, "tool.channel_unsafe", "cannot open the local channel safely: %1")                            \
    X(ToolShuttingDown, "tool.shutting_down", "this copy is shutting down")                                            \
    X(ToolCopyNoWindows, "tool.copy_no_windows", "the copy running on this data folder has no windows (--headless)")   \
    X(SendNeedsTo, "tool.send.needs_to", "send needs at least one --to RECIPIENT")                                     \
    X(SendLossyRefused, "tool.send.lossy_refused",                                                                     \
      "the text has characters that CP949, the code of messages, cannot hold: %1; change them, or give --lossy to "    \
      "send each as \"?\"")                                                                                            \
    X(SendLossySent, "tool.send.lossy_sent",                                                                           \
      "the text has characters that CP949, the code of messages, cannot hold: %1; each is sent as \"?\"")              \
    X(SendWaitingFor, "tool.send.waiting_for", "waiting for %1")                                                       \
    X(QueueNeedsNumber, "tool.queue.needs_number",                                                                     \
      "queue %1 needs the number of a waiting message (see chimewick queue list)")                                     \
    X(QueueNoSuch, "tool.queue.no_such", "no waiting message %1")                                                      \
    X(WhoAlone, "tool.who.alone", "no other copy answered.")                                                           \
    X(ArrivedKeyChanged, "tool.arrived_key_changed",                                                                   \
      "%1 came with another key: pinned %2, now %3 (chimewick trust NAME CODE accepts it once the codes are "          \
      "compared)")                                                                                                     \
    X(TrustCodeHint, "tool.trust.code_hint", "(the 12 groups of 5 digits the peer's \"chimewick fingerprint\" shows)") \
    X(TrustVerified, "tool.trust.verified", "%1 is verified: %2")                                                      \
    X(TrustReplaced, "tool.trust.replaced", "%1 has a new key, now verified: %2")                                      \
    X(TrustBadCode, "tool.trust.bad_code", "a code is 60 digits (12 groups of 5)")                                     \
    X(TrustMismatch, "tool.trust.mismatch", "the code differs from the one %1 showed (%2); nothing changed")           \
    X(HistorySince, "tool.history.since", "--since needs a date YYYY-MM-DD, not \"%1\"")                               \
    X(HistoryLimit, "tool.history.limit", "--limit needs a number, not \"%1\"")                                        \
    X(HistoryNotUpdated, "tool.history.not_updated", "cannot update %1")                                               \
    X(LunarArgs, "tool.lunar.args", "lunar needs one date or two")                                                     \
    X(NotADate, "tool.not_a_date", "not a date: %1")                                                                   \
    X(DateBefore, "tool.date_before", "%1 comes before %2")                                                            \
    X(LunarRange, "tool.lunar.range", "a range covers at most %1 days (about ten years); split a longer one")          \
    X(SolarArgs, "tool.solar.args", "solar needs a lunar year, month and day, and --leap for a leap month")            \
    X(SolarRange, "tool.solar.range", "the lunar date must be a year 0..9999, a month 1..12 and a day 1..30")          \
    X(SolarNoLeapMonth, "tool.solar.no_leap_month", "lunar year %1 has no leap month %2")                              \
    X(SolarNoMonth, "tool.solar.no_month", "lunar year %1 has no month %2")                                            \
    X(SolarNoLeapDay, "tool.solar.no_leap_day", "leap month %2 of lunar year %1 has no day %3")                        \
    X(SolarNoDay, "tool.solar.no_day", "month %2 of lunar year %1 has no day %3")                                      \
    X(TodayArgs, "tool.today.args", "today takes only --date YYYY-MM-DD")                                              \
    X(HolidaysArgs, "tool.holidays.args", "holidays needs one year")                                                   \
    X(HolidaysRange, "tool.holidays.range", "official holidays are known for %1 to %2 only, not for %3")               \
    X(DataDirNotCreated, "data_dir.not_created", "cannot create the data folder %1")                                   \
    X(DataDirTightened, "data_dir.tightened",                                                                          \
      "the data folder %1 could be read by other users: %2 of its entries are now yours only")                         \
    X(DataDirNotEntered, "data_dir.not_entered", "cannot enter the data folder %1")                                    \
    X(ChannelCannotUse, "channel.cannot_use", "cannot use %1: %2")                                                     \
    X(ChannelNotFolder, "channel.not_folder", "%1 is not a folder")                                                    \
    X(ChannelOtherOwner, "channel.other_owner", "%1 belongs to another user (uid %2)")                                 \
    X(ChannelOthersWrite, "channel.others_write", "%1 can be written by other users")                                  \
    X(ChannelCannotCreate, "channel.cannot_create", "cannot create %1: %2")                                            \
    X(ChannelCannotCreateDir, "channel.cannot_create_dir", "cannot create %1")                                         \
    X(ChannelOwnerUnknown, "channel.owner_unknown", "the local channel's owner cannot be checked")                     \
    X(ChannelOtherUser, "channel.other_user", "the local channel is held by another user (uid %1)")                    \
    X(ChannelNotOpened, "channel.not_opened", "cannot open the local channel: %1")                                     \
    X(ChannelRunningWithout, "channel.running_without", "cannot open the local channel: %1; running without it")       \
    X(ChannelNotAskingQuit, "channel.not_asking_quit", "%1; not asking it to quit")                                    \
    X(ChannelOldCopySilent, "channel.old_copy_silent", "the copy already running did not answer; starting anyway")     \
    X(SecureKeyMissing, "secure.key_missing",                                                                          \
      "%1 is missing beside %2; the secure link is off until both are restored or both removed")                       \
    X(SecureKeyReadable, "secure.key_readable",                                                                        \
      "%1 may be read by others; the secure link is off until it is the owner's alone (chmod 600)")                    \
    X(SecureKeyUnreadable, "secure.key_unreadable", "%1 or %2 cannot be read; the secure link is off")                 \
    X(SecureNoKeyPair, "secure.no_key_pair", "cannot make a key pair; the secure link is off")                         \
    X(SecureKeyNotWritten, "secure.key_not_written", "cannot write %1; the secure link is off")                        \
    X(PinsWritable, "pins.writable", "%1 may be written by others: its pins are not used")                             \
    X(NotWritten, "file.not_written", "cannot write %1")                                                               \
    X(ModuleNotFound, "tool.module_not_found", "not found at %1")                                                      \
    X(DiaryBadValue, "diary.bad_value", "'%1' is not a valid integer value (%2, line %3)")                             \
    X(StoreDiskFull, "store.disk_full",                                                                                \
      "Cannot write %1: the disk may be full. Messages that arrive meanwhile are kept in memory and written once "     \
      "there is space again; free some space.")                                                                        \
    X(GroupBadName, "group.bad_name", "\"%1\" is not a valid group name.")                                             \
    X(TimeNoAnswer, "time.no_answer", "no answer")                                                                     \
    X(TimeAnswerTooLong, "time.answer_too_long", "answer too long")                                                    \
    X(TimeUnreadable, "time.unreadable_answer", "unreadable answer")                                                   \
    X(ZipNotFolder, "zip.not_folder", "%1: not a folder")                                                              \
    X(ZipStopped, "zip.stopped", "stopped")                                                                            \
    X(ZipChanged, "zip.changed", "changed while packing")

// Every enumerator comes from the list, with default numbering from 0 and no explicit values, so
// there are exactly as many ids as entries, and each id equals its entry's position in the list.
enum class ToolText : int {
// Keeps the first argument and drops the key and English text, so the expansion reads "ToolUsage,
// ToolUnknown, ..." with a trailing comma that an enum accepts; it is undefined right after so the
// name is free for other expansions.
#define CW_TOOL_TEXT_NAME(name, key, english) name,
    CW_TOOL_TEXTS(CW_TOOL_TEXT_NAME)
#undef CW_TOOL_TEXT_NAME
};

// The text in the program's language (English where the loaded language lacks it).
QString L(ToolText id);

} // namespace cw

/*
 * Declares, as one X-macro, every program text the language table lacks; each entry gives an enum
 * name, a file key and the English text. own_texts.cpp expands it into the OwnTextDef table and
 * counts its entries, and the tool texts follow in that same table. L(Text) reaches an entry by
 * its position after Text::OwnBefore, and L(ToolText) reaches one by its position after all these
 * entries, so list order is part of every lookup. A non-empty text loaded for a key replaces the
 * English, while an empty one falls back to it.
 */
#pragma once

#include <QString>
#include <QStringList>
#include <span>

namespace cw {

// Texts of this program that the language table has no entry for. English is built in; a
// language may ship "<name>.own" beside "<name>.txt" with key=text lines (own_texts.cpp says how)
// and load_language reads it. The key is what the file names, so it never changes once shipped.
#define CW_OWN_TEXTS(X)                                                                                                \
    X(SetupCancel, "setup.cancel", "Cancel")                                                                           \
    X(SetupOnArrival, "setup.on_arrival", "On arrival")                                                                \
    X(SetupArrivalBoth, "setup.arrival.both", "Pop-up, and a desktop notification when not in front")                  \
    X(SetupArrivalPopup, "setup.arrival.popup", "Pop-up only")                                                         \
    X(SetupArrivalDesktop, "setup.arrival.desktop", "Desktop notification only")                                       \
    X(SetupAutostart, "setup.autostart", "Start with the desktop session")                                             \
    X(SetupPasswordSet, "setup.password.set", "A password is set. %1 replaces it; %1 with the box empty removes it.")  \
    X(SetupPasswordNone, "setup.password.none", "No password is set.")                                                 \
    X(SetupPasswordRemoved, "setup.password.removed", "(none: the password is removed)")                               \
    X(SetupPasswordRepeat, "setup.password.repeat", "Repeat")                                                          \
    X(SetupPasswordDiffer, "setup.password.differ", "The two boxes differ: type the same password in both.")           \
    X(LockWrongPassword, "lock.wrong_password", "Wrong password.")                                                     \
    X(LockUnverifiable, "lock.unverifiable",                                                                           \
      "The stored password cannot be checked (it was saved by an older copy, or the file is damaged). The lock "       \
      "stays on: restart the program, which starts unlocked, and set the password again in the Setup window.")         \
    X(FirewallHelp, "firewall.help",                                                                                   \
      "Chimewick needs UDP 6711-6716 (finding users) and TCP 6713, 6715 (messages, files), 6723, 6725 (encrypted) "    \
      "open to the LAN. To open them:\n"                                                                               \
      "  ufw:       sudo ufw allow 6711:6716/udp && sudo ufw allow 6713,6715,6723,6725/tcp\n"                          \
      "  firewalld: sudo firewall-cmd --permanent --add-port=6711-6716/udp --add-port=6713/tcp "                       \
      "--add-port=6715/tcp --add-port=6723/tcp --add-port=6725/tcp && sudo firewall-cmd --reload")                     \
    X(AloneStatus, "search.alone.status", "No other copy answered: UDP 6711-6716, TCP 6713 and 6715 open?")            \
    X(AloneTitle, "search.alone.title", "Chimewick II: no other copy answered")                                        \
    X(HotkeyUnavailable, "hotkey.unavailable",                                                                         \
      "No global hot key on this desktop: bind \"chimewick show\" to a key in the desktop's keyboard settings")        \
    X(HotkeyDescription, "hotkey.description", "Show the Chimewick II window")                                         \
    X(SendEmpty, "send.empty", "The message is empty. Send it anyway?")                                                \
    X(SendReachedOf, "send.reached_of", "reached %1 of %2")                                                            \
    X(MemorialSemicolon, "memorial.semicolon", "A name cannot hold \";\": the diary file separates its fields by it.") \
    X(CannotListen, "net.cannot_listen", "Cannot listen on port %1: %2")                                               \
    X(OwnAddress, "net.own_address", "IP %1")                                                                          \
    X(OwnAddressHint, "net.own_address.hint",                                                                          \
      "This computer searches and is found at %1. The set-up window's network page chooses another address.")          \
    X(SetupAddress, "setup.address", "Own address")                                                                    \
    X(SetupAddressAuto, "setup.address.auto", "Automatic (%1)")                                                        \
    X(SetupAddressBound, "setup.address.bound", "--bind %1 is in force for this run.")                                 \
    X(StoreNotWritten, "store.not_written",                                                                            \
      "The message file could not be written; the disk may be full. The message stays in this window; free some "      \
      "space on the disk.")                                                                                            \
    X(CannotWrite, "file.cannot_write",                                                                                \
      "Cannot write %1. Check that the disk is not full and that the folder may be written to, then try again.")       \
    X(CannotOpen, "file.cannot_open", "Cannot open %1")                                                                \
    X(NotValidInteger, "input.not_integer", "'%1' is not a valid integer value")                                       \
    X(NotValidDate, "input.not_date", "'%1-%2-%3' is not a valid date")                                                \
    X(TimeNotSet, "time.not_set", "The computer time was not set: %1")                                                 \
    X(TimeSetBySystem, "time.set_by_system", "The system set the computer time.")                                      \
    X(TimeNotAuthorised, "time.not_authorised", "Setting the computer time was not authorised.")                       \
    X(TimeRefused, "time.refused", "The system refused to set the computer time: %1")                                  \
    X(TimeKeptByNtp, "time.kept_by_ntp",                                                                               \
      "Network time (NTP) keeps the computer time, so it was not set. Computer time minus server time: %1 s")          \
    X(TimeOwnServer, "time.own_server", "Own time server")                                                             \
    X(NotAvailableYet, "hint.not_available", " (not available yet)")                                                   \
    X(HistoryTitle, "history.title", "Message history")                                                                \
    X(HistorySearch, "history.search", "Search all messages")                                                          \
    X(MainTo, "main.to", "To :")                                                                                       \
    X(MainAllGroups, "main.all_groups", "ALL")                                                                         \
    X(MainSearchThread, "main.search_thread", "Search thread")                                                         \
    X(StatusAllUsers, "status.all_users", "All %1")                                                                    \
    X(ButtonOk, "button.ok", "OK")                                                                                     \
    X(ButtonClose, "button.close", "Close")                                                                            \
    X(ButtonPrint, "button.print", "Print")                                                                            \
    X(AttachChoose, "attach.choose", "Choose the file to attach")                                                      \
    X(PrinterUnavailable, "print.unavailable", "Printer is not available")                                             \
    X(TodayLoading, "today.loading", "Please wait for loading ......")                                                 \
    X(SecureKeyChanged, "secure.key_changed",                                                                          \
      "%1: its key changed (pinned %2, now %3); not sent. Compare the codes with %1, then accept the new one.")        \
    X(SecureNoLink, "secure.no_link", "%1: the secure link does not answer; not sent in clear, as its key is pinned.") \
    X(SecureOff, "secure.off", "%1: the secure link is off on this computer (%2); not sent in clear.")                 \
    X(SecureOfferPlain, "secure.offer_plain",                                                                          \
      "Not sent to %1: the secure link did not answer and the key is pinned, so nothing went in clear.\n\n"            \
      "Send this message unencrypted, this once?")                                                                     \
    X(SecureNotRepeated, "secure.not_repeated", "The message was not sent again: another send is under way.")          \
    X(KeyCodesTitle, "keycodes.title", "Key codes: %1")                                                                \
    X(KeyCodesOwn, "keycodes.own", "Your code:")                                                                       \
    X(KeyCodesPinned, "keycodes.pinned", "%1's code, pinned at the first secure contact (not yet compared):")          \
    X(KeyCodesPinnedVerified, "keycodes.pinned_verified", "%1's code, compared and verified:")                         \
    X(KeyCodesOffered, "keycodes.offered", "%1 now shows another key, with this code:")                                \
    X(KeyCodesNone, "keycodes.none", "No secure contact with %1 yet: there is no code to compare.")                    \
    X(KeyCodesVerify, "keycodes.verify", "The codes match: mark verified")                                             \
    X(KeyCodesAccept, "keycodes.accept", "Accept the new key")                                                         \
    X(KeyCodesAcceptAsk, "keycodes.accept_ask",                                                                        \
      "Accept the new key of %1? Do it only after %1 has read you the same code.")                                     \
    X(KeyCodesMenu, "keycodes.menu", "Compare key codes...")                                                           \
    X(SecureOffHere, "secure.off_here", "The secure link is off on this computer: %1")                                 \
    X(MarkKeyChangedCodes, "mark.key_changed_codes",                                                                   \
      "key changed: pinned %1, now %2. Compare the codes (user list, \"Compare key codes...\") before trusting it.")   \
    X(MarkSecure, "mark.secure", "secure")                                                                             \
    X(MarkVerified, "mark.verified", "verified")                                                                       \
    X(MarkPlain, "mark.plain", "plain")                                                                                \
    X(MarkNotVerified, "mark.not_verified", "not verified")                                                            \
    X(MarkKeyChanged, "mark.key_changed", "key changed")                                                               \
    X(FolderNotWritable, "folder.not_writable", "Folder cannot be written to!")                                        \
    X(NameRules, "setup.name_rules",                                                                                   \
      "A name is 1 to %1 characters and a group up to %1 (or none). Neither may hold \":\" or \",\" (they "            \
      "separate groups and recipients) or control characters, or start with \"-\".")                                   \
    X(YearRange, "calendar.year_range", "'%1' is not a year the calendar shows: type a year from %2 to %3.")           \
    X(TextLossy, "text.lossy",                                                                                         \
      "The text code of messages and files (CP949) has no place for these characters; each becomes \"?\": %1\n\n"      \
      "Go on anyway? No goes back to the text.")                                                                       \
    X(TransferCancelled, "transfer.cancelled", "The file transfer was cancelled.")                                     \
    X(TransferCancel, "transfer.cancel", "Cancel the file transfer")                                                   \
    X(PartsCombined, "parts.combined", "%1 (%2 messages)")                                                             \
    X(PartsNotSent, "parts.not_sent", "%1 more not sent")                                                              \
    X(PackFailed, "parts.pack_failed", "The folder %1 could not be packed: %2")                                        \
    X(Packing, "parts.packing", "Packing %1: %2%")                                                                     \
    X(AttachFolder, "attach.folder", "Folder...")                                                                      \
    X(AttachChooseFolder, "attach.choose_folder", "Choose the folder to send (it goes as one ZIP file)")               \
    X(AttachSeveral, "attach.several", "%1 and %2 more")                                                               \
    X(ExtractHere, "extract.here", "Extract here")                                                                     \
    X(ExtractDone, "extract.done", "Extracted into %1: %2 files.")                                                     \
    X(ExtractSkipped, "extract.skipped", "%1 entries were left out (links, devices, unsafe or repeated names).")       \
    X(ExtractTooMany, "extract.too_many", "The archive holds more than %1 entries; nothing was extracted.")            \
    X(ExtractTooLarge, "extract.too_large",                                                                            \
      "The archive would unpack to more than %1 MiB (or fill the disk); nothing was extracted.")                       \
    X(ExtractDamaged, "extract.damaged", "The archive is damaged or not a ZIP file: %1")                               \
    X(ExtractNotZip, "extract.not_zip", "Only a received ZIP file can be extracted.")                                  \
    X(ExtractRunning, "extract.running", "Extracting %1 ...")                                                          \
    X(OpenFile, "file.open", "Open the file")                                                                          \
    X(ShowInFolder, "file.show_in_folder", "Show in folder")                                                           \
    X(LaterOffer, "later.offer", "%1 did not answer. Deliver the message when they come back?")                        \
    X(LaterQueued, "later.queued", "The message waits for %1 and goes out when they come back.")                       \
    X(LaterFull, "later.full",                                                                                         \
      "The list of waiting messages is full (%1 messages or %2 KiB of text); this one was not kept.")                  \
    X(LaterNotWritten, "later.not_written", "The list of waiting messages could not be saved: %1")                     \
    X(LaterTitle, "later.title", "Messages waiting")                                                                   \
    X(LaterSendNow, "later.send_now", "Send now")                                                                      \
    X(LaterDrop, "later.drop", "Drop")                                                                                 \
    X(LaterEmpty, "later.empty", "No message is waiting.")                                                             \
    X(LaterMenu, "later.menu", "Messages waiting...")

// One entry of the own-text table, made from one X-macro line. Both members point at string
// literals, so the table can be constexpr and owns nothing.
struct OwnTextDef {
    // Converted with QString::fromLatin1 before the lookup in the loaded texts, and compared with
    // file keys that parse_own_lines has trimmed.
    const char* key;
    // Read with QString::fromUtf8. own_text returns it whenever the loaded texts hold no entry, or
    // an empty one, for the key.
    const char* english;
};
// Every own text, in enum order.
std::span<const OwnTextDef> own_text_defs();

// Replaces the own texts with those of an own-text file's lines (none: English only).
// load_language and read_default_language call it for the program's table.
void set_own_texts(const QStringList& lines);

// The key=text lines of an own-text file to key and text pairs, in file order; lines that are not
// key=text are skipped.
QList<std::pair<QString, QString>> parse_own_lines(const QStringList& lines);

} // namespace cw

#!/usr/bin/env python3
"""Names for the language table's entries.

The table is addressed by section and index; code reads it by name. The names are made from the
built-in English lines (src/core/settings/language_builtin.cpp), so they follow the table's layout:

  python3 tools/name_texts.py write     writes src/core/settings/text_names.h
  python3 tools/name_texts.py check     fails when text_names.h is not what `write` would make
  python3 tools/name_texts.py convert F...  rewrites L(section, index) calls in the files to names
"""
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
BUILTIN = ROOT / "src/core/settings/language_builtin.cpp"
TABLE = ROOT / "src/core/settings/language_table.h"
HEADER = ROOT / "src/core/settings/text_names.h"

# Each section is one window's texts; its name starts the names of its entries (the first section
# holds the messages and is left bare).
SECTION_PREFIX = [
    "", "Main", "AlarmSetup", "SendToIp", "Groups", "Setup", "Diary", "DayMemo", "Memorial", "MyMessages",
    "Attach", "AutoForward", "AlarmPopup", "Chars", "Intro", "Prompt", "About", "Section17", "Section18",
]
MAX_WORDS = 5


def table_shape():
    text = TABLE.read_text(encoding="utf-8")
    sections = int(re.search(r"kLangSections\s*=\s*(\d+)", text).group(1))
    entries = int(re.search(r"kLangEntries\s*=\s*(\d+)", text).group(1))
    return sections, entries


def builtin_entries():
    """(section, index, english) for every built-in line that is not a section header."""
    src = BUILTIN.read_text(encoding="utf-8")
    out = []
    section, index = -1, 0
    for raw in re.findall(r'^\s*u"((?:[^"\\]|\\.)*)",?\s*$', src, re.M):
        m = re.fullmatch(r"\[(\d+)\]", raw)
        if m:
            # The header line is the section's entry 0; its texts start at 1.
            section, index = int(m.group(1)), 1
            continue
        out.append((section, index, raw))
        index += 1
    return out


def own_names():
    text = (ROOT / "src/core/settings/own_texts.h").read_text(encoding="utf-8")
    return set(re.findall(r"^\s*X\((\w+),", text, re.M))


def make_name(section, english):
    words = re.findall(r"[A-Za-z0-9]+", english.replace("'s", ""))[:MAX_WORDS]
    body = "".join(w[:1].upper() + w[1:].lower() for w in words) or "Blank"
    return SECTION_PREFIX[section] + body if section or body[0].isdigit() else body


def names():
    """(section, index, name, english) with every name unique."""
    taken = set(own_names())
    out = []
    for section, index, english in builtin_entries():
        name = make_name(section, english)
        if name in taken:
            name = f"{name}_{section}_{index}"
        taken.add(name)
        out.append((section, index, name, english))
    return out


def header_text():
    sections, entries = table_shape()
    lines = [
        "// Made by tools/name_texts.py from the built-in English lines; run `python3 tools/name_texts.py write`",
        "// after changing them. Do not edit.",
        "#pragma once",
        "",
        '#include "settings/own_texts.h"',
        "",
        "#include <QString>",
        "",
        "namespace cw {",
        "",
        "// Every text the program shows: the language table's entries (section * "
        + str(entries)
        + " + index), then the",
        "// program's own texts.",
        "// clang-format off",
        "enum class Text : int {",
    ]
    for section, index, name, english in names():
        comment = english.replace("\\", "\\\\").replace("*/", "* /")
        lines.append(f"    {name} = {section * entries + index}, // {comment}")
    lines += [
        f"    OwnBefore = {sections * entries - 1},",
        "#define CW_OWN_TEXT_NAME(name, key, english) name,",
        "    CW_OWN_TEXTS(CW_OWN_TEXT_NAME)",
        "#undef CW_OWN_TEXT_NAME",
        "};",
        "// clang-format on",
        "",
        "// The text in the program's language (English where the loaded language lacks an own text).",
        "// Safe from any thread.",
        "QString L(Text text);",
        "",
        "} // namespace cw",
        "",
    ]
    return "\n".join(lines)


def convert(paths):
    _, entries = table_shape()
    by_place = {(s, i): n for s, i, n, _ in names()}
    call = re.compile(r"(?<![\w.>])L\(\s*(\d+)\s*,\s*(\d+)\s*\)")
    bad = 0
    for p in map(pathlib.Path, paths):
        text = p.read_text(encoding="utf-8")

        def repl(m):
            nonlocal bad
            key = (int(m.group(1)), int(m.group(2)))
            if key not in by_place:
                bad += 1
                print(f"{p}: no entry {key}", file=sys.stderr)
                return m.group(0)
            return f"L(Text::{by_place[key]})"

        new = call.sub(repl, text)
        if new != text:
            p.write_text(new, encoding="utf-8")
    return 1 if bad else 0


def main(argv):
    if len(argv) < 2 or argv[1] not in ("write", "check", "convert"):
        print(__doc__, file=sys.stderr)
        return 2
    if argv[1] == "write":
        HEADER.write_text(header_text(), encoding="utf-8")
        return 0
    if argv[1] == "check":
        if not HEADER.exists() or HEADER.read_text(encoding="utf-8") != header_text():
            print(f"{HEADER} is out of date: run python3 tools/name_texts.py write", file=sys.stderr)
            return 1
        return 0
    return convert(argv[2:])


if __name__ == "__main__":
    sys.exit(main(sys.argv))

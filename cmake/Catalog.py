#!/usr/bin/env python3
"""Writes the window's translations for the Win32 face as a C++ table, from
the same Qt Linguist catalogs the Qt face is built from, so that the words
have one source. Only finished translations are taken; the others fall back
to the English source text, as Qt's translator does.

Usage: Catalog.py OUT.cpp velmora_de.ts velmora_fr.ts ..."""

import re
import sys
import xml.etree.ElementTree as ElementTree


def cxx(text):
    """A C++ string literal of UTF-8 text, each byte beyond ASCII escaped."""
    out = []
    for byte in text.encode("utf-8"):
        c = chr(byte)
        if c == "\\" or c == '"':
            out.append("\\" + c)
        elif c == "\n":
            out.append("\\n")
        elif 32 <= byte < 127:
            out.append(c)
        else:
            out.append('\\%03o' % byte)
    return '"' + "".join(out) + '"'


def entries(path):
    language = re.search(r"velmora_([a-z]+)\.ts$", path).group(1)
    root = ElementTree.parse(path).getroot()
    for context in root.iter("context"):
        name = context.findtext("name")
        for message in context.iter("message"):
            translation = message.find("translation")
            if translation is None or translation.get("type") in ("unfinished", "vanished", "obsolete"):
                continue
            if translation.text:
                yield language, name, message.findtext("source"), translation.text


def main():
    out, catalogs = sys.argv[1], sys.argv[2:]
    rows = sorted(row for path in catalogs for row in entries(path))
    with open(out, "w", encoding="utf-8") as file:
        file.write("// Written by cmake/Catalog.py from the window's catalogs; not to be edited.\n")
        file.write('#include "Catalog.h"\n\n')
        file.write("const TCatalogRow kCatalog[] = {\n")
        for row in rows:
            file.write("    {%s},\n" % ", ".join(cxx(part) for part in row))
        file.write("};\n")
        file.write("const std::size_t kCatalogSize = %d;\n" % len(rows))


main()

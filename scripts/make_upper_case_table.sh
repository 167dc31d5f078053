#!/usr/bin/env bash
# Prints the rows of src/files/UpperCaseTable.cpp: every character outside ASCII whose upper-case form (Qt's
# full case mapping) differs, so the widget-free listing sorts names as the window upper-cases them.
set -euo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat >"$work/gen.cpp" <<'CPP'
#include <QString>
#include <cstdio>
int main()
{
    for (char32_t cp = 0x80; cp <= 0x10FFFF; ++cp) {
        if (cp >= 0xD800 && cp <= 0xDFFF)
            continue;
        const QString s = QString::fromUcs4(&cp, 1);
        const QString u = s.toUpper();
        if (u == s)
            continue;
        std::printf("{0x%X, \"", static_cast<unsigned>(cp));
        for (const char c : u.toUtf8())
            std::printf("\\x%02X", static_cast<unsigned char>(c));
        std::printf("\"},\n");
    }
}
CPP
g++ -std=c++20 -fPIC "$work/gen.cpp" $(pkg-config --cflags --libs Qt6Core) -o "$work/gen"
"$work/gen" | paste -d" " - - - | sed "s/^/    /; s/ *$//"

#!/bin/sh
# The one .exe runs on a bare Windows: it imports the system's DLLs only.
# An objdump that fails, or lists no DLL at all, fails the check too.
set -eu
exe=$1
imports=$(x86_64-w64-mingw32-objdump -p "$exe") || { echo "objdump could not read $exe" >&2; exit 1; }
dlls=$(printf '%s\n' "$imports" | sed -n 's/^[[:space:]]*DLL Name: //p')
[ -n "$dlls" ] || { echo "objdump lists no imported DLL of $exe" >&2; exit 1; }
others=$(printf '%s\n' "$dlls" | grep -viE '^(KERNEL32|msvcrt|ucrtbase|api-ms-win.*|ADVAPI32|USER32|GDI32|COMCTL32|COMDLG32|SHELL32)\.dll$' || true)
[ -z "$others" ] || { echo "$exe imports DLLs Windows does not have: $others" >&2; exit 1; }
echo "$exe imports only: $(printf '%s ' $dlls)"

#!/usr/bin/env bash
# The installer in a fresh Wine prefix: installed silently (/S), its files in
# Program Files\Velmora and the Start menu, its keys read with `wine reg
# query` ("Open with" without taking over a type's default, the verb for the
# containers' files and for folders), then uninstalled silently, after which
# no file of it is left and the classes of the registry are as before.
# Usage: InstallerUnderWine.sh velmora-setup-VERSION.exe velmora.exe
set -euo pipefail
setup=$1 window=$2
work=$(mktemp -d)
export WINEPREFIX=$work/prefix WINEDEBUG=-all
trap 'wineserver -k 2>/dev/null; rm -rf "$work"' EXIT
unset DISPLAY WAYLAND_DISPLAY
wineboot -i </dev/null >/dev/null 2>&1
fail() { echo "FAIL: $*" >&2; exit 1; }
reg() { wine reg "$@" </dev/null 2>/dev/null | tr -d '\r'; }
classes='HKLM\Software\Classes'
# Another program is the default for .avi: it stays so, through both.
reg add "$classes\\.avi" /ve /d Other.Player /f >/dev/null
reg export "$classes" "$(winepath -w "$work/before.reg")" >/dev/null

wine "$setup" /S </dev/null >/dev/null 2>&1
dir="$WINEPREFIX/drive_c/Program Files/Velmora"
for file in velmora.exe velmora-cli.exe README.txt copyright.txt uninstall.exe; do
  [ -f "$dir/$file" ] || fail "$file is not installed"
done
cmp "$window" "$dir/velmora.exe" || fail "the installed velmora.exe is not the one built"
[ -f "$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Velmora.lnk" ] ||
  fail "no Start menu entry"

types=$(reg query "$classes\\Applications\\velmora.exe\\SupportedTypes" | awk '/REG_SZ/ {print $1}' | sort | tr '\n' ' ')
[ "$types" = ".3g2 .3gp .avi .m4v .mkv .mov .mp4 .ogm " ] || fail "SupportedTypes are \"$types\""
reg query "$classes\\Applications\\velmora.exe\\shell\\open\\command" /ve | grep -qF '"C:\Program Files\Velmora\velmora.exe" "%1"' ||
  fail "no open command"
reg query "$classes\\.avi" /ve | grep -q Other.Player || fail "the default of .avi changed"
for ext in .avi .mp4 .mkv; do
  reg query "$classes\\$ext\\OpenWithProgids" /v Velmora.Video | grep -q Velmora.Video || fail "$ext does not list Velmora"
  ! reg query "$classes\\$ext" /ve | grep -q Velmora || fail "Velmora took over the default of $ext"
done
for key in "SystemFileAssociations\\.mp4\\shell\\Velmora.ApplePlayable" "Directory\\shell\\Velmora.ApplePlayable"; do
  reg query "$classes\\$key" /v MUIVerb | grep -q "Make playable on Apple devices" || fail "no verb in $key"
  reg query "$classes\\$key\\command" /ve | grep -qF -- '--for apple "%1"' || fail "the verb of $key runs no window"
done
reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Velmora' /v QuietUninstallString | grep -q '/S' ||
  fail "no silent uninstall in Programs and Features"

# The uninstaller runs from a copy of itself: done once the folder is gone.
wine "$dir/uninstall.exe" /S </dev/null >/dev/null 2>&1
for _ in $(seq 120); do [ -e "$dir" ] || break; sleep 0.5; done
[ ! -e "$dir" ] || fail "the install folder is left: $(ls "$dir")"
wineserver -w
[ ! -e "$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Velmora.lnk" ] || fail "the Start menu entry is left"
! reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Velmora' >/dev/null || fail "the uninstall key is left"
reg export "$classes" "$(winepath -w "$work/after.reg")" >/dev/null
diff <(iconv -f UTF-16 -t UTF-8 "$work/before.reg" | grep -v '^\[.*\] [0-9]*$' | tr -d '\r') \
     <(iconv -f UTF-16 -t UTF-8 "$work/after.reg" | grep -v '^\[.*\] [0-9]*$' | tr -d '\r') ||
  fail "the uninstall left the classes changed"
echo "The installer installs, registers and uninstalls cleanly"

# Sourced by the scripts that run Windows programs under Wine: a scratch folder in $work with a
# fresh Wine prefix and no display, both removed on exit. Creating the prefix takes long on a
# fresh machine; the programs themselves need no set-up.
work=$(mktemp -d)
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml='
unset DISPLAY WAYLAND_DISPLAY
cleanup() {
  wineserver -k 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

create_wine_prefix() {
  timeout 900 wineboot --init >/dev/null 2>&1
  timeout 300 wineserver --wait
}

#!/usr/bin/env bash
# The program as a user and a packager meet it: --version, --help (every flag and environment
# variable, each also in the man page and the README), the log levels of a headless run
# (default: nothing to act on, so no warning, info or per-texture lines; --quiet: errors only;
# --verbose and KITCHEN_LOG: more, debug every texture and sprite sheet loaded or dropped),
# the language (--language, KITCHEN_LANGUAGES), and a tree installed by `cmake --install`
# that runs with no content flag.
#
# usage: command_line_test.sh KITCHEN VERSION BUILD_DIR SOURCE_DIR
set -uo pipefail
kitchen=$1
version=$2
build=$3
source=$4
work=$(mktemp -d "${TMPDIR:-/tmp}/kitchen-cli-XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# Fresh records, settings and caches for every run.
run() {
  local home
  home=$(mktemp -d "$work/home-XXXXXX")
  HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" XDG_CACHE_HOME="$home/cache" "$@"
}

out=$(run "$kitchen" --version 2>&1)
code=$?
[ $code -eq 0 ] || fail "--version exits with $code"
[ "$out" = "kitchen $version" ] || fail "--version prints '$out', not 'kitchen $version'"

help=$(run "$kitchen" --help 2>&1)
for flag in --version --verbose --quiet --fullscreen --help; do
  grep -q -- "$flag" <<<"$help" || fail "--help does not list $flag"
done
run "$kitchen" --verbose --quiet >/dev/null 2>&1
[ $? -eq 2 ] || fail "--verbose with --quiet is not refused with exit code 2"

# Log lines carry SDL's priority prefixes.
log_of() {
  run "$@" --headless --frames 60 2>&1 >/dev/null
}
plain=$(log_of "$kitchen") || fail "a headless run fails"
if grep -qE '^(WARN|INFO|DEBUG|VERBOSE): ' <<<"$plain"; then
  fail "a default run logs warning, info or debug lines:"
  grep -E '^(WARN|INFO|DEBUG|VERBOSE): ' <<<"$plain" | head -5
fi
quiet=$(log_of "$kitchen" --quiet) || fail "a --quiet run fails"
if grep -qvE '^(ERROR|CRITICAL): |^$' <<<"$quiet"; then
  fail "--quiet logs more than errors:"
  grep -vE '^(ERROR|CRITICAL): |^$' <<<"$quiet" | head -5
fi
verbose=$(log_of "$kitchen" --verbose) || fail "a --verbose run fails"
grep -q '^INFO: ' <<<"$verbose" || fail "--verbose logs no info line"
grep -q '^DEBUG: ' <<<"$verbose" && fail "--verbose logs debug lines"
info=$(KITCHEN_LOG=info log_of "$kitchen") || fail "a KITCHEN_LOG=info run fails"
grep -q '^INFO: ' <<<"$info" || fail "KITCHEN_LOG=info logs no info line"
# Long enough for the loading scene to hand over to the map, which drops the loader's textures.
debug=$(KITCHEN_LOG=debug run "$kitchen" --headless --frames 400 2>&1 >/dev/null) || fail "a KITCHEN_LOG=debug run fails"
grep -q '^INFO: ' <<<"$debug" || fail "KITCHEN_LOG=debug logs no info line"
for line in "loaded texture" "dropped texture" "loaded sheet" "dropped sheet"; do
  grep -q "^DEBUG: .*: $line " <<<"$debug" || fail "KITCHEN_LOG=debug logs no '$line' line"
done

# Every flag and variable --help names is in the man page and the README.
manual=$(gzip -dc "$build/dist/kitchen.6.gz" 2>/dev/null | sed 's/\\-/-/g')
[ -n "$manual" ] || fail "no man page at $build/dist/kitchen.6.gz"
names=$(grep -oE -- '--[a-z][a-z-]+|\b[A-Z][A-Z0-9]*_[A-Z0-9_]+\b|\b(LANG|LANGUAGE|HOME)\b' <<<"$help" | sort -u)
[ "$(wc -l <<<"$names")" -gt 40 ] || fail "--help names too few flags and variables: $names"
for name in $names; do
  grep -qw -- "$name" <<<"$manual" || fail "the man page lacks $name"
  grep -qw -- "$name" "$source/README.md" || fail "the README lacks $name"
done

# The language: --language CODE, else KITCHEN_LANGUAGES; the flag wins; a code the game does
# not know is refused.
grep -q -- "--language" <<<"$help" || fail "--help does not list --language"
grep -q "KITCHEN_LANGUAGES" <<<"$help" || fail "--help does not name KITCHEN_LANGUAGES"
language_of() {
  run "$@" --verbose --headless --frames 2 2>&1 >/dev/null | sed -n 's/^INFO: launch: language //p'
}
[ "$(language_of "$kitchen" --language de)" = de ] || fail "--language de does not choose German"
[ "$(KITCHEN_LANGUAGES=zh-Hant language_of "$kitchen")" = tw ] || fail "KITCHEN_LANGUAGES=zh-Hant does not choose tw"
[ "$(KITCHEN_LANGUAGES=fr language_of "$kitchen" --language=th)" = th ] || fail "--language does not win over KITCHEN_LANGUAGES"
run "$kitchen" --language xx --headless --frames 2 >/dev/null 2>&1
[ $? -eq 2 ] || fail "--language xx is not refused with exit code 2"

# An installed tree finds its content beside games/ by itself, holds the build tree's content
# and draws what the build tree's program draws. Frame 2 (the loading scene's first picture)
# is compared: later frames depend on how far the textures decoded on the loader's thread
# have come, which varies from run to run.
prefix="$work/prefix"
if cmake --install "$build" --prefix "$prefix" >/dev/null; then
  [ -x "$prefix/games/kitchen" ] || fail "no games/kitchen installed"
  # The video decoding process, where the installed program looks for it (built with FFmpeg).
  if [ -x "$build/app/kitchen_video_decode" ]; then
    [ -x "$prefix/lib/kitchen/kitchen_video_decode" ] || fail "no lib/kitchen/kitchen_video_decode installed"
  fi
  [ -f "$prefix/share/man/man6/kitchen.6.gz" ] || fail "no man6 page installed"
  [ -f "$prefix/share/metainfo/org.kitchengame.Kitchen.metainfo.xml" ] || fail "no metainfo installed"
  [ -f "$prefix/share/icons/hicolor/scalable/apps/org.kitchengame.Kitchen.svg" ] || fail "no scalable icon installed"
  [ -f "$prefix/share/doc/kitchen/copyright" ] || fail "no copyright file installed"
  [ -f "$prefix/share/doc/kitchen/changelog.gz" ] || fail "no changelog installed"
  grep -qx "Exec=$prefix/games/kitchen" "$prefix/share/applications/org.kitchengame.Kitchen.desktop" \
    || fail "the menu entry does not start the installed program"
  diff -r -q "$build/Resources" "$prefix/share/kitchen" >/dev/null || fail "the installed content differs from the build's"
  run "$prefix/games/kitchen" --headless --frames 60 --screenshot "$work/installed.png@2" >/dev/null 2>&1 \
    || fail "the installed program does not run without flags for its content"
  run "$kitchen" --headless --frames 2 --screenshot "$work/build.png@2" >/dev/null 2>&1
  cmp -s "$work/installed.png" "$work/build.png" || fail "the installed program draws frame 2 differently"
else
  fail "cmake --install failed"
fi

[ $failures -eq 0 ] || { echo "$failures failure(s)"; exit 1; }
echo "ok"

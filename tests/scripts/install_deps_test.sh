#!/usr/bin/env bash
# The set-up script against a fake package system: what it installs, through whom, and that a
# machine with everything in place sees no call of apt-get at all (so no network).
set -u
script=$(cd "$(dirname "$0")/../.." && pwd)/scripts/install-deps
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# A bin folder holding only what the script may use; the fakes log to $work/log and keep the
# installed packages in $work/installed.
make_bin() {
  local bin=$work/bin
  rm -rf "$bin" && mkdir -p "$bin"
  for tool in grep env; do ln -s "$(command -v $tool)" "$bin/$tool"; done
  cat >"$bin/dpkg-query" <<'FAKE'
#!/bin/bash
package=${!#}
grep -qx "$package" "$FAKE_WORK/installed" && printf 'install ok installed' && exit 0
exit 1
FAKE
  cat >"$bin/apt-get" <<'FAKE'
#!/bin/bash
echo "apt-get $* (uid $FAKE_UID${SUDO_USED:+, sudo})" >>"$FAKE_WORK/log"
while IFS= read -r line; do echo "$line" >>"$FAKE_WORK/apt-input"; done
[ "${FAKE_APT_FAILS:-}" = 1 ] && exit 100
if [ "$1" = install ]; then
  for word in "$@"; do
    case "$word" in -*|install) ;; *) echo "$word" >>"$FAKE_WORK/installed" ;; esac
  done
fi
exit 0
FAKE
  cat >"$bin/sudo" <<'FAKE'
#!/bin/bash
SUDO_USED=1 FAKE_UID=0 exec "$@"
FAKE
  printf '#!/bin/bash\necho "$FAKE_UID"\n' >"$bin/id"
  chmod +x "$bin"/*
}

# run SET: runs the script with the fake bin folder as the whole PATH, and a search string on
# its standard input, as the README's first command may have.
run() {
  : >"$work/log"
  : >"$work/apt-input"
  FAKE_WORK=$work PATH=$work/bin PLAYSEARCH_EXPAT_HEADER=$work/expat.h \
    "$BASH" "$script" "$1" >"$work/out" 2>&1 <<<"wind"
  status=$?
}

tool_set="cmake make g++ pkg-config libexpat1-dev libedit-dev libhwy-dev libutf8proc-dev libre2-dev zlib1g-dev nlohmann-json3-dev"
fixed_header() { echo 'XMLPARSEAPI(XML_Bool) XML_SetReparseDeferralEnabled(XML_Parser p, XML_Bool e);' >"$work/expat.h"; }
old_header() { echo 'XMLPARSEAPI(void) XML_SetHashSalt(XML_Parser p, unsigned long s);' >"$work/expat.h"; }

# Everything in place: no call at all.
make_bin; fixed_header; printf '%s\n' $tool_set >"$work/installed"; export FAKE_UID=0
run tool
[ $status = 0 ] && [ ! -s "$work/log" ] || fail "complete machine: status $status, calls: $(cat "$work/log")"

# One package missing: lists updated, only that package installed; a second run calls nothing.
grep -vx cmake "$work/installed" >"$work/kept" && mv "$work/kept" "$work/installed"
run tool
expected="apt-get update (uid 0)
apt-get install -y --no-install-recommends cmake (uid 0)"
[ $status = 0 ] && [ "$(cat "$work/log")" = "$expected" ] || fail "missing cmake: status $status, calls: $(cat "$work/log")"
[ ! -s "$work/apt-input" ] || fail "apt-get read the input meant for the tool: $(cat "$work/apt-input")"
run tool
[ $status = 0 ] && [ ! -s "$work/log" ] || fail "second run: status $status, calls: $(cat "$work/log")"

# The tests set adds GoogleTest to the tool's packages.
run tests
grep -q 'install -y --no-install-recommends libgtest-dev (uid 0)' "$work/log" ||
  fail "tests set: $(cat "$work/log")"

# Expat installed but without the large-token fix: upgraded although dpkg knows it.
old_header
run tool
expected="apt-get update (uid 0)
apt-get install -y --no-install-recommends libexpat1-dev (uid 0)"
[ $status = 0 ] && [ "$(cat "$work/log")" = "$expected" ] || fail "old Expat: status $status, calls: $(cat "$work/log")"
grep -q 'still lacks XML_SetReparseDeferralEnabled' "$work/out" || fail "old Expat left without a word: $(cat "$work/out")"
fixed_header

# Not root: through sudo; without sudo, a clear message and no call.
grep -vx make "$work/installed" >"$work/kept" && mv "$work/kept" "$work/installed"
FAKE_UID=1000 run tool
expected="apt-get update (uid 0, sudo)
apt-get install -y --no-install-recommends make (uid 0, sudo)"
[ $status = 0 ] && [ "$(cat "$work/log")" = "$expected" ] || fail "through sudo: status $status, calls: $(cat "$work/log")"
grep -vx make "$work/installed" >"$work/kept" && mv "$work/kept" "$work/installed"
rm "$work/bin/sudo"
FAKE_UID=1000 run tool
[ $status = 1 ] && [ ! -s "$work/log" ] && grep -q 'needs root, and sudo is not here' "$work/out" ||
  fail "no sudo: status $status, calls: $(cat "$work/log"), said: $(cat "$work/out")"

# No apt-get: the missing packages are named, status 1.
rm "$work/bin/apt-get"
run tool
[ $status = 1 ] && grep -q 'apt-get not found' "$work/out" && grep -q '^  make$' "$work/out" ||
  fail "no apt: status $status, said: $(cat "$work/out")"

# A failing install is not success; an unknown set is a usage error.
make_bin
FAKE_APT_FAILS=1 run tool
[ $status = 1 ] && grep -q 'could not install make' "$work/out" || fail "failing apt: status $status, said: $(cat "$work/out")"
run everything
[ $status = 2 ] && grep -q '^usage:' "$work/out" || fail "unknown set: status $status"

[ $failures = 0 ] && echo "install-deps: all cases passed"
exit $((failures > 0))

#!/usr/bin/env bash
# usage: WidgetsErrorStateTest.sh HOST_APP SANDBOX_SERVER
#
# The example host tells the pay button from the widgets' error state on the first purchase too:
# when the widgets cannot load, it says so and gives up at once, naming them, instead of tapping
# their try-again button as if it were the pay button and waiting out its time limit. The kit is
# pointed below a path the sandbox server does not serve, so that the widgets' load fails.
set -uo pipefail
host_app=$1
server=$2
scratch=$(mktemp -d)
server_pid=""
cleanup() {
    [ -z "$server_pid" ] || kill "$server_pid" 2>/dev/null
    wait
    rm -rf "$scratch"
}
trap cleanup EXIT

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# Its first line, "listening 127.0.0.1:<port>", is read as soon as it is printed.
exec 3< <(exec "$server" --quiet)
server_pid=$!
read -r -t 30 first <&3
[[ $first =~ ^listening\ 127\.0\.0\.1:([0-9]+)$ ]] || {
    echo "FAIL: the sandbox server did not start: $first"
    exit 1
}
port=${BASH_REMATCH[1]}

TMPDIR=$scratch TESSALINE_SANDBOX_URL="http://127.0.0.1:$port/nothing/" \
    TESSALINE_COLLECTOR_URL="http://127.0.0.1:$port/v1/" \
    timeout 60 "$host_app" --road sign-up --timeout 30 >"$scratch/out" 2>&1
status=$?
[ "$status" -eq 3 ] || fail "host_app exited $status, not 3"
grep -qxF 'host: the widgets show their error state: tapping "Tentar de novo" asked for no payment sheet' \
    "$scratch/out" || fail "it did not say that the widgets show their error state"
grep -qxF 'host_app: gave up on sign-up: the widgets could not load (the warnings above say why)' \
    "$scratch/out" || fail "it did not give up naming the widgets"
grep -qF 'tapping the pay button' "$scratch/out" && fail "it said it tapped the pay button"
grep -qF 'seconds, waiting for' "$scratch/out" && fail "it waited out its time limit"
[ "$(tail -n 1 "$scratch/out")" = "== 0 of 1 road ended as expected; sign-up did not (the widgets could not load) ==" ] ||
    fail "its last line: $(tail -n 1 "$scratch/out")"
[ "$failures" -eq 0 ] || {
    echo "its transcript:"
    cat "$scratch/out"
    exit 1
}

#!/usr/bin/env bash
# usage: WidgetsErrorStateTest.sh HOST_APP SANDBOX_SERVER REFUSING_SERVER
#
# The example host tells the pay button from the widgets' error state on the first purchase too:
# when the widgets cannot load, it says so and gives up at once, naming them, instead of tapping
# their try-again button as if it were the pay button and waiting out its time limit. Its last
# word says what the error state showed, and points to the kit's warnings only when there are
# some: the kit warns of a path the server does not serve, but not of a refusal.
set -uo pipefail
host_app=$1
server=$2
refusing_server=$3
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

shown='Algo deu errado por aqui. Tente de novo em alguns instantes.'

# usage: walk CASE API_PATH WHY WARNING SERVER [ARGUMENT...]
# Walks sign-up with the kit's payment API at API_PATH of the server, which must end in the
# widgets' error state and a give-up line ending in "(WHY)"; WARNING, unless empty, is a kit
# warning printed before it.
walk() {
    local case=$1 api=$2 why=$3 warning=$4
    shift 4
    local out="$scratch/$case.out" first
    # Its first line, "listening 127.0.0.1:<port>", is read as soon as it is printed.
    exec 3< <(exec "$@")
    server_pid=$!
    read -r -t 30 first <&3
    if ! [[ $first =~ ^listening\ 127\.0\.0\.1:([0-9]+)$ ]]; then
        fail "$case: the server did not start: $first"
        return
    fi
    local port=${BASH_REMATCH[1]}

    TMPDIR=$scratch TESSALINE_SANDBOX_URL="http://127.0.0.1:$port$api" \
        TESSALINE_COLLECTOR_URL="http://127.0.0.1:$port/v1/" \
        timeout 60 "$host_app" --road sign-up --timeout 30 >"$out" 2>&1
    local status=$?
    kill "$server_pid" 2>/dev/null
    wait "$server_pid" 2>/dev/null
    server_pid=""
    exec 3<&-

    local failed=$failures
    [ "$status" -eq 3 ] || fail "$case: host_app exited $status, not 3"
    grep -qxF 'host: the widgets show their error state: tapping "Tentar de novo" asked for no payment sheet' \
        "$out" || fail "$case: it did not say that the widgets show their error state"
    local give_up="host_app: gave up on sign-up: the widgets could not load, showing \"$shown\" ($why)"
    grep -qxF "$give_up" "$out" || fail "$case: it did not give up with: $give_up"
    if [ -n "$warning" ]; then
        sed -n "/^host_app: gave up/q;p" "$out" | grep -qF -- "💳 ⚠️ - $warning" ||
            fail "$case: the kit's warning did not come before it gave up: $warning"
    fi
    grep -qF 'tapping the pay button' "$out" && fail "$case: it said it tapped the pay button"
    grep -qF 'seconds, waiting for' "$out" && fail "$case: it waited out its time limit"
    [ "$(tail -n 1 "$out")" = "== 0 of 1 road ended as expected; sign-up did not (the widgets could not load) ==" ] ||
        fail "$case: its last line: $(tail -n 1 "$out")"
    if [ "$failures" -ne "$failed" ]; then
        echo "its transcript ($case):"
        cat "$out"
    fi
}

#    case       API path   why, in the give-up line                   the kit's warning
walk not-found  /nothing/  'the warnings above say why' \
    'The request POST /nothing/checkout/oneclick/widgets got an error answer: HTTP status 404' \
    "$server" --quiet
walk refused    /api/v1/   'the kit printed no warning while they loaded' '' \
    "$refusing_server" POST /api/v1/checkout/oneclick/widgets 422 'Compra não autorizada'

[ "$failures" -eq 0 ] || exit 1

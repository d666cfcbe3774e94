#!/usr/bin/env bash
# usage: OptionsTest.sh [sandbox_server]
#
# Every script answers -h and --help with its usage on standard output and exit 0, and refuses an
# option it does not take with its usage on standard error and exit 2, in neither case building or
# writing anything. Each runs from a copy of the scripts in a scratch tree without the kit's
# sources, where a build would fail at once and whatever a script writes would show.
#
# The demo knows the sandbox server's options from the server's usage text, and the roads from the
# example host's list; given the built server, this checks that the server prints that text and
# takes every option it lists, with a value where it shows one, and refuses the values it must.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
server=${1:-}
server_usage=tools/sandbox_server/usage.txt
road_list=examples/host_app/roads.txt
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
tree="$scratch/tree"
mkdir -p "$tree/.ci" "$tree/${server_usage%/*}" "$tree/${road_list%/*}"
cp -a "$root/scripts" "$tree/"
cp -a "$root/.ci/run" "$tree/.ci/"
cp -a "$root/$server_usage" "$tree/$server_usage"
cp -a "$root/$road_list" "$tree/$road_list"
files() { (cd "$tree" && find . | sort); }
before=$(files)

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
run() { # script args...: runs it in the scratch tree, its output in $scratch/out and err
    (cd "$tree" && timeout 60 "$@" >"$scratch/out" 2>"$scratch/err")
}
for script in "$tree"/scripts/* "$tree/.ci/run"; do
    [ -f "$script" ] && [ -x "$script" ] || continue
    name=${script#"$tree/"}
    for help in -h --help; do
        run "$script" "$help"
        status=$?
        [ "$status" -eq 0 ] || fail "$name $help exited $status: $(head -n 3 "$scratch/err")"
        head -n 1 "$scratch/out" | grep -q '^usage: ' || fail "$name $help printed no usage"
    done
    option=--no-such-option
    run "$script" "$option"
    status=$?
    [ "$status" -eq 2 ] || fail "$name $option exited $status, not 2"
    grep -q '^usage: ' "$scratch/err" || fail "$name $option printed no usage on standard error"
    [ -s "$scratch/out" ] && fail "$name $option printed on standard output"
    written=$(comm -13 <(echo "$before") <(files))
    [ -z "$written" ] || fail "$name wrote" $written
done

# The demo refuses, before it installs or builds anything, what neither it nor the sandbox server
# takes, a road the example does not walk and a timeout that is no time: each case is its
# arguments, then what its refusal names.
demo_refusals=(
    "--no-such-option|--no-such-option"
    "--road|--road"
    "--offer|--offer"
    "--port=8080|--port=8080"
    "--abort-message --no-such-option --no-such-option|--no-such-option"
    "--known-buyer --dumps -x|-x"
    "--road sign-up --keep-payments 5 --Quiet|--Quiet"
    "--road one_click|one_click"
    "--dumps --road list --road Sign-up|Sign-up"
    "--timeout|--timeout"
    "--timeout 0.0 --road reset|0.0"
    "--road reset --timeout 1m|1m"
)
for case in "${demo_refusals[@]}"; do
    read -r -a args <<<"${case%|*}"
    named=${case#*|}
    run "$tree/scripts/demo" "${args[@]}"
    status=$?
    [ "$status" -eq 2 ] || fail "scripts/demo ${args[*]} exited $status, not 2"
    head -n 1 "$scratch/err" | grep -qF -- "$named" ||
        fail "scripts/demo ${args[*]}: its refusal does not name $named: $(head -n 1 "$scratch/err")"
    grep -q '^usage: ' "$scratch/err" || fail "scripts/demo ${args[*]} printed no usage on standard error"
    [ -s "$scratch/out" ] && fail "scripts/demo ${args[*]} printed on standard output"
    written=$(comm -13 <(echo "$before") <(files))
    [ -z "$written" ] || fail "scripts/demo ${args[*]} wrote" $written
done

# --road list names the roads from the list, building nothing.
run "$tree/scripts/demo" --dumps --road list
status=$?
[ "$status" -eq 0 ] || fail "scripts/demo --road list exited $status: $(head -n 1 "$scratch/err")"
cmp -s "$scratch/out" "$root/$road_list" || fail "scripts/demo --road list does not print $road_list"
written=$(comm -13 <(echo "$before") <(files))
[ -z "$written" ] || fail "scripts/demo --road list wrote" $written

if [ -n "$server" ]; then
    "$server" --help >"$scratch/out" 2>&1
    cmp -s "$scratch/out" "$root/$server_usage" || fail "sandbox_server --help does not print $server_usage"
    "$server" -h >"$scratch/out" 2>&1
    cmp -s "$scratch/out" "$root/$server_usage" || fail "sandbox_server -h does not print $server_usage"
    # Each option, then a port the server refuses: reaching that refusal shows that it took the
    # option and, when the usage shows a value, the value with it. The server never starts.
    listed=0
    while IFS= read -r line; do
        [[ $line =~ ^\ \ (--[a-z-]+)(\ [A-Z]+)?(\ \ |$) ]] || continue
        listed=$((listed + 1))
        option=("${BASH_REMATCH[1]}")
        [ -z "${BASH_REMATCH[2]}" ] || option+=(1)
        timeout 10 "$server" "${option[@]}" --port x >/dev/null 2>"$scratch/err"
        status=$?
        [ "$status" -eq 2 ] && [ "$(head -n 1 "$scratch/err")" = "sandbox_server: not a port: x" ] ||
            fail "sandbox_server ${option[*]} (as its usage lists it) exited $status: $(head -n 1 "$scratch/err")"
    done < <(sed -n '/^options:$/,$p' "$root/$server_usage")
    [ "$listed" -gt 0 ] || fail "no option found in $server_usage"

    # Values: each case is the arguments, then the first line the server prints on standard
    # error and exits 2 with; a port it refuses shows that it took the values before it.
    server_values=(
        "--keep-checkouts 0|--keep-checkouts must be at least 1: 0"
        "--keep-checkouts 1 --port x|not a port: x"
        "--keep-widgets-answers 0 --keep-payments 0 --port x|not a port: x"
        "--keep-exchanges 0 --keep-event-bytes 0 --port x|not a port: x"
        "--keep-payments -1|not a count for --keep-payments: -1"
    )
    for case in "${server_values[@]}"; do
        read -r -a args <<<"${case%|*}"
        timeout 10 "$server" "${args[@]}" >/dev/null 2>"$scratch/err"
        status=$?
        [ "$status" -eq 2 ] && [ "$(head -n 1 "$scratch/err")" = "sandbox_server: ${case#*|}" ] ||
            fail "sandbox_server ${args[*]} exited $status: $(head -n 1 "$scratch/err")"
    done
fi
[ "$failures" -eq 0 ]

#!/usr/bin/env bash
# Every script answers -h and --help with its usage on standard output and exit 0, and refuses an
# option it does not take with its usage on standard error and exit 2, in neither case building or
# writing anything. Each runs from a copy of the scripts in a scratch tree without the kit's
# sources, where a build would fail at once and whatever a script writes would show.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
tree="$scratch/tree"
mkdir -p "$tree/.ci"
cp -a "$root/scripts" "$tree/"
cp -a "$root/.ci/run" "$tree/.ci/"
files() { (cd "$tree" && find . | sort); }
before=$(files)

# The demo hands the options it does not take to the sandbox server, which refuses them once
# built; before the build, it refuses a road without a name.
declare -A unknown=([scripts/demo]=--road)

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
    option=${unknown[$name]:---no-such-option}
    run "$script" "$option"
    status=$?
    [ "$status" -eq 2 ] || fail "$name $option exited $status, not 2"
    grep -q '^usage: ' "$scratch/err" || fail "$name $option printed no usage on standard error"
    [ -s "$scratch/out" ] && fail "$name $option printed on standard output"
    written=$(comm -13 <(echo "$before") <(files))
    [ -z "$written" ] || fail "$name wrote" $written
done
[ "$failures" -eq 0 ]

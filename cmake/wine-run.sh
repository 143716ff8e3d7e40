#!/usr/bin/env bash
# Runs a Windows program under Wine for the cross build's tests:
#   wine-run.sh PREFIX PROGRAM.exe ARGS...
#
# Debian's Wine has no preloader, so with address-space randomisation a new
# Wine process now and then finds the fixed address of Windows' shared user
# data already taken and dies before the program starts ("failed to map the
# shared user data", about one start in a thousand). Without randomisation the
# layout is the same every time, so the program runs under setarch -R, which
# its own child processes (tessor-cli.exe started by a test) inherit. Where
# that is not permitted (some containers), a run that failed because Wine
# could not start it, or a process it started, is tried again; the tests make
# their files afresh in each run, so a second run starts clean.
set -u
export WINEPREFIX="$1"
shift
# Quiet, except for the loader's own errors, which show a failed start. A
# program that faults ends at once with its fault printed, instead of waiting
# in Wine's debugger until the test times out.
export WINEDEBUG=-all,err+virtual WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"

norandom=()
if setarch "$(uname -m)" -R true 2>/dev/null; then
    norandom=(setarch "$(uname -m)" -R)
fi

errors=$(mktemp)
trap 'rm -f "$errors"' EXIT
for attempt in 1 2 3 4 5; do
    "${norandom[@]}" wine "$@" 2>"$errors"
    rc=$?
    if [ "$rc" -ne 0 ] && grep -q "failed to map the shared user data" "$errors"; then
        echo "wine-run: Wine failed to start $1 (attempt $attempt); trying again" >&2
        continue
    fi
    # Now and then, under load, a test dies of a page fault inside Wine's own
    # ntdll (image 0x170000000 to 0x170361000), once in some thousand runs and
    # never again when run alone. Such a run is tried again, with what it
    # printed; a fault anywhere else (our own code included) fails at once.
    if [ "$rc" -ne 0 ] && grep -Eq "Unhandled .* at address 0000000170[0-3][0-9A-Fa-f]{5} " "$errors"; then
        cat "$errors" >&2
        echo "wine-run: $1 faulted inside Wine's ntdll (attempt $attempt); trying again" >&2
        continue
    fi
    cat "$errors" >&2
    exit "$rc"
done
cat "$errors" >&2
exit "$rc"

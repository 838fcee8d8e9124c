# For the test beds' scripts: stop_pid FILE [SIGNAL] stops the process whose
# id FILE holds (with SIGNAL, TERM unless given; KILL after five seconds) and
# removes FILE.
stop_pid() {
    local p; p=$(cat "$1" 2>/dev/null) || return 0
    if kill -0 "$p" 2>/dev/null; then
        kill "-${2:-TERM}" "$p"
        for _ in $(seq 1 50); do kill -0 "$p" 2>/dev/null || break; sleep 0.1; done
        kill -0 "$p" 2>/dev/null && kill -9 "$p"
    fi
    rm -f "$1"
}

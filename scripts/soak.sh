#!/usr/bin/env bash
# Soak run of the headless service: a generated map of many devices (hosts
# that answer and hosts that stay silent, in a network namespace built here),
# a few Connect checks on loopback ports that open and close, notification
# rules that log and mail to a local SMTP server, PingPeriod 1.  Every sample
# period it records the resident memory, open descriptors, threads and cycle
# times; at the end it prints them as a table, plots them (PNG) and fails when
# memory or descriptors grow after the first minutes, when a cycle is skipped,
# or when a device's saved state disagrees with the namespace.
#
#   sudo bash scripts/soak.sh [--minutes 10] [--devices 10000] [--silent-share 20]
#                             [--sanitize | --program <built Corvix>] [--out build/soak]
#
# A benchmark, not a test: it needs root (network namespace) and its time.
# It runs a release build of its own (build/soak-release, built here with
# the benchmarks' options, so the compiler cache serves both);
# --sanitize runs the sanitizer build in build/test instead, --program any
# other.  Builds wait for the lock file $CORVIX_BUILD_LOCK (default
# /tmp/corvix-build.lock), so that they never run beside another build.
set -euo pipefail
cd "$(dirname "$0")/.."

MINUTES=10
DEVICES=10000
SILENT_SHARE=20     # per cent of the devices that never answer
SAMPLE_SECONDS=60
WARMUP_SAMPLES=2    # samples before growth counts
PROGRAM=""
SANITIZE=0
OUT=build/soak
RELEASE_DIR=build/soak-release
while [[ $# -gt 0 ]]; do
    case "$1" in
        --minutes) MINUTES=$2; shift 2 ;;
        --devices) DEVICES=$2; shift 2 ;;
        --silent-share) SILENT_SHARE=$2; shift 2 ;;
        --sample-seconds) SAMPLE_SECONDS=$2; shift 2 ;;
        --program) PROGRAM=$2; shift 2 ;;
        --sanitize) SANITIZE=1; shift ;;
        --out) OUT=$2; shift 2 ;;
        *) echo "unknown option $1" >&2; exit 2 ;;
    esac
done
[[ $(id -u) -eq 0 ]] || { echo "soak.sh needs root (it builds a network namespace)" >&2; exit 2; }
if [[ -z $PROGRAM && $SANITIZE -eq 1 ]]; then
    PROGRAM=build/test/Corvix/Corvix
elif [[ -z $PROGRAM ]]; then
    # The program, its plug-in host, the Connect plug-in and the pictures the
    # map export draws, optimised.
    LOCK=${CORVIX_BUILD_LOCK:-/tmp/corvix-build.lock}
    [[ -f $RELEASE_DIR/build.ninja ]] ||
        cmake -S . -B "$RELEASE_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCORVIX_TESTS=OFF \
            -DCORVIX_BENCH=OFF >/dev/null
    flock "$LOCK" cmake --build "$RELEASE_DIR" -j "$(nproc)" \
        --target Corvix CorvixPluginHost Connect corvix_device_pictures corvix_program_files
    PROGRAM=$RELEASE_DIR/Corvix/Corvix
fi
[[ -x ${PROGRAM:-} ]] || { echo "no built Corvix at '${PROGRAM:-}' (build it or pass --program)" >&2; exit 2; }
PROGRAM=$(realpath "$PROGRAM")
command -v gnuplot >/dev/null || bash scripts/deps.sh --bench

NS=corvix-soak-$$
OUT=$(realpath -m "$OUT")
HOME_DIR=$OUT/home
rm -rf "$OUT"
mkdir -p "$HOME_DIR/Maps" "$HOME_DIR/Plugins/Connect"
SERVICE_PID=""
HELPER_PIDS=()
cleanup() {
    [[ -n $SERVICE_PID ]] && kill "$SERVICE_PID" 2>/dev/null || true
    for pid in "${HELPER_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    ip netns del "$NS" 2>/dev/null || true
}
trap cleanup EXIT

# The namespace: 10.77.0.0/16 answers as a whole (a local route); 10.78.0.0/16
# is routed the same way, but nftables drops everything sent to it, so those
# hosts stay silent.
ip netns add "$NS"
ip -n "$NS" link set lo up
ip -n "$NS" route add local 10.77.0.0/16 dev lo
ip -n "$NS" route add local 10.78.0.0/16 dev lo
ip netns exec "$NS" nft -f - <<'EOF'
table inet soak {
    chain in {
        type filter hook input priority 0;
        ip daddr 10.78.0.0/16 drop
    }
}
EOF

# The map: devices on a grid; every n-th one silent; CONNECT_PORTS Connect
# checks on loopback ports the port toggler opens and closes.
CONNECT_PORTS=(47001 47002 47003 47004)
python3 - "$HOME_DIR" "$DEVICES" "$SILENT_SHARE" "${CONNECT_PORTS[@]}" <<'EOF'
import sys
home, count, share = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
ports = [int(p) for p in sys.argv[4:]]
lines, truth = [], []
step = max(1, round(100 / share)) if share > 0 else 0
for i in range(count):
    silent = step and i % step == step - 1
    net = 78 if silent else 77
    address = "10.%d.%d.%d" % (net, (i // 250) % 256, i % 250 + 1)
    lines.append("[Device%d]\n Name=H%d\n Left=%d\n Top=%d\n Group=2\n ID=%d\n Address=%s\n"
                 % (i, i, 20 + (i % 100) * 12, 20 + (i // 100) * 12, i, address))
    truth.append("%d %d" % (i, 0 if silent else 1))
for k, port in enumerate(ports):
    i = count + k
    lines.append("[Device%d]\n Name=Port %d\n Left=%d\n Top=%d\n Group=6\n ID=%d\n Address=127.0.0.1\n Port=%d\n"
                 % (i, port, 20 + k * 40, 40 + (count // 100 + 1) * 12, i, port))
open(home + "/Maps/Soak.map", "w").write("".join(lines))
open(home + "/../truth.txt", "w").write("\n".join(truth) + "\n")
EOF
cp "$(dirname "$PROGRAM")/Plugins/Connect/Connect.so" "$HOME_DIR/Plugins/Connect/"
SMTP_PORT=2525
cat >"$HOME_DIR/Corvix.ini" <<EOF
[Config]
PingPeriod=1
PingTimeOut=1
MapFile=Maps\\Soak.map
[Export]
ExportToGif=1
GifFileName=Cycle.png
EOF
cat >"$HOME_DIR/Notification.ini" <<EOF
[EMail]
SMPTAddress=127.0.0.1:$SMTP_PORT
ReplyTo=monitor@example.com
[N0]
GroupID=6
WhenWakesUp=1
Verify=0
SaveToLogFile=1
SendEmail=1
SendTo=ops@example.com
EOF

# Mail: a local SMTP server that keeps the messages in a folder.
mkdir -p "$OUT/mail/cur" "$OUT/mail/new" "$OUT/mail/tmp"
ip netns exec "$NS" /usr/bin/python3 -m aiosmtpd -n -l "127.0.0.1:$SMTP_PORT" -c aiosmtpd.handlers.Mailbox "$OUT/mail" \
    >"$OUT/smtp.log" 2>&1 &
HELPER_PIDS+=($!)

# The port toggler: every 20 s each Connect port opens or closes; its last
# state is kept in ports.txt ("port 1" listening, "port 0" closed).
ip netns exec "$NS" /usr/bin/python3 - "$OUT/ports.txt" "${CONNECT_PORTS[@]}" >"$OUT/ports.log" 2>&1 <<'EOF' &
import socket, sys, time, os
state_file, ports = sys.argv[1], [int(p) for p in sys.argv[2:]]
servers, flip = {}, 0
while True:
    for k, port in enumerate(ports):
        want = (k + flip) % 2 == 0
        if want and port not in servers:
            s = socket.socket(); s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
            s.bind(("127.0.0.1", port)); s.listen(16); servers[port] = s
        elif not want and port in servers:
            servers.pop(port).close()
    with open(state_file + ".new", "w") as f:
        f.write("".join("%d %d\n" % (p, 1 if p in servers else 0) for p in ports))
    os.replace(state_file + ".new", state_file)
    flip += 1
    if os.path.exists(state_file + ".hold"):
        open(state_file + ".held", "w").close()
        while True: time.sleep(3600)
    time.sleep(20)
EOF
HELPER_PIDS+=($!)

# The service.
# (ip and env replace themselves with the program: $! is the service.)  A
# sanitizer build keeps freed memory in quarantine; its quarantine is kept
# small so that memory figures mean what they say.
mkdir -m 0700 -p "$OUT/runtime"
ip netns exec "$NS" env -u NOTIFY_SOCKET -u DISPLAY -u QT_QPA_PLATFORM CORVIX_HOME="$HOME_DIR" \
    XDG_RUNTIME_DIR="$OUT/runtime" \
    ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0:quarantine_size_mb=4:malloc_context_size=2}" "$PROGRAM" /asservice >"$OUT/journal.log" 2>"$OUT/errors.log" &
SERVICE_PID=$!
for _ in $(seq 300); do grep -q "runs headless" "$OUT/journal.log" 2>/dev/null && break; sleep 0.2; done
grep -q "runs headless" "$OUT/journal.log" || { echo "the service did not start"; cat "$OUT/errors.log"; exit 1; }

# The cycle clock: each completed cycle exports the map picture; the times
# between two exports are the cycle periods.
python3 - "$HOME_DIR/Cycle.png" "$OUT/cycles.txt" >/dev/null 2>&1 <<'EOF' &
import os, sys, time
path, out = sys.argv[1], sys.argv[2]
last = None
with open(out, "a", buffering=1) as f:
    while True:
        try:
            m = os.stat(path).st_mtime_ns
        except FileNotFoundError:
            m = None
        if m is not None and m != last:
            if last is not None:
                f.write("%.3f %.3f\n" % (time.time(), (m - last) / 1e9))
            last = m
        time.sleep(0.02)
EOF
HELPER_PIDS+=($!)

echo "soak: $DEVICES devices (${SILENT_SHARE}% silent) + ${#CONNECT_PORTS[@]} Connect checks, $MINUTES min, program $PROGRAM"
printf '%-7s %10s %6s %8s %10s %10s %8s\n' minute rss_kb fds threads cycle_avg cycle_max cycles | tee "$OUT/table.txt"
SAMPLES=$((MINUTES * 60 / SAMPLE_SECONDS))
START=$(date +%s)
for n in $(seq 1 "$SAMPLES"); do
    sleep $((START + n * SAMPLE_SECONDS - $(date +%s)))
    kill -0 "$SERVICE_PID" 2>/dev/null || { echo "the service ended"; tail "$OUT/errors.log"; exit 1; }
    pid=$SERVICE_PID
    rss=$(awk '/^VmRSS/ {print $2}' "/proc/$pid/status")
    threads=$(awk '/^Threads/ {print $2}' "/proc/$pid/status")
    fds=$(ls "/proc/$pid/fd" | wc -l)
    since=$((START + (n - 1) * SAMPLE_SECONDS))
    read -r avg max count < <(awk -v since="$since" '$1 >= since {s += $2; if ($2 > m) m = $2; c++}
        END {if (c) printf "%.3f %.3f %d\n", s / c, m, c; else print "0 0 0"}' "$OUT/cycles.txt")
    printf '%-7s %10s %6s %8s %10s %10s %8s\n' "$(awk -v s=$((n * SAMPLE_SECONDS)) 'BEGIN {printf "%.1f", s / 60}')" "$rss" "$fds" "$threads" "$avg" "$max" "$count" \
        | tee -a "$OUT/table.txt"
done

# The end: the ports stay as they are once the toggler has made its last
# change (it may be asleep for up to 20 s when asked), a few more cycles
# settle the states, then the service stops and saves them to Status.dat.
touch "$OUT/ports.txt.hold"
for _ in $(seq 1 60); do
    [ -e "$OUT/ports.txt.held" ] && break
    sleep 1
done
sleep 12
kill -TERM "$SERVICE_PID"
wait "$SERVICE_PID" || true
SERVICE_PID=""
cat "$OUT/ports.txt" >"$OUT/ports.final"

gnuplot <<EOF
set terminal pngcairo size 1000,700 noenhanced
set output "$OUT/soak.png"
set multiplot layout 2,2 title "Corvix soak: $DEVICES devices, PingPeriod 1"
set xlabel "minute"
plot "$OUT/table.txt" using 1:2 every ::1 with linespoints title "RSS (kB)"
plot "$OUT/table.txt" using 1:3 every ::1 with linespoints title "descriptors"
plot "$OUT/table.txt" using 1:4 every ::1 with linespoints title "threads"
plot "$OUT/table.txt" using 1:5 every ::1 with linespoints title "cycle avg (s)", "" using 1:6 every ::1 with linespoints title "cycle max (s)"
unset multiplot
EOF

# Verdicts.
python3 - "$OUT" "$DEVICES" "$WARMUP_SAMPLES" "${CONNECT_PORTS[@]}" <<'EOF'
import sys, re
out, count, warmup = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
ports = [int(p) for p in sys.argv[4:]]
failures = []
rows = [l.split() for l in open(out + "/table.txt").read().splitlines()[1:] if l.strip()]
rss = [int(r[1]) for r in rows]; fds = [int(r[2]) for r in rows]
base = min(warmup, len(rows) - 1) if rows else 0
minutes = [float(r[0]) for r in rows]
def slope(xs, ys):
    # Theil-Sen: the median of the slopes between every two samples, so one
    # step of the allocator (an arena or a cache taking its next block) at
    # either end does not make a trend.
    pairs = sorted((ys[j] - ys[i]) / (xs[j] - xs[i]) for i in range(len(xs)) for j in range(i + 1, len(xs))
                   if xs[j] > xs[i])
    return pairs[len(pairs) // 2] if pairs else 0.0
if len(rows) >= base + 3:
    # Memory: the trend after the warm-up, projected over an hour, must stay
    # under 10 % of the memory in use.
    later = rss[base:]
    per_minute = slope(minutes[base:], later)
    level = sorted(later)[len(later) // 2]
    print("memory trend after minute %.0f: %+.1f kB/min (%+.1f MB per hour on %.1f MB)"
          % (minutes[base], per_minute, per_minute * 60 / 1024, level / 1024))
    if per_minute * 60 > level * 0.10:
        failures.append("memory grows: %+.1f kB per minute after the warm-up (%d kB -> %d kB)"
                        % (per_minute, rss[base], rss[-1]))
if len(rows) > base + 1:
    # Descriptors: none beyond a small slack from the first counted sample to the last.
    if fds[-1] > fds[base] + 4:
        failures.append("descriptors grow: %d -> %d" % (fds[base], fds[-1]))
# A cycle lasts as long as its slowest check (silent hosts: the time-out and
# its retry), so the period between exports settles at a whole number of
# seconds; a cycle that comes a whole period later than usual skipped one.
cycles = [float(l.split()[1]) for l in open(out + "/cycles.txt") if l.strip()]
usual = sorted(cycles)[len(cycles) // 2] if cycles else 0
skipped = [c for c in cycles if c > usual + 1.5]
if skipped:
    failures.append("%d cycles came late (a period skipped; usual %.1f s), the longest %.1f s" %
                    (len(skipped), usual, max(skipped)))
truth = dict(tuple(map(int, l.split())) for l in open(out + "/truth.txt") if l.strip())
final = dict(tuple(map(int, l.split())) for l in open(out + "/ports.final") if l.strip())
for k, port in enumerate(ports):
    truth[count + k] = final[port]
saved, section = {}, None
for line in open(out + "/home/Status.dat", encoding="utf-8", errors="replace"):
    line = line.strip()
    if line.startswith("["):
        section = line
    elif "=" in line and section and "Soak.map" in section:
        key, value = line.split("=", 1)
        saved[int(key)] = {"1": 1, "-1": 1, "0": 0, "-0": 0}.get(value.strip(), -1)
wrong = [i for i, state in truth.items() if saved.get(i) != state]
if wrong:
    failures.append("%d of %d devices disagree with the namespace, e.g. %s" % (len(wrong), len(truth),
                    ", ".join("H%d saved %s, truth %d" % (i, saved.get(i), truth[i]) for i in wrong[:5])))
mails = len(__import__("os").listdir(out + "/mail/new")) if __import__("os").path.isdir(out + "/mail/new") else 0
log = open(out + "/home/Notification.log", errors="replace").read().count("\n") if __import__("os").path.exists(out + "/home/Notification.log") else 0
if log and not mails:
    failures.append("%d notification log lines but no mail delivered (see errors.log)" % log)
print("cycles: %d, usual %.2f s, longest %.2f s; notification log lines: %d; mails: %d" % (len(cycles), usual, max(cycles or [0]), log, mails))
print("plot: %s/soak.png" % out)
if failures:
    print("SOAK FAILED:\n  " + "\n  ".join(failures)); sys.exit(1)
print("soak passed")
EOF

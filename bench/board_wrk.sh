#!/usr/bin/env bash
# The board service against nginx on the same cores, in one run: reads of a 1,000-row board's
# pipe list against nginx serving the same reply as a static file, then writes of distinct names
# (a wrk Lua script) against the same nginx. Prints each rate, p99 latency and the ratio.
# Usage: bench/board_wrk.sh [BUILD_DIR] (default build). Everything listens on 127.0.0.1 only.
#   SERVER_CPUS (default 0-3), CLIENT_CPUS (default 4-7), DURATION seconds (default 10),
#   CONNECTIONS (default 64), STORE (sqlite, the default, or redis: a redis-server of its own).
set -euo pipefail
build=${1:-build}
board_bin=$(cd "$build" && pwd)/kestravel-board
server_cpus=${SERVER_CPUS:-0-3}
client_cpus=${CLIENT_CPUS:-4-7}
duration=${DURATION:-10}
connections=${CONNECTIONS:-64}
store=${STORE:-sqlite}
for tool in wrk nginx taskset curl redis-server; do
  command -v "$tool" >/dev/null || [ -x "/usr/sbin/$tool" ] || { echo "$tool is not installed: run scripts/install-deps" >&2; exit 1; }
done
nginx_bin=$(command -v nginx || echo /usr/sbin/nginx)
workers=$(taskset -c "$server_cpus" nproc)

dir=$(mktemp -d /tmp/kestravel-board-bench-XXXXXX)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$dir"
}
trap cleanup EXIT

free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }
store_flags=()
if [ "$store" = redis ]; then
  redis_port=$(free_port)
  taskset -c "$server_cpus" redis-server --port "$redis_port" --bind 127.0.0.1 --save "" --appendonly no --dir "$dir" \
    >"$dir/redis.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do grep -q 'Ready to accept' "$dir/redis.log" && break; sleep 0.1; done
  store_flags=(--redis "redis://127.0.0.1:$redis_port")
fi
taskset -c "$server_cpus" "$board_bin" serve --listen 127.0.0.1:0 --data-dir "$dir" --rate 0 --threads $((connections + 16)) \
  "${store_flags[@]}" >"$dir/board.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do grep -q '^listening on' "$dir/board.log" && break; sleep 0.1; done
board_url=$(sed -n 's/^listening on //p' "$dir/board.log")
public=$(sed -n 's|^board page .*/||p' "$dir/board.log")
private=$(sed 's|.*/||' "$dir/board-link")

# Distinct names for every request of every wrk thread; the score varies so the ranking moves.
cat >"$dir/writes.lua" <<'LUA'
local threads = 0
function setup(thread) threads = threads + 1; thread:set("id", threads) end
function init() prefix = "/" .. os.getenv("BOARD_CODE") .. "/add-pipe/w" .. id .. "n"; counter = 0 end
function request()
  counter = counter + 1
  return wrk.format("GET", prefix .. counter .. "/" .. (counter * 7919 % 100003))
end
LUA

# nginx answers every path with the board's reply as a static file.
port=$(free_port)
cat >"$dir/nginx.conf" <<NGINX
worker_processes $workers;
daemon off;
pid $dir/nginx.pid;
error_log $dir/nginx-error.log;
events { worker_connections 4096; }
http {
  access_log off;
  keepalive_requests 1000000;
  server {
    listen 127.0.0.1:$port;
    root $dir/static;
    location / { default_type "text/plain; charset=utf-8"; try_files /pipe.txt =404; }
  }
}
NGINX

run_wrk() {  # URL [script] -> "rate p99"
  local args=(-t4 -c"$connections" -d"${duration}s" --latency)
  [ -n "${2:-}" ] && args+=(-s "$2")
  BOARD_CODE=$private taskset -c "$client_cpus" wrk "${args[@]}" "$1" >"$dir/wrk.out"
  local rate p99
  rate=$(awk '/^Requests\/sec/ {print $2}' "$dir/wrk.out")
  p99=$(awk '$1 == "99%" {print $2}' "$dir/wrk.out")
  grep -q 'Non-2xx' "$dir/wrk.out" && { echo "non-2xx answers:" >&2; cat "$dir/wrk.out" >&2; exit 1; }
  echo "$rate $p99"
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

echo "store $store; board writes: distinct names, $connections connections, ${duration}s, servers on CPUs $server_cpus, wrk on $client_cpus"
read -r write_rate write_p99 < <(run_wrk "$board_url" "$dir/writes.lua")
rows=$(curl -s "$board_url/$public/pipe/100000" | wc -l)
echo "board now holds $rows rows"

mkdir -p "$dir/static"
chmod 755 "$dir" "$dir/static"  # nginx workers read as an unprivileged user
curl -s "$board_url/$public/pipe" >"$dir/static/pipe.txt"
taskset -c "$server_cpus" "$nginx_bin" -c "$dir/nginx.conf" -p "$dir" 2>>"$dir/nginx-error.log" &
pids+=($!)
for _ in $(seq 100); do curl -sf "http://127.0.0.1:$port/" >/dev/null && break; sleep 0.1; done
cmp -s <(curl -s "http://127.0.0.1:$port/x") "$dir/static/pipe.txt" || { echo "nginx does not serve the reply" >&2; exit 1; }

read -r read_rate read_p99 < <(run_wrk "$board_url/$public/pipe")
read -r nginx_rate nginx_p99 < <(run_wrk "http://127.0.0.1:$port/$public/pipe")
read -r nginx_write_rate nginx_write_p99 < <(run_wrk "http://127.0.0.1:$port" "$dir/writes.lua")

printf '%-34s %12s %10s\n' "" "requests/s" "p99"
printf '%-34s %12s %10s\n' "board reads  /PUBLIC/pipe" "$read_rate" "$read_p99"
printf '%-34s %12s %10s\n' "nginx static, same reply" "$nginx_rate" "$nginx_p99"
printf '%-34s %12s\n' "reads: board / nginx" "$(ratio "$read_rate" "$nginx_rate")"
printf '%-34s %12s %10s\n' "board writes ($store) add-pipe" "$write_rate" "$write_p99"
printf '%-34s %12s %10s\n' "nginx static, same requests" "$nginx_write_rate" "$nginx_write_p99"
printf '%-34s %12s\n' "writes: board / nginx" "$(ratio "$write_rate" "$nginx_write_rate")"

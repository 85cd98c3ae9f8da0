# Sourced by the end-to-end scripts.
# wait_for SECONDS COMMAND...: polls the command every 0.1 s until it
# succeeds (status 0) or the seconds have passed (status 1).
wait_for() {
  local tries=$(($1 * 10))
  shift
  for ((i = 0; i < tries; i++)); do
    if "$@" >/dev/null 2>&1; then return 0; fi
    sleep 0.1
  done
  return 1
}

# Sourced by tools/test.sh and .ci/run: `timed NAME COMMAND...` runs a step and
# prints how long it took, also when it fails (its exit code is the step's).
timed() {
    _step="$1"; shift
    _start=$(date +%s)
    set +e
    "$@"
    _rc=$?
    set -e
    echo "== step $_step: $(( $(date +%s) - _start )) s$( [ $_rc -eq 0 ] || echo " (failed, exit $_rc)")"
    return $_rc
}

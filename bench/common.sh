# Sourced by the benchmarks, with $root and $build set and $data named: builds
# quilo and the log generator for speed, and fixes today by preloading
# libfaketime (the faketime wrapper's semaphores go stale after a killed run and
# fail later runs).
faketime_lib=
for lib in /usr/lib/faketime/libfaketime.so.1 /usr/lib/*/faketime/libfaketime.so.1 /usr/local/lib/faketime/libfaketime.so.1; do
  [ -f "$lib" ] && { faketime_lib=$lib; break; }
done
[ -n "$faketime_lib" ] || { echo "bench: libfaketime is needed (Debian package faketime)" >&2; exit 2; }
faketime() { # "yyyy-mm-dd hh:mm:ss" command...: the command with the clock started at that moment
  local moment=$1
  shift
  LD_PRELOAD=$faketime_lib FAKETIME="@$moment" "$@"
}

[ -x /usr/bin/time ] || { echo "bench: /usr/bin/time is needed (Debian package time)" >&2; exit 2; }
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" --target quilo quilo_loggen >/dev/null
quilo=$build/quilo
mkdir -p "$data"

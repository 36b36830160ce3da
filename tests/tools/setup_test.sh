#!/usr/bin/env bash
# tools/setup on machines of every kind, with dpkg-query, apt-get, sudo and id
# stubbed in a scratch directory whose stubs are the only programs on PATH: it
# never installs anything for real. Usage: setup_test.sh SOURCE_DIR
set -euo pipefail
setup=$1/tools/setup
grep=$(command -v grep)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/quilo-setup-XXXXXX")
trap 'rm -rf "$scratch"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# A machine: its installed packages, the packages its archive cannot give
# (or "everything": no network), the user's id, and which of apt-get
# and sudo exist (sudo "refuses" when it asks for a password).
machine() { # installed unavailable uid tools
  rm -rf "$scratch/bin" "$scratch/state"
  mkdir "$scratch/bin" "$scratch/state"
  printf '%s\n' $1 >"$scratch/state/installed"
  printf '%s\n' $2 >"$scratch/state/unavailable"
  : >"$scratch/state/calls"
  ln -s "$(command -v env)" "$scratch/bin/env"
  cat >"$scratch/bin/dpkg-query" <<STUB
#!/bin/bash
"$grep" -qxF "\${@: -1}" "$scratch/state/installed" && printf 'install ok installed' && exit 0
echo "dpkg-query: no packages found matching \${@: -1}" >&2
exit 1
STUB
  cat >"$scratch/bin/id" <<STUB
#!/bin/bash
echo $3
STUB
  if [[ $4 == *apt-get* ]]; then
    cat >"$scratch/bin/apt-get" <<STUB
#!/bin/bash
echo "apt-get \$* [DEBIAN_FRONTEND=\$DEBIAN_FRONTEND]" >>"$scratch/state/calls"
[ "\$1" = install ] || exit 0
shift 3
for package in "\$@"; do
  if "$grep" -qxF -e "\$package" -e everything "$scratch/state/unavailable"; then
    echo "E: Unable to locate package \$package" >&2
    exit 100
  fi
done
printf '%s\n' "\$@" >>"$scratch/state/installed"
STUB
  fi
  if [[ $4 == *sudo-refuses* ]]; then
    printf '#!/bin/bash\necho "sudo $*" >>"%s"\necho "sudo: a password is required" >&2\nexit 1\n' \
      "$scratch/state/calls" >"$scratch/bin/sudo"
  elif [[ $4 == *sudo* ]]; then
    printf '#!/bin/bash\necho "sudo $*" >>"%s"\n[ "$1" = -n ] && shift\nexec "$@"\n' \
      "$scratch/state/calls" >"$scratch/bin/sudo"
  fi
  chmod +x "$scratch"/bin/*
}

# Runs tools/setup with the arguments; its exit status, stdout and stderr land in $status, $out, $err.
run() {
  status=0
  PATH=$scratch/bin /bin/bash "$setup" "$@" >"$scratch/out" 2>"$scratch/err" || status=$?
  out=$(<"$scratch/out")
  err=$(<"$scratch/err")
  calls=$(<"$scratch/state/calls")
}

expect() { # what value expected
  [ "$2" = "$3" ] || fail "$case: $1 is [$2], expected [$3]"
}

build="cmake ninja-build g++ libgtest-dev libncurses-dev libzip-dev zlib1g-dev libsqlite3-dev libzstd-dev pkg-config"
test="$build faketime tmux zip unzip arj mandoc man-db dpkg-dev tidy chromium libpng-dev clang-format-14"
ci="$test clang libclang-rt-14-dev lintian"
bench="$build faketime mawk time zip"

case="a machine that has everything stays silent"
machine "$ci mawk time" "" 1000 "apt-get sudo"
for step in build test ci bench; do
  run $step
  expect status $status 0
  expect output "$out$err" ""
  expect calls "$calls" ""
done

case="each step installs what it needs, once, as root"
for step in build test ci bench; do
  machine "" "" 0 apt-get
  run $step
  expect status $status 0
  expect stdout "$out" "tools/setup: installing ${!step}"
  expect stderr "$err" ""
  expect calls "$calls" "apt-get update -qq [DEBIAN_FRONTEND=noninteractive]
apt-get install -y -qq ${!step} [DEBIAN_FRONTEND=noninteractive]"
  run $step
  expect "output of a second run" "$out$err" ""
done

case="only what is missing is installed, with sudo -n when not root"
machine "$build tmux zip unzip mandoc man-db dpkg-dev tidy chromium libpng-dev clang-format-14" "" 1000 "apt-get sudo"
run test
expect status $status 0
expect stdout "$out" "tools/setup: installing faketime arj"
expect calls "$calls" "sudo -n env DEBIAN_FRONTEND=noninteractive apt-get update -qq
apt-get update -qq [DEBIAN_FRONTEND=noninteractive]
sudo -n env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq faketime arj
apt-get install -y -qq faketime arj [DEBIAN_FRONTEND=noninteractive]"

case="a package the archive lacks does not keep the others out"
machine "$test" "libclang-rt-14-dev" 0 apt-get
run ci
expect status $status 0
expect stdout "$out" "tools/setup: installing clang libclang-rt-14-dev lintian
tools/setup: could not install libclang-rt-14-dev; the build goes on, the tests that need them are skipped"
grep -qxF clang "$scratch/state/installed" || fail "$case: clang was not installed"

case="no network: nothing installed, the set-up still succeeds"
machine "$build" everything 0 apt-get
run test
expect status $status 0
expect stdout "$out" "tools/setup: installing faketime tmux zip unzip arj mandoc man-db dpkg-dev tidy chromium libpng-dev clang-format-14
tools/setup: could not install faketime tmux zip unzip arj mandoc man-db dpkg-dev tidy chromium libpng-dev clang-format-14; the build goes on, \
the tests that need them are skipped"

case="sudo that wants a password"
machine "$build" "" 1000 "apt-get sudo-refuses"
run test
expect status $status 0
expect "last line" "${out##*$'\n'}" "tools/setup: could not install faketime tmux zip unzip arj mandoc man-db dpkg-dev \
tidy chromium libpng-dev clang-format-14; the build goes on, the tests that need them are skipped"

case="neither root nor sudo"
machine "$build" "" 1000 apt-get
run test
expect status $status 0
expect stdout "$out" "tools/setup: cannot install faketime tmux zip unzip arj mandoc man-db dpkg-dev tidy chromium libpng-dev \
clang-format-14 (not root, no sudo); the build goes on, the tests that need them are skipped"
expect calls "$calls" ""

case="dpkg-query without apt-get"
machine "$build faketime" "" 0 ""
run test
expect status $status 0
expect stdout "$out" "tools/setup: cannot install tmux zip unzip arj mandoc man-db dpkg-dev tidy chromium libpng-dev clang-format-14 here (no apt-get); \
the build goes on, the tests that need them are skipped"

case="no dpkg-query (another distribution)"
machine "" "" 0 ""
rm "$scratch/bin/dpkg-query"
run build
expect status $status 0
expect stdout "$out" "tools/setup: not a Debian system, nothing checked or installed; this step wants the \
counterparts of $build"

case="a step it does not know"
machine "" "" 0 apt-get
run tests
expect status $status 2
expect stderr "$err" "usage: tools/setup build|test|ci|bench"
expect calls "$calls" ""

echo "tools/setup: every machine passed"

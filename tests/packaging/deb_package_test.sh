#!/usr/bin/env bash
# Builds the Debian package from the build tree, unpacks it into a scratch root
# as dpkg would install it, and runs the installed quilo on the example that the
# package ships. Usage: deb_package_test.sh BUILD_DIR
set -euo pipefail
source "$(dirname "$0")/../support/programs.sh"
# cpack reads the package's dependencies with dpkg-shlibdeps.
require_program dpkg-shlibdeps dpkg-dev
require_program dpkg-architecture dpkg-dev
require_program objdump binutils
build=$1
scratch=$(mktemp -d "${TMPDIR:-/tmp}/quilo-deb-XXXXXX")
trap 'rm -rf "$scratch"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

(cd "$build" && cpack -G DEB -B "$scratch/package") >"$scratch/cpack.out" 2>&1 ||
  { cat "$scratch/cpack.out"; fail "cpack"; }
debs=("$scratch"/package/quilo_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "no single quilo_*.deb in ${debs[*]}"
deb=${debs[0]}

[ "$(dpkg-deb -f "$deb" Package)" = quilo ] || fail "package name"
[ -n "$(dpkg-deb -f "$deb" Description)" ] || fail "no description"
depends=$(dpkg-deb -f "$deb" Depends)

dpkg -x "$deb" "$scratch/root"
root=$scratch/root/usr
# Every shared library the installed binary needs must come from a package
# that Depends names.
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
depended=$(tr ',|' '\n\n' <<<"$depends" | sed 's/^ *//; s/[ (].*//')
for library in $(objdump -p "$root/bin/quilo" | awk '$1 == "NEEDED" { print $2 }'); do
  owner=$( (dpkg -S "/lib/$multiarch/$library" "/usr/lib/$multiarch/$library" 2>/dev/null || true) |
    sed -n '1s/[:,].*//p')
  [ -n "$owner" ] || fail "no package holds $library"
  grep -qxF "$owner" <<<"$depended" || fail "Depends lacks $owner (for $library): $depends"
done
# HISTORY's store is SQLite, its days packed by zstd.
for library in libsqlite3-0 libzstd1; do
  grep -qxF "$library" <<<"$depended" || fail "Depends lacks $library: $depends"
done
for file in bin/quilo share/man/man1/quilo.1.gz share/doc/quilo/QUILO.CFG share/doc/quilo/english.log \
  share/doc/quilo/russian.log share/doc/quilo/copyright share/doc/quilo/changelog.gz; do
  [ -f "$root/$file" ] || fail "the package lacks /usr/$file"
done
[ -x "$root/bin/quilo" ] || fail "/usr/bin/quilo is not executable"
# Debian policy: the manual page and the changelog gzipped at the most, with no
# name or time inside; the copyright file in the machine-readable format.
for file in share/man/man1/quilo.1.gz share/doc/quilo/changelog.gz; do
  gzip -t "$root/$file" || fail "/usr/$file is no gzip file"
  [ "$(od -An -tx1 -j3 -N5 "$root/$file" | tr -d ' ')" = 0000000000 ] || fail "/usr/$file keeps a name or a time"
done
zcat "$root/share/man/man1/quilo.1.gz" | cmp -s - "$build/quilo.1" || fail "the gzipped manual page is not quilo.1"
[ "$(head -n 1 "$root/share/doc/quilo/copyright")" = \
  "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ] || fail "copyright's format"
# The changelog's latest entry is the package's version: a new version needs its entry.
version=$(dpkg-deb -f "$deb" Version)
[ "$(zcat "$root/share/doc/quilo/changelog.gz" | head -n 1)" = "quilo ($version) unstable; urgency=medium" ] ||
  fail "the changelog's latest entry is not version $version"

# lintian, where it is installed, finds no error or warning but the placeholder
# maintainer's address on localhost, which a packager sets with CPACK_PACKAGE_CONTACT.
if command -v lintian >/dev/null 2>&1; then
  lintian --pedantic "$deb" >"$scratch/lintian" 2>/dev/null || true
  complaints=$(grep -E '^[EW]: ' "$scratch/lintian" | grep -vE ': bogus-mail-host(-in-debian-changelog)? ' || true)
  [ -z "$complaints" ] || { cat "$scratch/lintian"; fail "lintian: $complaints"; }
else
  echo "lintian is not installed (Debian package lintian): the package was not checked by it"
fi

[ "$("$root/bin/quilo" --version)" = "$("$build/quilo" --version)" ] || fail "--version"

# A first run without QUILO.CFG points at the example that the package installed.
mkdir "$scratch/empty"
status=0
(cd "$scratch/empty" && "$root/bin/quilo" </dev/null >/dev/null 2>"$scratch/err") || status=$?
[ $status -eq 255 ] || fail "a run without QUILO.CFG exited with $status"
grep -qF "To start, copy $root/share/doc/quilo/QUILO.CFG here" "$scratch/err" ||
  { cat "$scratch/err"; fail "a run without QUILO.CFG does not name the installed example"; }

mkdir "$scratch/run"
cp "$root"/share/doc/quilo/{QUILO.CFG,english.log,russian.log} "$scratch/run/"
status=0
(cd "$scratch/run" && "$root/bin/quilo" </dev/null >"$scratch/out" 2>"$scratch/err") || status=$?
[ $status -eq 0 ] || { cat "$scratch/err"; fail "the example run exited with $status"; }
grep -q '^Generating statistics, wait\.\.\.$' "$scratch/out" || { cat "$scratch/out"; fail "the example was not read"; }
# The seven reports and the joined one stand beside the example; no scratch file is left.
expected="QUILO.CFG allstat.out english.log quilo1.out quilo2.out quilo3.out quilo4.out quilo5.out quilo6.out \
quilo7.out russian.log"
found=$(cd "$scratch/run" && LC_ALL=C ls | tr '\n' ' ' | sed 's/ $//')
[ "$found" = "$expected" ] || fail "the example run left: $found"
for n in 1 2 3 4 5 6 7; do
  [ -s "$scratch/run/quilo$n.out" ] || fail "quilo$n.out is empty"
done
[[ $(head -n 1 "$scratch/run/quilo1.out") == "> Summary link statistics ("* ]] || fail "quilo1.out has no title"
echo "deb package: $(basename "$deb"), Depends: $depends"

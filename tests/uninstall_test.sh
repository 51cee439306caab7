#!/usr/bin/env bash
# make uninstall removes what the last make install put there: after an
# install to the prefix and one to a staging root, the staged files go and
# the others stay; a DESTDIR other than the last install's is refused with
# the reason. Runs cmake/uninstall.cmake on a manifest of its own, and the
# Makefile's install and uninstall lines with make -n.
#   bash tests/uninstall_test.sh SOURCE_DIR
set -euo pipefail
source_dir=$(cd "${1:?usage: uninstall_test.sh SOURCE_DIR}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
failed=0
fail() {
  echo "FAILED: $*" >&2
  failed=1
}

# The files of two installs of the same manifest: the prefix's, then the
# staging root's, which was the last.
prefix=$work/usr/local
stage=$work/stage
for root in "" "$stage"; do
  mkdir -p "$root$prefix/bin" "$root$prefix/share/doc/korvat"
  echo korvat >"$root$prefix/bin/korvat"
  echo readme >"$root$prefix/share/doc/korvat/README.md"
done
printf '%s\n' "$prefix/bin/korvat" "$prefix/share/doc/korvat/README.md" \
  >install_manifest.txt
echo "$stage" >install_destdir.txt
uninstall() {
  cmake -DMANIFEST=install_manifest.txt -DRECORD=install_destdir.txt \
    -P "$source_dir/cmake/uninstall.cmake"
}

# Another DESTDIR than the last install's: refused, with the reason, and
# nothing removed.
if DESTDIR=$work/other uninstall >refused.txt 2>&1; then
  fail "an uninstall with another DESTDIR went ahead"
fi
# CMake folds the message; its words are what counts.
tr -s ' \n' '  ' <refused.txt |
  grep -q "the last make install was made with DESTDIR=$stage," ||
  fail "the refusal does not name the last install's DESTDIR: $(cat refused.txt)"
[ -f "$stage$prefix/bin/korvat" ] || fail "the refused uninstall removed a file"

# No DESTDIR: the last install's files go, its empty documents' folder too;
# the prefix's own stay.
uninstall >/dev/null || fail "the uninstall failed"
[ ! -e "$stage$prefix/bin/korvat" ] || fail "the staged program is left"
[ ! -e "$stage$prefix/share/doc/korvat" ] || fail "the staged documents are left"
[ -f "$prefix/bin/korvat" ] || fail "the prefix's program, of an earlier install, was removed"

# The same DESTDIR as the last install is accepted.
echo korvat >"$stage$prefix/bin/korvat"
DESTDIR=$stage uninstall >/dev/null || fail "the uninstall with the same DESTDIR failed"
[ ! -e "$stage$prefix/bin/korvat" ] || fail "the same DESTDIR left the program"

# The Makefile records the DESTDIR of make install, made absolute, and
# gives uninstall the record.
lines=$(make -n -C "$source_dir" install DESTDIR=stage PREFIX=/p 2>/dev/null |
  grep install_destdir || true)
case $lines in
  *"$source_dir/stage"*) ;;
  *) fail "make install does not record its DESTDIR: $lines" ;;
esac
lines=$(make -n -C "$source_dir" uninstall 2>/dev/null || true)
case $lines in
  *"-DRECORD=build/program/install_destdir.txt"*) ;;
  *) fail "make uninstall does not read the record: $lines" ;;
esac
exit "$failed"

#!/usr/bin/env bash
# The packages as a reader gets them: cpack makes the .deb and the .tar.gz
# from this build tree. Both must hold exactly the files of manifest.txt; the
# .deb must carry the program's version and depend on the package of every
# library its programs link; and the programs unpacked from it must run from
# where they were unpacked, finding their data beside them.
#   package_test.sh BUILD_DIR SOURCE_DIR VERSION [CPACK]
set -euo pipefail
export LC_ALL=C  # one sort order for the lists compared
build=$1 source=$2 version=$3 cpack=${4:-cpack}
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

"$cpack" -G "DEB;TGZ" --config "$build/CPackConfig.cmake" -B "$work/packages" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log" >&2; fail "cpack did not make the packages"; }
debs=("$work"/packages/prism_"$version"_*.deb)
tarball="$work/packages/prism-$version-Linux.tar.gz"
[ -f "${debs[0]}" ] || fail "no prism_${version}_*.deb: $(ls "$work/packages")"
[ -f "$tarball" ] || fail "no $(basename "$tarball"): $(ls "$work/packages")"
deb=${debs[0]}

# --- what they hold ---
grep -v '^#' "$here/manifest.txt" | sort >"$work/expected"
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sed 's#^\./##' | sort >"$work/deb-files"
diff -u "$work/expected" "$work/deb-files" || fail "the .deb does not hold what manifest.txt lists (- expected, + found)"
sed 's#^usr/##' "$work/expected" >"$work/expected-tar"
tar -tzf "$tarball" | grep -v '/$' | sed "s#^prism-$version-Linux/##" | sort >"$work/tar-files"
diff -u "$work/expected-tar" "$work/tar-files" || fail "the .tar.gz does not hold what manifest.txt lists (- expected, + found)"

# Every program comes with its man page and its completion.
while read -r path; do
    case $path in
        usr/bin/*)
            program=${path#usr/bin/}
            for companion in "usr/share/man/man1/$program.1.gz" "usr/share/bash-completion/completions/$program"; do
                grep -qx "$companion" "$work/expected" || fail "$program is packaged without $companion"
            done ;;
    esac
done <"$work/expected"

# --- the control fields ---
[ "$(dpkg-deb -f "$deb" Package)" = prism ] || fail "the package is not called prism"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the .deb's version is '$(dpkg-deb -f "$deb" Version)', not $version"
# The field read whole first: with pipefail, grep -q leaving early would
# fail the pipe by dpkg-deb's SIGPIPE now and then.
description=$(dpkg-deb -f "$deb" Description)
grep -q "text-mode art" <<<"$description" || fail "the .deb's description does not say what Prism is"
! grep -E '^ \..' <<<"$description" || fail "a line of the .deb's description starts with a dot, which dpkg takes for a control line"
depends=$(dpkg-deb -f "$deb" Depends)
[ -n "$depends" ] || fail "the .deb has no dependencies"
# The packages named, one a line (alternatives too), without versions.
tr ',|' '\n\n' <<<"$depends" | sed 's/(.*//; s/^ *//; s/ *$//' >"$work/depended"

root="$work/root"
dpkg-deb -x "$deb" "$root"
# The package of each library a program links (as this machine's dpkg knows
# it) is among the dependencies.
owner_of() {  # the package that holds the library at $1, or nothing
    local path=$1
    dpkg -S "$path" 2>/dev/null || dpkg -S "${path#/usr}" 2>/dev/null || dpkg -S "/usr$path" 2>/dev/null || true
}
for program in "$root"/usr/bin/*; do
    # What it links itself (NEEDED), where the loader finds it (ldd).
    for soname in $(objdump -p "$program" | awk '$1 == "NEEDED" {print $2}'); do
        library=$(ldd "$program" | awk -v name="$soname" '$1 == name && $2 == "=>" {print $3}')
        [ -n "$library" ] || fail "$(basename "$program") needs $soname, which this machine lacks"
        owner=$(owner_of "$library" | head -n 1 | cut -d: -f1)
        [ -n "$owner" ] || continue   # a library no package owns cannot be named
        grep -Fxq "$owner" "$work/depended" ||
            fail "$(basename "$program") links $library of $owner, which the .deb does not depend on: $depends"
    done
done

# --- the unpacked programs run ---
[ "$("$root/usr/bin/prism" --version)" = "prism $version" ] || fail "the unpacked prism --version says '$("$root/usr/bin/prism" --version)'"
mkdir "$work/elsewhere"
cd "$work/elsewhere"   # no prism.dat here: the one in the package is found
art="$source/tests/fixtures/art/lantern.ans"
"$root/usr/bin/prism-shot" "$art" -o unpacked.png || fail "the unpacked prism-shot cannot picture $art"
"$build/src/prism-shot" "$art" -o built.png
cmp -s unpacked.png built.png || fail "the unpacked prism-shot draws $art otherwise than the build's"
"$root/usr/bin/prism-shot" --keys "Space Space Enter Enter" --text -o - >menu.txt ||
    fail "the unpacked prism-shot cannot run the magazine from its packaged prism.dat"
grep -q "Introduction" menu.txt || fail "the unpacked magazine does not reach its main menu: $(cat menu.txt)"
# The tarball's tree runs wherever it is unpacked.
mkdir "$work/anywhere"
tar -xzf "$tarball" -C "$work/anywhere"
"$work/anywhere/prism-$version-Linux/bin/prism-shot" --keys "Space Space Enter Enter" --text -o - >tar-menu.txt ||
    fail "prism-shot from the tarball cannot run the magazine from the tarball's prism.dat"
cmp -s menu.txt tar-menu.txt || fail "the tarball's magazine shows another main menu than the .deb's"
echo "the .deb and the .tar.gz hold what they should, and their programs run"

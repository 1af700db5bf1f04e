#!/usr/bin/env bash
# Builds the Debian packages of TREE as sbuild and pbuilder do: in a minimal Debian of this
# machine's release that has only the build-essential set and what debian/control's
# Build-Depends name, so that a missing Build-Depends fails the build. The minimal system is made
# once by debootstrap from the Debian archive that apt here uses, kept in CHROOT_DIR/base, and
# never changed: each build runs in a throwaway overlay over it. The downloaded packages are kept
# in CHROOT_DIR/cache. TREE's parent folder is seen inside at its own path, so the packages and
# the build tree are left beside TREE as dpkg-buildpackage leaves them. Needs root.
# Usage: build_in_chroot.sh CHROOT_DIR TREE [DPKG_BUILDPACKAGE_OPTION...]
set -euo pipefail
chroot_dir=$(mkdir -p "$1" && realpath "$1")
tree=$(realpath "$2")
shift 2
base=$chroot_dir/base
cache=$chroot_dir/cache
mkdir -p "$cache"

# The Debian archive's sites, suites and components that apt here reads, as one-line sources.
sources=$(apt-get indextargets --format '$(TARGET_OF) $(SITE) $(RELEASE) $(COMPONENT) $(ORIGIN)' |
  awk '$1 == "deb" && $5 == "Debian" { print "deb " $2 " " $3 " " $4 }' | sort -u)
release=$(. /etc/os-release && echo "$VERSION_CODENAME")
mirror=$(awk -v release="$release" '$3 == release { print $2; exit }' <<<"$sources")
[[ -n $mirror ]] || { echo "FAIL: apt here reads no Debian $release archive" >&2; exit 1; }

if [[ ! -e $base/.complete ]]; then
  rm -rf "$base"
  debootstrap --variant=buildd --cache-dir="$cache" "$release" "$base" "$mirror" >"$chroot_dir/debootstrap.log" 2>&1 ||
    { tail -n 30 "$chroot_dir/debootstrap.log" >&2; echo "FAIL: debootstrap; its log is $chroot_dir/debootstrap.log" >&2; exit 1; }
  touch "$base/.complete"
fi

layer=$(mktemp -d "$chroot_dir/build.XXXXXX")
trap 'rm -rf "$layer"' EXIT
mkdir "$layer/upper" "$layer/work" "$layer/root"
# In a private mount namespace, whose mounts go with it: the overlay, the kernel's file systems,
# the tree and the package cache; then the Build-Depends from the archive, and the build.
unshare --mount --propagation private -- bash -euo pipefail -c '
  base=$1 layer=$2 cache=$3 tree=$4 sources=$5
  shift 5
  root=$layer/root
  mount -t overlay overlay -o "lowerdir=$base,upperdir=$layer/upper,workdir=$layer/work" "$root"
  mount -t proc proc "$root/proc"
  mount --rbind /dev "$root/dev"
  mount -t tmpfs tmpfs "$root/tmp"
  mount --bind "$cache" "$root/var/cache/apt/archives"
  mkdir -p "$root$(dirname "$tree")"
  mount --bind "$(dirname "$tree")" "$root$(dirname "$tree")"
  printf "%s\n" "$sources" >"$root/etc/apt/sources.list"
  cp /etc/resolv.conf "$root/etc/resolv.conf"
  chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive \
    bash -euo pipefail -c "
      apt-get update -q
      apt-get build-dep -y -q --no-install-recommends \"\$1\"
      cd \"\$1\"
      shift
      dpkg-buildpackage \"\$@\"" build "$tree" "$@"
' build "$base" "$layer" "$cache" "$tree" "$sources" "$@"

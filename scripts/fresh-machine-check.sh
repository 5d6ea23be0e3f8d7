#!/usr/bin/env bash
# Tries the README's two commands the way a new user would: bootstraps a
# minimal Debian 12 root (debootstrap, plus only git and ca-certificates),
# clones this repository's committed state into it and runs there, headless,
#   ./sarvel.sh examples/Demo/Demo.iss /compile     and then     ./test.sh
# printing the time each took. Not run by the tests; needs root; slow (it
# installs and builds everything from nothing).
#   scripts/fresh-machine-check.sh [--reuse] [ROOT]     (default /tmp/sarvel-fresh-root)
# The archive is the first Debian 12 one this machine's apt is configured with
# (or $DEBIAN_MIRROR). An existing ROOT is removed first; with --reuse a root
# bootstrapped before is kept (only the clone is new), which is quicker but no
# longer a fresh machine once a run has installed packages into it.
set -euo pipefail
repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
reuse=0
if [ "${1:-}" = "--reuse" ]; then reuse=1; shift; fi
root="${1:-/tmp/sarvel-fresh-root}"
suite=bookworm

[ "$(id -u)" -eq 0 ] || { echo "fresh-machine-check: run as root (debootstrap and chroot need it)" >&2; exit 1; }

if ! command -v debootstrap >/dev/null; then
  echo "fresh-machine-check: installing debootstrap"
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends debootstrap >/dev/null
fi

# The first configured archive that serves the suite, one-line or deb822 form.
mirror="${DEBIAN_MIRROR:-}"
if [ -z "$mirror" ]; then
  mirror="$(cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null | sed -E 's/\[[^]]*\]//' \
            | awk -v s="$suite" '$1 == "deb" && $3 == s { print $2; exit }' || true)"
fi
if [ -z "$mirror" ]; then
  mirror="$(awk -v s="$suite" '
      /^[[:space:]]*$/ { if (uri != "" && ok) { print uri; exit } uri = ""; ok = 0; next }
      /^URIs:/ { uri = $2 }
      /^Suites:/ { for (i = 2; i <= NF; i++) if ($i == s) ok = 1 }
      END { if (uri != "" && ok) print uri }' /etc/apt/sources.list.d/*.sources 2>/dev/null | head -n1 || true)"
fi
[ -n "$mirror" ] || { echo "fresh-machine-check: no Debian $suite archive in this machine's apt sources; set DEBIAN_MIRROR" >&2; exit 1; }

mounted() { grep -q " $root/" /proc/mounts; }
cleanup() {
  for m in dev sys proc; do
    mountpoint -q "$root/$m" 2>/dev/null && umount -R -l "$root/$m" || true
  done
}
trap cleanup EXIT

cleanup
mounted && { echo "fresh-machine-check: something is still mounted below $root; leaving it alone" >&2; exit 1; }
if [ "$reuse" -eq 1 ] && [ -f "$root/etc/debian_version" ]; then
  echo "fresh-machine-check: reusing the root bootstrapped before in $root"
  rm -rf --one-file-system "$root/root/sarvel"
else
  rm -rf --one-file-system "$root"
  echo "fresh-machine-check: bootstrapping Debian $suite from $mirror into $root"
  start=$(date +%s)
  debootstrap --variant=minbase --include=git,ca-certificates "$suite" "$root" "$mirror" >"$root.debootstrap.log" 2>&1 \
    || { tail -20 "$root.debootstrap.log" >&2; echo "fresh-machine-check: debootstrap failed (log: $root.debootstrap.log)" >&2; exit 1; }
  echo "fresh-machine-check: bootstrap took $(( $(date +%s) - start )) s"
fi

# Wine, the test programs and apt inside need the kernel's file systems.
mount -t proc proc "$root/proc"
for m in sys dev; do
  mount --rbind "/$m" "$root/$m"
  mount --make-rslave "$root/$m"
done
cp /etc/resolv.conf "$root/etc/resolv.conf"
# The root shares this machine's network: where that network is reached through
# a TLS-inspecting proxy, the authorities this machine added locally must be
# trusted inside too (apt, git and npm would refuse the connections otherwise).
extra_ca=()
if compgen -G "/usr/local/share/ca-certificates/*.crt" >/dev/null; then
  mkdir -p "$root/usr/local/share/ca-certificates"
  cp /usr/local/share/ca-certificates/*.crt "$root/usr/local/share/ca-certificates/"
  chroot "$root" update-ca-certificates >/dev/null 2>&1 || true
  # Node.js reads its own list of authorities unless told otherwise.
  extra_ca=(NODE_EXTRA_CA_CERTS=/etc/ssl/certs/ca-certificates.crt)
fi

git clone -q "$repo" "$root/root/sarvel"
echo "fresh-machine-check: cloned $(git -C "$repo" rev-parse --short HEAD) into $root/root/sarvel"

run() {
  local label="$1" cmd="$2" t0 rc
  echo "fresh-machine-check: $label: $cmd"
  t0=$(date +%s)
  set +e
  chroot "$root" /usr/bin/env -i HOME=/root LANG=C.UTF-8 PATH=/usr/sbin:/usr/bin:/sbin:/bin "${extra_ca[@]}" \
    /bin/bash -c "cd /root/sarvel && $cmd" 2>&1 | tee "$root.$label.log" | tail -n 25
  rc=${PIPESTATUS[0]}
  set -e
  times+=("$label: $(( $(date +%s) - t0 )) s, exit $rc")
  return "$rc"
}

times=()
status=0
run first-run "./sarvel.sh examples/Demo/Demo.iss /compile" || status=1
run tests "./test.sh" || status=1
echo "fresh-machine-check: times (logs in $root.*.log)"
printf '  %s\n' "${times[@]}"
exit $status

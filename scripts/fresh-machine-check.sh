#!/usr/bin/env bash
# Tries the README's two commands the way a new user would: bootstraps a
# minimal Debian 12 root (debootstrap, plus only git and ca-certificates),
# clones this repository's committed state into it and runs there, headless,
#   ./sarvel.sh examples/Demo/Demo.iss /compile     and then     ./test.sh
# printing the time each step took. Needs root. .ci/run runs it on every landing.
#   scripts/fresh-machine-check.sh [--cache DIR] [ROOT]   (default ROOT /tmp/sarvel-fresh-root)
# ROOT is made anew on every run. With --cache, DIR keeps what only saves time
# and cannot change the result:
#   base-root.tar   the bootstrapped root before any package is installed
#                   (remade when older than a week, so security updates arrive)
#   apt-archives/   downloaded .deb files (apt checks each against the signed index)
#   ccache/         the compiler cache, used by the build inside the root
# Nothing else comes from this machine: every package the project needs is
# installed inside the root by the project's own set-up script. The corpus of
# real scripts beside the checkout (../shared/corpus) is lent read-only as test
# input when present, as on a developer's machine.
# The archive is the first Debian 12 one this machine's apt is configured with
# (or $DEBIAN_MIRROR).
set -euo pipefail
repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cache=""
if [ "${1:-}" = "--cache" ]; then cache="$2"; shift 2; fi
root="${1:-/tmp/sarvel-fresh-root}"
suite=bookworm
t_all=$(date +%s)

[ "$(id -u)" -eq 0 ] || { echo "fresh-machine-check: run as root (debootstrap and chroot need it)" >&2; exit 1; }

if ! command -v debootstrap >/dev/null; then
  echo "fresh-machine-check: installing debootstrap"
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends debootstrap >/dev/null 2>&1 \
    || { apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends debootstrap >/dev/null; }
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

mounts=(proc sys dev root/shared/corpus var/cache/apt/archives root/.cache/ccache)
cleanup() {
  for m in "${mounts[@]}"; do
    mountpoint -q "$root/$m" 2>/dev/null && umount -R -l "$root/$m" || true
  done
}
trap cleanup EXIT
cleanup
grep -q " $root/" /proc/mounts && { echo "fresh-machine-check: something is still mounted below $root; leaving it alone" >&2; exit 1; }

times=()
step_start() { t0=$(date +%s); }
step_end() { times+=("$1: $(( $(date +%s) - t0 )) s${2:+, $2}"); }

bootstrap() {
  debootstrap --variant=minbase --include=git,ca-certificates "$suite" "$1" "$mirror" >"$1.debootstrap.log" 2>&1 \
    || { tail -20 "$1.debootstrap.log" >&2; echo "fresh-machine-check: debootstrap failed (log: $1.debootstrap.log)" >&2; exit 1; }
}

rm -rf --one-file-system "$root"
step_start
if [ -n "$cache" ]; then
  mkdir -p "$cache/apt-archives/partial" "$cache/ccache"
  base="$cache/base-root.tar"
  if [ -f "$base" ] && [ -z "$(find "$base" -mtime +7)" ]; then
    echo "fresh-machine-check: unpacking the cached bootstrapped root"
    mkdir -p "$root"
    tar -xpf "$base" -C "$root"
    step_end "root from cache"
  else
    echo "fresh-machine-check: bootstrapping Debian $suite from $mirror (kept in $base)"
    bootstrap "$root"
    tar -cpf "$base.new" -C "$root" . && mv "$base.new" "$base"
    step_end "bootstrap"
  fi
else
  echo "fresh-machine-check: bootstrapping Debian $suite from $mirror into $root"
  bootstrap "$root"
  step_end "bootstrap"
fi

# Wine, the test programs and apt inside need the kernel's file systems.
mount -t proc proc "$root/proc"
for m in sys dev; do
  mount --rbind "/$m" "$root/$m"
  mount --make-rslave "$root/$m"
done
if [ -n "$cache" ]; then
  mount --bind "$cache/apt-archives" "$root/var/cache/apt/archives"
  # apt empties its archive folder after installing unless told to keep it.
  echo 'Binary::apt::APT::Keep-Downloaded-Packages "true";' > "$root/etc/apt/apt.conf.d/01keep-debs"
  mkdir -p "$root/root/.cache/ccache"
  mount --bind "$cache/ccache" "$root/root/.cache/ccache"
fi
if [ -d "$repo/../shared/corpus" ]; then
  mkdir -p "$root/root/shared/corpus"
  mount --bind -o ro "$repo/../shared/corpus" "$root/root/shared/corpus"
  mount -o remount,bind,ro "$root/root/shared/corpus"
fi
cp /etc/resolv.conf "$root/etc/resolv.conf"
# The root shares this machine's network: where that network is reached through
# a TLS-inspecting proxy, the authorities this machine added locally must be
# trusted inside too (apt, git and npm would refuse the connections otherwise).
extra_env=()
if compgen -G "/usr/local/share/ca-certificates/*.crt" >/dev/null; then
  mkdir -p "$root/usr/local/share/ca-certificates"
  cp /usr/local/share/ca-certificates/*.crt "$root/usr/local/share/ca-certificates/"
  chroot "$root" update-ca-certificates >/dev/null 2>&1 || true
  # Node.js reads its own list of authorities unless told otherwise.
  extra_env+=(NODE_EXTRA_CA_CERTS=/etc/ssl/certs/ca-certificates.crt)
fi
# Proxy settings of this machine's environment, where there are any, reach the root too.
for v in http_proxy https_proxy no_proxy HTTP_PROXY HTTPS_PROXY NO_PROXY; do
  [ -n "${!v:-}" ] && extra_env+=("$v=${!v}")
done

git clone -q "$repo" "$root/root/sarvel"
echo "fresh-machine-check: cloned $(git -C "$repo" rev-parse --short HEAD) into $root/root/sarvel"

run() {
  local label="$1" cmd="$2" rc
  echo "fresh-machine-check: $label: $cmd"
  step_start
  set +e
  chroot "$root" /usr/bin/env -i HOME=/root LANG=C.UTF-8 PATH=/usr/sbin:/usr/bin:/sbin:/bin "${extra_env[@]}" \
    /bin/bash -c "cd /root/sarvel && $cmd" >"$root.$label.log" 2>&1
  rc=$?
  set -e
  # A failure shows enough of its log to tell why; a success only its end.
  if [ "$rc" -eq 0 ]; then tail -n 15 "$root.$label.log"; else tail -n 200 "$root.$label.log"; fi
  step_end "$label" "exit $rc"
  return "$rc"
}

status=0
run first-run "./sarvel.sh examples/Demo/Demo.iss /compile" || status=1
run tests "./test.sh" || status=1
times+=("all: $(( $(date +%s) - t_all )) s")
echo "fresh-machine-check: times (logs in $root.*.log)"
printf '  %s\n' "${times[@]}"
exit $status

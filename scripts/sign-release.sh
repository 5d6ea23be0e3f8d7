#!/usr/bin/env bash
# Signs a Sarvel release file and writes the version INI the update check reads.
#
#   sign-release.sh --new-key KEYFILE
#       makes a new Ed25519 private key (mode 0600) and prints its public key
#   sign-release.sh --public-key KEYFILE
#       prints the public key: build the program with
#       -DSARVEL_UPDATE_PUBLIC_KEY=<it>, or give it to users as update_public_key
#   sign-release.sh --key KEYFILE --build N --version TEXT --url https://... [--output FILE] RELEASEFILE
#       writes the [Sarvel] section (build, version, url, sha256, signature) to FILE
#       or to the standard output
#
# Keep the private key off the web server and out of the repository.
set -euo pipefail

die() { echo "sign-release: $*" >&2; exit 1; }

command -v openssl >/dev/null || die "the openssl command is needed (Debian package openssl)"

public_key() {
  local key="$1" der
  openssl pkey -in "$key" -noout -text 2>/dev/null | head -n1 | grep -q 'ED25519 Private-Key' \
    || die "$key is not an Ed25519 private key in PEM form"
  # The public key's DER form ends with the 32 key bytes.
  der="$(openssl pkey -in "$key" -pubout -outform DER | base64 -w0)" || die "cannot read $key"
  printf '%s' "$der" | base64 -d | tail -c 32 | base64 -w0
  echo
}

key="" build="" version="" url="" output="" release=""
case "${1:-}" in
  --new-key)
    [ $# -eq 2 ] || die "usage: $0 --new-key KEYFILE"
    [ ! -e "$2" ] || die "$2 exists already; a key is never overwritten"
    (umask 077 && openssl genpkey -algorithm ed25519 -out "$2") || die "cannot write $2"
    public_key "$2"
    exit 0 ;;
  --public-key)
    [ $# -eq 2 ] || die "usage: $0 --public-key KEYFILE"
    public_key "$2"
    exit 0 ;;
esac

while [ $# -gt 0 ]; do
  case "$1" in
    --key) key="${2:-}"; shift 2 ;;
    --build) build="${2:-}"; shift 2 ;;
    --version) version="${2:-}"; shift 2 ;;
    --url) url="${2:-}"; shift 2 ;;
    --output) output="${2:-}"; shift 2 ;;
    --*) die "unknown option $1" ;;
    *) [ -z "$release" ] || die "only one release file"; release="$1"; shift ;;
  esac
done

[ -n "$key" ] && [ -n "$build" ] && [ -n "$version" ] && [ -n "$url" ] && [ -n "$release" ] \
  || die "usage: $0 --key KEYFILE --build N --version TEXT --url https://... [--output FILE] RELEASEFILE"
[ -f "$key" ] || die "key file $key not found"
[ -f "$release" ] || die "release file $release not found"
[[ "$build" =~ ^[0-9]+$ ]] || die "--build must be a whole number, got '$build'"
[[ "$url" == https://* ]] || die "--url must start with https:// (the program downloads nothing else)"
[[ "$version$url" != *$'\n'* ]] || die "--version and --url must be one line each"

pub="$(public_key "$key")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

openssl pkeyutl -sign -inkey "$key" -rawin -in "$release" -out "$work/sig" || die "signing failed"
# Check the signature as the program will, before anything is published.
printf '%s' "$pub" | base64 -d > "$work/raw.pub"
{ printf '\x30\x2a\x30\x05\x06\x03\x2b\x65\x70\x03\x21\x00'; cat "$work/raw.pub"; } > "$work/pub.der"
openssl pkeyutl -verify -pubin -keyform DER -inkey "$work/pub.der" -rawin -in "$release" -sigfile "$work/sig" >/dev/null \
  || die "the new signature does not verify; nothing written"

sha="$(openssl dgst -sha256 -r "$release" | cut -d' ' -f1)"
sig="$(base64 -w0 < "$work/sig")"
ini="[Sarvel]
build=$build
version=$version
url=$url
sha256=$sha
signature=$sig"

if [ -z "$output" ]; then
  printf '%s\n' "$ini"
else
  printf '%s\n' "$ini" > "$work/version.ini"
  mv -f "$work/version.ini" "$output" || die "cannot write $output"
fi

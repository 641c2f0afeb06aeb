#!/usr/bin/env bash
# Makes the certificates the HTTPS tests use, in this folder: a test root authority, a
# leaf for "localhost" and 127.0.0.1 and a leaf for "other.test" (both signed by the
# root), and a self-signed certificate for "localhost". Valid for a century, so the
# committed files do not expire under the tests. Run again only to replace them.
set -euo pipefail
cd "$(dirname "$0")"
days=36500
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

openssl req -x509 -newkey rsa:2048 -nodes -sha256 -days "$days" \
  -keyout root.key -out root.pem -subj "/CN=Quillmere Test Root" \
  -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign"

leaf() { # name, subject alternative names
  openssl req -newkey rsa:2048 -nodes -sha256 -keyout "$1.key" -out "$tmp/$1.csr" -subj "/CN=$1"
  printf 'basicConstraints=CA:FALSE\nkeyUsage=digitalSignature,keyEncipherment\nextendedKeyUsage=serverAuth\nsubjectAltName=%s\n' "$2" > "$tmp/$1.ext"
  openssl x509 -req -in "$tmp/$1.csr" -CA root.pem -CAkey root.key -CAcreateserial -CAserial "$tmp/root.srl" \
    -days "$days" -sha256 -extfile "$tmp/$1.ext" -out "$1.pem"
}
leaf localhost "DNS:localhost,IP:127.0.0.1"
leaf other.test "DNS:other.test"

openssl req -x509 -newkey rsa:2048 -nodes -sha256 -days "$days" \
  -keyout selfsigned.key -out selfsigned.pem -subj "/CN=localhost" \
  -addext "subjectAltName=DNS:localhost,IP:127.0.0.1"

#!/usr/bin/env bash
# Makes the certificates the HTTPS tests use, in this folder: a test root authority, a
# leaf for "localhost" and 127.0.0.1 and a leaf for "other.test" (both signed by the
# root), a self-signed certificate for "localhost", and a self-signed "localhost" leaf
# that expired in 2001. The others are valid for a century, so the committed files do not
# expire under the tests. Run again only to replace them.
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

# Back-dated: only the signing command of a certificate authority takes a start date.
printf '%s\n' '[ ca ]' 'default_ca = expired' '[ expired ]' "database = $tmp/index.txt" \
  "new_certs_dir = $tmp" "serial = $tmp/serial" 'default_md = sha256' 'policy = any' \
  'copy_extensions = copy' 'unique_subject = no' '[ any ]' 'commonName = supplied' > "$tmp/ca.cnf"
touch "$tmp/index.txt"; echo 01 > "$tmp/serial"
openssl req -newkey rsa:2048 -nodes -keyout expired.key -out "$tmp/expired.csr" -subj "/CN=localhost" \
  -addext "subjectAltName=DNS:localhost,IP:127.0.0.1" -addext "basicConstraints=CA:FALSE"
openssl ca -batch -config "$tmp/ca.cnf" -selfsign -keyfile expired.key -in "$tmp/expired.csr" -notext \
  -startdate 20000101000000Z -enddate 20010101000000Z -out expired.pem

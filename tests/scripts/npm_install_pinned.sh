#!/usr/bin/env bash
# npm_install_pinned.sh <source folder> <folder>: copies the package.json and the .mjs scripts of
# <source folder> into <folder> and installs the packages it pins there, once: again only when
# the package.json changed.
set -euo pipefail
here=$1
folder=$2
mkdir -p "$folder"
cp "$here/package.json" "$here"/*.mjs "$folder/"
if ! cmp -s "$here/package.json" "$folder/node_modules/.talvo-package.json" 2>/dev/null; then
  (cd "$folder" && npm install --no-audit --no-fund --loglevel=error >/dev/null)
  cp "$here/package.json" "$folder/node_modules/.talvo-package.json"
fi

#!/usr/bin/env bash
# install.sh <folder>: installs the pinned dt-sql-parser into <folder> (once) beside the checker,
# for the tests that check statements against Spark SQL's grammar.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
bash "$here/../scripts/npm_install_pinned.sh" "$here" "$1"

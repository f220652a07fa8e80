#!/usr/bin/env bash
# Starts a release's shared server for the real-Spark tests, after stopping one an interrupted run
# left in its folder.
# Usage: start.sh <spark-server.sh> <release> <folder>
set -euo pipefail
script="$1" release="$2" folder="$3"
bash "$script" stop "$folder"
if ! port=$(bash "$script" start "$release" "$folder"); then
  echo "FAIL: the Spark $release Thrift server could not be installed or started (above)" >&2
  exit 1
fi
echo "$(cat "$folder/started"), port $port"

#!/usr/bin/env bash
# Starts a release's shared server for the real-Spark tests, after stopping one an interrupted run
# left in its folder.
# Usage: start.sh <spark-server.sh> <release> <folder>
set -euo pipefail
script="$1" release="$2" folder="$3"
bash "$script" stop "$folder"
# Every real-Spark test of the release shares this server, the 1M-row fetch among them: with
# 768 MiB of heap it stalled for good once under a loaded machine.
if ! port=$(GRAVLIN_SPARK_MEMORY="${GRAVLIN_SPARK_MEMORY:-2g}" bash "$script" start "$release" "$folder" --light); then
  echo "FAIL: the Spark $release Thrift server could not be installed or started (above)" >&2
  exit 1
fi
echo "$(cat "$folder/started"), port $port"

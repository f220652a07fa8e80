# Shared by the client scripts: the driver-wide settings file and how to start a client.

# write_settings <folder> <driver-manager encoding>: the test driver's settings, logs in <folder>.
write_settings() {
  cat > "$1/talvo.ini" <<INI
[Driver]
LogLevel=2
LogPath=$1
ErrorMessagesPath=${TALVO_TEST_SOURCE_DIR}/Support/Messages/xml
DriverManagerEncoding=$2
INI
  export TALVOINI="$1/talvo.ini"
}

# run_client <program> <arguments...>: clients built without sanitizers load a driver built with
# them, so the sanitizer runtimes go first; the clients' own leaks and string-copy faults (iusql copies overlapping text) are not the driver's.
run_client() {
  if [ -n "${TALVO_PRELOAD:-}" ]; then
    LD_PRELOAD="$TALVO_PRELOAD" ASAN_OPTIONS="detect_leaks=0:replace_str=0:intercept_strlen=0:intercept_strchr=0:intercept_strndup=0" "$@"
  else
    "$@"
  fi
}

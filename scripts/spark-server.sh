#!/usr/bin/env bash
# A real Spark Thrift server (HiveThriftServer2) on loopback, for tests and trials.
#
#   spark-server.sh install RELEASE          installs the release into the cache, prints its SPARK_HOME
#   spark-server.sh start RELEASE FOLDER [OPTIONS]
#                                            starts a server whose state lives in FOLDER (made empty),
#                                            waits until it accepts, prints its port
#   spark-server.sh stop FOLDER              stops that server by its PID and removes FOLDER
#   spark-server.sh verify RELEASE           checks the install's jars; a damaged install is made
#                                            again at its next start
#
# RELEASE is one of tests/spark/releases.txt, by its name (3.5) or its version (3.5.10). OPTIONS:
#   --auth sasl|nosasl|custom   Spark's default SASL PLAIN (any user, any password); no SASL; or SASL
#                               PLAIN (HTTP basic over HTTP) that takes only user spark, password
#                               spark-secret (an authenticator compiled here with javac)
#   --http                      HTTP transport, path cliservice
#   --tls                       TLS with a keystore made by keytool in FOLDER; FOLDER/server.pem is
#                               its certificate (for 127.0.0.1 and localhost), for TrustedCerts
#   --ansi on|off               spark.sql.ansi.enabled (unset: the release's default)
#   --conf KEY=VALUE            any other Spark setting
#   --light                     the JVM compiles with its quick compiler only and collects on one
#                               thread: half the processor time of a server that lives minutes, as
#                               the tests' servers do, with answers as quick
#
# The releases come from pip's registry as pyspark's source tarball (its deps/ folder is a SPARK_HOME
# with the Thrift server's jar), checked against the hashes of tests/spark/releases.txt before they
# are unpacked, into ${GRAVLIN_SPARK_CACHE:-$HOME/.cache/gravlin-spark}. Java 17 comes from
# scripts/install-deps.sh.
set -euo pipefail

CACHE="${GRAVLIN_SPARK_CACHE:-$HOME/.cache/gravlin-spark}"
START_TIMEOUT="${GRAVLIN_SPARK_START_TIMEOUT:-240}"

die() { echo "spark-server.sh: $*" >&2; exit 1; }

# The reader of tests/spark/releases.txt, which pins the releases; it says which names it knows.
RELEASES="$(dirname "${BASH_SOURCE[0]}")/../tests/spark/releases.py"

# release_version <release>: the pinned version of a release's name or version.
release_version() {
  python3 "$RELEASES" "$1" version
}

# release_sha256 <version>: the pinned hash of pyspark-<version>.tar.gz.
release_sha256() {
  python3 "$RELEASES" "$1" sha256
}

# jars_intact <home>: true when every jar of the install reads back whole (each entry's CRC); says
# which do not.
jars_intact() {
  /usr/bin/python3 - "$1"/jars/*.jar <<'PY'
import sys, zipfile
bad = []
for jar in sys.argv[1:]:
    try:
        with zipfile.ZipFile(jar) as z:
            if z.testzip() is not None:
                bad.append(jar)
    except (OSError, zipfile.BadZipFile):
        bad.append(jar)
for jar in bad:
    print("spark-server.sh: damaged: " + jar, file=sys.stderr)
sys.exit(1 if bad else 0)
PY
}

# install <release>: unpacks the release into the cache once; prints its SPARK_HOME.
install() {
  local version sha home tarball
  # install runs in a command substitution, where set -e does not hold: an unknown release ends it.
  version=$(release_version "$1") || exit 1
  sha=$(release_sha256 "$version") || exit 1
  home="$CACHE/spark-$version"
  mkdir -p "$CACHE"
  # Several test runs may share the cache: one installs, the others wait for it.
  exec {lock}>"$CACHE/.lock-$version"
  flock "$lock"
  # An install made before its jars were checked is checked once; a damaged one is made again.
  if [ -f "$home/.installed" ] && [ ! -f "$home/.verified" ]; then
    if jars_intact "$home"; then touch "$home/.verified"; else rm -f "$home/.installed"; fi
  fi
  if [ ! -f "$home/.installed" ]; then
    command -v java > /dev/null || die "no java on PATH: run scripts/install-deps.sh (openjdk-17-jre-headless)"
    tarball="$CACHE/pyspark-$version.tar.gz"
    if [ ! -f "$tarball" ] || ! echo "$sha  $tarball" | sha256sum -c --status; then
      rm -f "$tarball"
      # --require-hashes: pip checks the download before it reads anything in it.
      local req="$CACHE/.req-$version"
      printf 'pyspark==%s --hash=sha256:%s\n' "$version" "$sha" > "$req"
      python3 -m pip download --quiet --no-deps --no-binary :all: --require-hashes -r "$req" -d "$CACHE" >&2 ||
        die "could not download pyspark $version from pip's registry"
      rm -f "$req"
    fi
    echo "$sha  $tarball" | sha256sum -c --status ||
      die "pyspark-$version.tar.gz does not have the pinned sha256 $sha"
    rm -rf "$home" "$home.partial"
    mkdir -p "$home.partial"
    tar -xzf "$tarball" -C "$home.partial" --strip-components=2 "pyspark-$version/deps" ||
      die "could not unpack $tarball"
    [ -x "$home.partial/bin/spark-submit" ] && compgen -G "$home.partial/jars/spark-hive-thriftserver_*.jar" > /dev/null ||
      die "pyspark $version carries no spark-submit or Thrift server jar"
    jars_intact "$home.partial" || die "the jars unpacked from $tarball do not read back whole"
    touch "$home.partial/.installed" "$home.partial/.verified"
    mv "$home.partial" "$home"
    rm -f "$tarball"
  fi
  flock -u "$lock"
  echo "$home"
}

# verify <release>: checks the install's jars again; a damaged install is made again at its next use.
verify() {
  local home
  home="$CACHE/spark-$(release_version "$1")"
  exec {lock}>"$CACHE/.lock-$(release_version "$1")"
  flock "$lock"
  if [ -f "$home/.installed" ] && ! jars_intact "$home"; then
    rm -f "$home/.installed" "$home/.verified"
    echo "spark-server.sh: the install in $home is damaged: the next start makes it again" >&2
  fi
  flock -u "$lock"
}

# free_port: a loopback port no one listens on now.
free_port() {
  python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

# accepts <port>: true when something accepts on that loopback port.
accepts() {
  (exec 3<> "/dev/tcp/127.0.0.1/$1") 2> /dev/null
}

# listens <pid> <port>: true when process pid holds the listening socket of that port, so a port
# that another process took after it was chosen does not pass for the server's.
listens() {
  python3 - "$1" "$2" <<'PY'
import os, sys
pid, port = sys.argv[1], int(sys.argv[2])
inodes = set()
for table in ("/proc/net/tcp", "/proc/net/tcp6"):
    try:
        rows = open(table).read().splitlines()[1:]
    except OSError:
        continue
    for row in rows:
        f = row.split()
        if f[3] == "0A" and int(f[1].rsplit(":", 1)[1], 16) == port:
            inodes.add(f[9])
try:
    fds = os.listdir(f"/proc/{pid}/fd")
except OSError:
    sys.exit(1)
for fd in fds:
    try:
        link = os.readlink(f"/proc/{pid}/fd/{fd}")
    except OSError:
        continue
    if link.startswith("socket:[") and link[8:-1] in inodes:
        sys.exit(0)
sys.exit(1)
PY
}

# make_keystore <folder>: a self-signed keystore for 127.0.0.1 and localhost, and its certificate
# as PEM.
make_keystore() {
  keytool -genkeypair -alias spark -keyalg RSA -keysize 2048 -validity 2 -storetype PKCS12 \
    -keystore "$1/keystore.p12" -storepass spark-keystore -keypass spark-keystore \
    -dname "CN=localhost" -ext "SAN=ip:127.0.0.1,dns:localhost" > /dev/null 2>&1 ||
    die "keytool could not make a keystore in $1"
  keytool -exportcert -rfc -alias spark -keystore "$1/keystore.p12" -storepass spark-keystore \
    -file "$1/server.pem" > /dev/null 2>&1 || die "keytool could not export the certificate"
}

# make_authenticator <spark home> <folder>: compiles the password provider that takes only
# spark/spark-secret against the server's own jars; prints the jar.
make_authenticator() {
  command -v javac > /dev/null || die "no javac for --auth custom: run scripts/install-deps.sh (openjdk-17-jdk-headless)"
  mkdir -p "$2/auth"
  cat > "$2/auth/GravlinTestAuthenticator.java" <<'JAVA'
import javax.security.sasl.AuthenticationException;
import org.apache.hive.service.auth.PasswdAuthenticationProvider;

public class GravlinTestAuthenticator implements PasswdAuthenticationProvider {
  @Override
  public void Authenticate(String user, String password) throws AuthenticationException {
    if (!"spark".equals(user) || !"spark-secret".equals(password)) {
      throw new AuthenticationException("Invalid user name or password for " + user);
    }
  }
}
JAVA
  javac -nowarn -cp "$1/jars/*" -d "$2/auth" "$2/auth/GravlinTestAuthenticator.java" > "$2/auth/javac.log" 2>&1 ||
    die "javac could not build the authenticator: $(cat "$2/auth/javac.log")"
  (cd "$2/auth" && jar cf authenticator.jar GravlinTestAuthenticator.class) || die "could not make authenticator.jar"
  echo "$2/auth/authenticator.jar"
}

# start <release> <folder> <options...>
start() {
  local release="$1" folder="$2"
  shift 2
  local auth=sasl http=0 tls=0 ansi="" confs=() jvm=""
  while [ $# -gt 0 ]; do
    case "$1" in
      --auth) auth="$2"; shift 2 ;;
      --http) http=1; shift ;;
      --tls) tls=1; shift ;;
      --ansi) ansi="$2"; shift 2 ;;
      --conf) confs+=(--conf "$2"); shift 2 ;;
      # The quick compiler alone gets the small code cache of a client JVM, which Spark's
      # generated classes fill ("Out of space in CodeCache"): it keeps the usual size.
      --light) jvm=" -XX:TieredStopAtLevel=1 -XX:+UseSerialGC -XX:ReservedCodeCacheSize=240m"; shift ;;
      *) die "unknown option $1" ;;
    esac
  done
  local home
  home=$(install "$release")
  [ ! -e "$folder/pid" ] || die "$folder holds a server already: stop it first"
  rm -rf "$folder"
  mkdir -p "$folder"
  folder=$(cd "$folder" && pwd)

  # Statements run as the server's own user, not as the session's: under the session's user,
  # Spark 3.5 opens a new metastore client for each catalog look-up, which took a fifth of its
  # processor time over the fidelity corpus. A session's user is only a name to these test
  # servers: the warehouse and the metastore are the server's own either way.
  # A table's files keep the permissions the process's umask gives them: Hive would copy its
  # folder's onto each file it moves, and the local file system reads and sets a permission by
  # running ls and chmod, a process each (a tenth of the server's time over the fidelity corpus).
  local hive=(--hiveconf hive.server2.thrift.bind.host=127.0.0.1 --hiveconf hive.server2.enable.doAs=false
              --hiveconf hive.warehouse.subdir.inherit.perms=false)
  case "$auth" in
    sasl) ;;
    nosasl) hive+=(--hiveconf hive.server2.authentication=NOSASL) ;;
    custom)
      local jar
      jar=$(make_authenticator "$home" "$folder")
      hive+=(--hiveconf hive.server2.authentication=CUSTOM
             --hiveconf hive.server2.custom.authentication.class=GravlinTestAuthenticator)
      # The system class path: the HTTP servlet's threads look the class up there.
      confs+=(--driver-class-path "$jar")
      ;;
    *) die "unknown --auth $auth (sasl, nosasl, custom)" ;;
  esac
  if [ "$tls" = 1 ]; then
    make_keystore "$folder"
    hive+=(--hiveconf hive.server2.use.SSL=true --hiveconf "hive.server2.keystore.path=$folder/keystore.p12"
           --hiveconf hive.server2.keystore.password=spark-keystore)
  fi
  [ -z "$ansi" ] || confs+=(--conf "spark.sql.ansi.enabled=$([ "$ansi" = on ] && echo true || echo false)")

  local attempt port pid began portargs
  began=$(date +%s%N)
  # A port free when chosen can be taken before the server binds it: then one more try.
  for attempt in 1 2; do
    port=$(free_port)
    if [ "$http" = 1 ]; then
      portargs=(--hiveconf hive.server2.transport.mode=http --hiveconf "hive.server2.thrift.http.port=$port"
                --hiveconf hive.server2.thrift.http.path=cliservice)
    else
      portargs=(--hiveconf "hive.server2.thrift.port=$port")
    fi
    rm -rf "$folder/warehouse" "$folder/metastore_db" "$folder/tmp"
    mkdir -p "$folder/tmp"
    # setsid: the server is its own process group, so a signal to the starting script's group
    # leaves it to the stop command, which ends it by its PID. setsid and spark-submit exec, so the
    # PID is the server's JVM.
    SPARK_HOME="$home" SPARK_LOCAL_IP=127.0.0.1 SPARK_LOG_DIR="$folder" SPARK_PID_DIR="$folder" \
      setsid "$home/bin/spark-submit" \
      --class org.apache.spark.sql.hive.thriftserver.HiveThriftServer2 --master 'local[2]' \
      --driver-memory "${GRAVLIN_SPARK_MEMORY:-768m}" --name "gravlin-test-$(basename "$folder")" \
      --conf "spark.sql.warehouse.dir=$folder/warehouse" \
      --conf "spark.driver.extraJavaOptions=-Dderby.system.home=$folder -Djava.io.tmpdir=$folder/tmp$jvm" \
      --conf spark.ui.enabled=false --conf spark.sql.shuffle.partitions=2 \
      --conf "spark.local.dir=$folder/tmp" \
      "${confs[@]}" "${hive[@]}" "${portargs[@]}" \
      --hiveconf "javax.jdo.option.ConnectionURL=jdbc:derby:;databaseName=$folder/metastore_db;create=true" \
      --hiveconf "hive.exec.scratchdir=$folder/tmp/hive" \
      --hiveconf "hive.server2.logging.operation.log.location=$folder/tmp/operation_logs" \
      spark-internal < /dev/null > "$folder/server.log" 2>&1 &
    pid=$!
    echo "$pid" > "$folder/pid"
    local deadline=$(( $(date +%s) + START_TIMEOUT ))
    while ! accepts "$port" && kill -0 "$pid" 2> /dev/null; do
      if [ "$(date +%s)" -ge "$deadline" ]; then
        stop "$folder" keep
        die "Spark $release did not accept on port $port within ${START_TIMEOUT}s; see $folder/server.log"
      fi
      sleep 0.2
    done
    local taken=0
    if kill -0 "$pid" 2> /dev/null; then
      listens "$pid" "$port" && break
      # Another process took the port before the server bound it: this server cannot bind it.
      taken=1
      stop "$folder" keep
    fi
    rm -f "$folder/pid"
    if [ "$taken" = 1 ] || grep -q "Address already in use" "$folder/server.log"; then
      [ "$attempt" = 1 ] && continue
      die "Spark $release could not bind a free port twice: another process took port $port"
    else
      die "Spark $release stopped before it accepted: $(grep -m3 -E 'Exception|Error' "$folder/server.log" || tail -5 "$folder/server.log")"
    fi
  done
  echo "$port" > "$folder/port"
  local ms=$(( ($(date +%s%N) - began) / 1000000 ))
  printf 'Spark %s started in %d.%03d s on %s\n' "$release" $((ms / 1000)) $((ms % 1000)) \
    "$("${JAVA_HOME:+$JAVA_HOME/bin/}java" -version 2>&1 | head -1)" > "$folder/started"
  echo "$port"
}

# stop <folder> [keep]: stops the server of FOLDER by its PID and waits for it; removes FOLDER
# unless keep.
stop() {
  local folder pid
  folder=$(cd "$1" 2> /dev/null && pwd) || return 0
  if [ -f "$folder/pid" ]; then
    pid=$(cat "$folder/pid")
    # Only the server of this folder: a PID left by an earlier run may name another process now.
    if grep -qF "$folder/" "/proc/$pid/cmdline" 2> /dev/null; then
      kill "$pid" 2> /dev/null || true
      for _ in $(seq 1 150); do
        kill -0 "$pid" 2> /dev/null || break
        sleep 0.2
      done
      kill -KILL "$pid" 2> /dev/null || true
    fi
    rm -f "$folder/pid"
  fi
  [ "${2:-}" = keep ] || rm -rf "$folder"
}

case "${1:-}" in
  install) [ $# -eq 2 ] || die "usage: install RELEASE"; install "$2" ;;
  start) [ $# -ge 3 ] || die "usage: start RELEASE FOLDER [OPTIONS]"; shift; start "$@" ;;
  stop) [ $# -eq 2 ] || die "usage: stop FOLDER"; stop "$2" ;;
  verify) [ $# -eq 2 ] || die "usage: verify RELEASE"; verify "$2" ;;
  *) die "usage: spark-server.sh install RELEASE | verify RELEASE | start RELEASE FOLDER [OPTIONS] | stop FOLDER" ;;
esac

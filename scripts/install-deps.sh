#!/usr/bin/env bash
# Installs every Debian 12 package the build, the tests and the test servers need.
# Idempotent and quiet: packages already present are skipped.
set -euo pipefail

PACKAGES=(
  # build
  build-essential cmake ninja-build ccache bison flex pkg-config clang libclang-rt-14-dev lld
  # the engine's layer check reads member definitions through clang's own parser
  python3-clang-14
  # Unicode, TLS, Kerberos, SASL, HTTP
  libicu-dev libssl-dev libkrb5-dev krb5-kdc krb5-admin-server krb5-user
  libsasl2-dev libsasl2-modules libsasl2-modules-gssapi-mit sasl2-bin
  libcurl4-openssl-dev
  # Thrift and Boost
  libthrift-dev thrift-compiler
  libboost-dev libboost-regex-dev libboost-filesystem-dev libboost-date-time-dev
  # parsing and compression
  rapidjson-dev libexpat1-dev liblz4-dev lz4 libfast-float-dev zlib1g-dev
  libflatbuffers-dev flatbuffers-compiler
  # driver managers
  unixodbc-dev unixodbc odbcinst libiodbc2
  # tests
  libgtest-dev libgmock-dev libbenchmark-dev libgmp-dev python3-pyodbc libsqlite3-dev
  # an independent Thrift decoder for the test server's wire check
  tshark
  # the HTTP proxy that the TLS tunnel tests start (the binary only, no system service), and the
  # openssl command that makes their certificates
  tinyproxy-bin openssl
  # the loopback token endpoint of the OAuth tests and the independent verifier of the JWT
  # assertions' signatures
  python3 python3-jwt python3-cryptography
  # the browser stand-in of the sign-in tests follows addresses with curl; headless Chromium runs
  # the cloud sign-in's token page (about 20 s to install without recommends)
  curl chromium
  # locale data: the day and month name tests also run under de_DE.UTF-8, made below
  locales
  # the real-Spark tests (scripts/spark-server.sh): Java 17 runs Spark's Thrift server, javac
  # builds the test authenticator against its jars, pip fetches the pinned releases
  openjdk-17-jre-headless openjdk-17-jdk-headless python3-pip
)

# node and npm write the Arrow fixtures and check the statements the tests sent against Spark
# SQL's grammar (tests/scripts/npm_install_pinned.sh): Debian's, where the machine has none of its
# own (a node installed in /usr/local or from another repository stays as it is).
command -v node > /dev/null || PACKAGES+=(nodejs)
command -v npm > /dev/null || PACKAGES+=(npm)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

if [ "${#missing[@]}" -ne 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  # Several builds may install at once; wait for the package lock instead of failing.
  APT=(apt-get -o DPkg::Lock::Timeout=900)
  $SUDO "${APT[@]}" update -qq
  $SUDO "${APT[@]}" install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

if ! locale -a 2>/dev/null | grep -qx 'de_DE.utf8'; then
  $SUDO localedef -i de_DE -f UTF-8 de_DE.UTF-8
fi

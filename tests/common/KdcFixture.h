/*
 * Builds a complete Kerberos realm in a temporary folder and runs its KDC as a child process. The
 * constructor goes strictly in order: check the tools, write the configuration, set the
 * environment, create the database and keytabs, start the KDC, then fetch tickets from it. A step
 * found to have failed stores a message in m_problem and returns, which leaves m_isReady false.
 * The destructor also runs after such a partial start, stopping the child if there is one and
 * restoring the environment variables recorded so far. Tests go through TALVO_REQUIRE_KDC before
 * they use the realm.
 */
#pragma once
// A Kerberos KDC of the test's own on a free port on 127.0.0.1, with its realm, the principals
// the tests sign in as (one with non-ASCII letters), the service spark/localhost with a keytab,
// and a credential cache collection holding both users' tickets. KRB5_CONFIG, KRB5_KDC_PROFILE,
// KRB5CCNAME and KRB5_KTNAME point into the fixture's folder while it lives.

#include "common/LoopbackPort.h"
#include "common/TempDirectory.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace TalvoTest
{
    class KdcFixture
    {
    public:
        static constexpr const char* REALM = "TALVO.TEST";
        static constexpr const char* USER = "alice";
        /// "jürgen" in UTF-8.
        static constexpr const char* NON_ASCII_USER = "j\xc3\xbcrgen";
        static constexpr const char* SERVICE = "spark/localhost";

        /// Empty when the Kerberos packages are missing or the KDC did not start (see Problem()).
        KdcFixture()
        {
            // Checked before anything is changed: on this return no process has been started and
            // no environment variable recorded, so the destructor has nothing to undo.
            for (const char* tool : { "/usr/sbin/krb5kdc", "/usr/sbin/kdb5_util", "/usr/sbin/kadmin.local",
                                      "/usr/bin/kinit" })
            {
                if (0 != ::access(tool, X_OK))
                {
                    // The message must keep "Kerberos" as its first eight characters, since
                    // IsMissingPackages tells a skip from a failure by them. The later messages
                    // begin differently for the same reason.
                    m_problem = std::string("Kerberos test packages missing (") + tool +
                                "): install krb5-kdc, krb5-admin-server and krb5-user";
                    return;
                }
            }
            m_port = FreePort();
            const std::string dir = m_dir.Path();
            const std::string port = std::to_string(m_port);
            // The stream is a temporary, so the file is flushed and closed at the end of the
            // statement, before a tool reads it. Turning off rdns and canonicalization keeps
            // "localhost" as the host name, to match the service principal, and
            // udp_preference_limit = 1 makes clients try TCP first.
            std::ofstream(dir + "/krb5.conf")
                << "[libdefaults]\n default_realm = " << REALM
                << "\n dns_lookup_kdc = false\n dns_lookup_realm = false\n rdns = false\n"
                   " dns_canonicalize_hostname = false\n udp_preference_limit = 1\n"
                   "[realms]\n " << REALM << " = {\n  kdc = 127.0.0.1:" << port << "\n }\n"
                << "[domain_realm]\n localhost = " << REALM << "\n";
            std::ofstream(dir + "/kdc.conf")
                << "[kdcdefaults]\n kdc_listen = 127.0.0.1:" << port << "\n kdc_tcp_listen = 127.0.0.1:" << port
                << "\n[realms]\n " << REALM << " = {\n  database_name = " << dir << "/principal\n  key_stash_file = "
                << dir << "/stash\n  acl_file = " << dir << "/kadm5.acl\n  kdc_listen = 127.0.0.1:" << port
                << "\n  kdc_tcp_listen = 127.0.0.1:" << port << "\n }\n[logging]\n kdc = FILE:" << dir
                << "/kdc.log\n";
            std::ofstream(dir + "/kadm5.acl") << "";
            ::mkdir((dir + "/cc").c_str(), 0700);
            // Set before the first command, because the set-up tools, the KDC and kinit all
            // inherit these variables and find this realm through them instead of the machine's
            // own configuration.
            SetEnvironment("KRB5_CONFIG", dir + "/krb5.conf");
            SetEnvironment("KRB5_KDC_PROFILE", dir + "/kdc.conf");
            // A DIR collection holds a separate cache for each principal, so the second kinit does
            // not overwrite the first user's tickets.
            SetEnvironment("KRB5CCNAME", "DIR:" + dir + "/cc");
            SetEnvironment("KRB5_KTNAME", "FILE:" + ServiceKeytab());

            const std::string quiet = " >>" + dir + "/setup.log 2>&1";
            const std::string users = dir + "/users.keytab";
            // The order matters: the database must exist before principals are added, and a
            // principal before its key is exported. The -s option stashes the master key, so the
            // later tools and the KDC open the database without a prompt. For the users,
            // -norandkey exports the present keys; without it ktadd would replace them with random
            // ones and their passwords would stop working.
            const std::string commands[] = {
                "/usr/sbin/kdb5_util create -s -r " + std::string(REALM) + " -P master-secret" + quiet,
                "/usr/sbin/kadmin.local -q 'addprinc -pw alice-secret " + std::string(USER) + "'" + quiet,
                "/usr/sbin/kadmin.local -q 'addprinc -pw juergen-secret " + std::string(NON_ASCII_USER) + "'" + quiet,
                "/usr/sbin/kadmin.local -q 'addprinc -randkey " + std::string(SERVICE) + "'" + quiet,
                "/usr/sbin/kadmin.local -q 'ktadd -k " + ServiceKeytab() + " " + SERVICE + "'" + quiet,
                "/usr/sbin/kadmin.local -q 'ktadd -norandkey -k " + users + " " + USER + " " + NON_ASCII_USER + "'" +
                    quiet,
            };
            for (const std::string& command : commands)
            {
                if (0 != std::system(command.c_str()))
                {
                    m_problem = "KDC set-up failed: " + command;
                    return;
                }
            }
            // With -n the KDC stays in the foreground, so m_pid is the KDC itself and not a parent
            // that has already exited. If the exec fails, the child leaves through _exit without
            // running this process's clean-up, and the wait below reports the failure.
            m_pid = ::fork();
            if (0 == m_pid)
            {
                ::execl("/usr/sbin/krb5kdc", "krb5kdc", "-n", static_cast<char*>(nullptr));
                ::_exit(127);
            }
            if (!WaitUntilAccepts(m_port, 200))
            {
                m_problem = "the KDC did not start; see " + dir + "/kdc.log";
                return;
            }
            // The non-ASCII user first: the last kinit becomes the collection's default.
            for (const char* user : { NON_ASCII_USER, USER })
            {
                // The keytab stands in for a typed password, and -f asks for forwardable tickets.
                // No realm is given, so default_realm from krb5.conf completes the name.
                const std::string kinit = "/usr/bin/kinit -f -k -t " + users + " '" + user + "'" + quiet;
                if (0 != std::system(kinit.c_str()))
                {
                    m_problem = "kinit failed for " + std::string(user);
                    return;
                }
            }
            m_isReady = true;
        }

        ~KdcFixture()
        {
            // The guard matters because kill with -1 would signal every process this user may
            // signal. waitpid then reaps the child, so the KDC is gone before m_dir is destroyed.
            if (0 < m_pid)
            {
                ::kill(m_pid, SIGTERM);
                ::waitpid(m_pid, nullptr, 0);
            }
            // A variable that was unset before is removed again, not left as an empty string.
            for (const auto& saved : m_savedEnvironment)
            {
                if (saved.second.first)
                {
                    ::setenv(saved.first.c_str(), saved.second.second.c_str(), 1);
                }
                else
                {
                    ::unsetenv(saved.first.c_str());
                }
            }
        }

        // A copy would stop the same process and restore the environment a second time.
        KdcFixture(const KdcFixture&) = delete;
        KdcFixture& operator=(const KdcFixture&) = delete;

        bool IsReady() const { return m_isReady; }

        const std::string& Problem() const { return m_problem; }

        /// Whether the packages are missing (a skip), as against a failed start (a failure).
        bool IsMissingPackages() const { return 0 == m_problem.compare(0, 8, "Kerberos"); }

        std::string ServiceKeytab() const { return m_dir.Path() + "/service.keytab"; }

        std::string Principal(const char* in_user) const { return std::string(in_user) + "@" + REALM; }

    private:
        // Call it once per name: a second call would record the fixture's own value, and the
        // destructor, restoring in order, would leave that one in place.
        void SetEnvironment(const char* in_name, const std::string& in_value)
        {
            const char* old = std::getenv(in_name);
            // The old value is copied before setenv, which may invalidate the pointer from getenv.
            // The flag keeps unset apart from empty.
            m_savedEnvironment.emplace_back(in_name, std::make_pair(nullptr != old, old ? std::string(old) : ""));
            ::setenv(in_name, in_value.c_str(), 1);
        }

        TempDirectory m_dir;
        int m_port = 0;
        // Stays -1 until the fork, which also returns -1 on failure; the destructor signals
        // positive values only.
        pid_t m_pid = -1;
        bool m_isReady = false;
        std::string m_problem;
        std::vector<std::pair<std::string, std::pair<bool, std::string>>> m_savedEnvironment;
    };
}

/// Skips when the Kerberos packages are missing; fails when the KDC did not come up.
#define TALVO_REQUIRE_KDC(kdc)                                                                                         \
    if (!(kdc).IsReady())                                                                                              \
    {                                                                                                                  \
        if ((kdc).IsMissingPackages())                                                                                 \
        {                                                                                                              \
            GTEST_SKIP() << (kdc).Problem();                                                                          \
        }                                                                                                              \
        FAIL() << (kdc).Problem();                                                                                     \
    }

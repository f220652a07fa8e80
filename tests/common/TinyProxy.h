#pragma once
// tinyproxy started by a test with its own configuration on a loopback port, and stopped with the
// object: the real HTTP proxy of the proxy tunnel tests.

#include "common/LoopbackPort.h"
#include "common/TempDirectory.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

namespace TalvoTest
{
    /// tinyproxy on loopback, allowing CONNECT to one port, optionally demanding Basic credentials;
    /// stopped with the object.
    class TinyProxy
    {
    public:
        TinyProxy(int in_connectPort, const std::string& in_user = std::string(), const std::string& in_password = std::string())
        {
            m_port = FreePort();
            const std::string config = m_folder.File("tinyproxy.conf");
            std::ofstream file(config);
            file << "Port " << m_port << "\nListen 127.0.0.1\nTimeout 30\nMaxClients 20\nLogLevel Connect\n"
                 << "LogFile \"" << m_folder.File("tinyproxy.log") << "\"\nConnectPort " << in_connectPort << "\n";
            if (!in_user.empty())
            {
                file << "BasicAuth " << in_user << " " << in_password << "\n";
            }
            file.close();
            m_pid = ::fork();
            if (0 == m_pid)
            {
                // Ends with the test process even when that dies before stopping it.
                ::prctl(PR_SET_PDEATHSIG, SIGTERM);
                ::execlp("tinyproxy", "tinyproxy", "-d", "-c", config.c_str(), static_cast<char*>(nullptr));
                ::_exit(127);
            }
            WaitUntilAccepts(m_port, 100);
        }

        ~TinyProxy()
        {
            if (0 < m_pid)
            {
                ::kill(m_pid, SIGTERM);
                ::waitpid(m_pid, nullptr, 0);
            }
        }

        int Port() const { return m_port; }

        bool Running() const { return (0 < m_pid) && Accepts(m_port); }

        /// How many CONNECT requests the proxy logged.
        int ConnectCount() const
        {
            std::ifstream log(m_folder.File("tinyproxy.log"));
            std::string line;
            int count = 0;
            while (std::getline(log, line))
            {
                count += (std::string::npos != line.find(": CONNECT ")) ? 1 : 0;
            }
            return count;
        }

    private:
        TalvoTest::TempDirectory m_folder;
        pid_t m_pid = -1;
        int m_port = 0;
    };
}

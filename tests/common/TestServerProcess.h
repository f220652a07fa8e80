/*
 * Starts the server with its standard output on a pipe and holds the constructor until the first
 * line, or end of output, arrives; the port is parsed from that line. The destructor interrupts
 * the server, waits, then kills it if needed. When startup fails, a test failure is recorded and
 * the port stays 0.
 */
#pragma once
// gravlin-testserver, built beside the tests, run as a process of its own on a port of the
// system's choosing, and stopped with the object.

#include <gtest/gtest.h>

#include <climits>
#include <csignal>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace TalvoTest
{
    class TestServerProcess
    {
    public:
        /// in_arguments follow "--port 0".
        explicit TestServerProcess(const std::vector<std::string>& in_arguments)
        {
            char self[PATH_MAX] = {};
            const ssize_t length = ::readlink("/proc/self/exe", self, sizeof(self) - 1);
            std::string path(self, (0 < length) ? static_cast<size_t>(length) : 0);
            // Resolved from the test executable, not the working directory: /b/tests/unit gives
            // /b/tests/../testserver/gravlin-testserver.
            path = path.substr(0, path.rfind('/')) + "/../testserver/gravlin-testserver";
            int pipeEnds[2];
            if ((0 != ::access(path.c_str(), X_OK)) || (0 != ::pipe(pipeEnds)))
            {
                ADD_FAILURE() << "no test server at " << path;
                return;
            }
            std::vector<std::string> arguments = { path, "--port", "0" };
            arguments.insert(arguments.end(), in_arguments.begin(), in_arguments.end());
            std::vector<char*> argv;
            for (std::string& argument : arguments)
            {
                // These pointers refer into arguments, which must not change before the exec.
                argv.push_back(&argument[0]);
            }
            argv.push_back(nullptr);
            m_pid = ::fork();
            if (0 == m_pid)
            {
                ::dup2(pipeEnds[1], 1);
                ::close(pipeEnds[0]);
                ::execv(path.c_str(), argv.data());
                ::_exit(127);
            }
            ::close(pipeEnds[1]);
            // The server's first line: "listening on 127.0.0.1:<port>".
            std::string line;
            char c = 0;
            // Reads byte by byte up to the newline. If the exec fails, the child's exit ends the
            // read, which works only because the parent has closed its own write end.
            while ((1 == ::read(pipeEnds[0], &c, 1)) && ('\n' != c))
            {
                line += c;
            }
            // Kept open for the server's lifetime: with no reader left, its later writes to
            // standard output would raise SIGPIPE.
            m_output = pipeEnds[0];
            const size_t colon = line.rfind(':');
            // A line ending in ":40123" gives 40123; one without a colon gives 0, which fails the
            // check below.
            m_port = (std::string::npos == colon) ? 0 : std::atoi(line.c_str() + colon + 1);
            EXPECT_GT(m_port, 0) << line;
        }

        ~TestServerProcess()
        {
            // Also guards against kill with -1, which would signal every process the user may
            // signal.
            if (0 < m_pid)
            {
                // A server still blocked in a refused client's negotiation may not stop on SIGINT.
                ::kill(m_pid, SIGINT);
                // Polls for up to about 3 seconds (100 waits of 30 ms); waitpid returns 0 while
                // the server still runs.
                for (int attempt = 0; (attempt < 100) && (0 == ::waitpid(m_pid, nullptr, WNOHANG)); ++attempt)
                {
                    ::usleep(30000);
                }
                // If the loop already reaped the server, this returns -1 rather than 0, so no kill
                // is sent to a reused pid.
                if (0 == ::waitpid(m_pid, nullptr, WNOHANG))
                {
                    ::kill(m_pid, SIGKILL);
                    ::waitpid(m_pid, nullptr, 0);
                }
            }
            if (0 <= m_output)
            {
                ::close(m_output);
            }
        }

        TestServerProcess(const TestServerProcess&) = delete;
        TestServerProcess& operator=(const TestServerProcess&) = delete;

        int Port() const { return m_port; }

    private:
        pid_t m_pid = -1;
        int m_output = -1;
        int m_port = 0;
    };
}

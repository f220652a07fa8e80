// What the benchmarks that load the driver through unixODBC share: the test server as a child
// process, and the first diagnostic record of a handle as text.
#pragma once

#include <sql.h>
#include <sqlext.h>

#include <csignal>
#include <cstdlib>
#include <sched.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace TalvoBench
{
    /// The cores the process was started on, before a benchmark keeps itself to fewer.
    inline const cpu_set_t START_CORES = [] {
        cpu_set_t cores;
        CPU_ZERO(&cores);
        ::sched_getaffinity(0, sizeof(cores), &cores);
        return cores;
    }();

    /// gravlin-testserver (in_program) without SASL or login on a port of the system's choosing,
    /// stopped with SIGINT (so it writes its request log) when the object goes. The server may run
    /// on every core the benchmark was started on, whatever cores the benchmark keeps to.
    class TestServerProcess
    {
    public:
        TestServerProcess(const char* in_program, std::vector<std::string> in_arguments)
        {
            std::vector<std::string> arguments = {in_program, "--port", "0", "--nosasl", "--user", ""};
            arguments.insert(arguments.end(), in_arguments.begin(), in_arguments.end());
            int ends[2];
            if (0 != ::pipe(ends))
            {
                return;
            }
            m_pid = ::fork();
            if (0 == m_pid)
            {
                ::sched_setaffinity(0, sizeof(START_CORES), &START_CORES);
                std::vector<char*> argv;
                for (std::string& argument : arguments)
                {
                    argv.push_back(&argument[0]);
                }
                argv.push_back(nullptr);
                ::dup2(ends[1], 1);
                ::close(ends[0]);
                ::execv(argv[0], argv.data());
                ::_exit(127);
            }
            ::close(ends[1]);
            // Its first line: "listening on 127.0.0.1:<port>".
            std::string line;
            char c = 0;
            while ((1 == ::read(ends[0], &c, 1)) && ('\n' != c))
            {
                line += c;
            }
            m_output = ends[0];
            const size_t colon = line.rfind(':');
            m_port = (std::string::npos == colon) ? 0 : std::atoi(line.c_str() + colon + 1);
        }

        ~TestServerProcess() { Stop(); }

        TestServerProcess(const TestServerProcess&) = delete;
        TestServerProcess& operator=(const TestServerProcess&) = delete;

        int Port() const { return m_port; }

        /// The server's process id; -1 once stopped.
        pid_t Pid() const { return m_pid; }

        /// Stops the server and waits for it.
        void Stop()
        {
            if (0 < m_pid)
            {
                ::kill(m_pid, SIGINT);
                ::waitpid(m_pid, nullptr, 0);
                m_pid = -1;
            }
            if (0 <= m_output)
            {
                ::close(m_output);
                m_output = -1;
            }
        }

    private:
        pid_t m_pid = -1;
        int m_output = -1;
        int m_port = 0;
    };

    /// The first diagnostic record of the handle, "STATE: message".
    inline std::string Diagnostics(SQLSMALLINT in_type, SQLHANDLE in_handle)
    {
        SQLCHAR state[6] = {};
        SQLCHAR message[1024] = {};
        SQLINTEGER native = 0;
        SQLSMALLINT length = 0;
        if (!SQL_SUCCEEDED(SQLGetDiagRec(in_type, in_handle, 1, state, &native, message, sizeof(message), &length)))
        {
            return "no diagnostics";
        }
        return std::string(reinterpret_cast<char*>(state)) + ": " + reinterpret_cast<char*>(message);
    }
}

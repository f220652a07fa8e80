#pragma once
// A Python fixture of tests/fixtures run as a process of its own, with a folder as its argument: it
// prints its listeners' ports as one JSON line, and stops when its standard input closes or when
// this object goes.

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace TalvoTest
{
    class FixtureProcess
    {
    public:
        /// Starts tests/fixtures/<in_script> on in_folder and waits for its ports.
        FixtureProcess(const char* in_script, const std::string& in_folder)
        {
            const char* source = std::getenv("TALVO_TEST_SOURCE_DIR");
            int input[2];
            int output[2];
            if ((nullptr == source) || (0 != ::pipe(input)) || (0 != ::pipe(output)))
            {
                ADD_FAILURE() << "cannot start " << in_script;
                return;
            }
            const std::string script = std::string(source) + "/tests/fixtures/" + in_script;
            m_pid = ::fork();
            if (0 == m_pid)
            {
                ::prctl(PR_SET_PDEATHSIG, SIGTERM);
                ::dup2(input[0], 0);
                ::dup2(output[1], 1);
                ::close(input[1]);
                ::close(output[0]);
                ::execl("/usr/bin/python3", "python3", script.c_str(), in_folder.c_str(), static_cast<char*>(nullptr));
                ::_exit(127);
            }
            ::close(input[0]);
            ::close(output[1]);
            m_input = input[1];
            std::string line;
            char c = 0;
            while ((1 == ::read(output[0], &c, 1)) && ('\n' != c))
            {
                line += c;
            }
            ::close(output[0]);
            m_ports.Parse(line.c_str());
            if (m_ports.HasParseError() || !m_ports.IsObject())
            {
                ADD_FAILURE() << in_script << " did not start: " << line;
            }
        }

        ~FixtureProcess()
        {
            if (0 <= m_input)
            {
                ::close(m_input);
            }
            if (0 < m_pid)
            {
                ::kill(m_pid, SIGTERM);
                ::waitpid(m_pid, nullptr, 0);
            }
        }

        FixtureProcess(const FixtureProcess&) = delete;
        FixtureProcess& operator=(const FixtureProcess&) = delete;

        /// The port of a listener the fixture printed; 0 when it printed none of that name.
        int Port(const char* in_listener) const
        {
            return (m_ports.IsObject() && m_ports.HasMember(in_listener)) ? m_ports[in_listener].GetInt() : 0;
        }

    private:
        rapidjson::Document m_ports;
        pid_t m_pid = -1;
        int m_input = -1;
    };

    /// The requests a fixture logged in in_path, one JSON object a line: the method, path and
    /// headers go into the fields of those names, then in_readRest(entry, request) reads the rest.
    /// Lines that are not objects (a write cut short) are skipped.
    template <typename Request, typename ReadRest>
    std::vector<Request> ReadRequestLog(const std::string& in_path, ReadRest in_readRest)
    {
        std::vector<Request> requests;
        std::ifstream log(in_path);
        std::string line;
        while (std::getline(log, line))
        {
            rapidjson::Document entry;
            entry.Parse(line.c_str());
            if (entry.HasParseError() || !entry.IsObject())
            {
                continue;
            }
            Request request;
            request.m_method = entry["method"].GetString();
            request.m_path = entry["path"].GetString();
            for (const auto& header : entry["headers"].GetArray())
            {
                request.m_headers.emplace_back(header[0].GetString(), header[1].GetString());
            }
            in_readRest(entry, request);
            requests.push_back(std::move(request));
        }
        return requests;
    }
}

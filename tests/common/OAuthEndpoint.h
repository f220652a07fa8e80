#pragma once
// The loopback token endpoint and identity provider (tests/fixtures/oauth_endpoint.py), run by a
// test as a process of its own and stopped with the object: its listeners' ports, its
// certificates, the replies it is told to give and the requests it saw.

#include "common/TempDirectory.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <csignal>
#include <strings.h>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace TalvoTest
{
    /// One request as the endpoint logged it.
    struct OAuthRequest
    {
        std::string m_listener;
        std::string m_method;
        std::string m_path;
        std::string m_query;
        std::string m_body;
        std::string m_formError;
        bool m_isForm = false;
        std::vector<std::pair<std::string, std::string>> m_headers;
        std::vector<std::pair<std::string, std::string>> m_form;
        /// The query's fields as the endpoint decoded them.
        std::vector<std::pair<std::string, std::string>> m_queryFields;

        /// The first header of the name (any letter case); empty when absent.
        std::string Header(const std::string& in_name) const
        {
            for (const auto& header : m_headers)
            {
                if (0 == ::strcasecmp(header.first.c_str(), in_name.c_str()))
                {
                    return header.second;
                }
            }
            return std::string();
        }

        bool HasHeader(const std::string& in_name) const
        {
            for (const auto& header : m_headers)
            {
                if (0 == ::strcasecmp(header.first.c_str(), in_name.c_str()))
                {
                    return true;
                }
            }
            return false;
        }
    };

    class OAuthEndpoint
    {
    public:
        OAuthEndpoint()
        {
            const char* source = std::getenv("TALVO_TEST_SOURCE_DIR");
            int input[2];
            int output[2];
            if ((nullptr == source) || (0 != ::pipe(input)) || (0 != ::pipe(output)))
            {
                ADD_FAILURE() << "cannot start the token endpoint";
                return;
            }
            const std::string script = std::string(source) + "/tests/fixtures/oauth_endpoint.py";
            m_pid = ::fork();
            if (0 == m_pid)
            {
                ::prctl(PR_SET_PDEATHSIG, SIGTERM);
                ::dup2(input[0], 0);
                ::dup2(output[1], 1);
                ::close(input[1]);
                ::close(output[0]);
                ::execl("/usr/bin/python3", "python3", script.c_str(), m_folder.Path().c_str(), static_cast<char*>(nullptr));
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
                ADD_FAILURE() << "the token endpoint did not start: " << line;
            }
        }

        ~OAuthEndpoint()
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

        OAuthEndpoint(const OAuthEndpoint&) = delete;
        OAuthEndpoint& operator=(const OAuthEndpoint&) = delete;

        /// The port of a listener: https, selfsigned, wrongname, tls12 or http.
        int Port(const char* in_listener) const
        {
            return (m_ports.IsObject() && m_ports.HasMember(in_listener)) ? m_ports[in_listener].GetInt() : 0;
        }

        /// "<scheme>://<host>:<port>" of a listener.
        std::string Url(const char* in_listener, const char* in_host = "localhost") const
        {
            const std::string scheme = (std::string("http") == in_listener) ? "http" : "https";
            return scheme + "://" + in_host + ":" + std::to_string(Port(in_listener));
        }

        /// The test CA's certificate.
        std::string CaFile() const { return m_folder.File("ca.pem"); }

        /// A file the endpoint made: the keys of tests/fixtures/make-jwt-keys.sh (rsa-pkcs8.pem,
        /// rsa-public.pem, ec.pem, ...) beside its certificates.
        std::string File(const std::string& in_name) const { return m_folder.File(in_name); }

        /// Replaces the script (its JSON members without "generation"); the reply list starts afresh.
        void Script(const std::string& in_members)
        {
            const std::string temporary = m_folder.File("script.tmp");
            {
                std::ofstream file(temporary);
                file << "{\"generation\": " << ++m_generation << (in_members.empty() ? "" : ", ") << in_members << "}";
            }
            std::rename(temporary.c_str(), m_folder.File("script.json").c_str());
        }

        /// Every request logged so far, in order.
        std::vector<OAuthRequest> Requests() const
        {
            std::vector<OAuthRequest> requests;
            std::ifstream log(m_folder.File("requests.jsonl"));
            std::string line;
            while (std::getline(log, line))
            {
                rapidjson::Document entry;
                entry.Parse(line.c_str());
                if (entry.HasParseError() || !entry.IsObject())
                {
                    continue;
                }
                OAuthRequest request;
                request.m_listener = entry["listener"].GetString();
                request.m_method = entry["method"].GetString();
                request.m_path = entry["path"].GetString();
                request.m_query = entry["query"].GetString();
                request.m_body = entry["body"].GetString();
                for (const auto& header : entry["headers"].GetArray())
                {
                    request.m_headers.emplace_back(header[0].GetString(), header[1].GetString());
                }
                if (entry["form"].IsArray())
                {
                    request.m_isForm = true;
                    for (const auto& field : entry["form"].GetArray())
                    {
                        request.m_form.emplace_back(field[0].GetString(), field[1].GetString());
                    }
                }
                for (const auto& field : entry["query_fields"].GetArray())
                {
                    request.m_queryFields.emplace_back(field[0].GetString(), field[1].GetString());
                }
                if (entry["form_error"].IsString())
                {
                    request.m_formError = entry["form_error"].GetString();
                }
                requests.push_back(std::move(request));
            }
            return requests;
        }

    private:
        TempDirectory m_folder;
        rapidjson::Document m_ports;
        pid_t m_pid = -1;
        int m_input = -1;
        int m_generation = 0;
    };
}

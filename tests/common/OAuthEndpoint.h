#pragma once
// The loopback token endpoint and identity provider (tests/fixtures/oauth_endpoint.py), run by a
// test as a process of its own and stopped with the object: its listeners' ports, its
// certificates, the replies it is told to give and the requests it saw.

#include "common/FixtureProcess.h"
#include "common/TempDirectory.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <strings.h>
#include <cstdio>
#include <fstream>
#include <string>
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
        OAuthEndpoint() : m_process("oauth_endpoint.py", m_folder.Path()) {}

        OAuthEndpoint(const OAuthEndpoint&) = delete;
        OAuthEndpoint& operator=(const OAuthEndpoint&) = delete;

        /// The port of a listener: https, selfsigned, wrongname, tls12 or http.
        int Port(const char* in_listener) const
        {
            return m_process.Port(in_listener);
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
            return ReadRequestLog<OAuthRequest>(m_folder.File("requests.jsonl"), [](const rapidjson::Value& in_entry,
                                                                                    OAuthRequest& io_request) {
                io_request.m_listener = in_entry["listener"].GetString();
                io_request.m_query = in_entry["query"].GetString();
                io_request.m_body = in_entry["body"].GetString();
                if (in_entry["form"].IsArray())
                {
                    io_request.m_isForm = true;
                    for (const auto& field : in_entry["form"].GetArray())
                    {
                        io_request.m_form.emplace_back(field[0].GetString(), field[1].GetString());
                    }
                }
                for (const auto& field : in_entry["query_fields"].GetArray())
                {
                    io_request.m_queryFields.emplace_back(field[0].GetString(), field[1].GetString());
                }
                if (in_entry["form_error"].IsString())
                {
                    io_request.m_formError = in_entry["form_error"].GetString();
                }
            });
        }

    private:
        TempDirectory m_folder;
        FixtureProcess m_process;
        int m_generation = 0;
    };
}

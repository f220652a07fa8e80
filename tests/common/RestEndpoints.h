#pragma once
// The loopback status and token-refresh endpoints (tests/fixtures/rest_endpoints.py), run by a
// test as a process of its own and stopped with the object: its ports, its certificates and
// signing key, the documents it serves and the requests it saw.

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
    /// One request as the endpoints logged it.
    struct RestEndpointRequest
    {
        std::string m_method;
        std::string m_path;
        std::vector<std::pair<std::string, std::string>> m_headers;
        std::string m_body;
        /// Token refreshes: "ok" or why the request was refused, and the token it carried.
        std::string m_verdict;
        std::string m_currentToken;

        /// The first header of that name (any letter case); empty when there is none.
        std::string Header(const std::string& in_name) const
        {
            for (const auto& header : m_headers)
            {
                if (strcasecmp(header.first.c_str(), in_name.c_str()) == 0)
                {
                    return header.second;
                }
            }
            return std::string();
        }
    };

    class RestEndpoints
    {
    public:
        RestEndpoints() : m_process("rest_endpoints.py", m_folder.Path()) {}

        RestEndpoints(const RestEndpoints&) = delete;
        RestEndpoints& operator=(const RestEndpoints&) = delete;

        /// The port of a listener: https, selfsigned, wrongname or http.
        int Port(const char* in_listener) const { return m_process.Port(in_listener); }

        /// A file of the fixture's folder (ca.pem, oci-key.pem, ...).
        std::string File(const std::string& in_name) const { return m_folder.File(in_name); }

        /// Writes in_bytes to a file of the folder (status/NAME.json, refresh-reply.json, ...).
        void Put(const std::string& in_name, const std::string& in_bytes) const
        {
            std::ofstream(m_folder.File(in_name), std::ios::binary) << in_bytes;
        }

        /// Removes a file of the folder.
        void Remove(const std::string& in_name) const { std::remove(m_folder.File(in_name).c_str()); }

        /// Every request logged so far, in order.
        std::vector<RestEndpointRequest> Requests() const
        {
            return ReadRequestLog<RestEndpointRequest>(m_folder.File("requests.jsonl"),
                                      [](const rapidjson::Value& in_entry, RestEndpointRequest& io_request) {
                                          io_request.m_body = in_entry["body"].GetString();
                                          if (in_entry.HasMember("verdict"))
                                          {
                                              io_request.m_verdict = in_entry["verdict"].GetString();
                                          }
                                          if (in_entry.HasMember("current_token") && in_entry["current_token"].IsString())
                                          {
                                              io_request.m_currentToken = in_entry["current_token"].GetString();
                                          }
                                      });
        }

    private:
        TempDirectory m_folder;
        FixtureProcess m_process;
    };
}

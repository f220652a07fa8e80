#pragma once
// The loopback result-file server (tests/fixtures/result_file_server.py), run by a test as a
// process of its own and stopped with the object: its listeners' ports, its certificates, the files
// it serves and the requests it saw.

#include "common/FixtureProcess.h"
#include "common/TempDirectory.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <fstream>
#include <string>
#include <vector>

namespace TalvoTest
{
    /// One request as the server logged it.
    struct ResultFileRequest
    {
        std::string m_method;
        std::string m_path;
        std::string m_query;
        std::vector<std::pair<std::string, std::string>> m_headers;
    };

    class ResultFileServer
    {
    public:
        ResultFileServer() : m_process("result_file_server.py", m_folder.Path()) {}

        ResultFileServer(const ResultFileServer&) = delete;
        ResultFileServer& operator=(const ResultFileServer&) = delete;

        /// The port of a listener: https, selfsigned, wrongname or http.
        int Port(const char* in_listener) const
        {
            return m_process.Port(in_listener);
        }

        /// The link of file in_name on a listener, with in_query (without '?') when not empty.
        std::string Url(const std::string& in_name, const std::string& in_query = "", const char* in_listener = "https",
                        const char* in_host = "localhost") const
        {
            const std::string scheme = (std::string("http") == in_listener) ? "http" : "https";
            return scheme + "://" + in_host + ":" + std::to_string(Port(in_listener)) + "/files/" + in_name +
                (in_query.empty() ? "" : "?" + in_query);
        }

        /// The folder the server serves files from.
        std::string FilesFolder() const { return m_folder.File("files"); }

        /// The test root CA.
        std::string CaFile() const { return m_folder.File("ca.pem"); }

        /// Serves in_bytes as file in_name from now on.
        void Put(const std::string& in_name, const std::string& in_bytes) const
        {
            std::ofstream(m_folder.File("files/" + in_name), std::ios::binary) << in_bytes;
        }

        /// Every request logged so far, in order.
        std::vector<ResultFileRequest> Requests() const
        {
            return ReadRequestLog<ResultFileRequest>(m_folder.File("requests.jsonl"),
                                      [](const rapidjson::Value& in_entry, ResultFileRequest& io_request) {
                                          io_request.m_query = in_entry["query"].GetString();
                                      });
        }

    private:
        TempDirectory m_folder;
        FixtureProcess m_process;
    };
}

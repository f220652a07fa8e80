#pragma once
// The loopback WebHDFS stand-in (tests/fixtures/webhdfs_endpoint.py), run by a test as a process of
// its own and stopped with the object: its two ports, the files it keeps, the faults it is
// scripted with and the requests it saw.

#include "common/FileText.h"
#include "common/FixtureProcess.h"
#include "common/TempDirectory.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace TalvoTest
{
    /// One request as the stand-in logged it.
    struct WebHdfsRequest
    {
        std::string m_method;
        std::string m_path;
        std::string m_query;
        size_t m_bodySize = 0;
        std::vector<std::pair<std::string, std::string>> m_headers;
    };

    class WebHdfsEndpoint
    {
    public:
        WebHdfsEndpoint() : m_process("webhdfs_endpoint.py", m_folder.Path()) {}

        WebHdfsEndpoint(const WebHdfsEndpoint&) = delete;
        WebHdfsEndpoint& operator=(const WebHdfsEndpoint&) = delete;

        /// "host:port" of the name node, as the connection builds it.
        std::string Address() const { return "127.0.0.1:" + std::to_string(m_process.Port("namenode")); }

        int DataNodePort() const { return m_process.Port("datanode"); }

        /// The local file of HDFS path in_path.
        std::string File(const std::string& in_path) const { return m_folder.File("hdfs/" + in_path); }

        bool Exists(const std::string& in_path) const { return std::filesystem::exists(File(in_path)); }

        std::string Content(const std::string& in_path) const { return ReadFileText(File(in_path)); }

        /// Makes file in_path with in_bytes, owned by "hdfs" with permission 777 unless in_meta (a
        /// JSON object of owner, group, permission, modificationTime) says otherwise.
        void Seed(const std::string& in_path, const std::string& in_bytes, const std::string& in_meta = "") const
        {
            std::filesystem::create_directories(std::filesystem::path(File(in_path)).parent_path());
            std::ofstream(File(in_path), std::ios::binary) << in_bytes;
            if (!in_meta.empty())
            {
                rapidjson::Document meta;
                meta.Parse(ReadFileText(m_folder.File("meta.json")).c_str());
                if (meta.HasParseError() || !meta.IsObject())
                {
                    meta.SetObject();
                }
                rapidjson::Document entry(&meta.GetAllocator());
                entry.Parse(in_meta.c_str());
                const std::string key = "/" + in_path;
                meta.RemoveMember(key.c_str());
                meta.AddMember(rapidjson::Value(key.c_str(), meta.GetAllocator()), entry, meta.GetAllocator());
                std::ofstream(m_folder.File("meta.json")) << Serialized(meta);
            }
        }

        /// The faults of the next requests: a JSON list as the fixture's usage describes.
        void Script(const std::string& in_faults) const { std::ofstream(m_folder.File("faults.json")) << in_faults; }

        /// The in_call-th request of operation in_op is answered 200 with in_body.
        void ScriptReply(const char* in_op, int in_call, const std::string& in_body) const
        {
            rapidjson::StringBuffer buffer;
            rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
            writer.String(in_body.c_str(), static_cast<rapidjson::SizeType>(in_body.size()));
            Script(std::string("[{\"op\": \"") + in_op + "\", \"call\": " + std::to_string(in_call) +
                   ", \"body\": " + buffer.GetString() + "}]");
        }

        /// The stand-in's clock in milliseconds since 1970.
        void SetClock(long long in_ms) const { std::ofstream(m_folder.File("clock")) << in_ms; }

        /// Every request logged so far, in order.
        std::vector<WebHdfsRequest> Requests() const
        {
            return ReadRequestLog<WebHdfsRequest>(m_folder.File("requests.jsonl"),
                                                  [](const rapidjson::Value& in_entry, WebHdfsRequest& io_request) {
                                                      io_request.m_query = in_entry["query"].GetString();
                                                      io_request.m_bodySize = in_entry["body_size"].GetUint64();
                                                  });
        }

    private:
        static std::string Serialized(const rapidjson::Document& in_document)
        {
            rapidjson::StringBuffer buffer;
            rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
            in_document.Accept(writer);
            return buffer.GetString();
        }

        TempDirectory m_folder;
        FixtureProcess m_process;
    };
}

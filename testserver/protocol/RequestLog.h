#pragma once
// What the server was asked, in arrival order, for tests to assert on.

#include <cstddef>
#include <deque>
#include <map>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

namespace Talvo
{
namespace TestServer
{
    struct RequestLogEntry
    {
        /// The RPC name ("ExecuteStatement").
        std::string m_method;
        /// The session's user, when the request names a known session.
        std::string m_user;
        /// The statement text, catalog names or fetch size the request carried.
        std::string m_detail;
        /// Status code of the reply (a TStatusCode value).
        int m_statusCode = 0;
        /// Every field the request set (OpenSession and ExecuteStatement), by name.
        std::map<std::string, std::string> m_fields;

        /// A field's text, or "<unset>".
        std::string Field(const std::string& in_name) const
        {
            const auto found = m_fields.find(in_name);
            return found == m_fields.end() ? "<unset>" : found->second;
        }
    };

    class RequestLog
    {
    public:
        /// in_limit bounds the entries kept; the oldest go first.
        explicit RequestLog(std::size_t in_limit) : m_limit(in_limit) {}

        void Add(RequestLogEntry in_entry);

        /// False for a log that keeps no entry, so callers can skip making one.
        bool IsKept() const { return 0 != m_limit; }

        std::vector<RequestLogEntry> Entries() const;

        /// The entries of one RPC.
        std::vector<RequestLogEntry> Entries(const std::string& in_method) const;

        /// How many entries of one RPC carry in_detail; GetOperationStatus, CancelOperation and
        /// CloseOperation entries carry the operation's IdText, so this counts them for one
        /// operation.
        std::size_t Count(const std::string& in_method, const std::string& in_detail) const;

        /// An operation or session identifier's bytes as lower-case hex, as entries show it.
        static std::string IdText(const std::string& in_guid);

        void Clear();

        /// One line per request: method, status code, user; for ExecuteStatement also the result
        /// form asked for (canReadArrowResult and canDecompressLZ4Result, "<unset>" when absent)
        /// and the statement, for a HiveServer1 execute the statement. Fields are separated by a
        /// tab; a statement is written with its backslashes, tabs, line feeds and carriage
        /// returns as \\, \t, \n and \r, so that each record is one line.
        void WriteRecords(std::ostream& io_out) const;

        /// A text as WriteRecords writes it.
        static std::string RecordText(const std::string& in_text);

    private:
        mutable std::mutex m_mutex;
        const std::size_t m_limit;
        std::deque<RequestLogEntry> m_entries;
    };
}
}

/*
 * Keeps the latest requests in memory, up to m_limit, and gives them out as copies, as counts or
 * as tab-separated records. m_mutex guards m_entries, and since readers get copies they can work
 * on them while other threads go on adding. WriteRecords builds on Entries, and on RecordText to
 * keep a detail text from breaking its line.
 */
#include "testserver/protocol/RequestLog.h"

namespace Talvo
{
namespace TestServer
{
    void RequestLog::Add(RequestLogEntry in_entry)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Has to come before the size test: with a limit of 0 an empty log would match it, and
        // pop_front would run on an empty container.
        if (0 == m_limit)
        {
            return;
        }
        // With a limit of 3, adding D to A, B, C leaves B, C, D.
        if (m_entries.size() == m_limit)
        {
            m_entries.pop_front();
        }
        m_entries.push_back(std::move(in_entry));
    }

    std::vector<RequestLogEntry> RequestLog::Entries() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return std::vector<RequestLogEntry>(m_entries.begin(), m_entries.end());
    }

    std::vector<RequestLogEntry> RequestLog::Entries(const std::string& in_method) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<RequestLogEntry> result;
        for (const RequestLogEntry& entry : m_entries)
        {
            if (entry.m_method == in_method)
            {
                result.push_back(entry);
            }
        }
        return result;
    }

    std::size_t RequestLog::Count(const std::string& in_method, const std::string& in_detail) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::size_t count = 0;
        for (const RequestLogEntry& entry : m_entries)
        {
            count += (entry.m_method == in_method && entry.m_detail == in_detail) ? 1 : 0;
        }
        return count;
    }

    std::string RequestLog::IdText(const std::string& in_guid)
    {
        static const char DIGITS[] = "0123456789abcdef";
        std::string text;
        text.reserve(in_guid.size() * 2);
        // The unsigned type keeps the shift from giving a negative index for bytes above 127; 0xaf
        // becomes "af".
        for (unsigned char byte : in_guid)
        {
            text += DIGITS[byte >> 4];
            text += DIGITS[byte & 15];
        }
        return text;
    }

    std::string RequestLog::RecordText(const std::string& in_text)
    {
        std::string text;
        text.reserve(in_text.size());
        for (const char c : in_text)
        {
            switch (c)
            {
                // The backslash is doubled so that an escaped line break differs from a backslash
                // and an n that were already in the text.
                case '\\': text += "\\\\"; break;
                case '\t': text += "\\t"; break;
                case '\n': text += "\\n"; break;
                case '\r': text += "\\r"; break;
                default: text += c; break;
            }
        }
        return text;
    }

    void RequestLog::WriteRecords(std::ostream& io_out) const
    {
        // Entries takes and releases the lock itself, so the stream is written without it; locking
        // m_mutex around this loop would deadlock.
        for (const RequestLogEntry& entry : Entries())
        {
            io_out << entry.m_method << "\t" << entry.m_statusCode << "\t" << entry.m_user;
            // ExecuteStatement records have six columns, execute records four and the others
            // three.
            if ("ExecuteStatement" == entry.m_method)
            {
                io_out << "\t" << entry.Field("canReadArrowResult") << "\t" << entry.Field("canDecompressLZ4Result")
                       << "\t" << RecordText(entry.m_detail);
            }
            else if ("execute" == entry.m_method)
            {
                io_out << "\t" << RecordText(entry.m_detail);
            }
            io_out << "\n";
        }
    }

    void RequestLog::Clear()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_entries.clear();
    }
}
}

/*
 * Keeps the latest requests in a bounded queue behind a mutex, so one thread can add entries while
 * another counts or copies them. Readers get copies, which later additions or Clear do not change.
 * When the queue is full, the oldest entry gives way to the new one.
 */
#include "testserver/RequestLog.h"

namespace Talvo
{
namespace TestServer
{
    void RequestLog::Add(RequestLogEntry in_entry)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A limit of zero turns logging off; without this test the empty queue would count as full
        // and pop_front would run on nothing.
        if (0 == m_limit)
        {
            return;
        }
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
        // Unsigned bytes keep the table index in 0 to 15: byte 0xA7 gives "a7", where a signed
        // char could shift to a negative index.
        for (unsigned char byte : in_guid)
        {
            text += DIGITS[byte >> 4];
            text += DIGITS[byte & 15];
        }
        return text;
    }

    void RequestLog::Clear()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_entries.clear();
    }
}
}

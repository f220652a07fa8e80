#include "testserver/RequestLog.h"

namespace Talvo
{
namespace TestServer
{
    void RequestLog::Add(RequestLogEntry in_entry)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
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

    void RequestLog::Clear()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_entries.clear();
    }
}
}

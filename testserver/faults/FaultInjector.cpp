/*
 * Holds the fault rules in the order they were added and picks at most one for a call. Match walks
 * them under the mutex and stops at the first that fires, so later rules neither count that call
 * nor look at its text. A rule that is still waiting, skipping or used up passes the call on to
 * the next one.
 */
#include "testserver/faults/FaultInjector.h"

namespace Talvo
{
namespace TestServer
{
    void FaultInjector::Add(const FaultRule& in_rule)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_entries.push_back(Entry{in_rule});
    }

    void FaultInjector::Clear()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_entries.clear();
    }

    bool FaultInjector::Match(const std::string& in_method, const std::string& in_text, FaultRule& out_rule)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (Entry& entry : m_entries)
        {
            const FaultRule& rule = entry.m_rule;
            if (!rule.m_afterText.empty() && !entry.m_isAfterTextSeen)
            {
                // The call that carries the awaited text only opens the rule, which can fire from
                // the next call on.
                entry.m_isAfterTextSeen = std::string::npos != in_text.find(rule.m_afterText);
                continue;
            }
            if ((!rule.m_method.empty() && rule.m_method != in_method) ||
                (!rule.m_textContains.empty() && std::string::npos == in_text.find(rule.m_textContains)))
            {
                continue;
            }
            // Every matching call counts towards the skip, so "fail the third fetch" is skip 2.
            if (entry.m_seen++ < rule.m_skip)
            {
                continue;
            }
            if (rule.m_times >= 0 && entry.m_fired >= rule.m_times)
            {
                continue;
            }
            ++entry.m_fired;
            // Copied while the lock is held, so the caller's rule stays valid if another thread
            // calls Clear.
            out_rule = rule;
            return true;
        }
        return false;
    }
}
}

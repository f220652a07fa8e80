#pragma once
// Faults the server injects on purpose, chosen by request: an error status, a delay, a
// connection dropped half-way through a reply, or a reply that is not a valid message.

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace Talvo
{
namespace TestServer
{
    enum class FaultAction
    {
        ERROR_STATUS,   // reply with an error status carrying m_sqlState, m_errorCode, m_message
        DELAY,          // wait m_delayMs, then answer normally
        DROP_CONNECTION, // send the first half of the reply, then close the connection
        MALFORMED_REPLY, // send a reply whose first field claims a 2 GiB string
        ERROR_STATE,     // start the operation, which then ends in ERROR_STATE with m_message (may be empty)
        FORGET_SESSION   // FetchResults: drop the operation's session, then answer Invalid SessionHandle
    };

    struct FaultRule
    {
        /// The RPC name the rule applies to ("FetchResults"); empty matches every call.
        std::string m_method;
        /// When not empty, only statements (or catalog requests' names) containing this text, or
        /// statements with a bound parameter value containing it.
        std::string m_textContains;
        /// When not empty, only calls after one (of any method) whose text contains this: a
        /// connection lost after a statement that changed the session.
        std::string m_afterText;
        /// DROP_CONNECTION: the call's session goes too, as HiveServer2 closes the sessions of a
        /// connection that closes; the client's next call with it is refused.
        bool m_isSessionLost = false;
        FaultAction m_action = FaultAction::ERROR_STATUS;
        /// Matching calls let through before the rule fires.
        int m_skip = 0;
        /// How many times the rule fires; negative fires for ever.
        int m_times = 1;
        /// ERROR_STATUS: the status code sent, any number (3 is ERROR_STATUS).
        int m_statusCode = 3;
        std::string m_sqlState = "HY000";
        int m_errorCode = 0;
        std::string m_message = "Injected fault";
        int m_delayMs = 0;
        /// When set, runs on the serving thread as the rule fires, before its action: a test's
        /// hook at a chosen point of an exchange, whose reply waits until it returns.
        std::function<void()> m_onFire;
    };

    /// The rules, consulted once per request; thread-safe.
    class FaultInjector
    {
    public:
        void Add(const FaultRule& in_rule);

        void Clear();

        /// The rule that fires for this call, counted as fired, or false when none does.
        bool Match(const std::string& in_method, const std::string& in_text, FaultRule& out_rule);

    private:
        struct Entry
        {
            FaultRule m_rule;
            int m_seen = 0;
            int m_fired = 0;
            bool m_isAfterTextSeen = false;
        };

        std::mutex m_mutex;
        std::vector<Entry> m_entries;
    };
}
}

/*
 * Recognises "SET key=value" statements, holds a lock from before such a statement runs until
 * after it, and applies the value if the statement succeeded. FenroSSPExecutionGuard drives this:
 * its constructor calls NotifyExecBegin on each non-null manager, its destructor calls
 * NotifyExecEnd, and FenroSSPExecution carries each manager's value and flags between the two.
 * Separately, NotifyOpenSession raises a refresh flag, and RefreshSSProperty lowers it after
 * reading and applying the server's value. The property lock orders statements that set the
 * property; the flag lock covers the refresh flag and is not held during a server call.
 */
#include "Fenro/Core/FenroSSPropertyManager.h"

#include "Support/Exceptions/ErrorException.h"
#include "Support/Exceptions/IMessageSource.h"
#include "Support/Logging/LogHelpers.h"
#include "Support/PlatformAbstraction/StringUtilities.h"

#include <cstring>
#include <exception>

using namespace Talvo::Support;

namespace Talvo
{
namespace Fenro
{
namespace
{
    const char* const LOG_NAMESPACE = "Talvo::Gravlin";
    const char* const LOG_CLASS = "GVFenroSSPropertyManager";

    bool IsWhitespace(char in_c)
    {
        // The range '\t' to '\r' is tab, line feed, vertical tab, form feed and carriage return,
        // tested without the locale that isspace depends on.
        return (' ' == in_c) || (('\t' <= in_c) && (in_c <= '\r'));
    }

    // Whether in_text at in_at begins with in_word in any ASCII case.
    bool StartsWithWord(const std::string& in_text, size_t in_at, const char* in_word, size_t in_length)
    {
        // in_at must not exceed the text's size, or the unsigned subtraction wraps; SkipWhitespace
        // keeps to that by stopping at the size.
        return DoesStringBeginWithCI(in_text.data() + in_at, in_text.size() - in_at, in_word, in_length);
    }

    size_t SkipWhitespace(const std::string& in_text, size_t in_at)
    {
        while ((in_at < in_text.size()) && IsWhitespace(in_text[in_at]))
        {
            ++in_at;
        }
        return in_at;
    }
}

FenroSSPExecution::ManagerState& FenroSSPExecution::StateOf(const FenroSSPropertyManager& in_manager)
{
    if (ManagerState* state = FindStateOf(in_manager))
    {
        return *state;
    }
    // With Reserve called for all managers first, adding a state moves none of the others, so a
    // reference returned earlier stays valid.
    m_states.emplace_back();
    m_states.back().m_manager = &in_manager;
    return m_states.back();
}

FenroSSPExecution::ManagerState* FenroSSPExecution::FindStateOf(const FenroSSPropertyManager& in_manager)
{
    for (ManagerState& state : m_states)
    {
        if (&in_manager == state.m_manager)
        {
            return &state;
        }
    }
    return nullptr;
}

FenroSSPropertyManager::FenroSSPropertyManager(ILogger& in_log, const FenroSettings& in_settings,
                                               IMessageSource* in_messages) :
    m_settings(in_settings),
    m_log(in_log),
    m_messages(in_messages),
    m_isRefreshNeeded(true)
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, LOG_NAMESPACE, LOG_CLASS, "FenroSSPropertyManager");
}

FenroSSPropertyManager::~FenroSSPropertyManager()
{
}

bool FenroSSPropertyManager::GetSSPValue(const std::string& in_statement, std::string& out_value) const
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, LOG_NAMESPACE, LOG_CLASS, "GetSSPValue");
    if (in_statement.empty())
    {
        return false;
    }
    const char* const key = GetLowerCaseSspKeyName();
    const size_t keyLength = std::strlen(key);
    size_t at = SkipWhitespace(in_statement, 0);
    // The key is tried before "set" because the server's answer, which RefreshSSProperty passes
    // in, has no SET. With a key named k, "k=1" and " SET k = 1" both match; the second yields "
    // 1", since blanks after "=" are kept.
    if (!StartsWithWord(in_statement, at, key, keyLength))
    {
        if (!StartsWithWord(in_statement, at, "set", 3))
        {
            return false;
        }
        at = SkipWhitespace(in_statement, at + 3);
        if (!StartsWithWord(in_statement, at, key, keyLength))
        {
            return false;
        }
    }
    at = SkipWhitespace(in_statement, at + keyLength);
    if ((at >= in_statement.size()) || ('=' != in_statement[at]))
    {
        return false;
    }
    out_value = in_statement.substr(at + 1);
    return true;
}

bool FenroSSPropertyManager::HandleExecBegin(IFenroSSPExecutionContext&, IFenroServerSidePropertySource&)
{
    // False sends NotifyExecBegin on to its own parsing and locking; a subclass overrides this to
    // take over.
    return false;
}

bool FenroSSPropertyManager::HandleExecEnd(IFenroSSPExecutionContext&)
{
    return false;
}

void FenroSSPropertyManager::NotifyExecBegin(FenroSSPExecution& io_execution,
                                             IFenroServerSidePropertySource& in_client)
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, LOG_NAMESPACE, LOG_CLASS, "NotifyExecBegin");
    FenroSSPExecution::ManagerState& state = io_execution.StateOf(*this);
    if (HandleExecBegin(io_execution.GetContext(), in_client))
    {
        state.m_isHandled = true;
        return;
    }
    state.m_hasValue = GetSSPValue(io_execution.GetContext().GetStatementText(), state.m_value);
    if (state.m_hasValue)
    {
        // Held while the statement executes, so another thread's statement that sets the same
        // property waits here until this one's value has been applied or dropped.
        m_propertyLock.Enter();
    }
}

void FenroSSPropertyManager::NotifyExecEnd(FenroSSPExecution& io_execution)
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, LOG_NAMESPACE, LOG_CLASS, "NotifyExecEnd");
    FenroSSPExecution::ManagerState* state = io_execution.FindStateOf(*this);
    if (nullptr == state)
    {
        return;
    }
    if (state->m_isHandled)
    {
        // Cleared before the call, so a second end of this execution finds nothing left to do even
        // if HandleExecEnd throws.
        state->m_isHandled = false;
        HandleExecEnd(io_execution.GetContext());
        return;
    }
    if (!state->m_hasValue)
    {
        return;
    }
    state->m_hasValue = false;
    // Released whatever applying the value does.
    struct Release
    {
        const CriticalSection& m_lock;
        ~Release() { m_lock.Leave(); }
    } release{ m_propertyLock };
    if (io_execution.GetContext().IsSuccess())
    {
        {
            CriticalSectionLock flagLock(m_flagLock);
            // The value just set is the session's current one, so a pending read from the server
            // is no longer due.
            m_isRefreshNeeded = false;
        }
        ApplySettingsFromSSPValue(state->m_value);
    }
}

void FenroSSPropertyManager::NotifyOpenSession()
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, LOG_NAMESPACE, LOG_CLASS, "NotifyOpenSession");
    CriticalSectionLock lock(m_flagLock);
    m_isRefreshNeeded = true;
}

void FenroSSPropertyManager::RefreshSSProperty(IFenroServerSidePropertySource& in_client)
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, LOG_NAMESPACE, LOG_CLASS, "RefreshSSProperty");
    {
        CriticalSectionLock lock(m_flagLock);
        if (!m_isRefreshNeeded)
        {
            return;
        }
    }
    if (!IsSspSupportedByServer())
    {
        // The flag stays raised here, as it does when the answer has no value or something throws,
        // so the next call tries again.
        return;
    }
    const std::string key = GetLowerCaseSspKeyName();
    try
    {
        std::string value;
        if (GetSSPValue(in_client.GetServerSideProperty(key), value))
        {
            ApplySettingsFromSSPValue(value);
            CriticalSectionLock lock(m_flagLock);
            m_isRefreshNeeded = false;
        }
    }
    catch (const ErrorException& e)
    {
        const std::string text = e.GetMessageText(m_messages, "en-US").GetAsAnsiString(ENC_UTF8);
        TALVO_LOG_DEBUG(&m_log, LOG_NAMESPACE, LOG_CLASS, "RefreshSSProperty",
                        "Error occured while getting server side property %s: %s", key.c_str(), text.c_str());
    }
    catch (...)
    {
        TALVO_LOG_DEBUG(&m_log, LOG_NAMESPACE, LOG_CLASS, "RefreshSSProperty",
                        "Unknown error occured while getting server side property %s.", key.c_str());
    }
}

FenroSSPExecutionGuard::FenroSSPExecutionGuard(const std::vector<FenroSSPropertyManager*>& in_managers,
                                               IFenroSSPExecutionContext& in_context,
                                               IFenroServerSidePropertySource& in_client) :
    m_execution(in_context)
{
    try
    {
        // One allocation each rather than one per manager added.
        m_execution.Reserve(in_managers.size());
        m_begun.reserve(in_managers.size());
        for (FenroSSPropertyManager* manager : in_managers)
        {
            if (nullptr != manager)
            {
                // A manager is recorded only after its beginning returned, and the room reserved
                // above keeps push_back from throwing in between, so a property lock that was
                // taken is not forgotten.
                manager->NotifyExecBegin(m_execution, in_client);
                m_begun.push_back(manager);
            }
        }
    }
    catch (...)
    {
        // A constructor that throws gets no destructor call, so the managers already begun are
        // ended here.
        EndAll();
        throw;
    }
}

FenroSSPExecutionGuard::~FenroSSPExecutionGuard()
{
    EndAll();
}

void FenroSSPExecutionGuard::EndAll()
{
    for (FenroSSPropertyManager* manager : m_begun)
    {
        try
        {
            manager->NotifyExecEnd(m_execution);
        }
        catch (...)
        {
            // The statement's own outcome is what the caller reports.
        }
    }
    m_begun.clear();
}
}
}

/*
 * Keeps one flag, whether generated DESC statements drop their back quotes, and rewrites those
 * statements to match it. ApplySettingsFromSSPValue derives the flag from the property's text;
 * HandleExecBegin refreshes the property, then builds the statement from the flag. The property
 * lock spans two calls: a HandleExecBegin that returns true leaves it held, and HandleExecEnd must
 * follow to release it.
 */
#include "Fenro/Core/FenroQuotedIDManager.h"

#include "Fenro/Utils/FenroUtils.h"
#include "Support/Logging/LogHelpers.h"
#include "Support/PlatformAbstraction/StringUtilities.h"

#include <vector>

using namespace Talvo::Support;

namespace Talvo
{
namespace Fenro
{
namespace
{
    const char* const LOG_NAMESPACE = "Talvo::Gravlin";
    const char* const LOG_CLASS = "GVFenroQuotedIDManager";
    const char* const DESC_TEMP_SCHEMA = "#temp";

    bool IsPlainIdentifier(const std::string& in_name)
    {
        // An empty name counts as not plain, so it is written quoted rather than vanishing from
        // the statement.
        if (in_name.empty())
        {
            return false;
        }
        for (const char c : in_name)
        {
            const bool isPlain = ((c >= 'a') && (c <= 'z')) || ((c >= 'A') && (c <= 'Z')) ||
                ((c >= '0') && (c <= '9')) || ('_' == c);
            if (!isPlain)
            {
                return false;
            }
        }
        return true;
    }

    // With quoting off, only names that need no quotes are written bare: any other name stays
    // back-quoted, so no table name can change the statement.
    std::string NamePart(const std::string& in_name, bool in_isQuotingOff)
    {
        if (in_isQuotingOff && IsPlainIdentifier(in_name))
        {
            return in_name;
        }
        std::string quoted;
        FenroUtils::EscapeBackQuotesAndSurroundWithBackQuotes(in_name, quoted);
        return quoted;
    }
}

FenroQuotedIDManager::FenroQuotedIDManager(ILogger& in_log, const FenroSettings& in_settings,
                                           IMessageSource* in_messages) :
    FenroSSPropertyManager(in_log, in_settings, in_messages),
    m_isQuotingOff(false)
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, LOG_NAMESPACE, LOG_CLASS, "FenroQuotedIDManager");
}

const char* FenroQuotedIDManager::GetLowerCaseSspKeyName() const
{
    return "hive.support.quoted.identifiers";
}

void FenroQuotedIDManager::ApplySettingsFromSSPValue(const std::string& in_value)
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, LOG_NAMESPACE, LOG_CLASS, "ApplySettingsFromSSPValue");
    // An empty value leaves the flag as it was; it does not turn quoting back on.
    if (in_value.empty())
    {
        return;
    }
    bool isQuotingOff = false;
    std::vector<std::string> pieces;
    Split(in_value, ',', pieces);
    for (std::string& piece : pieces)
    {
        // Pieces are trimmed but compared with case: "column, none" gives "column" and "none" and
        // turns quoting off, while "NONE" does not.
        if ("none" == LTrim(RTrim(piece)))
        {
            isQuotingOff = true;
        }
    }
    // Assigned from a fresh local, so a later value without "none" turns quoting on again.
    m_isQuotingOff = isQuotingOff;
}

bool FenroQuotedIDManager::HandleExecBegin(IFenroSSPExecutionContext& in_context,
                                           IFenroServerSidePropertySource& in_client)
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, LOG_NAMESPACE, LOG_CLASS, "HandleExecBegin");
    const std::string* schema = in_context.GetDescSchemaName();
    const std::string* table = in_context.GetDescTableName();
    // Without both names this is not a generated DESC, and the method leaves before taking the
    // lock.
    if ((nullptr == schema) || (nullptr == table))
    {
        return false;
    }
    m_propertyLock.Enter();
    try
    {
        RefreshSSProperty(in_client);
        // The server knows a temporary view by its name alone.
        const std::string qualifier =
            IsEqualCI(*schema, DESC_TEMP_SCHEMA) ? std::string() : NamePart(*schema, m_isQuotingOff) + ".";
        // With quoting off, schema "sales" and table "my-table" give DESC sales.`my-table`, as
        // each part is judged by itself. Schema "#temp" with table "v1" gives DESC v1.
        in_context.SetRequestStatement("DESC " + qualifier + NamePart(*table, m_isQuotingOff));
    }
    catch (...)
    {
        // The lock outlives this method only on success; a throw from the refresh or from building
        // the statement must release it here.
        m_propertyLock.Leave();
        throw;
    }
    return true;
}

bool FenroQuotedIDManager::HandleExecEnd(IFenroSSPExecutionContext& in_context)
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, LOG_NAMESPACE, LOG_CLASS, "HandleExecEnd");
    // The same test as in HandleExecBegin, so that Leave runs only where Enter did. The context
    // must therefore keep both names unchanged between the two calls.
    if ((nullptr == in_context.GetDescSchemaName()) || (nullptr == in_context.GetDescTableName()))
    {
        return false;
    }
    m_propertyLock.Leave();
    return true;
}
}
}

/*
 * Sets the defaults of the HTTP transport, decides whether a failed call may be sent again, and
 * writes the settings to the debug log. The Retry-After table feeds both the constructor, which
 * makes one map entry per row, and the lookup of a response type's name. The sets of retriable
 * statuses and call names start empty, so IsRetriableHttpApiCall says no until the statuses are
 * filled in.
 */
#include "ThriftExtension/thrift/TEHTTPSettings.h"

#include "Support/Logging/LogHelpers.h"

namespace Talvo
{
namespace ThriftExtension
{
namespace
{
    const char* const LOG_NAMESPACE = "Talvo::ThriftExtension";
    const char* const LOG_CLASS = "TEHTTPSettings";

    // Puts the separator before each item but the first: "A" and "B" give "A, B", and an empty set
    // gives an empty string.
    template <typename Set>
    std::string Join(const Set& in_items)
    {
        std::string text;
        for (const auto& item : in_items)
        {
            if (!text.empty())
            {
                text += ", ";
            }
            text += item;
        }
        return text;
    }

    // Join appends its items to a std::string, where a bare number would be added as one character
    // instead of its digits. The set's numeric order is kept, so 503 and 429 come out as 429, 503.
    std::vector<std::string> AsTexts(const std::set<talvo_uint16>& in_codes)
    {
        std::vector<std::string> texts;
        for (talvo_uint16 code : in_codes)
        {
            texts.push_back(std::to_string(code));
        }
        return texts;
    }
}

// The size is repeated in the header and has to change with the rows. If rows fell short of it,
// the rest would be zero-filled, with type 0 and a null name, and GetRetryTypeName on a default
// entry would then build a string from null.
const TERetryAfterRow TE_RETRY_AFTER_TABLE[2] = {
    { 429, 120, "RateLimit" },
    { 503, 900, "TemporarilyUnavailable" },
};

const char* const TE_HTTP_API_NAMES[21] = {
    "OpenSession", "GetInfo", "ExecuteStatement", "GetCatalogs", "GetSchemas", "GetTables", "GetColumns",
    "GetOperationStatus", "CancelOperation", "CloseOperation", "GetResultSetMetadata", "FetchResults",
    "RenewDelegationToken", "GetTypeInfo", "GetTableTypes", "GetPrimaryKeys", "GetFunctions", "GetDelegationToken",
    "GetCrossReference", "CloseSession", "CancelDelegationToken",
};

// Both names also stand in TE_HTTP_API_NAMES, so taking that whole list as the retriable names
// would include them.
const char* const TE_NON_IDEMPOTENT_API_NAMES[2] = { "ExecuteStatement", "OpenSession" };

std::string TERetryAfterSettings::GetRetryTypeName() const
{
    for (const TERetryAfterRow& row : TE_RETRY_AFTER_TABLE)
    {
        if (row.m_type == m_responseType)
        {
            return row.m_name;
        }
    }
    return std::string();
}

TEHTTPSettings::TEHTTPSettings() :
    m_maxNumHttpApiRtries(3),
    m_httpApiRetryInterval(-1),
    m_httpEmulatedApiIdleTime(35),
    m_httpRequestCount(0),
    m_numHttpReqsToTriggerHttpCxnReset(0),
    m_resetHttpConnectionInterval(25),
    m_defaultRetryAfterVal(30),
    m_processAuthTokenErr(false),
    m_processRetryAfter(false),
    m_processThriftErrorMsg(false),
    m_enableSessionTag(true),
    m_resetCxnWhenRetryOrException(false),
    m_enableHttpApiRetryEmulationTest(false),
    m_enableHttpApiRetry(false),
    m_enableHttpApiIdleEmulationTest(false),
    m_enableResetHttpConnectionWithApiInterval(true),
    m_isEnableRetryWithoutRetryAfterHeader(false),
    m_enableHttpConnectionResetWithHttpReqCount(false),
    m_isServerAskedToClose(false),
    m_isEnableRecreateThriftClientBeforeRetry(true),
    m_isAllowDefaultRetryAfterForCall(false),
    m_isEmulateStatusForCall(false),
    m_isEmulateNoRetryAfter(false)
{
    // Gives 429 a time-out of 120 and 503 one of 900; the other fields keep the struct's defaults.
    // The type is stored in the entry as well as in the key because GetRetryTypeName sees only the
    // entry.
    for (const TERetryAfterRow& row : TE_RETRY_AFTER_TABLE)
    {
        TERetryAfterSettings& entry = m_retryAfterSettings[row.m_type];
        entry.m_responseType = row.m_type;
        entry.m_timeout = row.m_defaultTimeout;
    }
}

// Neither m_enableHttpApiRetry nor the retry limit is looked at here, so a true answer does not
// cover them.
bool TEHTTPSettings::IsRetriableHttpApiCall(const std::string& in_apiName, talvo_uint16 in_status) const
{
    if (0 == m_retriableHttpStatusCodes.count(in_status))
    {
        return false;
    }
    switch (in_status)
    {
        case 401:
        case 403:
        case 429:
        case 503:
            return true;
        default:
            // With 502 and 503 both in the status set and only GetInfo named, ExecuteStatement is
            // sent again after 503 but not after 502. Names are matched exactly, case included.
            return 0 != m_retriableHttpApiNames.count(in_apiName);
    }
}

void TEHTTPSettings::LogSettings(Support::ILogger& in_logger) const
{
    Support::ILogger* log = &in_logger;
    TALVO_LOG_FUNCTION_ENTRANCE(log, LOG_NAMESPACE, LOG_CLASS, "LogSettings");
    TALVO_LOG_DEBUG(log, LOG_NAMESPACE, LOG_CLASS, "LogSettings", "m_retriableHttpApiNames: %s",
                    Join(m_retriableHttpApiNames).c_str());
    TALVO_LOG_DEBUG(log, LOG_NAMESPACE, LOG_CLASS, "LogSettings", "m_retriableHttpStatusCodes: %s",
                    Join(AsTexts(m_retriableHttpStatusCodes)).c_str());
    // The numbers differ in signedness, so they are turned into text first and one %s format
    // serves them all.
    const std::pair<const char*, std::string> numbers[] = {
        { "m_maxNumHttpApiRtries", std::to_string(m_maxNumHttpApiRtries) },
        { "m_httpApiRetryInterval", std::to_string(m_httpApiRetryInterval) },
        { "m_httpEmulatedApiIdleTime", std::to_string(m_httpEmulatedApiIdleTime) },
        { "m_httpRequestCount", std::to_string(m_httpRequestCount) },
        { "m_numHttpReqsToTriggerHttpCxnReset", std::to_string(m_numHttpReqsToTriggerHttpCxnReset) },
        { "m_resetHttpConnectionInterval", std::to_string(m_resetHttpConnectionInterval) },
    };
    for (const auto& number : numbers)
    {
        TALVO_LOG_DEBUG(log, LOG_NAMESPACE, LOG_CLASS, "LogSettings", "%s: %s", number.first, number.second.c_str());
    }
    const std::pair<const char*, bool> switches[] = {
        { "m_processAuthTokenErr", m_processAuthTokenErr },
        { "m_processRetryAfter", m_processRetryAfter },
        { "m_processThriftErrorMsg", m_processThriftErrorMsg },
        { "m_enableSessionTag", m_enableSessionTag },
        { "m_resetCxnWhenRetryOrException", m_resetCxnWhenRetryOrException },
        { "m_enableHttpApiRetryEmulationTest", m_enableHttpApiRetryEmulationTest },
        { "m_enableHttpApiRetry", m_enableHttpApiRetry },
        { "m_enableHttpApiIdleEmulationTest", m_enableHttpApiIdleEmulationTest },
        { "m_enableResetHttpConnectionWithApiInterval", m_enableResetHttpConnectionWithApiInterval },
        { "m_enableHttpConnectionResetWithHttpReqCount", m_enableHttpConnectionResetWithHttpReqCount },
        { "m_isEnableRecreateThriftClientBeforeRetry", m_isEnableRecreateThriftClientBeforeRetry },
    };
    for (const auto& entry : switches)
    {
        TALVO_LOG_DEBUG(log, LOG_NAMESPACE, LOG_CLASS, "LogSettings", "%s: %s", entry.first,
                        entry.second ? "true" : "false");
    }
}
}
}

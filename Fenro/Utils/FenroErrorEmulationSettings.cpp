#include "Fenro/Utils/FenroErrorEmulationSettings.h"

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Logging/LogHelpers.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/PlatformAbstraction/StringUtilities.h"

#include <vector>

using namespace Talvo::Support;
using Talvo::DriverSupport::DSConnectionSettingProperties;
using Talvo::DriverSupport::DSConnectionUtils;
using Talvo::DriverSupport::DSSettingsMap;

namespace Talvo
{
namespace Fenro
{
namespace
{
    const char* const LOG_NAMESPACE = "Talvo::Gravlin";
    const char* const LOG_CLASS = "GVConnection";

    // Thrown by a component that does not convert; carries what the warning names.
    struct ConversionFailure
    {
        std::string m_reason;
    };

    template <typename T>
    T Convert(const std::string& in_text, T (*in_convert)(const std::string&, bool))
    {
        try
        {
            return in_convert(in_text, true);
        }
        catch (const ErrorException& e)
        {
            throw ConversionFailure{ e.GetMessageKeyOrText().GetAsAnsiString(ENC_UTF8) };
        }
        catch (const std::exception& e)
        {
            throw ConversionFailure{ e.what() };
        }
    }

    std::vector<std::string> Pieces(const std::string& in_text, char in_delimiter)
    {
        std::vector<std::string> pieces;
        Split(in_text, in_delimiter, pieces);
        return pieces;
    }

    bool IsPresent(const std::vector<std::string>& in_components, size_t in_index)
    {
        return in_index < in_components.size();
    }

    std::string Trimmed(std::string in_text)
    {
        return LTrim(RTrim(in_text));
    }
}

bool ParseHTTPRespEmulationInfo(const std::string& in_value, FenroHTTPRespEmulationMap& io_map, ILogger& in_log)
{
    FenroHTTPRespEmulationMap map;
    try
    {
        for (const std::string& entry : Pieces(in_value, ','))
        {
            const std::vector<std::string> c = Pieces(entry, ':');
            if (c.empty() || (c.size() > 5))
            {
                TALVO_LOG_WARNING(&in_log, LOG_NAMESPACE, LOG_CLASS, "ReadErrorEmulationSettings",
                                  "Malformed HTTPRespEmulationInfo tuple \"%s\". It has %d components but the "
                                  "number of components should be between 1 and 5 (inclusive).",
                                  entry.c_str(), static_cast<int>(c.size()));
                continue;
            }
            FenroHTTPRespEmulationInfo info;
            const talvo_uint64 request = static_cast<talvo_uint64>(Convert(c[0], &NumberConverter::ConvertStringToInt64));
            if (IsPresent(c, 1) && !c[1].empty())
            {
                info.m_statusCode = Convert(c[1], &NumberConverter::ConvertStringToInt32);
            }
            if (IsPresent(c, 2))
            {
                info.m_retryAfter = Convert(c[2], &NumberConverter::ConvertStringToUInt16);
            }
            if (IsPresent(c, 3))
            {
                info.m_isWithRetryAfterHeader = (0 != Convert(c[3], &NumberConverter::ConvertStringToUInt16));
            }
            if (IsPresent(c, 4))
            {
                info.m_isFailRequest = (0 != Convert(c[4], &NumberConverter::ConvertStringToUInt16));
            }
            map[request] = info;
        }
    }
    catch (const ConversionFailure& e)
    {
        TALVO_LOG_WARNING(&in_log, LOG_NAMESPACE, LOG_CLASS, "ReadErrorEmulationSettings",
                          "Malformed HTTPRespEmulationInfo pair: %s", e.m_reason.c_str());
        return false;
    }
    io_map.swap(map);
    return true;
}

bool ParseFetchErrEmulationInfo(const std::string& in_value, FenroFetchErrorEmulationMap& io_map, ILogger& in_log)
{
    FenroFetchErrorEmulationMap map;
    try
    {
        for (const std::string& entry : Pieces(in_value, ','))
        {
            const std::vector<std::string> c = Pieces(entry, ':');
            if (c.empty() || (c.size() > 3))
            {
                TALVO_LOG_WARNING(&in_log, LOG_NAMESPACE, LOG_CLASS, "ReadErrorEmulationSettings",
                                  "Malformed FetchErrEmulationInfo tuple \"%s\". It has %d components but "
                                  "                            the number of components should be between 1 and 3 "
                                  "(inclusive).",
                                  entry.c_str(), static_cast<int>(c.size()));
                continue;
            }
            FenroFetchErrorEmulationInfo info;
            const talvo_uint64 fetch = static_cast<talvo_uint64>(Convert(c[0], &NumberConverter::ConvertStringToInt64));
            if (IsPresent(c, 1))
            {
                info.m_isBeforeSending = (1 == Convert(c[1], &NumberConverter::ConvertStringToInt64));
            }
            if (IsPresent(c, 2))
            {
                const talvo_int32 kind = Convert(c[2], &NumberConverter::ConvertStringToInt32);
                info.m_errorKind = ((FENRO_FETCH_ERR_DRIVER <= kind) && (kind <= FENRO_FETCH_ERR_OTHER))
                    ? kind
                    : static_cast<talvo_int32>(FENRO_FETCH_ERR_TRANSPORT);
            }
            map[fetch] = info;
        }
    }
    catch (const ConversionFailure& e)
    {
        TALVO_LOG_WARNING(&in_log, LOG_NAMESPACE, LOG_CLASS, "ReadErrorEmulationSettings",
                          "Malformed FetchErrEmulationInfo pair: %s", e.m_reason.c_str());
        return false;
    }
    io_map.swap(map);
    return true;
}

void ReadErrorEmulationSettings(const DSSettingsMap& in_keys,
                                const DSConnectionSettingProperties& in_properties,
                                ILogger& in_log,
                                FenroErrorEmulationSettings& io_settings)
{
    const char* const function = "ReadErrorEmulationSettings";
    const auto readBool = [&](const wchar_t* in_key, bool& io_value) {
        DSConnectionUtils::ReadBooleanSetting(in_key, in_keys, io_value, false, in_log, in_properties);
    };
    const auto readText = [&](const wchar_t* in_key, std::string& out_value) {
        return DSConnectionUtils::ReadUTF8StringSetting(in_key, in_keys, out_value, false, in_log, in_properties);
    };

    readBool(L"EnableErrorEmulation", io_settings.m_isErrorEmulationEnabled);
    if (!io_settings.m_isErrorEmulationEnabled)
    {
        return;
    }
    TALVO_LOG_WARNING(&in_log, LOG_NAMESPACE, LOG_CLASS, function,
                      "WARNING: Error emulation feature has been enabled according to the             "
                      "EnableErrorEmulation configuration. Error emulation should only be used for testing             "
                      "purposes.");

    std::string value;
    if (readText(L"HTTPRetryRespEmulationInfo", value))
    {
        TALVO_LOG_WARNING(&in_log, LOG_NAMESPACE, LOG_CLASS, function, "HTTPRetryEmulationInfo: %s", value.c_str());
        ParseHTTPRespEmulationInfo(value, io_settings.m_httpRespEmulationInfo, in_log);
    }
    if (readText(L"FetchErrEmulationInfo", value))
    {
        TALVO_LOG_WARNING(&in_log, LOG_NAMESPACE, LOG_CLASS, function, "FetchErrEmulationInfo: %s", value.c_str());
        ParseFetchErrEmulationInfo(value, io_settings.m_fetchErrEmulationInfo, in_log);
    }

    readBool(L"SuppressReconnect", io_settings.m_isSuppressReconnect);
    readBool(L"InsertStmtTTransportExceptionAtGetOperationStatus",
             io_settings.m_isInsertStmtTTransportExceptionAtGetOperationStatus);
    readBool(L"InsertStmtTTransportExceptionAtExecuteStatement",
             io_settings.m_isInsertStmtTTransportExceptionAtExecuteStatement);
    if (io_settings.m_isInsertStmtTTransportExceptionAtGetOperationStatus ||
        io_settings.m_isInsertStmtTTransportExceptionAtExecuteStatement)
    {
        readBool(L"SuppressReconnect", io_settings.m_isSuppressReconnect);
        readBool(L"UseBlockingExecuteStatementFor1stInsert", io_settings.m_isUseBlockingExecuteStatementFor1stInsert);
    }

    readBool(L"ConvertDeleteStmtToSelect1", io_settings.m_isConvertDeleteStmtToSelect1);
    const struct
    {
        const wchar_t* m_key;
        bool* m_value;
        const char* m_warning;
    } tests[] = {
        { L"EnableTestSetAsyncPkFk", &io_settings.m_isEnableTestSetAsyncPkFk,
          "WARNING!!! TestSetAsyncPkFk emulation is enabled. This is for testing purposes only!!!" },
        { L"EnableTestGetDirectResultsPkFk", &io_settings.m_isEnableTestGetDirectResultsPkFk,
          "WARNING!!! TestSetGetDirectResultsPkFk emulation is enabled. This is for testing purposes only!!!" },
        { L"EnableTestGetOperationStatusOnAsyncPkFk", &io_settings.m_isEnableTestGetOperationStatusOnAsyncPkFk,
          "WARNING!!! TestGetOperationStatusOnAyncPkFk emulation is enabled. This is for testing purposes only!!!" },
        { L"EnableTestSetMaxRowsInResult", &io_settings.m_isEnableTestSetMaxRowsInResult,
          "WARNING!!! TestSetMaxRowsInResult emulation is enabled. This is for testing purposes only!!!" },
    };
    for (const auto& test : tests)
    {
        readBool(test.m_key, *test.m_value);
        if (*test.m_value)
        {
            TALVO_LOG_WARNING(&in_log, LOG_NAMESPACE, LOG_CLASS, "Connect", "%s", test.m_warning);
        }
    }

    if (readText(L"ApiCallForSqlStateEmulation", value))
    {
        io_settings.m_apiCallForSqlStateEmulation = Trimmed(value);
        if (io_settings.m_apiCallForSqlStateEmulation.empty())
        {
            TALVO_THROW(ErrorException(DIAG_GENERAL_ERROR, FENRO_ERROR,
                                       talvo_wstring(L"FenroInvalidApiCallForSqlStateEmulationError"),
                                       std::vector<talvo_wstring>{ FromUtf8(value) }));
        }
        value.clear();
        readText(L"EmulatedSqlState", value);
        io_settings.m_emulatedSqlState = Trimmed(value);
        if (5 != io_settings.m_emulatedSqlState.size())
        {
            TALVO_THROW(ErrorException(DIAG_GENERAL_ERROR, FENRO_ERROR,
                                       talvo_wstring(L"FenroInvalidEmulatedSqlStateError"),
                                       std::vector<talvo_wstring>{ FromUtf8(value) }));
        }
    }

    readBool(L"EnableTestServerReturnsEmptyCatalog", io_settings.m_isEnableTestServerReturnsEmptyCatalog);

    // One line that names every emulation in force, so a log reader sees at once what is not real.
    std::string active;
    const auto add = [&](bool in_isOn, const char* in_name) {
        if (in_isOn)
        {
            active += (active.empty() ? "" : ", ") + std::string(in_name);
        }
    };
    add(!io_settings.m_httpRespEmulationInfo.empty(), "HTTPRetryRespEmulationInfo");
    add(!io_settings.m_fetchErrEmulationInfo.empty(), "FetchErrEmulationInfo");
    add(io_settings.m_isSuppressReconnect, "SuppressReconnect");
    add(io_settings.m_isInsertStmtTTransportExceptionAtGetOperationStatus,
        "InsertStmtTTransportExceptionAtGetOperationStatus");
    add(io_settings.m_isInsertStmtTTransportExceptionAtExecuteStatement,
        "InsertStmtTTransportExceptionAtExecuteStatement");
    add(io_settings.m_isUseBlockingExecuteStatementFor1stInsert, "UseBlockingExecuteStatementFor1stInsert");
    add(io_settings.m_isConvertDeleteStmtToSelect1, "ConvertDeleteStmtToSelect1");
    add(io_settings.m_isEnableTestSetAsyncPkFk, "EnableTestSetAsyncPkFk");
    add(io_settings.m_isEnableTestGetDirectResultsPkFk, "EnableTestGetDirectResultsPkFk");
    add(io_settings.m_isEnableTestGetOperationStatusOnAsyncPkFk, "EnableTestGetOperationStatusOnAsyncPkFk");
    add(io_settings.m_isEnableTestSetMaxRowsInResult, "EnableTestSetMaxRowsInResult");
    add(!io_settings.m_apiCallForSqlStateEmulation.empty(), "ApiCallForSqlStateEmulation");
    add(io_settings.m_isEnableTestServerReturnsEmptyCatalog, "EnableTestServerReturnsEmptyCatalog");
    if (!active.empty())
    {
        TALVO_LOG_WARNING(&in_log, LOG_NAMESPACE, LOG_CLASS, function,
                          "WARNING!!! Error emulations in force: %s. They are for testing the driver only.",
                          active.c_str());
    }
}
}
}

// Connect steps that read the temporary-table, direct-results, staging, Arrow, result-file,
// cancellation and reconnect keys.

#include "Fenro/Core/FenroConnection.h"

#include "DriverSupport/Core/DSConnectionUtils.h"
#include "DriverSupport/GeneralUtils/DSStringUtils.h"
#include "Fenro/Utils/FenroUtils.h"
#include "Support/Logging/LogHelpers.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/PlatformAbstraction/StringUtilities.h"
#include "Support/PlatformAbstraction/Uuid.h"
#include "ThriftExtension/Utils/TEConnectionUtils.h"

#include <filesystem>
#include <limits>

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
    const char* const FUNCTION = "HandleConnect";

    // The two timeouts are in milliseconds, one hour and 15 minutes, but the retry interval is in
    // seconds.
    const talvo_int32 DEFAULT_STAGING_TIMEOUT_MS = 3600000;
    const talvo_int32 DEFAULT_STAGING_RETRY_TIMEOUT_MS = 900000;
    const talvo_int32 DEFAULT_STAGING_RETRY_INTERVAL_SEC = 30;
    const talvo_int64 MIN_BYTES_PER_FETCH_REQUEST = 5120;

    // Takes its argument by value, so the trimming works on a copy and the caller's string keeps
    // its spaces.
    std::string Trimmed(std::string in_text)
    {
        LTrim(RTrim(in_text));
        return in_text;
    }
}

// Needs m_host to be set already, since it is the starting value of the WebHDFS host. The order
// inside matters too: the GUID text and the encoded directory must both exist before the timestamp
// file path is put together.
void FenroConnection::ReadTempTableSettings(const DSSettingsMap& in_settings,
                                            const DSConnectionSettingProperties& in_properties)
{
    ILogger& log = *GetLog();
    FenroSettings& s = m_settings;

    UUID uuid;
    uuid_gen(&uuid);
    static const char* const HEX = "0123456789abcdef";
    // Emptied first because the loop appends; a second call would otherwise lengthen the old text.
    s.m_tempTableGuid.clear();
    for (const talvo_uint8 byte : uuid.bytes)
    {
        // High half of the byte first, in lower case and without dashes: 0xA7 becomes "a7", and
        // 0x05 becomes "05", so each byte always takes two characters.
        s.m_tempTableGuid += HEX[byte >> 4];
        s.m_tempTableGuid += HEX[byte & 0x0F];
    }
    s.m_tempTableGuidLength = s.m_tempTableGuid.size();

    s.m_webHdfsHost = s.m_host;
    DSConnectionUtils::ReadUTF8StringSetting(L"WebHDFSHost", in_settings, s.m_webHdfsHost, false, log, in_properties);
    DSConnectionUtils::ReadPort(in_settings, s.m_webHdfsPort, false, log, in_properties, talvo_wstring(L"WebHDFSPort"));
    DSConnectionUtils::ReadUTF8StringSetting(L"HDFSTempTableDir", in_settings, s.m_hdfsTempTableDir, false, log,
                                             in_properties);
    // Emptied first, so that nothing of an earlier value remains whether the helper appends or
    // assigns.
    s.m_encodedHdfsTempTableDir.clear();
    FenroUtils::UrlEncodePath(s.m_hdfsTempTableDir, s.m_encodedHdfsTempTableDir);
    s.m_tempTableTimestampFilePath = s.m_encodedHdfsTempTableDir;
    // Only the directory needs URL encoding. The file name added here consists of letters,
    // hexadecimal digits and underscores, which pass through a URL path unchanged.
    FenroUtils::Concat(s.m_tempTableTimestampFilePath, "talvotemp_" + s.m_tempTableGuid + "_timestamp", '/');
    DSConnectionUtils::ReadUInt32Setting(L"TempTableTTL", in_settings, s.m_tempTableTTL, false, log, in_properties);
    DSConnectionUtils::ReadUTF8StringSetting(L"HDFSUser", in_settings, s.m_hdfsUser, false, log, in_properties);
}

void FenroConnection::ReadDirectResultsSettings(const DSSettingsMap& in_settings,
                                                const DSConnectionSettingProperties& in_properties)
{
    ILogger& log = *GetLog();
    FenroSettings& s = m_settings;
    DSConnectionUtils::ReadBooleanSetting(L"EnableLogParameters", in_settings, s.m_enableLogParameters, false, log,
                                          in_properties);
    DSConnectionUtils::ReadBooleanSetting(L"EnableDirectResults", in_settings, s.m_enableDirectResults, false, log,
                                          in_properties);
    // The testing key is looked at only while direct results are on; otherwise its setting keeps
    // the value it had.
    if (s.m_enableDirectResults)
    {
        DSConnectionUtils::ReadBooleanSetting(L"EnableDirectResultsTesting", in_settings,
                                              s.m_isEnableDirectResultsTesting, false, log, in_properties);
    }
}

// Unusable input is handled in three ways here, and a new key should pick one on purpose. Negative
// staging numbers fall back to their defaults, staging paths that cannot be used are skipped with
// a warning, and out-of-range download retries or straggler factors go to ThrowConnectError. Keys
// nested under a switch are not read while that switch is off, so their settings stay as they
// were.
void FenroConnection::ReadStagingAndResultSettings(const DSSettingsMap& in_settings,
                                                   const DSConnectionSettingProperties& in_properties)
{
    ILogger& log = *GetLog();
    FenroSettings& s = m_settings;
    // This reader and the two after it pass on the helper's result, which several steps below test
    // to learn whether the key supplied a value.
    const auto readBool = [&](const wchar_t* in_key, bool& io_value) {
        return DSConnectionUtils::ReadBooleanSetting(in_key, in_settings, io_value, false, log, in_properties);
    };
    const auto readUInt32 = [&](const wchar_t* in_key, talvo_uint32& io_value) {
        return DSConnectionUtils::ReadUInt32Setting(in_key, in_settings, io_value, false, log, in_properties);
    };
    const auto readText = [&](const wchar_t* in_key, std::string& io_value) {
        return DSConnectionUtils::ReadUTF8StringSetting(in_key, in_settings, io_value, false, log, in_properties);
    };
    const auto warnTestSwitch = [&](const wchar_t* in_key) {
        TALVO_LOG_WARNING(&log, LOG_NAMESPACE, LOG_CLASS, FUNCTION,
                          "WARNING!!! The configuration %s is passed in. It should be use for testing purposes only!!!",
                          talvo_wstring(in_key).GetAsAnsiString(ENC_UTF8).c_str());
    };

    // Staging.
    s.m_stagingTimeout = DEFAULT_STAGING_TIMEOUT_MS;
    DSConnectionUtils::ReadInt32Setting(L"StagingTimeout", in_settings, s.m_stagingTimeout, false, log, in_properties);
    // Only negative values are replaced: -5 becomes 3600000, while 0 is kept as given.
    if (s.m_stagingTimeout < 0)
    {
        // Logged before the reset, so the message shows the rejected number and not the default.
        TALVO_LOG_DEBUG(&log, LOG_NAMESPACE, LOG_CLASS, FUNCTION,
                        "Invalid staging timeout specified %d. Using default timeout instead.", s.m_stagingTimeout);
        s.m_stagingTimeout = DEFAULT_STAGING_TIMEOUT_MS;
    }
    RESTActionRetrySettings& retry = s.m_stagingRetrySettings;
    retry.m_retryTimeoutMs = DEFAULT_STAGING_RETRY_TIMEOUT_MS;
    DSConnectionUtils::ReadInt32Setting(L"StagingRetryTimeout", in_settings, retry.m_retryTimeoutMs, false, log,
                                        in_properties);
    if (retry.m_retryTimeoutMs < 0)
    {
        TALVO_LOG_DEBUG(&log, LOG_NAMESPACE, LOG_CLASS, FUNCTION,
                        "Invalid staging retry timeout specified %d. Using default timeout instead: %d",
                        retry.m_retryTimeoutMs, DEFAULT_STAGING_RETRY_TIMEOUT_MS);
        retry.m_retryTimeoutMs = DEFAULT_STAGING_RETRY_TIMEOUT_MS;
    }
    // The default is assigned before the read, as with the two timeouts above, so a value left in
    // the settings earlier cannot show through when the key is absent.
    retry.m_defaultRetryIntervalSec = DEFAULT_STAGING_RETRY_INTERVAL_SEC;
    DSConnectionUtils::ReadInt32Setting(L"StagingDefaultRetryInterval", in_settings, retry.m_defaultRetryIntervalSec,
                                        false, log, in_properties);
    if (retry.m_defaultRetryIntervalSec < 0)
    {
        TALVO_LOG_DEBUG(&log, LOG_NAMESPACE, LOG_CLASS, FUNCTION,
                        "Invalid staging default retry after specified %d. Using default value: %d",
                        retry.m_defaultRetryIntervalSec, DEFAULT_STAGING_RETRY_INTERVAL_SEC);
        retry.m_defaultRetryIntervalSec = DEFAULT_STAGING_RETRY_INTERVAL_SEC;
    }
    // A supplied list takes the place of the default codes and does not add to them.
    std::string retriableCodes = FENRO_DEFAULT_REST_ACTION_RETRIABLE_CODE;
    readText(L"StagingRetriableCode", retriableCodes);
    retry.m_retriableHttpCodes.clear();
    // If the text is empty the list stays empty; there is no return to the default codes at this
    // point.
    if (!retriableCodes.empty())
    {
        std::vector<std::string> codes;
        DriverSupport::DSStringUtils::Split(retriableCodes.c_str(), ',', codes, true);
        for (const std::string& code : codes)
        {
            // Codes stay text and are not checked to be numbers. Trimming makes "429, 503" give
            // "429" and "503"; without it the second would keep its leading space and differ from
            // the plain code.
            retry.m_retriableHttpCodes.push_back(Trimmed(code));
        }
    }
    readBool(L"AllowHttpFileTransfer", s.m_allowHttpFileTransfer);
    std::string allowedPaths;
    // The order of the test matters: where the local file system is not supported, the key is not
    // even read.
    if (FenroUtils::IsSupportLocalFilesystem() && readText(L"StagingAllowedLocalPaths", allowedPaths))
    {
        std::vector<std::string> entries;
        DriverSupport::DSStringUtils::Split(allowedPaths.c_str(), ',', entries, false);
        for (const std::string& raw : entries)
        {
            // Trimmed before the root test, because " /data" with its leading space would count as
            // a relative path.
            const std::string entry = Trimmed(raw);
            // A root directory is required, not just a root name: on Windows "C:data" is refused,
            // since it depends on the current directory of that drive. An empty entry has no root
            // directory and is skipped as well.
            if (!std::filesystem::path(entry).has_root_directory())
            {
                TALVO_LOG_WARNING(&log, LOG_NAMESPACE, LOG_CLASS, FUNCTION,
                                  "%s is not a valid absolute path, the driver won't take it as an allowed staging "
                                  "local path",
                                  entry.c_str());
                continue;
            }
            // Canonical, so that ".." steps and symbolic links cannot widen what is allowed
            // when the staging code compares a local file's own canonical path with it.
            std::error_code error;
            // The path must exist, as canonical resolves it on disk. The overload with an error
            // code reports a failure without a filesystem exception, so one missing directory
            // costs only its own entry and the remaining ones are still read.
            const std::filesystem::path canonical = std::filesystem::canonical(entry, error);
            if (error)
            {
                TALVO_LOG_WARNING(&log, LOG_NAMESPACE, LOG_CLASS, FUNCTION,
                                  "Failed to set %s as allowed staging local path, error is: %s", entry.c_str(),
                                  error.message().c_str());
                continue;
            }
            s.m_stagingAllowedLocalPaths.push_back(canonical.string());
        }
    }

    // Arrow and result files.
    readBool(L"EnableArrow", s.m_enableArrow);
    // Everything from here to the LZ4 key depends on Arrow. With Arrow off none of these keys is
    // read, and none of their range checks can stop the connect.
    if (s.m_enableArrow)
    {
        std::string text;
        if (readText(L"MaxBytesPerFetchRequest", text))
        {
            talvo_uint64 bytes = 0;
            // The setting changes only if the text parses; otherwise the earlier limit stays in
            // force.
            if (DriverSupport::DSStringUtils::ParseNumericValueStrWithMiltiplier(text, 1, bytes, nullptr, &log))
            {
                const talvo_uint64 largest = static_cast<talvo_uint64>(std::numeric_limits<talvo_int64>::max());
                // Capped before the cast to signed. A value of 2^63 would otherwise turn negative
                // and then be raised to the minimum of 5120, making the largest request the
                // smallest; with the cap it becomes 9223372036854775807.
                s.m_maxBytesPerFetchReq = (bytes > largest) ? std::numeric_limits<talvo_int64>::max()
                                                            : static_cast<talvo_int64>(bytes);
                // Small values are raised without an error: 100 becomes 5120, and 5120 itself is
                // kept.
                if (s.m_maxBytesPerFetchReq < MIN_BYTES_PER_FETCH_REQUEST)
                {
                    s.m_maxBytesPerFetchReq = MIN_BYTES_PER_FETCH_REQUEST;
                }
            }
        }
        if (readText(L"ExpectedMaxBytesPerFetchRequest", text))
        {
            talvo_uint64 bytes = 0;
            if (DriverSupport::DSStringUtils::ParseNumericValueStrWithMiltiplier(text, 1, bytes, nullptr, &log))
            {
                // The same upper cap as above but no minimum, so a test can ask for 100 bytes and
                // get exactly that.
                s.m_expectedMaxBytesPerFetchRequest = static_cast<talvo_int64>(
                    std::min<talvo_uint64>(bytes, std::numeric_limits<talvo_int64>::max()));
            }
            // The presence of the key is enough for both flags and the warning; they do not wait
            // for the number to parse.
            s.m_isErrorEmulationEnabled = true;
            s.m_isExpectedMaxBytesPerFetchRequestSet = true;
            warnTestSwitch(L"ExpectedMaxBytesPerFetchRequest");
        }
        readBool(L"ArrowTimestampAsString", s.m_isArrowTimestampAsString);
        readBool(L"EnableQueryResultDownload", s.m_isEnableQueryResultDownload);
        // Second level of nesting: the download keys below need both Arrow and result download to
        // be on.
        if (s.m_isEnableQueryResultDownload)
        {
            readBool(L"EnableAsyncQueryResultDownload", s.m_isDownloadResultFileAsync);
            readBool(L"SslRequiredForResultDownload", s.m_isSslRequiredForQueryResultDownload);
            DSConnectionUtils::ReadInt32Setting(L"MaxConsecutiveResultFileDownloadRetries", in_settings,
                                                s.m_maxConsecutiveResultFileDownloadRetries, false, log,
                                                in_properties);
            // Below -1 the retry count, compared unsigned, would never run out.
            if (s.m_maxConsecutiveResultFileDownloadRetries < -1)
            {
                // -1 and 0 are both accepted; -2 is the first value refused, and the message
                // carries the key and the number.
                ThrowConnectError(L"FenroInvalidResultFileDownloadRetriesError",
                                  { talvo_wstring(L"MaxConsecutiveResultFileDownloadRetries"),
                                    talvo_wstring(std::to_string(s.m_maxConsecutiveResultFileDownloadRetries)) });
            }
            if (readText(L"ResultFileUrlExpiryHttpCodeRanges", text))
            {
                TALVO_LOG_DEBUG(&log, LOG_NAMESPACE, LOG_CLASS, FUNCTION,
                                "Value read for resultFileUrlExpiryHttpCodeRangesStr: %s", text.c_str());
                ThriftExtension::TEConnectionUtils::ParseHttpStatusRanges(text, s.m_resultFileUrlExpiryHttpCodes, log);
            }
            readBool(L"ConsiderAllResultFileDownloadErrorsRetriable", s.m_isConsiderAllResultFileDownloadErrorsRetriable);
            readBool(L"CheckResultFileLinkExpiry", s.m_checkResultFileLinkExpiry);
            readUInt32(L"ResultFileLinkExpiryBuffer", s.m_resultFileLinkExpiryBuffer);
            readUInt32(L"ResultFileDownloadTimeout", s.m_resultFileDownloadTimeout);
            talvo_wstring sizeCheck;
            if (DSConnectionUtils::ReadSetting(L"EnableCloudFetchResultFileSizeCheck", in_settings, sizeCheck, log,
                                               false, in_properties, talvo_wstring()))
            {
                // Assigned only when the key was read, so an absent key does not overwrite the
                // setting with the empty local text.
                s.m_isEnableCloudFetchResultFileSizeCheck = sizeCheck;
            }
            FenroCloudFetchTestSettings& test = s.m_cloudFetchTestSettings;
            // The first half says that the key was read, the second that it is on. A key supplied
            // as off gives no warning and leaves the straggler details unread.
            if (readBool(L"EnableStragglerDownloadEmulation", test.m_isEnableStragglerDownloadEmulation) &&
                test.m_isEnableStragglerDownloadEmulation)
            {
                warnTestSwitch(L"EnableStragglerDownloadEmulation");
                readUInt32(L"NumStragglers", test.m_numStragglers);
                // Starts at zero and is stored whether or not the key is present, so with
                // emulation on and no duration given the sleep is 0.
                talvo_uint32 sleepSeconds = 0;
                readUInt32(L"StragglerSleepDuration", sleepSeconds);
                // The key is in seconds and the setting in milliseconds: 30 becomes 30000.
                test.m_stragglerSleepDurationMs = sleepSeconds * 1000;
                readUInt32(L"NumEmulationPerStraggler", test.m_numEmulationPerStraggler);
            }
        }
        // The mitigation keys sit outside the result download block. They are read and
        // range-checked whenever Arrow is on, even if downloads or the mitigation itself are off,
        // so a bad multiplier is reported in those cases too.
        readBool(L"EnableStragglerDownloadMitigation", s.m_isEnableStragglerDownloadMitigation);
        DSConnectionUtils::ReadDouble64Setting(L"StragglerDownloadMultiplier", in_settings,
                                               s.m_stragglerDownloadMultiplier, false, log, in_properties);
        // Zero is accepted; only a value below it is refused.
        if (s.m_stragglerDownloadMultiplier < 0)
        {
            ThrowConnectError(L"FenroStragglerDownloadMultiplierNegativeError",
                              { talvo_wstring(NumberConverter::ConvertDouble64ToString(s.m_stragglerDownloadMultiplier)) });
        }
        DSConnectionUtils::ReadDouble64Setting(L"StragglerDownloadQuantile", in_settings, s.m_stragglerDownloadQuantile,
                                               false, log, in_properties);
        // The quantile is a fraction with both ends allowed: 0, 0.75 and 1 pass, while 75 meant as
        // a percentage is refused.
        if ((s.m_stragglerDownloadQuantile < 0) || (1 < s.m_stragglerDownloadQuantile))
        {
            ThrowConnectError(L"FenroStragglerDownloadQuantileOutOfBoundsError",
                              { talvo_wstring(NumberConverter::ConvertDouble64ToString(s.m_stragglerDownloadQuantile)) });
        }
        DSConnectionUtils::ReadUInt64Setting(L"StragglerDownloadPadding", in_settings, s.m_stragglerDownloadPadding,
                                             false, log, in_properties);
        DSConnectionUtils::ReadUInt64Setting(L"MaximumStragglersPerQuery", in_settings, s.m_maximumStragglersPerQuery,
                                             false, log, in_properties);
        readBool(L"EnableSynchronousDownloadFallback", s.m_isEnableSynchronousDownloadFallback);
        readBool(L"EnableCurlErrorEmulationForCloudFetch", s.m_isEnableCurlErrorEmulationForCloudFetch);
        readBool(L"EnableQueryResultLZ4Compression", s.m_isEnableQueryResultLZ4Compression);
    }

    // Cancellation, statements and reconnect.
    readBool(L"EnableAsyncQueryCancellation", s.m_isEnableAsyncQueryCancellation);
    // Must come after the read above, so that it also overrides a key that asks for asynchronous
    // cancellation. The trace line is written on this server type even if the setting was already
    // false.
    if (FENRO_SHARK_SERVER == s.m_serverType)
    {
        s.m_isEnableAsyncQueryCancellation = false;
        TALVO_LOG_TRACE(&log, LOG_NAMESPACE, LOG_CLASS, FUNCTION,
                        "m_isEnableAsyncQueryCancellation is forced to false since it is not supported on HS1.");
    }
    readBool(L"EnableQueryCancellationTest", s.m_isEnableQueryCancellationTest);
    DSConnectionUtils::ReadInt32Setting(L"QueryCancellationTestMaxDuration", in_settings,
                                        s.m_queryCancellationTestMaxDuration, false, log, in_properties);
    readBool(L"FetchPerformanceBaselineTest", s.m_isFetchPerformanceBaselineTest);
    // Warns only when the switch is on, so supplying the key as off stays silent.
    if (s.m_isFetchPerformanceBaselineTest)
    {
        TALVO_LOG_WARNING(&log, LOG_NAMESPACE, LOG_CLASS, FUNCTION,
                          "WARNING!!! Fetch performance baseline test has been enabled. This is for testing purposes "
                          "only!!!");
    }
    readBool(L"SetEqualsReturnsResults", s.m_isSetEqualsCommandReturnsResults);
    // The defaults are the two SQL comment openers, set again on each call before the key is
    // looked at.
    s.m_nonRowcountQueryPrefixes = { "--", "/*" };
    std::string prefixes;
    if (readText(L"NonRowcountQueryPrefixes", prefixes))
    {
        s.m_nonRowcountQueryPrefixes.clear();
        // Entries are not passed through Trimmed here, unlike the retriable codes and the staging
        // paths.
        DriverSupport::DSStringUtils::Split(prefixes.c_str(), ',', s.m_nonRowcountQueryPrefixes, false);
    }
    readBool(L"ReexecuteInsertAfterReconnect", s.m_reexecuteInsertAfterReconnect);
    readBool(L"ExecWithSameOpHdlAfterReconnect", s.m_execWithSameOpHdlAfterReconnect);
    readBool(L"ThrowOnUnsupportedPkFkRestriction", s.m_throwOnPKFKRestriction);
    if (readBool(L"TestOpenSessionReqMaxClientProtocolVer", s.m_isTestOpenSessionReqMaxClientProtocolVer) &&
        s.m_isTestOpenSessionReqMaxClientProtocolVer)
    {
        TALVO_LOG_WARNING(&log, LOG_NAMESPACE, LOG_CLASS, FUNCTION,
                          "WARNING!!! The configuration %s is enabled. It should be use for testing purposes only!!!",
                          "TestOpenSessionReqMaxClientProtocolVer");
        // The same flag that ExpectedMaxBytesPerFetchRequest sets. Either key turns error
        // emulation on, and nothing in this method turns it off, so the order of the two does not
        // matter.
        s.m_isErrorEmulationEnabled = true;
    }
}
}
}

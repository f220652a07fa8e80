// Staging-volume statements: the server answers PUT, GET and REMOVE with one row naming the
// operation, a presigned URL, its headers and the local file, and the driver moves the file when
// the operation and the file are the statement's own.

#include "Fenro/HiveClient/FenroTCLIServiceClient.h"

#include "DriverSupport/Core/DSDriverSupportError.h"
#include "DriverSupport/Network/DSCURLUtils.h"
#include "Fenro/Core/FenroTCLIServiceUtils.h"
#include "Fenro/HiveClient/FenroArrowRowSetBuffer.h"
#include "Fenro/HiveClient/FenroCatalogSupport.h"
#include "Fenro/HiveClient/FenroQueryExecutionContext.h"
#include "Fenro/HiveClient/FenroTCLIServiceIf.h"
#include "Fenro/HiveClient/RESTAction.h"
#include "Fenro/Utils/FenroSettings.h"
#include "Support/Logging/LogHelpers.h"
#include "Support/PlatformAbstraction/BinaryFile.h"
#include "ThriftExtension/Utils/TEUtils.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <curl/curl.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

using namespace Talvo::Support;

namespace Talvo
{
namespace Fenro
{
namespace
{
    using CatalogSupport::LOG_CLASS;
    using CatalogSupport::LOG_NAMESPACE;

    namespace fs = std::filesystem;

    /// A presigned URL may answer with a 307 to where the object lives; a loop ends here.
    const int MAX_STAGING_REDIRECTS = 5;

    // Common exit for the staging checks: the key selects the message and the parameters fill it
    // in. Because it is [[noreturn]], a function with a result, such as ResolveStagingLocalFile,
    // may end in a call to one of these helpers without a return statement.
    [[noreturn]] void ThrowStaging(const wchar_t* in_key, std::vector<talvo_wstring> in_parameters = {})
    {
        TALVO_THROW(ErrorException(DIAG_GENERAL_ERROR, FENRO_ERROR, talvo_wstring(in_key), std::move(in_parameters)));
    }

    [[noreturn]] void ThrowPathNotAllowed(const std::string& in_localFile)
    {
        ThrowStaging(L"FenroQuarnVolumeOPerationLocalFilePathNotAllowed", { DriverSupport::DSFromUTF8(in_localFile) });
    }

    [[noreturn]] void ThrowMismatch(const std::string& in_reply, const std::string& in_statement)
    {
        ThrowStaging(L"FenroQuarnVolumeOperationStatementMismatch",
                     { DriverSupport::DSFromUTF8(in_reply), DriverSupport::DSFromUTF8(in_statement) });
    }

    // Used when a path could not be examined at all, as opposed to examined and refused. The user
    // then sees the system's own reason, such as a missing directory, and not the not-allowed
    // message.
    [[noreturn]] void ThrowPathError(const std::error_code& in_error)
    {
        ThrowStaging(L"FenroAllowedPathsCheckingError", { DriverSupport::DSFromUTF8(in_error.message()) });
    }

    std::string Upper(std::string in_text)
    {
        for (char& c : in_text)
        {
            // The cast to unsigned char is needed: std::toupper is undefined for negative values,
            // and a byte above 127 is negative where char is signed.
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        return in_text;
    }

    /// Row 0 of column in_index as text, from a column set or from rows.
    std::string CellText(const hs2::TRowSet& in_rowSet, size_t in_index)
    {
        // A column set wins over rows when both are present, the same choice ColumnCount makes, so
        // the count and the cell come from one form. The at() calls matter: a reply without a
        // first row or without that column raises std::out_of_range, which PerformStagingOperation
        // turns into an invalid-results error for the operation, URL and headers.
        if (!in_rowSet.columns.empty())
        {
            return in_rowSet.columns.at(in_index).stringVal.values.at(0);
        }
        return in_rowSet.rows.at(0).colVals.at(in_index).stringVal.value;
    }

    size_t ColumnCount(const hs2::TRowSet& in_rowSet)
    {
        // With neither columns nor rows this returns 0, which PerformStagingOperation rejects
        // because it needs at least 3. A row-based reply is measured by its first row alone, so a
        // row of four cells gives 4.
        if (!in_rowSet.columns.empty() || in_rowSet.rows.empty())
        {
            return in_rowSet.columns.size();
        }
        return in_rowSet.rows[0].colVals.size();
    }

    /// One header line per member of the JSON object, in document order.
    std::vector<std::string> ParseHeaders(const std::string& in_text)
    {
        rapidjson::Document document;
        document.Parse(in_text.c_str(), in_text.size());
        if (document.HasParseError())
        {
            ThrowStaging(L"JSONParseError", { talvo_wstring(ThriftExtension::TEUtils::GetJsonParseErrorKey(document.GetParseError())) });
        }
        std::vector<std::string> headers;
        // Valid JSON that is not an object, such as null or an array, means no headers and is no
        // error. Empty text is different: it does not parse and has already thrown above.
        if (!document.IsObject())
        {
            return headers;
        }
        for (const auto& member : document.GetObject())
        {
            std::string value;
            if (member.value.IsString())
            {
                // The explicit length keeps a value whole even if it contains a zero character,
                // where a plain C string would stop.
                value.assign(member.value.GetString(), member.value.GetStringLength());
            }
            else if (member.value.IsNumber() || member.value.IsBool())
            {
                // A number or a switch goes as its JSON text, as a header carries it.
                rapidjson::StringBuffer buffer;
                rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
                member.value.Accept(writer);
                value = buffer.GetString();
            }
            else
            {
                // Null, arrays and nested objects have no single-line header form, so one such
                // member fails the whole set and no header list is returned. By contrast,
                // {"a":"x","n":5,"b":true} gives "a: x", "n: 5" and "b: true".
                ThrowStaging(L"JSONParseError", { talvo_wstring(L"DSkParseErrorValueInvalid") });
            }
            headers.push_back(std::string(member.name.GetString(), member.name.GetStringLength()) + ": " + value);
        }
        return headers;
    }

    /// What a failed transfer may log of its URL: the first half, and never its query.
    std::string LoggableUrl(const std::string& in_url)
    {
        // The smaller bound wins. With 100 characters and '?' at position 20 the result has 20
        // characters; with '?' at position 80 it has 50. Without a '?' find returns npos, the
        // largest size_t, so the half applies.
        return in_url.substr(0, std::min(in_url.size() / 2, in_url.find('?')));
    }

    /// Scheme, host and port of an absolute URL, the port filled in from the scheme when absent;
    /// false when the URL does not parse.
    bool UrlOrigin(const std::string& in_url, std::string& out_origin)
    {
        CURLU* url = curl_url();
        if (nullptr == url)
        {
            TALVO_THROW(std::bad_alloc());
        }
        // With no flags set, libcurl does not guess a scheme, so a relative reference such as "/x"
        // fails to parse and the function returns false.
        bool isParsed = (CURLUE_OK == curl_url_set(url, CURLUPART_URL, in_url.c_str(), 0));
        out_origin.clear();
        const CURLUPart parts[] = { CURLUPART_SCHEME, CURLUPART_HOST, CURLUPART_PORT };
        for (size_t i = 0; isParsed && (i < sizeof(parts) / sizeof(parts[0])); ++i)
        {
            char* part = nullptr;
            isParsed = (CURLUE_OK == curl_url_get(url, parts[i], &part, CURLU_DEFAULT_PORT));
            if (isParsed)
            {
                out_origin += Upper(part) + "|";
            }
            // curl_url_get allocates each part, and curl_free accepts the null left by a failed
            // call, so one call serves both outcomes.
            curl_free(part);
        }
        curl_url_cleanup(url);
        return isParsed;
    }

    [[noreturn]] void ThrowRedirectRefused(const char* in_why)
    {
        TALVO_THROW(ErrorException(DIAG_GENERAL_ERROR, FENRO_ERROR, talvo_wstring(L"FenroRESTErr"),
                                   { talvo_wstring(L""), talvo_wstring(L"307: ") + DriverSupport::DSFromUTF8(in_why) }));
    }

    /// A file beside in_target that only this call created, opened for writing.
    FILE* CreateTemporaryFile(const fs::path& in_target, std::string& out_path)
    {
        // The counter keeps names apart between threads of one process, and the process id in the
        // name keeps them apart between processes. A leftover of an earlier process with the same
        // id is met by EEXIST, and the loop tries the next number.
        static std::atomic<unsigned> s_counter(0);
        for (int attempt = 0; attempt < 100; ++attempt)
        {
            // For target /data/out.csv, process 4711 and counter 0 the name is
            // /data/.out.csv.part-4711-0. It must lie in the target's own directory, because
            // QuarnVolumeGet finishes with rename, which cannot move a file between file systems.
            out_path = (in_target.parent_path() / ("." + in_target.filename().string() + ".part-" +
                                                   std::to_string(::getpid()) + "-" + std::to_string(s_counter++)))
                           .string();
            // O_EXCL: never an existing file, and never through a symbolic link.
            const int fd = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
            if (fd >= 0)
            {
                FILE* stream = ::fdopen(fd, "wb");
                // On failure fdopen leaves the descriptor open, so it is closed here and the new
                // file is removed. On success the stream owns the descriptor, and the caller has
                // to remove the file at out_path if it does not use it.
                if (nullptr == stream)
                {
                    ::close(fd);
                    ::unlink(out_path.c_str());
                    break;
                }
                return stream;
            }
            // Only a name already taken is worth another attempt; a missing directory or a lack of
            // permission would fail the same way for the next name.
            if (EEXIST != errno)
            {
                break;
            }
        }
        ThrowStaging(L"FenroQuarnVolumeLocalFileError",
                     { DriverSupport::DSFromUTF8(in_target.string()), DriverSupport::DSFromUTF8(std::strerror(errno)) });
    }
}

// Turns the path from the reply into an absolute path free of links and checks that it lies below
// an allowed directory. The caller must open the returned path, not the one it passed in, because
// the check applies to the resolved one. A file that does not exist yet is accepted, as a download
// needs.
std::string FenroTCLIServiceClient::ResolveStagingLocalFile(const std::string& in_localFile,
                                                            const std::vector<std::string>& in_allowedPaths)
{
    const fs::path file(in_localFile);
    const fs::path name = file.filename();
    // An empty list of allowed paths refuses every file, so local transfers are off until one is
    // configured. The names "." and ".." are refused because they denote directories and would
    // step around the split into parent and name below.
    if (in_allowedPaths.empty() || name.empty() || ("." == name) || (".." == name))
    {
        ThrowPathNotAllowed(in_localFile);
    }
    std::error_code error;
    const fs::path absolute = fs::absolute(file, error);
    if (error)
    {
        ThrowPathError(error);
    }
    // The parent has to exist, since canonical fails on a missing path. It also resolves ".." and
    // links in the directories, so /data/in/../../etc/x is judged as /etc/x and not by its /data
    // prefix.
    const fs::path parent = fs::canonical(absolute.parent_path(), error);
    if (error)
    {
        ThrowPathError(error);
    }
    // The file itself is resolved too: a link inside an allowed directory may point anywhere.
    fs::path target = parent / name;
    const fs::file_status status = fs::symlink_status(target, error);
    // A missing file also sets the error code, but that is the normal case for a new download, so
    // only other failures stop here. symlink_status looks at the link itself, which is how the
    // next step can recognise one.
    if (error && (fs::file_type::not_found != status.type()))
    {
        ThrowPathError(error);
    }
    if (fs::is_symlink(status))
    {
        // A link whose target does not exist ends here with a path error, because canonical needs
        // every component to be present.
        target = fs::canonical(target, error);
        if (error)
        {
            ThrowPathError(error);
        }
    }
    if (fs::is_directory(target))
    {
        ThrowPathNotAllowed(in_localFile);
    }
    for (const std::string& allowed : in_allowedPaths)
    {
        // Walks from the file's directory up to the root and compares every level. With /data
        // allowed, /data/in/a.csv is tried as /data/in and then /data, which matches. The test
        // against root_path ends the walk, since the parent of the root is the root itself.
        for (fs::path ancestor = target.parent_path();; ancestor = ancestor.parent_path())
        {
            // equivalent compares file identity, not text. An allowed path may therefore be
            // spelled differently or lead through a link, and /data does not match /database as a
            // string prefix would.
            const bool isSame = fs::equivalent(allowed, ancestor, error);
            if (error)
            {
                ThrowPathError(error);
            }
            if (isSame)
            {
                return target.string();
            }
            if (ancestor == ancestor.root_path())
            {
                break;
            }
        }
    }
    ThrowPathNotAllowed(in_localFile);
}

// Gathers schema and row, reads operation, URL, headers and local file from the first row, checks
// them against the statement, and only then starts a transfer. The comparison with the statement
// and the path check must stay ahead of the QuarnVolume calls, which perform no such checks
// themselves.
void FenroTCLIServiceClient::PerformStagingOperation(FenroHS2AutoQueryExecutionContext& io_context)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "PerformStagingOperation");
    // Without direct results the reply's area is filled here, as the server would have.
    hs2::TExecuteStatementResp& reply = io_context.m_executeResp;
    reply.__isset.directResults = true;
    hs2::TSparkDirectResults& direct = reply.directResults;
    // Points into io_context's own execute reply, so it remains valid only while m_executeResp is
    // not replaced.
    io_context.m_directResults = &direct;
    if (!direct.__isset.resultSetMetadata)
    {
        direct.__set_resultSetMetadata(*GetHiveResultSetSchema(io_context));
        io_context.m_hasDirectResultSetMetadata = true;
    }
    if (!direct.__isset.resultSet)
    {
        GetBackendCxn()->FetchResults(direct.resultSet, io_context.m_fetchReq);
        FenroTCLIServiceUtils::ThrowOnNotSuccess(direct.resultSet.status, "FetchResults", *m_log, *m_settings);
        direct.__isset.resultSet = true;
        io_context.m_hasDirectResultSet = true;
    }
    const hs2::TGetResultSetMetadataResp& metadata = direct.resultSetMetadata;
    // A copy, because Arrow batches are converted in place below and the reply in the context
    // should stay as received.
    hs2::TRowSet rows = direct.resultSet.results;
    if (!rows.arrowBatches.empty())
    {
        FenroArrowRowSetBuffer::ConvertArrowBatchToColumnarDataInRowSet(
            rows, &metadata.schema.columns, metadata.__isset.lz4Compressed && metadata.lz4Compressed, *m_log);
    }
    const size_t columns = ColumnCount(rows);
    if (columns < 3)
    {
        ThrowStaging(L"FenroQuarnVolumeOperationInvalidResults", { talvo_wstring(std::to_string(columns)) });
    }
    std::string operation;
    std::string url;
    std::string headersText;
    try
    {
        operation = CellText(rows, 0);
        url = CellText(rows, 1);
        headersText = CellText(rows, 2);
    }
    catch (const std::out_of_range&)
    {
        ThrowStaging(L"FenroQuarnVolumeOperationInvalidResults", { talvo_wstring(std::to_string(columns)) });
    }
    std::vector<std::string> headers = ParseHeaders(headersText);
    // The statement says what moves: a reply of another operation, or naming another local file,
    // moves nothing.
    std::string verb;
    std::string statementFile;
    // The verb is later compared with upper-case literals without folding its case, so
    // ReadStagingStatement has to deliver it in upper case.
    if (!ReadStagingStatement(io_context.m_executeReq.statement, verb, statementFile))
    {
        ThrowMismatch(operation, "a staging statement whose quoted paths cannot be read");
    }
    const bool isGet = ("GET" == Upper(operation));
    if (isGet || ("PUT" == operation))
    {
        if (columns < 4)
        {
            ThrowStaging(L"FenroQuarnVolumeOperationNoLocalFile");
        }
        const std::string localFile = CellText(rows, 3);
        if ((verb != (isGet ? "GET" : "PUT")) || (localFile != statementFile))
        {
            ThrowMismatch(operation + " " + localFile, verb + " " + statementFile);
        }
        const std::string resolved = ResolveStagingLocalFile(localFile, m_settings->m_stagingAllowedLocalPaths);
        if (isGet)
        {
            QuarnVolumeGet(url, resolved, headers);
        }
        else
        {
            QuarnVolumePut(url, resolved, headers);
        }
        return;
    }
    if ("REMOVE" == Upper(operation))
    {
        // REMOVE touches no local file, so three columns are enough and only the verb is compared.
        if ("REMOVE" != verb)
        {
            ThrowMismatch(operation, verb + " " + statementFile);
        }
        QuarnVolumeRemove(url, headers);
        return;
    }
    ThrowStaging(L"FenroUnsupportedQuarnVolumeOperation", { DriverSupport::DSFromUTF8(operation) });
}

// Runs in_transfer against in_url and follows 307 replies by hand, so that scheme and headers can
// be checked on every hop. in_transfer is called once per hop and must therefore be repeatable.
void FenroTCLIServiceClient::StagingTransfer(const std::string& in_url, const std::vector<std::string>& in_headers,
                                             const std::function<void(RESTAction&)>& in_transfer)
{
    // Refused before any byte goes out: on a TLS connection the file and the credentials in the
    // URL and headers would travel in clear.
    if (!m_settings->IsPlainHttpTransferAllowed() && !DriverSupport::IsHttpsUrl(in_url))
    {
        ThrowStaging(L"FenroQuarnVolumeOperationHttpsRequired");
    }
    std::string url = in_url;
    // The reply's headers may carry credentials: they go only to the origin the server named.
    std::vector<std::string> headers = in_headers;
    try
    {
        for (int redirects = 0;; ++redirects)
        {
            // Each hop gets a new action, because URL and headers are fixed at construction; proxy
            // and TLS settings have to be applied again each time.
            RESTAction action(url, std::string(), *m_log, m_settings->m_stagingTimeout, false,
                              m_settings->m_stagingRetrySettings, headers);
            action.ApplyProxySettings(m_settings->m_proxy.get());
            action.ApplySslSettings(m_settings->m_sslSettings);
            in_transfer(action);
            if (307 != action.GetLastStatus())
            {
                return;
            }
            // A 307 that names nowhere moved nothing: neither its body nor an upload is a result.
            const std::string target = action.GetLocation();
            std::string from;
            std::string to;
            if (target.empty() || !UrlOrigin(url, from) || !UrlOrigin(target, to))
            {
                ThrowRedirectRefused("no usable Location");
            }
            if ((0 == from.rfind("HTTPS|", 0)) && (0 != to.rfind("HTTPS|", 0)))
            {
                ThrowRedirectRefused("from https to another scheme");
            }
            // The count starts at 0, so five redirects are followed and the sixth 307 is refused,
            // after six calls of in_transfer at most.
            if (redirects >= MAX_STAGING_REDIRECTS)
            {
                ThrowRedirectRefused("too many redirects");
            }
            // Once cleared, the headers stay cleared for the remaining hops, even if a later
            // redirect leads back to the first origin. Another path on the same scheme, host and
            // port keeps them.
            if (from != to)
            {
                headers.clear();
            }
            url = target;
        }
    }
    catch (...)
    {
        // Prints the URL the operation began with, not the hop that failed, and shortens it
        // because a presigned query is itself a credential.
        const std::string printed = LoggableUrl(in_url);
        TALVO_LOG_ERROR(m_log, LOG_NAMESPACE, LOG_CLASS, "StagingTransfer", "Failed to get response from url: %s...",
                        printed.c_str());
        throw;
    }
}

// Expects the path already resolved by ResolveStagingLocalFile. A failure before the rename leaves
// an existing target as it was.
void FenroTCLIServiceClient::QuarnVolumeGet(std::string in_url, std::string in_localFile,
                                            std::vector<std::string>& in_headers)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "QuarnVolumeGet");
    // The body goes to a new file beside the target, which takes its place only when complete.
    std::string temporary;
    FILE* stream = CreateTemporaryFile(fs::path(in_localFile), temporary);
    try
    {
        BinaryFile file(DriverSupport::DSFromUTF8(temporary), stream, m_log);
        StagingTransfer(in_url, in_headers, [&](RESTAction& io_action) { io_action.Get(file); });
        // Buffered bytes may fail to reach the disk only now, for instance when it is full.
        // Checking before the rename keeps a truncated file from replacing the target.
        if (!file.Flush())
        {
            ThrowStaging(L"FenroQuarnVolumeLocalFileError",
                         { DriverSupport::DSFromUTF8(in_localFile), DriverSupport::DSFromUTF8(std::strerror(errno)) });
        }
        file.Close();
        // rename replaces a link at the target rather than writing through it.
        if (0 != ::rename(temporary.c_str(), in_localFile.c_str()))
        {
            ThrowStaging(L"FenroQuarnVolumeLocalFileError",
                         { DriverSupport::DSFromUTF8(in_localFile), DriverSupport::DSFromUTF8(std::strerror(errno)) });
        }
    }
    catch (...)
    {
        ::unlink(temporary.c_str());
        throw;
    }
}

void FenroTCLIServiceClient::QuarnVolumePut(std::string in_url, std::string in_localFile,
                                            std::vector<std::string>& in_headers)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "QuarnVolumePut");
    // The path is passed, not an open stream, so a repeated call after a redirect does not depend
    // on a read position left by the previous one.
    StagingTransfer(in_url, in_headers, [&](RESTAction& io_action) { io_action.PutFile("", "", in_localFile); });
}

void FenroTCLIServiceClient::QuarnVolumeRemove(std::string in_url, std::vector<std::string>& in_headers)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "QuarnVolumeRemove");
    StagingTransfer(in_url, in_headers, [&](RESTAction& io_action) { io_action.Delete(); });
}
}
}

/*
 * Talks to WebHDFS through one shared RESTAction and turns its JSON replies into HDFSFileStatus
 * values. Requests on that object run under m_lock, which is held until the reply's body, status
 * or redirect location has been read, because the next request replaces them. CREATE and APPEND
 * take two steps: the name node answers with a redirect, and a separate RESTAction then works on
 * that address. Status replies are copied out under the lock and parsed after its release, with
 * presence and type checked before a member is read.
 */
#include "Fenro/HiveClient/HDFSFileManager.h"

#include "DriverSupport/GeneralUtils/DSRapidJSONUtils.h"
#include "Fenro/HiveClient/HDFSFile.h"
#include "Fenro/Utils/FenroSettings.h"
#include "Fenro/Utils/FenroUtils.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Logging/LogHelpers.h"
#include "Support/PlatformAbstraction/AutoPtr.h"

#include <rapidjson/document.h>

#include <algorithm>

using namespace Talvo::Support;

namespace Talvo
{
namespace Fenro
{
namespace
{
    const char* const LOG_NAMESPACE = "Talvo::Gravlin";
    const char* const LOG_CLASS = "HDFSFileManager";
    const char* const HDFS_SERVICE_NAME = "WebHDFS";
    const char HDFS_PATH_SEPARATOR = '/';

    /// Status replies are a few hundred bytes an entry; a larger one is no WebHDFS reply.
    const size_t HDFS_MAX_REPLY_BYTES = 16 * 1024 * 1024;

    // Never returns, so callers can read the value straight after their type check without an else
    // branch.
    [[noreturn]] void ThrowHdfsTypeError(const std::string& in_member, const char* in_type)
    {
        TALVO_THROW(ErrorException(DIAG_GENERAL_ERROR, FENRO_ERROR, talvo_wstring(L"HDFSFileStatusMemberTypeError"),
                                   { talvo_wstring(in_member), talvo_wstring(in_type) }));
    }

    /// A number that is not an unsigned 64-bit integer is never read as one.
    talvo_uint64 ReadHdfsNumber(const rapidjson::Value& in_object, const char* in_name)
    {
        const rapidjson::Value& value = in_object[in_name];
        // Accepts 0 to 18446744073709551615; -1, 1.5 and a number sent as a JSON string all raise
        // the error.
        if (!value.IsUint64())
        {
            ThrowHdfsTypeError(in_name, "an unsigned 64-bit integer");
        }
        return value.GetUint64();
    }

    std::string ReadHdfsText(const rapidjson::Value& in_object, const char* in_name)
    {
        const rapidjson::Value& value = in_object[in_name];
        if (!value.IsString())
        {
            ThrowHdfsTypeError(in_name, "a string");
        }
        return std::string(value.GetString(), value.GetStringLength());
    }

    // in_name serves only the error text, for example FileStatus[2] for the third entry of a
    // listing. A type error part-way leaves out_status partly filled, so callers pass a local
    // object that is lost on a throw.
    void ReadHdfsStatus(const rapidjson::Value& in_object, const std::string& in_name, HDFSFileStatus& out_status)
    {
        if (!in_object.IsObject())
        {
            ThrowHdfsTypeError(in_name, "an object");
        }
        for (const char* member : { "accessTime", "blockSize", "group", "length", "modificationTime", "owner",
                                    "pathSuffix", "permission", "replication", "type" })
        {
            // Checked before any read because RapidJSON's operator[] requires the member to exist
            // and asserts when it does not.
            DriverSupport::DSRapidJSONUtils::ValidateJsonFieldExists(in_object, member);
        }
        out_status.accessTime = ReadHdfsNumber(in_object, "accessTime");
        out_status.blockSize = ReadHdfsNumber(in_object, "blockSize");
        out_status.group = ReadHdfsText(in_object, "group");
        out_status.length = ReadHdfsNumber(in_object, "length");
        out_status.modificationTime = ReadHdfsNumber(in_object, "modificationTime");
        out_status.owner = ReadHdfsText(in_object, "owner");
        out_status.pathSuffix = ReadHdfsText(in_object, "pathSuffix");
        out_status.permission = ReadHdfsText(in_object, "permission");
        out_status.replication = ReadHdfsNumber(in_object, "replication");
        out_status.type = ReadHdfsText(in_object, "type");
    }

    void ParseHdfsReply(const std::string& in_body, rapidjson::Document& out_document)
    {
        out_document.Parse(in_body.data(), in_body.size());
        if (out_document.HasParseError())
        {
            TALVO_THROW(ErrorException(DIAG_GENERAL_ERROR, FENRO_ERROR, talvo_wstring(L"JSONParseError"),
                                       { DriverSupport::GetRapidJsonErrorAsWString(out_document.GetParseError()) }));
        }
    }

    /// The member in_name of in_object, which must be an object.
    const rapidjson::Value& HdfsObjectMember(const rapidjson::Value& in_object, const char* in_name)
    {
        DriverSupport::DSRapidJSONUtils::ValidateJsonFieldExists(in_object, in_name);
        const rapidjson::Value& value = in_object[in_name];
        if (!value.IsObject())
        {
            ThrowHdfsTypeError(in_name, "an object");
        }
        // The reference points into in_object, so the document has to outlive it.
        return value;
    }
}

HDFSFileManager::HDFSFileManager(const std::string& in_address, FenroSettings& in_settings, ILogger& in_log) :
    m_restAction(in_address, HDFS_SERVICE_NAME, in_log, 0, false, FENRO_NO_REST_ACTION_RETRY, FENRO_NO_HTTP_HEADERS),
    m_settings(in_settings),
    m_log(in_log)
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, LOG_NAMESPACE, LOG_CLASS, "HDFSFileManager");
    // The limits are taken from the settings once, here; the user name is read again for each
    // request that sends it.
    ApplyRequestLimits(m_restAction);
}

HDFSFileManager::~HDFSFileManager()
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, LOG_NAMESPACE, LOG_CLASS, "~HDFSFileManager");
}

// Takes no lock itself: OpenHDFSFile already holds m_lock when the HDFSFile constructor calls this
// for its own RESTAction.
void HDFSFileManager::ApplyRequestLimits(RESTAction& io_action) const
{
    // One stalled request holds the lock, and with it every statement of the connection.
    io_action.ApplyStallTimeout(m_settings.m_resultFileStallTimeout);
    io_action.ApplyResponseLimit(HDFS_MAX_REPLY_BYTES);
}

std::string HDFSFileManager::BuildEndpoint(const std::string& in_path, const std::string& in_query)
{
    std::string endpoint = "/webhdfs/v1";
    // Example: tmp/a and /tmp/a both give /webhdfs/v1/tmp/a, and an empty path gives /webhdfs/v1/.
    // The empty test comes first because in_path[0] is then no character of the path.
    if (in_path.empty() || (HDFS_PATH_SEPARATOR != in_path[0]))
    {
        endpoint += HDFS_PATH_SEPARATOR;
    }
    return endpoint + in_path + in_query;
}

std::string HDFSFileManager::UserPart(const std::string& in_user)
{
    if (in_user.empty())
    {
        return std::string();
    }
    std::string encoded;
    // A raw & in the name would start another query parameter. The result begins with & itself, so
    // it can only follow a query that already has a parameter.
    m_restAction.Encode(in_user, encoded);
    return "&user.name=" + encoded;
}

// Reads what the last request on m_restAction left behind, so it has to be called right after that
// request, with m_lock still held.
std::string HDFSFileManager::RedirectLocation(const char* in_operation)
{
    // Without one the second request would go to an empty address.
    const std::string& location = m_restAction.GetLocation();
    if (location.empty())
    {
        TALVO_THROW(ErrorException(DIAG_GENERAL_ERROR, FENRO_ERROR, talvo_wstring(L"FenroRESTErr"),
                                   { talvo_wstring(HDFS_SERVICE_NAME),
                                     talvo_wstring(std::string("the ") + in_operation +
                                                   " reply names no redirect location") }));
    }
    return location;
}

void HDFSFileManager::CreateHDFSFile(const std::string& in_path)
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, LOG_NAMESPACE, LOG_CLASS, "CreateHDFSFile");
    CriticalSectionLock lock(m_lock);
    // Only the owner may write the rows before they are loaded.
    m_restAction.SetEndpoint(
        BuildEndpoint(in_path, "?op=CREATE&overwrite=true&permission=644" + UserPart(m_settings.m_hdfsUser)));
    // This PUT goes to the name node and creates nothing yet; its reply names the address where
    // the second, equally empty PUT creates the file.
    m_restAction.Put("", "");
    RESTAction data(RedirectLocation("CREATE"), HDFS_SERVICE_NAME, m_log, 0, false, FENRO_NO_REST_ACTION_RETRY,
                    FENRO_NO_HTTP_HEADERS);
    ApplyRequestLimits(data);
    data.Put("", "");
}

HDFSFile* HDFSFileManager::OpenHDFSFile(const std::string& in_path)
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, LOG_NAMESPACE, LOG_CLASS, "OpenHDFSFile");
    CriticalSectionLock lock(m_lock);
    // The user that created the file, which its permission lets write.
    m_restAction.SetEndpoint(BuildEndpoint(in_path, "?op=APPEND" + UserPart(m_settings.m_hdfsUser)));
    m_restAction.Post("", "");
    // The new file sends its POSTs through its own RESTAction, outside m_lock, and keeps a
    // reference to this manager, so it must be deleted before the manager is.
    return new HDFSFile(in_path, RedirectLocation("APPEND"), m_log, *this);
}

void HDFSFileManager::Delete(const std::string& in_path, const std::string& in_user)
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, LOG_NAMESPACE, LOG_CLASS, "Delete");
    CriticalSectionLock lock(m_lock);
    // A name in in_user takes the place of the setting: /tmp/t with user etl gives
    // /webhdfs/v1/tmp/t?OP=DELETE&recursive=true&user.name=etl.
    m_restAction.SetEndpoint(BuildEndpoint(
        in_path, "?OP=DELETE&recursive=true" + UserPart(in_user.empty() ? m_settings.m_hdfsUser : in_user)));
    m_restAction.Delete();
}

std::string HDFSFileManager::GetReply(const std::string& in_path, const char* in_query)
{
    // The lock ends with this method, so callers parse the returned copy without holding up other
    // requests.
    CriticalSectionLock lock(m_lock);
    m_restAction.SetEndpoint(BuildEndpoint(in_path, in_query));
    std::string body;
    m_restAction.Get(body);
    return body;
}

HDFSFileStatus HDFSFileManager::GetHDFSFileStatus(const std::string& in_path)
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, LOG_NAMESPACE, LOG_CLASS, "GetHDFSFileStatus");
    rapidjson::Document document;
    ParseHdfsReply(GetReply(in_path, "?op=GETFILESTATUS"), document);
    DriverSupport::DSRapidJSONUtils::ValidateJsonFieldExists(document, "FileStatus");
    HDFSFileStatus status;
    // HDFSFile::Flush decides from this length whether to send rows again, so a reply that lacks
    // it or mistypes it throws instead of reading as 0.
    ReadHdfsStatus(document["FileStatus"], "FileStatus", status);
    return status;
}

bool HDFSFileManager::IsHDFSFilePresent(const std::string& in_path)
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, LOG_NAMESPACE, LOG_CLASS, "IsHDFSFilePresent");
    CriticalSectionLock lock(m_lock);
    m_restAction.SetEndpoint(BuildEndpoint(in_path, "?op=GETFILESTATUS"));
    m_restAction.DoAction(RESTAction::GET, RESTAction::ALL, "", false);
    // Read under the same lock as the request, or another thread's request could supply the
    // status. Once DoAction has returned, 404 gives false and any other status, such as 200, gives
    // true.
    return 404 != m_restAction.GetLastStatus();
}

void HDFSFileManager::GetStatusOfFilesInDirectory(const std::string& in_directory,
                                                  std::vector<HDFSFileStatus>& out_statuses)
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, LOG_NAMESPACE, LOG_CLASS, "GetStatusOfFilesInDirectory");
    rapidjson::Document document;
    ParseHdfsReply(GetReply(in_directory, "?op=LISTSTATUS"), document);
    DriverSupport::DSRapidJSONUtils::ValidateJsonFieldExists(document, "FileStatuses");
    const rapidjson::Value& statuses = HdfsObjectMember(document, "FileStatuses");
    DriverSupport::DSRapidJSONUtils::ValidateJsonFieldExists(statuses, "FileStatus");
    const rapidjson::Value& entries = statuses["FileStatus"];
    if (!entries.IsArray())
    {
        ThrowHdfsTypeError("FileStatus", "an array");
    }
    // Filled aside and swapped in at the end, so a bad entry throws with out_statuses unchanged.
    // On success the earlier contents are replaced, and an empty array yields an empty list.
    std::vector<HDFSFileStatus> read(entries.Size());
    for (rapidjson::SizeType i = 0; i < entries.Size(); ++i)
    {
        ReadHdfsStatus(entries[i], "FileStatus[" + std::to_string(i) + "]", read[i]);
    }
    out_statuses.swap(read);
}

void HDFSFileManager::UrlEncodeHdfsPath(const std::string& in_path, std::string& out_path)
{
    // BuildEndpoint joins the path unencoded, so a name holding a space or a ? has to be encoded
    // before it gets there.
    FenroUtils::UrlEncodePath(in_path, out_path);
}
}
}

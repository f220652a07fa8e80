#pragma once
// The connection's WebHDFS client: creates, opens for appending, deletes, stats and lists the files
// of the temporary tables over plain HTTP, one request at a time.

#include "Fenro/Core/IFenroEngineServices.h"
#include "Fenro/HiveClient/RESTAction.h"
#include "Support/PlatformAbstraction/CriticalSection.h"
#include "Tools/TalvoTypes.h"

#include <string>
#include <vector>

namespace Talvo
{
namespace Fenro
{
    class FenroSettings;
    class HDFSFile;

    /// One file's status as WebHDFS reports it, named by its JSON members.
    struct HDFSFileStatus
    {
        talvo_uint64 accessTime = 0;
        talvo_uint64 blockSize = 0;
        std::string group;
        talvo_uint64 length = 0;
        talvo_uint64 modificationTime = 0;
        std::string owner;
        std::string pathSuffix;
        std::string permission;
        talvo_uint64 replication = 0;
        std::string type;
    };

    class HDFSFileManager : public IFenroConnectionService
    {
    public:
        /// in_address: "host:port" of the name node, without a scheme.
        HDFSFileManager(const std::string& in_address, FenroSettings& in_settings, Support::ILogger& in_log);

        ~HDFSFileManager() override;

        HDFSFileManager(const HDFSFileManager&) = delete;
        HDFSFileManager& operator=(const HDFSFileManager&) = delete;

        /// Creates an empty file, replacing an existing one.
        void CreateHDFSFile(const std::string& in_path);

        /// A new file object appending to in_path, owned by the caller.
        HDFSFile* OpenHDFSFile(const std::string& in_path);

        /// Deletes a file or directory, recursively; an empty in_user: the HDFSUser setting.
        void Delete(const std::string& in_path, const std::string& in_user);

        HDFSFileStatus GetHDFSFileStatus(const std::string& in_path);

        /// Whether in_path exists: GETFILESTATUS, with a 404 answering false.
        bool IsHDFSFilePresent(const std::string& in_path);

        /// The directory's entries, in the reply's order.
        void GetStatusOfFilesInDirectory(const std::string& in_directory, std::vector<HDFSFileStatus>& out_statuses);

        /// Percent-encodes each segment of in_path, keeping the separators; an empty path leaves
        /// out_path unchanged.
        static void UrlEncodeHdfsPath(const std::string& in_path, std::string& out_path);

        /// The stall time-out (SocketTimeout) and reply cap of the manager's requests, for
        /// in_action's.
        void ApplyRequestLimits(RESTAction& io_action) const;

    private:
        /// "/webhdfs/v1", the path with one leading "/", then in_query.
        static std::string BuildEndpoint(const std::string& in_path, const std::string& in_query);

        /// "&user.name=" and the encoded user; empty for an empty user.
        std::string UserPart(const std::string& in_user);

        /// The redirect target of the last reply; "FenroRESTErr" when it named none.
        std::string RedirectLocation(const char* in_operation);

        /// The body of the reply to a GET of in_path's in_query.
        std::string GetReply(const std::string& in_path, const char* in_query);

        RESTAction m_restAction;
        Support::CriticalSection m_lock;
        FenroSettings& m_settings;
        Support::ILogger& m_log;
    };
}
}

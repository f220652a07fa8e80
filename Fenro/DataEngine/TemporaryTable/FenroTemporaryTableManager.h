#pragma once
// The connection's keeper of "#" temporary tables: how backend names are recognised again, how
// they are hidden from listings, the server's clock read through a timestamp file, and the
// time-to-live clean-up of what other connections left behind on servers before Hive 0.14.

#include "Fenro/Core/FenroTableDescription.h"
#include "Fenro/Core/IFenroEngineServices.h"
#include "Fenro/HiveClient/FenroCatalogMetadataCache.h"
#include "Support/PlatformAbstraction/CriticalSection.h"
#include "Tools/TalvoTypes.h"

#include <map>
#include <string>

namespace Talvo
{
namespace Support
{
    class talvo_wstring;
}

namespace Fenro
{
    class FenroSettings;
    class HDFSFileManager;
    class IFenroHiveClientFactory;
    struct HDFSFileStatus;

    /// Backend names and files of servers before Hive 0.14 begin with it.
    extern const char* const TEMP_TABLE_PREFIX;
    const size_t TEMP_TABLE_PREFIX_LEN = 10;
    const char TEMP_TABLE_NAME_DELIMITER = '_';
    /// The last part of a connection's timestamp file name.
    extern const char* const HDFS_TIMESTAMP_FILE_SUFFIX;
    const size_t HDFS_TIMESTAMP_FILE_SUFFIX_LEN = 9;
    /// Backend names of Hive 0.14 and later begin with it.
    extern const char* const HIVE_TEMPORARY_TABLE_PREFIX;

    class FenroTemporaryTableManager : public IFenroConnectionService
    {
    public:
        FenroTemporaryTableManager(FenroSettings& in_settings, IFenroHiveClientFactory& in_clientFactory,
                                   HDFSFileManager& in_hdfsFileManager, Support::ILogger& in_log,
                                   const std::string& in_catalog);

        /// Before Hive 0.14: drops the expired tables and deletes the expired files of other
        /// connections, then this connection's timestamp file. Never throws.
        ~FenroTemporaryTableManager() override;

        FenroTemporaryTableManager(const FenroTemporaryTableManager&) = delete;
        FenroTemporaryTableManager& operator=(const FenroTemporaryTableManager&) = delete;

        /// Removes from a listing of in_schema every backend name: this connection's own (both
        /// forms, in any letter case) and other connections' older-form names, whose expiries are
        /// recorded for the clean-up.
        void FilterTempTables(const std::string& in_schema, FenroTableDescriptionSet& io_tables);

        /// The server's current time in milliseconds: the time of the timestamp file, created anew.
        talvo_uint64 GetHdfsTimestamp();

        /// A name whose first character is "#".
        static bool IsOdbcTempTableName(const std::string& in_name);
        static bool IsOdbcTempTableName(const Support::talvo_wstring& in_name);

        /// Whether in_name has the older backend form: the prefix, then an identifier as long as
        /// this connection's, then the expiry text (may be empty); both are handed out.
        bool ExtractTempTableGuidAndTimestamp(const std::string& in_name, std::string& out_identifier,
                                              std::string& out_expiry) const;

        /// Drops, before Hive 0.14, the recorded tables of other connections whose expiry has
        /// passed on the server's clock; never throws.
        void DropExpiredTempTables();

        /// Deletes, before Hive 0.14, the expired files of other connections in the temporary-table
        /// directory; never throws.
        void DeleteExpiredHdfsFiles();

        /// One listed file: deleted when it is another connection's and expired.
        void DeleteExpiredHdfsFile(const HDFSFileStatus& in_status, talvo_uint64 in_now);

    private:
        bool IsHive014OrLater() const;

        /// "TMP_" and this connection's identifier, in any letter case.
        bool IsOwnHiveTemporaryTableName(const std::string& in_name) const;

        /// Schema to backend name to expiry.
        std::map<std::string, std::map<std::string, talvo_uint64>> m_foreignTempTables;
        std::string m_catalog;
        FenroSettings& m_settings;
        IFenroHiveClientFactory& m_clientFactory;
        HDFSFileManager& m_hdfsFileManager;
        Support::ILogger& m_log;
        Support::CriticalSection m_timestampLock;
        Support::CriticalSection m_foreignTablesLock;
        bool m_isTimestampFileCreated;
        bool m_isDefaultSchemaScanned;
    };
}
}

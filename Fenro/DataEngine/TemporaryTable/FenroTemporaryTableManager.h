#pragma once
// The connection's keeper of "#" temporary tables: how backend names are recognised again, how
// they are hidden from listings, the server's clock read through a timestamp file, and the
// time-to-live clean-up of what other connections left behind on servers before Hive 0.14.

#include "Fenro/Core/FenroTableDescription.h"
#include "Fenro/Core/IFenroEngineServices.h"
#include "Fenro/HiveClient/FenroCatalogMetadataCache.h"
#include "Support/Exceptions/DiagState.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/CriticalSection.h"
#include "Tools/TalvoTypes.h"

#include <map>
#include <set>
#include <string>

namespace Talvo
{
namespace Support
{
    class talvo_wstring;
}

namespace DSI
{
    class IColumns;
}

namespace Fenro
{
    class FenroHiveTemporaryTable;
    class FenroMetadataCache;
    class IFenroHiveClient;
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

    /// The slot of one schema and ODBC name: lives as long as the manager, its table only while
    /// the table exists.
    struct FenroLockableHiveTemporaryTable
    {
        ~FenroLockableHiveTemporaryTable();

        Support::AutoPtr<FenroHiveTemporaryTable> m_table;
        Support::CriticalSection m_lock;
        /// Counts the tables made in this slot; a handle names the one it found.
        talvo_uint64 m_tableNumber = 0;
    };

    /// The slots of one schema, and the names of its existing tables.
    struct FenroLockableHiveTemporaryTables
    {
        std::set<std::string> m_odbcNames;
        std::map<std::string, Support::AutoPtr<FenroLockableHiveTemporaryTable>> m_slots;
    };

    /// A slot's existing table with the slot's lock held; the lock goes with the handle.
    class FenroLockedHiveTemporaryTable
    {
    public:
        FenroLockedHiveTemporaryTable(FenroLockableHiveTemporaryTable& in_slot);
        ~FenroLockedHiveTemporaryTable();

        FenroLockedHiveTemporaryTable(const FenroLockedHiveTemporaryTable&) = delete;
        FenroLockedHiveTemporaryTable& operator=(const FenroLockedHiveTemporaryTable&) = delete;

        FenroHiveTemporaryTable& GetTable() const { return *m_slot.m_table; }

        /// Which of the slot's tables this is.
        talvo_uint64 GetTableNumber() const { return m_slot.m_tableNumber; }

    private:
        FenroLockableHiveTemporaryTable& m_slot;
    };

    class FenroTemporaryTableManager : public IFenroConnectionService
    {
    public:
        FenroTemporaryTableManager(FenroSettings& in_settings, IFenroHiveClientFactory& in_clientFactory,
                                   HDFSFileManager& in_hdfsFileManager, Support::ILogger& in_log,
                                   const std::string& in_catalog);

        /// Destroys every table (before Hive 0.14 each drops its backend table); then, before Hive
        /// 0.14, drops the expired tables and deletes the expired files of other
        /// connections, then this connection's timestamp file. Never throws.
        ~FenroTemporaryTableManager() override;

        FenroTemporaryTableManager(const FenroTemporaryTableManager&) = delete;
        FenroTemporaryTableManager& operator=(const FenroTemporaryTableManager&) = delete;

        /// Creates the table of in_odbcName in in_schema and its backend table; "TempTableAlreadyExistsError"
        /// (42S01) when it exists. A failed creation leaves the slot empty.
        void CreateTable(std::string in_schema, std::string in_odbcName, const DSI::IColumns& in_columns,
                         FenroMetadataCache& in_cache, IFenroHiveClient& in_client);

        /// Drops the table, its backend table and its row file; nothing when there is none. When
        /// the server refuses the drop, its error is raised and the table stays.
        void DropTable(const std::string& in_schema, const std::string& in_odbcName, IFenroHiveClient& in_client);

        /// Forgets the table whose backend table the server no longer has, and deletes its row
        /// file; nothing when there is none.
        void ForgetTable(const std::string& in_schema, const std::string& in_odbcName);

        bool HasTempTable(const std::string& in_schema, const std::string& in_odbcName);

        /// The table, locked, owned by the caller; "TempTableNotExistError" (42S02) when there is
        /// none, or when in_tableNumber (0: any) names a table since dropped.
        FenroLockedHiveTemporaryTable* GetLockedBackendTemporaryTable(const std::string& in_schema,
                                                                      const std::string& in_odbcName,
                                                                      talvo_uint64 in_tableNumber = 0);

        /// Adds the ODBC names of in_schema's tables, type TABLE without remarks; a name already in
        /// the listing stays as it is.
        void AppendTempTablesOdbcNames(const std::string& in_schema, FenroTableDescriptionSet& io_tables);

        /// The schemas that hold at least one of the connection's tables.
        std::vector<std::string> GetSchemasWithTempTables();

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

        /// The slot, made on first use; m_tablesLock is not held on return.
        FenroLockableHiveTemporaryTable& GetLockableBackendTempTable(const std::string& in_schema,
                                                                     const std::string& in_odbcName);

        /// Empties the slot, whose lock the caller holds, and forgets its name.
        void EmptySlot(FenroLockableHiveTemporaryTable& io_slot, const std::string& in_schema,
                       const std::string& in_odbcName);

        [[noreturn]] void ThrowTableError(const wchar_t* in_key, Support::DiagState in_state,
                                          const std::string& in_schema, const std::string& in_odbcName) const;

        /// "TMP_" and this connection's identifier, in any letter case.
        bool IsOwnHiveTemporaryTableName(const std::string& in_name) const;

        std::map<std::string, FenroLockableHiveTemporaryTables> m_lockableTables;
        /// Schema to backend name to expiry.
        std::map<std::string, std::map<std::string, talvo_uint64>> m_foreignTempTables;
        std::string m_catalog;
        FenroSettings& m_settings;
        IFenroHiveClientFactory& m_clientFactory;
        HDFSFileManager& m_hdfsFileManager;
        Support::ILogger& m_log;
        Support::CriticalSection m_tablesLock;
        Support::CriticalSection m_timestampLock;
        Support::CriticalSection m_foreignTablesLock;
        bool m_isTimestampFileCreated;
        bool m_isDefaultSchemaScanned;
    };
}
}

#include "Fenro/DataEngine/TemporaryTable/FenroTemporaryTableManager.h"

#include "Fenro/Core/IFenroHiveClient.h"
#include "Fenro/Core/IFenroHiveClientFactory.h"
#include "Fenro/DataEngine/FenroTable.h"
#include "Fenro/DataEngine/TemporaryTable/FenroHiveTemporaryTable.h"
#include "Fenro/HiveClient/HDFSFileManager.h"
#include "Fenro/Utils/FenroSettings.h"
#include "Fenro/Utils/FenroUtils.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Exceptions/ProductException.h"
#include "Support/Logging/LogHelpers.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <strings.h>
#include <vector>

using namespace Talvo::Support;

namespace Talvo
{
namespace Fenro
{
const char* const TEMP_TABLE_PREFIX = "talvotemp_";
const char* const HDFS_TIMESTAMP_FILE_SUFFIX = "timestamp";
const char* const HIVE_TEMPORARY_TABLE_PREFIX = "TMP_";

namespace
{
    const char* const LOG_NAMESPACE = "Talvo::Gravlin";
    const char* const LOG_CLASS = "GVTemporaryTableManager";
    /// Another connection's timestamp file lives this long after it last read the clock.
    const talvo_uint64 TIMESTAMP_FILE_LIFETIME_MS = 300000;

    /// The token from io_cursor to the next delimiter (or the end); the cursor moves past the
    /// delimiter. Past the end the token is empty.
    std::string NextTempTableToken(const std::string& in_name, size_t& io_cursor)
    {
        if (io_cursor >= in_name.size())
        {
            return std::string();
        }
        const size_t end = std::min(in_name.find(TEMP_TABLE_NAME_DELIMITER, io_cursor), in_name.size());
        std::string token = in_name.substr(io_cursor, end - io_cursor);
        io_cursor = end + 1;
        return token;
    }

    /// Every name the driver makes, backend names and files, is of letters, digits and "_"; a
    /// listed name with anything else could change a request's path or query.
    bool IsDriverMadeFileName(const std::string& in_name)
    {
        return !in_name.empty() && std::all_of(in_name.begin(), in_name.end(), [](unsigned char c) {
            return std::isalnum(c) || (TEMP_TABLE_NAME_DELIMITER == c);
        });
    }
}

FenroLockableHiveTemporaryTable::~FenroLockableHiveTemporaryTable()
{
    CriticalSectionLock lock(m_lock);
    m_table.Attach(nullptr);
}

FenroLockedHiveTemporaryTable::FenroLockedHiveTemporaryTable(FenroLockableHiveTemporaryTable& in_slot) :
    m_slot(in_slot)
{
}

FenroLockedHiveTemporaryTable::~FenroLockedHiveTemporaryTable()
{
    m_slot.m_lock.Leave();
}

FenroTemporaryTableManager::FenroTemporaryTableManager(FenroSettings& in_settings,
                                                       IFenroHiveClientFactory& in_clientFactory,
                                                       HDFSFileManager& in_hdfsFileManager, ILogger& in_log,
                                                       const std::string& in_catalog) :
    m_catalog(in_catalog),
    m_settings(in_settings),
    m_clientFactory(in_clientFactory),
    m_hdfsFileManager(in_hdfsFileManager),
    m_log(in_log),
    m_isTimestampFileCreated(false),
    m_isDefaultSchemaScanned(false)
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, LOG_NAMESPACE, LOG_CLASS, "FenroTemporaryTableManager");
}

FenroTemporaryTableManager::~FenroTemporaryTableManager()
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, LOG_NAMESPACE, LOG_CLASS, "~FenroTemporaryTableManager");
    // The slots go outside the manager's lock: a slot's lock is always taken before it.
    decltype(m_lockableTables) tables;
    {
        CriticalSectionLock lock(m_tablesLock);
        tables.swap(m_lockableTables);
    }
    tables.clear();
    CriticalSectionLock lock(m_tablesLock);
    DropExpiredTempTables();
    DeleteExpiredHdfsFiles();
    if (m_isTimestampFileCreated)
    {
        try
        {
            m_hdfsFileManager.Delete(m_settings.m_tempTableTimestampFilePath, "");
        }
        catch (...)
        {
        }
    }
}

bool FenroTemporaryTableManager::IsHive014OrLater() const
{
    return (0 != m_settings.m_hiveMajorVersion) || (m_settings.m_hiveMinorVersion >= 14);
}

FenroLockableHiveTemporaryTable& FenroTemporaryTableManager::GetLockableBackendTempTable(const std::string& in_schema,
                                                                                        const std::string& in_odbcName)
{
    CriticalSectionLock lock(m_tablesLock);
    AutoPtr<FenroLockableHiveTemporaryTable>& slot = m_lockableTables[in_schema].m_slots[in_odbcName];
    if (slot.IsNull())
    {
        slot.Attach(new FenroLockableHiveTemporaryTable());
    }
    return *slot;
}

void FenroTemporaryTableManager::ThrowTableError(const wchar_t* in_key, DiagState in_state,
                                                 const std::string& in_schema, const std::string& in_odbcName) const
{
    TALVO_THROW(ErrorException(in_state, FENRO_ERROR, talvo_wstring(in_key),
                               { talvo_wstring(std::string(FENRO_CATALOG) + "." + in_schema + "." + in_odbcName) }));
}

void FenroTemporaryTableManager::CreateTable(std::string in_schema, std::string in_odbcName,
                                             const DSI::IColumns& in_columns, FenroMetadataCache& in_cache,
                                             IFenroHiveClient& in_client)
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, LOG_NAMESPACE, LOG_CLASS, "CreateTable");
    FenroLockableHiveTemporaryTable& slot = GetLockableBackendTempTable(in_schema, in_odbcName);
    CriticalSectionLock slotLock(slot.m_lock);
    if (!slot.m_table.IsNull())
    {
        ThrowTableError(L"TempTableAlreadyExistsError", DIAG_BASE_TABLE_OR_VIEW_EXISTS, in_schema, in_odbcName);
    }
    AutoPtr<FenroHiveTemporaryTable> table(new FenroHiveTemporaryTable(
        m_catalog, in_schema, in_odbcName, *this, m_hdfsFileManager, m_clientFactory, m_settings, m_log));
    table->CreateTable(in_columns, in_client, in_cache);
    slot.m_table = std::move(table);
    ++slot.m_tableNumber;
    CriticalSectionLock lock(m_tablesLock);
    m_lockableTables[in_schema].m_odbcNames.insert(in_odbcName);
}

void FenroTemporaryTableManager::DropTable(const std::string& in_schema, const std::string& in_odbcName,
                                           IFenroHiveClient& in_client)
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, LOG_NAMESPACE, LOG_CLASS, "DropTable");
    FenroLockableHiveTemporaryTable& slot = GetLockableBackendTempTable(in_schema, in_odbcName);
    CriticalSectionLock slotLock(slot.m_lock);
    if (slot.m_table.IsNull())
    {
        return;
    }
    slot.m_table->DropTable(in_client);
    EmptySlot(slot, in_schema, in_odbcName);
}

void FenroTemporaryTableManager::ForgetTable(const std::string& in_schema, const std::string& in_odbcName)
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, LOG_NAMESPACE, LOG_CLASS, "ForgetTable");
    FenroLockableHiveTemporaryTable& slot = GetLockableBackendTempTable(in_schema, in_odbcName);
    CriticalSectionLock slotLock(slot.m_lock);
    if (slot.m_table.IsNull())
    {
        return;
    }
    slot.m_table->ForgetBackendTable();
    EmptySlot(slot, in_schema, in_odbcName);
}

void FenroTemporaryTableManager::EmptySlot(FenroLockableHiveTemporaryTable& io_slot, const std::string& in_schema,
                                           const std::string& in_odbcName)
{
    io_slot.m_table.Attach(nullptr);
    CriticalSectionLock lock(m_tablesLock);
    m_lockableTables[in_schema].m_odbcNames.erase(in_odbcName);
}

bool FenroTemporaryTableManager::HasTempTable(const std::string& in_schema, const std::string& in_odbcName)
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, LOG_NAMESPACE, LOG_CLASS, "HasTempTable");
    FenroLockableHiveTemporaryTable& slot = GetLockableBackendTempTable(in_schema, in_odbcName);
    CriticalSectionLock slotLock(slot.m_lock);
    return !slot.m_table.IsNull();
}

FenroLockedHiveTemporaryTable* FenroTemporaryTableManager::GetLockedBackendTemporaryTable(
    const std::string& in_schema, const std::string& in_odbcName, talvo_uint64 in_tableNumber)
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, LOG_NAMESPACE, LOG_CLASS, "GetLockedBackendTemporaryTable");
    FenroLockableHiveTemporaryTable& slot = GetLockableBackendTempTable(in_schema, in_odbcName);
    slot.m_lock.Enter();
    // A table dropped and made again under the name since the caller found it is another table.
    if (slot.m_table.IsNull() || ((0 != in_tableNumber) && (in_tableNumber != slot.m_tableNumber)))
    {
        slot.m_lock.Leave();
        ThrowTableError(L"TempTableNotExistError", DIAG_BASE_TABLE_OR_VIEW_NOT_FOUND, in_schema, in_odbcName);
    }
    return new FenroLockedHiveTemporaryTable(slot);
}

void FenroTemporaryTableManager::AppendTempTablesOdbcNames(const std::string& in_schema,
                                                           FenroTableDescriptionSet& io_tables)
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, LOG_NAMESPACE, LOG_CLASS, "AppendTempTablesOdbcNames");
    CriticalSectionLock lock(m_tablesLock);
    for (const std::string& name : m_lockableTables[in_schema].m_odbcNames)
    {
        io_tables.insert(FenroTableDescription{ name, talvo_wstring(), "TABLE" });
    }
}

std::vector<std::string> FenroTemporaryTableManager::GetSchemasWithTempTables()
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, LOG_NAMESPACE, LOG_CLASS, "GetSchemasWithTempTables");
    CriticalSectionLock lock(m_tablesLock);
    std::vector<std::string> schemas;
    for (const auto& schema : m_lockableTables)
    {
        if (!schema.second.m_odbcNames.empty())
        {
            schemas.push_back(schema.first);
        }
    }
    return schemas;
}

bool FenroTemporaryTableManager::IsOdbcTempTableName(const std::string& in_name)
{
    return !in_name.empty() && ('#' == in_name[0]);
}

bool FenroTemporaryTableManager::IsOdbcTempTableName(const talvo_wstring& in_name)
{
    return (0 < in_name.GetLength()) && (u'#' == in_name.CharAt(0));
}

bool FenroTemporaryTableManager::ExtractTempTableGuidAndTimestamp(const std::string& in_name,
                                                                  std::string& out_identifier,
                                                                  std::string& out_expiry) const
{
    size_t cursor = 0;
    const std::string first = NextTempTableToken(in_name, cursor);
    if (first.size() >= in_name.size())
    {
        return false;
    }
    if (0 != in_name.compare(0, TEMP_TABLE_PREFIX_LEN, TEMP_TABLE_PREFIX) || (first.size() + 1 != TEMP_TABLE_PREFIX_LEN))
    {
        return false;
    }
    std::string identifier = NextTempTableToken(in_name, cursor);
    if (identifier.size() != m_settings.m_tempTableGuidLength)
    {
        return false;
    }
    out_identifier = std::move(identifier);
    out_expiry = NextTempTableToken(in_name, cursor);
    return true;
}

bool FenroTemporaryTableManager::IsOwnHiveTemporaryTableName(const std::string& in_name) const
{
    // Servers lower-case table names.
    const std::string& identifier = m_settings.m_tempTableGuid;
    const size_t prefixLength = std::strlen(HIVE_TEMPORARY_TABLE_PREFIX);
    return !identifier.empty() && (in_name.size() >= prefixLength + identifier.size()) &&
           (0 == ::strncasecmp(in_name.c_str(), HIVE_TEMPORARY_TABLE_PREFIX, prefixLength)) &&
           (0 == ::strncasecmp(in_name.c_str() + prefixLength, identifier.c_str(), identifier.size()));
}

void FenroTemporaryTableManager::FilterTempTables(const std::string& in_schema, FenroTableDescriptionSet& io_tables)
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, LOG_NAMESPACE, LOG_CLASS, "FilterTempTables");
    if (in_schema == m_settings.m_database)
    {
        m_isDefaultSchemaScanned = true;
    }
    CriticalSectionLock lock(m_foreignTablesLock);
    for (auto it = io_tables.begin(); it != io_tables.end();)
    {
        const std::string& name = it->m_tableName;
        std::string identifier;
        std::string expiry;
        if (IsOwnHiveTemporaryTableName(name))
        {
            it = io_tables.erase(it);
            continue;
        }
        if (!ExtractTempTableGuidAndTimestamp(name, identifier, expiry))
        {
            ++it;
            continue;
        }
        if (!identifier.empty() && !expiry.empty() && (identifier != m_settings.m_tempTableGuid))
        {
            std::map<std::string, talvo_uint64>& foreign = m_foreignTempTables[in_schema];
            if (foreign.end() == foreign.find(name))
            {
                try
                {
                    foreign[name] = NumberConverter::ConvertStringToUInt64(expiry, true);
                }
                catch (const NumberConversionException&)
                {
                }
            }
        }
        // Recorded or not, a backend name is never shown.
        it = io_tables.erase(it);
    }
}

talvo_uint64 FenroTemporaryTableManager::GetHdfsTimestamp()
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, LOG_NAMESPACE, LOG_CLASS, "GetHdfsTimestamp");
    CriticalSectionLock lock(m_timestampLock);
    // A file made now carries the server's clock.
    m_hdfsFileManager.CreateHDFSFile(m_settings.m_tempTableTimestampFilePath);
    const HDFSFileStatus status = m_hdfsFileManager.GetHDFSFileStatus(m_settings.m_tempTableTimestampFilePath);
    m_isTimestampFileCreated = true;
    return std::max(status.accessTime, status.modificationTime);
}

void FenroTemporaryTableManager::DropExpiredTempTables()
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, LOG_NAMESPACE, LOG_CLASS, "DropExpiredTempTables");
    if (IsHive014OrLater())
    {
        return;
    }
    try
    {
        AutoPtr<IFenroHiveClient> client(m_clientFactory.CreateClient(nullptr));
        if (!m_isDefaultSchemaScanned)
        {
            try
            {
                std::vector<FenroTableDescription> tables;
                std::vector<FenroTableDescription> tempTables;
                std::vector<FenroTableDescription> globalTempTables;
                client->GetTables(tables, tempTables, globalTempTables, FENRO_CATALOG, m_catalog, m_settings.m_database);
                FenroTableDescriptionSet listed(tables.begin(), tables.end());
                FilterTempTables(m_settings.m_database, listed);
            }
            catch (...)
            {
            }
        }
        const talvo_uint64 now = GetHdfsTimestamp();
        CriticalSectionLock lock(m_foreignTablesLock);
        for (auto& schema : m_foreignTempTables)
        {
            for (auto it = schema.second.begin(); it != schema.second.end();)
            {
                bool isDropped = false;
                if (it->second < now)
                {
                    try
                    {
                        FenroTable::DropTable(talvo_wstring(FENRO_CATALOG), m_catalog, schema.first, it->first,
                                              *client, m_settings, m_log);
                        isDropped = true;
                    }
                    catch (...)
                    {
                    }
                }
                it = isDropped ? schema.second.erase(it) : std::next(it);
            }
        }
    }
    catch (...)
    {
    }
}

void FenroTemporaryTableManager::DeleteExpiredHdfsFiles()
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, LOG_NAMESPACE, LOG_CLASS, "DeleteExpiredHdfsFiles");
    if (IsHive014OrLater())
    {
        return;
    }
    try
    {
        const talvo_uint64 now = GetHdfsTimestamp();
        std::vector<HDFSFileStatus> statuses;
        m_hdfsFileManager.GetStatusOfFilesInDirectory(m_settings.m_encodedHdfsTempTableDir, statuses);
        for (const HDFSFileStatus& status : statuses)
        {
            try
            {
                DeleteExpiredHdfsFile(status, now);
            }
            catch (...)
            {
            }
        }
    }
    catch (...)
    {
    }
}

void FenroTemporaryTableManager::DeleteExpiredHdfsFile(const HDFSFileStatus& in_status, talvo_uint64 in_now)
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, LOG_NAMESPACE, LOG_CLASS, "DeleteExpiredHdfsFile");
    // The name joins the path unencoded and the delete is recursive: only a file of the
    // driver's own alphabet is ever deleted.
    if (("FILE" != in_status.type) || !IsDriverMadeFileName(in_status.pathSuffix))
    {
        return;
    }
    std::string identifier;
    std::string expiry;
    if (!ExtractTempTableGuidAndTimestamp(in_status.pathSuffix, identifier, expiry) || identifier.empty() ||
        expiry.empty() || (identifier == m_settings.m_tempTableGuid))
    {
        return;
    }
    talvo_uint64 keptUntil = 0;
    try
    {
        keptUntil = NumberConverter::ConvertStringToUInt64(expiry, true);
    }
    catch (const NumberConversionException&)
    {
        if (HDFS_TIMESTAMP_FILE_SUFFIX != expiry)
        {
            return;
        }
        keptUntil = std::max(in_status.accessTime, in_status.modificationTime) + TIMESTAMP_FILE_LIFETIME_MS;
    }
    if (in_now < keptUntil)
    {
        return;
    }
    std::string path = m_settings.m_encodedHdfsTempTableDir;
    FenroUtils::Concat(path, in_status.pathSuffix, '/');
    m_hdfsFileManager.Delete(path, in_status.owner);
}
}
}

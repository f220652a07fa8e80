#pragma once
// The server side of one "#" temporary table: its backend name, its creation and removal, its
// current row file (delimited text written through WebHDFS) and the LOAD DATA that moves the file
// into the backend table.

#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Tools/TalvoTypes.h"

#include <string>

namespace Talvo
{
namespace DSI
{
    class IColumns;
}

namespace Support
{
    class ILogger;
}

namespace Fenro
{
    class FenroMetadataCache;
    class FenroSettings;
    class FenroTemporaryTableManager;
    class HDFSFile;
    class HDFSFileManager;
    class IFenroHiveClient;
    class IFenroHiveClientFactory;

    /// The modifier of the backend table's CREATE from Hive 0.14 on.
    extern const char* const HIVE14PLUS_TEMP_TABLE_TYPE_NAME;

    class FenroHiveTemporaryTable
    {
    public:
        FenroHiveTemporaryTable(const std::string& in_catalog, const std::string& in_schema,
                                const std::string& in_odbcName, FenroTemporaryTableManager& in_manager,
                                HDFSFileManager& in_hdfsFileManager, IFenroHiveClientFactory& in_clientFactory,
                                FenroSettings& in_settings, Support::ILogger& in_log);

        /// Before Hive 0.14 drops the backend table; in every version forgets the buffered rows and
        /// deletes the current row file, which nothing would load any more. Never throws.
        ~FenroHiveTemporaryTable();

        FenroHiveTemporaryTable(const FenroHiveTemporaryTable&) = delete;
        FenroHiveTemporaryTable& operator=(const FenroHiveTemporaryTable&) = delete;

        /// Names the backend table and creates it with the delimited row format.
        void CreateTable(const DSI::IColumns& in_columns, IFenroHiveClient& in_client, FenroMetadataCache& in_cache);

        /// Drops the backend table, then the current row file; the server's refusal is raised,
        /// and the backend table is then still the table's.
        void DropTable(IFenroHiveClient& in_client);

        /// The server has no backend table any more: nothing is dropped there.
        void ForgetBackendTable() { m_isBackendTableCreated = false; }

        /// Before every row but the first of a file: the row terminator.
        void StartAppendRow();

        /// Text of the current row, into the current row file (made and opened on first use).
        void Append(const std::string& in_text);

        /// Sends the rest of the row file and moves it into the backend table; nothing without
        /// rows since the last load. A failure raises "LoadDataIntoTempTableError".
        void LoadDataToTable(IFenroHiveClient& in_client);

        const std::string& GetBackendTableName() const { return m_backendTableName; }

        talvo_uint16 GetColumnCount() const { return m_columnCount; }

    private:
        bool IsHive014OrLater() const;
        void GenerateBackendTempTableName();
        void GenerateHdfsFilePath();
        void CreateHDFSFile();

        /// After a load: the next row starts a new file.
        void CloseFile();

        /// The buffered rows forgotten and the current row file deleted; errors are ignored.
        void RemoveFile();

        std::string m_schema;
        std::string m_odbcName;
        std::string m_backendTableName;
        std::string m_loadFilePath;
        std::string m_webHdfsFilePath;
        std::string m_catalog;
        IFenroHiveClientFactory& m_clientFactory;
        FenroTemporaryTableManager& m_manager;
        HDFSFileManager& m_hdfsFileManager;
        Support::AutoPtr<HDFSFile> m_file;
        FenroSettings& m_settings;
        Support::ILogger& m_log;
        talvo_uint32 m_fileCount;
        talvo_uint16 m_columnCount;
        bool m_isFileCreated;
        bool m_isFirstRowOfFile;
        bool m_isBackendTableCreated;
        /// A LOAD DATA of the current file failed: its reply may have been lost after the move.
        bool m_isLoadInDoubt;
    };
}
}

#include "Fenro/DataEngine/TemporaryTable/FenroHiveTemporaryTable.h"

#include "Fenro/Core/IFenroHiveClient.h"
#include "Fenro/Core/IFenroHiveClientFactory.h"
#include "Fenro/DataEngine/FenroTable.h"
#include "Fenro/DataEngine/TemporaryTable/FenroTemporaryTableManager.h"
#include "Fenro/HiveClient/FenroQueryExecutionContext.h"
#include "Fenro/HiveClient/HDFSFile.h"
#include "Fenro/HiveClient/HDFSFileManager.h"
#include "Fenro/Utils/FenroSettings.h"
#include "Fenro/Utils/FenroUtils.h"
#include "DSI/Client/IColumns.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Logging/LogHelpers.h"

using namespace Talvo::Support;

namespace Talvo
{
namespace Fenro
{
const char* const HIVE14PLUS_TEMP_TABLE_TYPE_NAME = "TEMPORARY";

namespace
{
    const char* const LOG_NAMESPACE = "Talvo::Gravlin";
    const char* const LOG_CLASS = "GVHiveTemporaryTable";

    /// The text between the single quotes of a HiveQL string literal.
    std::string EscapeHiveStringLiteral(const std::string& in_text)
    {
        std::string escaped;
        for (const char c : in_text)
        {
            if (('\'' == c) || ('\\' == c))
            {
                escaped += '\\';
            }
            escaped += c;
        }
        return escaped;
    }

    /// Whether the server answered the statement with an error (not a lost connection, say); its
    /// text is then the last parameter.
    bool IsServerStatementError(const ErrorException& in_error)
    {
        const talvo_wstring& key = in_error.GetMessageKeyOrText();
        return !in_error.HasPreformattedMessage() && in_error.HasMessageParams() &&
            (key.IsEqual(talvo_wstring(L"FenroHQLSyntaxOrSemanticError"), false) ||
             key.IsEqual(talvo_wstring(L"FenroTCLIServiceClientStatusError"), false) ||
             key.IsEqual(talvo_wstring(L"ErrorFromHiveWithEmptyErrorMsg"), false));
    }
}

FenroHiveTemporaryTable::FenroHiveTemporaryTable(const std::string& in_catalog, const std::string& in_schema,
                                                 const std::string& in_odbcName,
                                                 FenroTemporaryTableManager& in_manager,
                                                 HDFSFileManager& in_hdfsFileManager,
                                                 IFenroHiveClientFactory& in_clientFactory, FenroSettings& in_settings,
                                                 ILogger& in_log) :
    m_schema(in_schema),
    m_odbcName(in_odbcName),
    m_catalog(in_catalog),
    m_clientFactory(in_clientFactory),
    m_manager(in_manager),
    m_hdfsFileManager(in_hdfsFileManager),
    m_settings(in_settings),
    m_log(in_log),
    m_fileCount(0),
    m_columnCount(0),
    m_isFileCreated(false),
    m_isFirstRowOfFile(true),
    m_isBackendTableCreated(false),
    m_isLoadInDoubt(false)
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, LOG_NAMESPACE, LOG_CLASS, "FenroHiveTemporaryTable");
}

FenroHiveTemporaryTable::~FenroHiveTemporaryTable()
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, LOG_NAMESPACE, LOG_CLASS, "~FenroHiveTemporaryTable");
    try
    {
        if (!IsHive014OrLater())
        {
            AutoPtr<IFenroHiveClient> client(m_clientFactory.CreateClient(nullptr));
            DropTable(*client);
        }
    }
    catch (...)
    {
    }
    // From Hive 0.14 the session drops the table, but a row file is the driver's alone.
    RemoveFile();
}

bool FenroHiveTemporaryTable::IsHive014OrLater() const
{
    return (0 != m_settings.m_hiveMajorVersion) || (m_settings.m_hiveMinorVersion >= 14);
}

void FenroHiveTemporaryTable::CreateTable(const DSI::IColumns& in_columns, IFenroHiveClient& in_client,
                                          FenroMetadataCache& in_cache)
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, LOG_NAMESPACE, LOG_CLASS, "CreateTable");
    GenerateBackendTempTableName();
    const std::string modifier = HIVE14PLUS_TEMP_TABLE_TYPE_NAME;
    try
    {
        FenroTable::CreateTable(talvo_wstring(FENRO_CATALOG), m_catalog, m_schema,
                                m_backendTableName, in_columns, m_settings, in_client, in_cache,
                                m_log, true, IsHive014OrLater() ? &modifier : nullptr);
    }
    catch (const ErrorException& e)
    {
        if (!IsHive014OrLater() || !IsServerStatementError(e))
        {
            throw;
        }
        // The server's own text names its DDL, never the "#" table or what to do instead.
        const LocalizableDiagnostic diagnostic(
            FENRO_ERROR, talvo_wstring(L"TempTableRefusedError"),
            { LocalizableString(talvo_wstring(m_odbcName)), e.GetMessageParams().back() });
        if (e.HasCustomState())
        {
            TALVO_THROW(ErrorException(e.GetStateKey(), e.GetCustomState(), diagnostic));
        }
        TALVO_THROW(ErrorException(e.GetStateKey(), diagnostic));
    }
    m_columnCount = in_columns.GetColumnCount();
    m_isBackendTableCreated = true;
}

void FenroHiveTemporaryTable::GenerateBackendTempTableName()
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, LOG_NAMESPACE, LOG_CLASS, "GenerateBackendTempTableName");
    std::string schemaHex;
    std::string nameHex;
    FenroUtils::EncodeToHex(m_schema, schemaHex);
    FenroUtils::EncodeToHex(m_odbcName, nameHex);
    if (IsHive014OrLater())
    {
        m_backendTableName = HIVE_TEMPORARY_TABLE_PREFIX + m_settings.m_tempTableGuid + schemaHex + nameHex;
        return;
    }
    const talvo_uint64 expiry =
        m_manager.GetHdfsTimestamp() + static_cast<talvo_uint64>(m_settings.m_tempTableTTL) * 60000;
    m_backendTableName = std::string(TEMP_TABLE_PREFIX) + m_settings.m_tempTableGuid + TEMP_TABLE_NAME_DELIMITER +
                         std::to_string(expiry) + TEMP_TABLE_NAME_DELIMITER + schemaHex + nameHex;
}

void FenroHiveTemporaryTable::GenerateHdfsFilePath()
{
    const std::string name = m_backendTableName + TEMP_TABLE_NAME_DELIMITER + std::to_string(m_fileCount);
    m_loadFilePath = m_settings.m_hdfsTempTableDir;
    FenroUtils::Concat(m_loadFilePath, name, '/');
    m_webHdfsFilePath = m_settings.m_encodedHdfsTempTableDir;
    FenroUtils::Concat(m_webHdfsFilePath, name, '/');
}

void FenroHiveTemporaryTable::CreateHDFSFile()
{
    if (m_isFileCreated)
    {
        return;
    }
    GenerateHdfsFilePath();
    m_hdfsFileManager.CreateHDFSFile(m_webHdfsFilePath);
    ++m_fileCount;
    m_isFileCreated = true;
}

void FenroHiveTemporaryTable::Append(const std::string& in_text)
{
    CreateHDFSFile();
    if (m_file.IsNull())
    {
        m_file.Attach(m_hdfsFileManager.OpenHDFSFile(m_webHdfsFilePath));
    }
    m_file->Insert(in_text);
}

void FenroHiveTemporaryTable::StartAppendRow()
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, LOG_NAMESPACE, LOG_CLASS, "StartAppendRow");
    if (m_isFirstRowOfFile)
    {
        m_isFirstRowOfFile = false;
        return;
    }
    Append(m_settings.m_tableRowTerminator);
}

void FenroHiveTemporaryTable::CloseFile()
{
    m_isFirstRowOfFile = true;
    m_file.Attach(nullptr);
    m_isFileCreated = false;
    m_isLoadInDoubt = false;
}

void FenroHiveTemporaryTable::LoadDataToTable(IFenroHiveClient& in_client)
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, LOG_NAMESPACE, LOG_CLASS, "LoadDataToTable");
    if (!m_isFileCreated || m_file.IsNull())
    {
        return;
    }
    m_file->Flush();
    // The server moves the file as it loads it: after a reply that went missing, a file that is
    // gone was loaded already.
    if (m_isLoadInDoubt && !m_hdfsFileManager.IsHDFSFilePresent(m_webHdfsFilePath))
    {
        CloseFile();
        return;
    }
    std::string schema;
    std::string table;
    FenroUtils::EscapeBackQuotesAndSurroundWithBackQuotes(m_schema, schema);
    FenroUtils::EscapeBackQuotesAndSurroundWithBackQuotes(m_backendTableName, table);
    const std::string statement =
        "LOAD DATA INPATH '" + EscapeHiveStringLiteral(m_loadFilePath) + "' INTO TABLE " + schema + "." + table;
    try
    {
        AutoPtr<FenroQueryExecutionContext> context(
            in_client.CreateQueryExecutionContext(statement, WILL_NOT_CANCEL, true, nullptr, nullptr));
        in_client.Execute(*context);
    }
    catch (const ErrorException& e)
    {
        m_isLoadInDoubt = true;
        const std::vector<LocalizableString>& parameters = e.GetMessageParams();
        const talvo_wstring detail =
            (parameters.size() >= 2) ? parameters[1].GetText() : talvo_wstring("No message available");
        TALVO_THROW(ErrorException(DIAG_GENERAL_ERROR, FENRO_ERROR, talvo_wstring(L"LoadDataIntoTempTableError"),
                                   { talvo_wstring(m_odbcName), detail }));
    }
    CloseFile();
}

void FenroHiveTemporaryTable::DropTable(IFenroHiveClient& in_client)
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, LOG_NAMESPACE, LOG_CLASS, "DropTable");
    if (m_isBackendTableCreated)
    {
        // Refused, the table stays: reported as dropped, its name could be made again only on the
        // server's refusal of a table it still has.
        FenroTable::DropTable(talvo_wstring(FENRO_CATALOG), m_catalog, m_schema, m_backendTableName, in_client,
                              m_settings, m_log);
        m_isBackendTableCreated = false;
    }
    RemoveFile();
}

void FenroHiveTemporaryTable::RemoveFile()
{
    if (!m_file.IsNull())
    {
        m_file->DiscardBuffer();
        m_file.Attach(nullptr);
    }
    if (m_isFileCreated)
    {
        try
        {
            m_hdfsFileManager.Delete(m_webHdfsFilePath, "");
        }
        catch (...)
        {
        }
        m_isFileCreated = false;
    }
}
}
}

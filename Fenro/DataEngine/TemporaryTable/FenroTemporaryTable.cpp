#include "Fenro/DataEngine/TemporaryTable/FenroTemporaryTable.h"

#include "Fenro/DataEngine/TemporaryTable/FenroHiveTemporaryTable.h"
#include "Fenro/DataEngine/TemporaryTable/FenroTemporaryTableManager.h"
#include "Fenro/Utils/FenroSettings.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Logging/LogHelpers.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/StringUtilities.h"
#include "Support/PlatformAbstraction/TypeConverter.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

using namespace Talvo::Support;

namespace Talvo
{
namespace Fenro
{
namespace
{
    constexpr const char* LOG_NAMESPACE = "Talvo::Gravlin";
    constexpr const char* LOG_CLASS = "GVTemporaryTable";
    // The row format's NULL marker.
    constexpr const char* ROW_FILE_NULL = "\\N";
}

FenroTemporaryTable::FenroTemporaryTable(FenroStatement& in_statement, FenroSettings& in_settings,
                                         FenroMetadataCache& in_metadataCache, FenroTemporaryTableManager& in_manager,
                                         const std::string& in_catalog, const std::string& in_currentCatalog,
                                         const std::string& in_schema, const std::string& in_odbcName,
                                         SQLEngine::DSIExtTableOpenType in_openType) :
    FenroTable(in_statement, in_settings, &in_metadataCache, in_catalog, in_currentCatalog, in_schema, in_odbcName,
               false),
    m_manager(in_manager),
    m_tableNumber(0)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "GVTemporaryTable");
    {
        AutoPtr<FenroLockedHiveTemporaryTable> locked(m_manager.GetLockedBackendTemporaryTable(m_schemaName, m_tableName));
        m_tableNumber = locked->GetTableNumber();
        if (SQLEngine::TABLE_OPEN_READ_ONLY == in_openType)
        {
            locked->GetTable().LoadDataToTable(*m_client);
        }
    }
    // Made here, where the read statement names the backend table.
    CreateReadingContext();
}

FenroTemporaryTable::~FenroTemporaryTable()
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "~GVTemporaryTable");
}

SharedPtr<SQLEngine::DSIExtResultSet> FenroTemporaryTable::Clone() const
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "Clone");
    return SharedPtr<SQLEngine::DSIExtResultSet>(
        new FenroTemporaryTable(*m_statement, *m_settings, *m_metadataCache, m_manager, m_catalogName, m_currentCatalog,
                                m_schemaName, m_tableName, SQLEngine::TABLE_OPEN_READ_ONLY));
}

void FenroTemporaryTable::AppendRow()
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "AppendRow");
    AutoPtr<FenroLockedHiveTemporaryTable> locked(
        m_manager.GetLockedBackendTemporaryTable(m_schemaName, m_tableName, m_tableNumber));
    // A row left unfinished is dropped: none of it was written.
    m_rowCells.assign(locked->GetTable().GetColumnCount(), std::string());
}

bool FenroTemporaryTable::WriteData(talvo_uint16 in_column, SqlData* in_data, talvo_int64 /*in_offset*/,
                                    bool in_isDefault)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "WriteData");
    std::string& cell = m_rowCells.at(in_column);
    if (in_isDefault || (nullptr == in_data) || in_data->IsNull())
    {
        cell = ROW_FILE_NULL;
        return false;
    }
    if (SQL_BIT == in_data->GetMetadata()->GetSqlType())
    {
        cell += (0 != *static_cast<const talvo_uint8*>(in_data->GetBuffer())) ? "true" : "false";
        return false;
    }
    TypeConverter::ConvertToUTF8String(*SqlDataTypeUtilitiesSingleton::GetInstance(), in_data, m_cellText);
    if (std::string::npos != m_cellText.find_first_of("\r\n"))
    {
        TALVO_THROW(ErrorException(DIAG_GENERAL_ERROR, FENRO_ERROR, talvo_wstring(L"TempTableValueHoldsLineEnd"),
                                   { FromUtf8(m_tableName), FromUtf8(std::to_string(in_column + 1)) }));
    }
    // The backslash escapes itself and the field delimiter.
    for (const char c : m_cellText)
    {
        if (('\\' == c) || ('\t' == c))
        {
            cell += '\\';
        }
        cell += c;
    }
    return false;
}

void FenroTemporaryTable::OnFinishRowUpdate()
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "OnFinishRowUpdate");
    AutoPtr<FenroLockedHiveTemporaryTable> locked(
        m_manager.GetLockedBackendTemporaryTable(m_schemaName, m_tableName, m_tableNumber));
    FenroHiveTemporaryTable& table = locked->GetTable();
    std::string row;
    for (const std::string& cell : m_rowCells)
    {
        row += cell;
        row += m_settings->m_tableFieldDelimiter;
    }
    m_rowCells.clear();
    table.StartAppendRow();
    table.Append(row);
}

std::string FenroTemporaryTable::GetBackendTableName()
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "GetBackendTableName");
    AutoPtr<FenroLockedHiveTemporaryTable> locked(
        m_manager.GetLockedBackendTemporaryTable(m_schemaName, m_tableName, m_tableNumber));
    return locked->GetTable().GetBackendTableName();
}
}
}

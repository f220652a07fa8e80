#include "Fenro/DataEngine/FenroPrimaryKeysForeignKeysResult.h"

#include "DSI/Client/DSIMetadataFilter.h"
#include "DSI/Client/DSIOutputMetadataColumn.h"
#include "DSI/Client/DSIOutputMetadataColumnFactory.h"
#include "DSI/Core/DSIResultTypes.h"
#include "Fenro/Core/FenroStatement.h"
#include "Fenro/Core/IFenroHiveClient.h"
#include "Fenro/DataEngine/FenroFetchThread.h"
#include "Fenro/HiveClient/FenroQueryExecutionContext.h"
#include "Fenro/Utils/FenroSettings.h"
#include "Support/Logging/LogHelpers.h"
#include "Support/TypedDataWrapper/SqlData.h"

namespace Talvo
{
namespace Fenro
{
namespace
{
    constexpr const char* LOG_NAMESPACE = "Talvo::Gravlin";
    constexpr const char* LOG_CLASS = "GVPrimaryKeysResult";

    // The foreign-key filters test the two tables' catalog, schema and name; PKCOLUMN_NAME
    // (column 3) lies between them and is never filtered.
    talvo_uint16 KeyFilteredColumn(DSI::DSIMetadataTableID in_tableId, size_t in_filter)
    {
        if ((DSI::DSI_MT_FOREIGN_KEYS == in_tableId) && (3 <= in_filter))
        {
            return static_cast<talvo_uint16>(in_filter + 1);
        }
        return static_cast<talvo_uint16>(in_filter);
    }
}

FenroPrimaryKeysForeignKeysResult::FenroPrimaryKeysForeignKeysResult(
    FenroStatement& in_statement, FenroSettings& in_settings, DSI::DSIMetadataTableID in_tableId,
    const std::vector<Support::Variant>& in_restrictions, std::vector<DSI::DSIMetadataFilter*>& io_filters,
    bool in_isMetadataId, bool in_isEmpty) :
    FenroResultSetBase(in_statement, in_settings, nullptr),
    m_metadataColumns(m_outputColumns, m_customColumns),
    m_tableId(in_tableId),
    m_isMetadataId(in_isMetadataId),
    m_isEmpty(in_isEmpty)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "GVPrimaryKeysResult");
    try
    {
        DSI::DSIOutputMetadataColumnFactory::PopulateDSIOutputMetadataColumnList(
            &in_statement, in_tableId, false, 2 < in_settings.m_odbcVersion, m_outputColumns,
            static_cast<const DSI::DSIMetadataSource*>(nullptr));
        m_filters.swap(io_filters);
        if (!m_isEmpty)
        {
            FenroQueryExecutionContext* context = (DSI::DSI_MT_PRIMARY_KEYS == in_tableId)
                ? m_client->GetPrimaryKeys(in_restrictions, m_metadataColumns)
                : m_client->GetForeignKeys(in_restrictions, m_metadataColumns);
            m_ownedContext.Attach(context);
            m_context = context;
        }
    }
    catch (...)
    {
        for (DSI::DSIMetadataFilter* filter : m_filters)
        {
            delete filter;
        }
        for (DSI::DSIOutputMetadataColumn* column : m_outputColumns)
        {
            delete column;
        }
        throw;
    }
}

FenroPrimaryKeysForeignKeysResult::~FenroPrimaryKeysForeignKeysResult()
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "~GVPrimaryKeysResult");
    for (DSI::DSIMetadataFilter* filter : m_filters)
    {
        delete filter;
    }
    // The fetch thread reads the context: it stops before anything it may reach goes away.
    if (!m_fetchThread.IsNull())
    {
        m_fetchThread->Stop();
        m_fetchThread->Join();
        m_fetchThread.Attach(nullptr);
    }
    for (DSI::DSIOutputMetadataColumn* column : m_outputColumns)
    {
        delete column;
    }
    m_ownedContext.Attach(nullptr);
}

bool FenroPrimaryKeysForeignKeysResult::RetrieveData(talvo_uint16 in_column, Support::SqlData* io_data,
                                                     talvo_int64 in_offset, talvo_int64 in_maxSize)
{
    return FenroResultSetBase::RetrieveData(in_column, io_data, in_offset, in_maxSize);
}

DSI::IColumns* FenroPrimaryKeysForeignKeysResult::GetSelectColumns()
{
    return &m_metadataColumns;
}

bool FenroPrimaryKeysForeignKeysResult::MoveToNextRow()
{
    if (m_isEmpty)
    {
        return false;
    }
    if (m_isMetadataId)
    {
        return FenroResultSetBase::MoveToNextRow();
    }
    while (FenroResultSetBase::MoveToNextRow())
    {
        if (CheckRow())
        {
            return true;
        }
    }
    return false;
}

bool FenroPrimaryKeysForeignKeysResult::CheckRow()
{
    for (size_t i = 0; i < m_filters.size(); ++i)
    {
        DSI::DSIMetadataFilter& filter = *m_filters[i];
        // A retriever marks NULL but never clears it.
        filter.GetSqlData()->SetNull(false);
        FenroResultSetBase::RetrieveData(KeyFilteredColumn(m_tableId, i), filter.GetSqlData(), 0,
                                         DSI::RETRIEVE_ALL_DATA);
        if (!filter.Filter())
        {
            return false;
        }
    }
    return true;
}
}
}

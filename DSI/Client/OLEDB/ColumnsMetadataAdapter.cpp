#include "DSI/Client/OLEDB/ColumnsMetadataAdapter.h"

#include "DSI/Client/IColumn.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Logging/LogHelpers.h"

using namespace Talvo::Support;

namespace Talvo
{
namespace DSI
{
ColumnsMetadataAdapter::ColumnsMetadataAdapter(IColumns* in_baseColumns) :
    m_baseColumns(in_baseColumns)
{
    TALVO_ASSERT(in_baseColumns);
}

ColumnsMetadataAdapter::~ColumnsMetadataAdapter()
{
}

IColumn* ColumnsMetadataAdapter::GetColumn(talvo_uint16 in_columnNum) const
{
    IColumn* mapped = m_mappedColumns.Get(in_columnNum);
    return (nullptr != mapped) ? mapped : m_baseColumns->GetColumn(in_columnNum);
}

talvo_uint16 ColumnsMetadataAdapter::GetColumnCount() const
{
    return m_baseColumns->GetColumnCount();
}

void ColumnsMetadataAdapter::LogColumns(ILogger* in_log) const
{
    TALVO_ASSERT(in_log);
    TALVO_LOG_FUNCTION_ENTRANCE(in_log, "Talvo::DSI", "ColumnsMetadataAdapter", "LogColumns");
    for (const auto& entry : m_mappedColumns)
    {
        entry.second->LogColumn(in_log);
    }
}

void ColumnsMetadataAdapter::AddMappedColumn(talvo_uint16 in_columnNum, AutoPtr<IColumn> in_column)
{
    MapUtilities::InsertOrUpdate(m_mappedColumns, in_columnNum, std::move(in_column));
}
}
}

#include "DSI/Client/FilteredMetadataResult.h"

#include "DSI/Client/DSIColumnErrors.h"
#include "DSI/Client/DSICustomMetadataColumn.h"
#include "DSI/Client/DSIMetadataColumns.h"
#include "DSI/Client/DSIMetadataFilter.h"
#include "DSI/Client/DSIOutputMetadataColumn.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/DSIException.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/LocalizableDiagnostic.h"
#include "Support/Exceptions/LocalizableStringVecBuilder.h"
#include "Support/TypedDataWrapper/SqlData.h"

#include <string>

using namespace Talvo::Support;

namespace Talvo
{
namespace DSI
{
FilteredMetadataResult::FilteredMetadataResult(
    AutoPtr<DSIMetadataSource> in_source,
    std::vector<DSIOutputMetadataColumn*>& io_columns,
    std::vector<DSIMetadataFilter*>& io_filters,
    ILogger* in_log,
    bool in_performFiltering) :
    m_rawData(std::move(in_source)),
    m_log(in_log),
    m_performFiltering(in_performFiltering)
{
    try
    {
        Init(io_columns, io_filters);
    }
    catch (...)
    {
        // The destructor will not run: free what was taken so far. The caller keeps whatever
        // Init had not yet taken out of its vectors.
        Release();
        TALVO_RETHROW();
    }
}

FilteredMetadataResult::~FilteredMetadataResult()
{
    Release();
}

void FilteredMetadataResult::Init(
    std::vector<DSIOutputMetadataColumn*>& io_columns,
    std::vector<DSIMetadataFilter*>& io_filters)
{
    if (m_rawData.IsNull())
    {
        TALVO_THROW(DSIException(LocalizableDiagnostic(DSI_ERROR, L"MetadataSourceNotFound")));
    }
    if (m_performFiltering)
    {
        m_rawData->PassdownFilters(io_filters);
    }
    m_outputColumns.swap(io_columns);
    m_filters.swap(io_filters);
    m_rawData->GetCustomColumns(m_customColumns);
    m_selectColumns.Attach(new DSIMetadataColumns(m_outputColumns, m_customColumns));
}

void FilteredMetadataResult::Release()
{
    m_selectColumns.Clear();
    for (std::vector<DSIMetadataFilter*>::reverse_iterator it = m_filters.rbegin(); it != m_filters.rend(); ++it)
    {
        delete *it;
    }
    m_filters.clear();
    for (std::vector<DSIOutputMetadataColumn*>::reverse_iterator it = m_outputColumns.rbegin();
         it != m_outputColumns.rend();
         ++it)
    {
        delete *it;
    }
    m_outputColumns.clear();
    m_rawData.Clear();
    for (DSICustomMetadataColumn* column : m_customColumns)
    {
        delete column;
    }
    m_customColumns.clear();
}

talvo_uint64 FilteredMetadataResult::BulkFetch(
    talvo_uint64 /* in_rowCount */,
    const std::vector<IBulkProcessor*>& /* in_processors */)
{
    TALVO_THROW(DSIException(LocalizableDiagnostic(DSI_ERROR, L"FuncNotSupported")));
}

void FilteredMetadataResult::CloseCursor()
{
    m_rawData->CloseCursor();
}

void FilteredMetadataResult::SetDataNeeded(talvo_uint16 in_column, bool in_dataNeeded)
{
    if (in_column >= m_dataNeeded.size())
    {
        m_dataNeeded.resize(static_cast<talvo_size_t>(in_column) + 1, false);
    }
    m_dataNeeded[in_column] = in_dataNeeded;
}

bool FilteredMetadataResult::GetDataNeeded(talvo_uint16 in_column)
{
    return (in_column < m_dataNeeded.size()) && m_dataNeeded[in_column];
}

bool FilteredMetadataResult::RetrieveData(
    talvo_uint16 in_column,
    SqlData* io_data,
    talvo_int64 in_offset,
    talvo_int64 in_maxSize)
{
    TALVO_ASSERT(m_rawData.Get());
    if (in_column < m_outputColumns.size())
    {
        const DSIOutputMetadataColumn* column = m_outputColumns[in_column];
        if (DSI_DERIVED_NONE != column->m_derivedColumnID)
        {
            return GetDerivedMetadata(column->m_derivedColumnID, io_data, in_offset, in_maxSize);
        }
        return m_rawData->GetMetadata(column->m_columnTag, io_data, in_offset, in_maxSize);
    }
    const talvo_size_t customIndex = in_column - m_outputColumns.size();
    if (customIndex >= m_customColumns.size())
    {
        DSIColumnErrors::ThrowInvalidColumnNum(in_column);
    }
    // A custom column is known to its source by its position among the custom columns.
    return m_rawData->GetCustomMetadata(static_cast<talvo_uint16>(customIndex), io_data, in_offset, in_maxSize);
}

void FilteredMetadataResult::MarkCell(talvo_uint16 /* in_column */)
{
    TALVO_THROW(DSIException(LocalizableDiagnostic(DSI_ERROR, L"CellmarkingNotSupported")));
}

DSIResultType FilteredMetadataResult::GetResultType()
{
    return DSI_RESULT_SET;
}

bool FilteredMetadataResult::HasRowCount()
{
    talvo_uint64 count = 0;
    return GetRowCount(count);
}

bool FilteredMetadataResult::GetRowCount(talvo_uint64& out_count)
{
    // Filtering drops rows one at a time, so the source's count says nothing about ours.
    if (m_performFiltering && !m_filters.empty())
    {
        return false;
    }
    out_count = m_rawData->GetRowCount();
    return ROW_COUNT_UNKNOWN != out_count;
}

IColumns* FilteredMetadataResult::GetSelectColumns()
{
    return m_selectColumns.Get();
}

bool FilteredMetadataResult::IsBulkFetchSupported(std::set<talvo_uint16>& /* io_columns */)
{
    return false;
}

void FilteredMetadataResult::SetCursorType(DSICursorType in_cursorType)
{
    if (DSI_FORWARD_ONLY != in_cursorType)
    {
        TALVO_THROW(DSIException(LocalizableDiagnostic(
            DSI_ERROR,
            L"CursorTypeNotSupported",
            LocalizableStringVecBuilder(1).AddParameter(std::to_string(in_cursorType)).GetParameters())));
    }
}

void FilteredMetadataResult::SetFetchRowsetSize(talvo_uint64 /* in_rowsetSize */)
{
}

bool FilteredMetadataResult::Move(DSIDirection in_direction, talvo_int64 in_offset)
{
    bool hasRow = m_rawData->Move(in_direction, in_offset);
    if (!m_performFiltering)
    {
        return hasRow;
    }
    while (hasRow)
    {
        if (RowPassesFilters())
        {
            return true;
        }
        hasRow = m_rawData->Move(in_direction, in_offset);
    }
    return false;
}

bool FilteredMetadataResult::RowPassesFilters()
{
    for (DSIMetadataFilter* filter : m_filters)
    {
        m_rawData->GetMetadata(filter->GetTag(), filter->GetSqlData(), 0, RETRIEVE_ALL_DATA);
        if (!filter->Filter())
        {
            return false;
        }
    }
    return true;
}

bool FilteredMetadataResult::GetDerivedMetadata(
    DSIDerivedMetadataColumnID in_derivedColumnID,
    SqlData* io_data,
    talvo_int64 /* in_offset */,
    talvo_int64 /* in_maxSize */)
{
    TALVO_ASSERT_MSG(DSI_DERIVED_NULL == in_derivedColumnID, "Invalid enum value %lld", static_cast<long long>(in_derivedColumnID));
    TALVO_ASSERT(io_data);
    io_data->SetNull(true);
    return false;
}
}
}

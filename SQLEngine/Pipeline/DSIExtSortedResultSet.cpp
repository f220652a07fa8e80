// A catalog result sorted through the engine's sorted temporary table.

#include "SQLEngine/Pipeline/DSIExtSortedResultSet.h"

#include "DSI/Client/DSIColumnMetadata.h"
#include "DSI/Client/DSIResultSetColumn.h"
#include "DSI/Client/DSIResultSetColumns.h"
#include "DSI/Client/IColumn.h"
#include "DSI/Client/IColumns.h"
#include "DSI/Core/IConnection.h"
#include "DSI/Core/IStatement.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/DSIExt/DSIExtResultSet.h"
#include "SQLEngine/ETree/Tables/ETSortedTemporaryTable.h"
#include "SQLEngine/ETree/Tables/ETTemporaryTableInfo.h"
#include "Support/Exceptions/DSIException.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlDataFactory.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"

#include <sqlext.h>

namespace Talvo
{
namespace SQLEngine
{
using Support::AutoPtr;

namespace
{
    // Catalog results are mostly a few rows: blocks of 64 KiB keep the sort's reservation (three
    // blocks) small enough to be had beside another statement's open result; a large catalog
    // result takes more blocks, or swaps, as any sort does. Merged 8 at a time.
    constexpr talvo_size_t SORT_BLOCK_SIZE = 0x10000;
    constexpr talvo_size_t SORT_MAX_FAN_IN = 8;

    /// The long type a text or binary column's values are kept as.
    talvo_int16 LongTypeOf(const Support::SqlTypeMetadata& in_type)
    {
        switch (in_type.GetSqlType())
        {
            case SQL_WCHAR:
            case SQL_WVARCHAR:
                return SQL_WLONGVARCHAR;
            case SQL_BINARY:
            case SQL_VARBINARY:
                return SQL_LONGVARBINARY;
            // What is left over, such as SQL_CHAR and SQL_VARCHAR, goes to the narrow long type.
            // TableColumnsOf calls this for character or binary types that are not LOBs already,
            // so numbers and dates do not end up here.
            default:
                return SQL_LONGVARCHAR;
        }
    }

    /// Copies of in_columns; a text or binary column that is not a key becomes long: catalog
    /// values (a table's remarks) may be longer than their column says, and a long cell keeps
    /// the rest of its value in the long-data cache instead of overflowing the row.
    AutoPtr<DSI::DSIResultSetColumns> TableColumnsOf(DSI::IColumns& in_columns, const std::vector<SESortSpec>& in_sortSpecs,
                                                     DSI::IConnection& in_connection)
    {
        AutoPtr<DSI::DSIResultSetColumns> columns(new DSI::DSIResultSetColumns(true));
        for (talvo_uint16 i = 0; i < in_columns.GetColumnCount(); ++i)
        {
            const DSI::IColumn& column = *in_columns.GetColumn(i);
            const Support::SqlTypeMetadata& type = *column.GetMetadata();
            bool isKey = false;
            for (const SESortSpec& spec : in_sortSpecs)
            {
                // Sort specs number columns from 0, as this loop does. With specs on columns 1 and
                // 2, those two keep their declared type and the other text columns are made long.
                isKey = isKey || (spec.m_column == i);
            }
            // A key column, a type that is neither text nor binary, and a LOB are cloned
            // unchanged. A non-key SQL_WVARCHAR column gets fresh SQL_WLONGVARCHAR metadata
            // instead, so its declared length is not carried over here.
            AutoPtr<Support::SqlTypeMetadata> copy =
                (isKey || !type.IsCharacterOrBinaryType() || type.IsLOBType())
                    ? type.Clone()
                    : in_connection.GetSqlTypeMetadataFactory().CreateNewSqlTypeMetadata(LongTypeOf(type));
            // Columns are added in source order, so index i means the same column in the source
            // and in the sorted table. InitializeData and RetrieveData rely on that and translate
            // no column numbers.
            columns->AddColumn(new DSI::DSIResultSetColumn(std::move(copy), column.GetColumnMetadata()->Clone()));
        }
        return columns;
    }
}

DSIExtSortedResultSet::DSIExtSortedResultSet(DSI::IStatement& in_statement, const DSI::IMemoryContext& in_memoryContext,
                                             AutoPtr<DSI::IResult> in_source, const std::vector<SESortSpec>& in_sortSpecs,
                                             DSIExtCustomBehaviorProvider* in_provider, talvo_uint32 in_nullCollation,
                                             bool in_compress)
    : m_statement(in_statement),
      m_memoryContext(in_memoryContext),
      m_source(std::move(in_source)),
      m_hasMoved(false),
      m_isCanceled(false)
{
    // The member is tested, not the parameter, because in_source was already moved from in the
    // initializer list. The check has to come before InitializeData, which dereferences m_source
    // at once.
    if (m_source.IsNull() || (nullptr == in_provider))
    {
        SE_THROW_INVALID_ARG();
    }
    InitializeData(in_sortSpecs, in_provider, in_nullCollation, in_compress);
}

// Defined here, where ETSortedTemporaryTable and DSIResultSetColumns are complete types; the
// header merely forward-declares them, and the owning members must be able to delete them.
DSIExtSortedResultSet::~DSIExtSortedResultSet() {}

// Runs once, from the constructor: it builds the table, copies the source into it cell by cell,
// then sorts. The other methods can therefore use m_sortedTable without a null check.
void DSIExtSortedResultSet::InitializeData(const std::vector<SESortSpec>& in_sortSpecs, DSIExtCustomBehaviorProvider* in_provider,
                                           talvo_uint32 in_nullCollation, bool in_compress)
{
    DSI::IColumns* columns = m_source->GetSelectColumns();
    DSI::IConnection& connection = *m_statement.GetParentConnection();
    m_tableColumns = TableColumnsOf(*columns, in_sortSpecs, connection);
    // Both the widened columns and the source are passed by dereference, so m_tableColumns must be
    // filled before this point.
    AutoPtr<DSI::TemporaryTableInfo> info(
        new ETTemporaryTableInfo(connection, m_memoryContext, in_compress, *m_tableColumns, *m_source));
    m_sortedTable.Attach(new ETSortedTemporaryTable(m_memoryContext, in_sortSpecs, std::move(info), nullptr, SORT_BLOCK_SIZE,
                                                    SORT_MAX_FAN_IN, m_isCanceled, in_provider, in_nullCollation, in_compress));

    const talvo_uint16 columnCount = columns->GetColumnCount();
    std::vector<AutoPtr<Support::SqlData>> values;
    values.reserve(columnCount);
    for (talvo_uint16 i = 0; i < columnCount; ++i)
    {
        // Asks for every column before the first Move, since the copy loop reads them all whatever
        // the caller later says through SetDataNeeded.
        m_source->SetDataNeeded(i, true);
        // One buffer per column, typed as the source column rather than the widened table column,
        // is reused for all rows. A result of 18 columns and 1000 rows thus creates 18 buffers,
        // not 18000.
        values.push_back(connection.GetSqlDataFactory().CreateNewSqlData(*columns->GetColumn(i)->GetMetadata()));
    }
    while (m_source->Move(DSI::DSI_DIR_NEXT, 1))
    {
        // The row has to exist before its cells are written. A source without rows never gets
        // here, and the empty table is still sorted and served.
        m_sortedTable->AppendRow();
        for (talvo_uint16 i = 0; i < columnCount; ++i)
        {
            Support::SqlData* value = values[i].Get();
            // The buffer still holds the previous row's state. If row 1 had NULL in this column
            // and row 2 has a value, the flag is cleared here so that row 1's NULL cannot carry
            // over.
            value->SetNull(false);
            // The whole value is asked for from offset 0 in one call, which is why a single write
            // at offset 0 below completes the cell.
            m_source->RetrieveData(i, value, 0, DSI::RETRIEVE_ALL_DATA);
            m_sortedTable->WriteData(i, value, 0);
        }
    }
    // All rows are copied by now, so the source's cursor can go, but m_source itself stays:
    // GetSelectColumns still hands out its columns.
    m_source->CloseCursor();
    m_sortedTable->Sort();
}

talvo_uint64 DSIExtSortedResultSet::BulkFetch(talvo_uint64, const std::vector<DSI::IBulkProcessor*>&)
{
    TALVO_THROW(DSI::DSIException(Support::DIAG_GENERAL_ERROR, Support::LocalizableDiagnostic(Support::DSI_ERROR, L"FuncNotSupported")));
}

void DSIExtSortedResultSet::CloseCursor()
{
    // The source's cursor was already closed at the end of InitializeData, which leaves the sorted
    // table's.
    m_sortedTable->CloseCursor();
}

void DSIExtSortedResultSet::SetDataNeeded(talvo_uint16 in_column, bool in_dataNeeded)
{
    if (m_dataNeeded.size() <= in_column)
    {
        // Grows on demand: the first call for column 4 makes five entries, 0 to 3 false. The sum
        // is wider than 16 bits, so column 65535 gives size 65536 and does not wrap to 0.
        m_dataNeeded.resize(in_column + 1u, false);
    }
    m_dataNeeded[in_column] = in_dataNeeded;
}

bool DSIExtSortedResultSet::GetDataNeeded(talvo_uint16 in_column)
{
    // The size test must come first; a column SetDataNeeded was never told about has no entry and
    // reads as false.
    return (in_column < m_dataNeeded.size()) && m_dataNeeded[in_column];
}

bool DSIExtSortedResultSet::RetrieveData(talvo_uint16 in_column, Support::SqlData* io_data, talvo_int64 in_offset,
                                         talvo_int64 in_maxSize)
{
    return m_sortedTable->RetrieveData(in_column, io_data, in_offset, in_maxSize);
}

void DSIExtSortedResultSet::MarkCell(talvo_uint16) {}

DSI::DSIResultType DSIExtSortedResultSet::GetResultType()
{
    return DSI::DSI_RESULT_SET;
}

bool DSIExtSortedResultSet::HasRowCount()
{
    return m_sortedTable->HasRowCount();
}

bool DSIExtSortedResultSet::GetRowCount(talvo_uint64& out_count)
{
    return m_sortedTable->GetRowCount(out_count);
}

DSI::IColumns* DSIExtSortedResultSet::GetSelectColumns()
{
    // Callers see the declared types, not the long types that the sorted table uses inside.
    return m_source->GetSelectColumns();
}

bool DSIExtSortedResultSet::IsBulkFetchSupported(std::set<talvo_uint16>&)
{
    // Goes with BulkFetch, which throws on any call; rows are read through Move and RetrieveData.
    return false;
}

void DSIExtSortedResultSet::SetCursorType(DSI::DSICursorType in_cursorType)
{
    DSIExtCheckForwardOnlyCursor(in_cursorType);
}

void DSIExtSortedResultSet::SetFetchRowsetSize(talvo_uint64) {}

bool DSIExtSortedResultSet::Move(DSI::DSIDirection in_direction, talvo_int64 in_offset)
{
    if (!m_hasMoved)
    {
        // Set before the table is moved, so a first move that finds no row counts too. Two calls
        // of Move(DSI_DIR_NEXT, 1) become FIRST, then NEXT by 1, and land on rows 1 and 2.
        m_hasMoved = true;
        return m_sortedTable->Move(DSI::DSI_DIR_FIRST, 0);
    }
    return m_sortedTable->Move(in_direction, in_offset);
}
}
}

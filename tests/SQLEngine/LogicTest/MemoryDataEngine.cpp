/*
 * Keeps tables in memory and gives the SQL engine the means to create, open, read, change and drop
 * them. The data engine looks a table up in a store by name and wraps its data in a MemoryTable, a
 * cursor that shares the rows with any other cursor over the same data. Changes go through one
 * pending row: AppendRow or OnStartRowUpdate opens it, WriteData fills its cells and
 * OnFinishRowUpdate moves it into the table, so a row that is refused or left open is not stored.
 * Calls that break this order throw std::logic_error, while values that do not fit are reported as
 * data errors.
 */
#include "MemoryDataEngine.h"

#include "DSI/Client/DSIColumnMetadata.h"
#include "DSI/Client/DSIResultSetColumn.h"
#include "DSI/Core/DSITypeUtilities.h"
#include "DSI/Core/ITableTemplate.h"
#include "SQLEngine/DSIExt/DSIExtDataEngineContext.h"
#include "SQLEngine/DSIExt/DSIExtIndex.h"
#include "SQLEngine/DSIExt/TableSpecification.h"
#include "Support/Exceptions/DSIException.h"
#include "Support/PlatformAbstraction/EncodingInfo.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <stdexcept>

namespace LogicTest
{
using Talvo::Support::AutoPtr;
using Talvo::Support::SharedPtr;
using Talvo::Support::talvo_wstring;
namespace DSI = Talvo::DSI;
namespace SQLEngine = Talvo::SQLEngine;

namespace
{
    std::string Narrow(const talvo_wstring& in_text) { return in_text.GetAsAnsiString(Talvo::Support::ENC_UTF8); }

    // Decides how a cell is read and written: character and binary values travel in pieces by
    // offset, other types as one block of bytes. The utilities object is built once, on the first
    // call.
    bool IsVariableLength(talvo_int16 in_sqlType)
    {
        static const Talvo::Support::SqlDataTypeUtilities utilities;
        return utilities.IsCharacterOrBinaryType(in_sqlType);
    }

    // Whether the value's digits before the point fit the column's precision less its scale.
    bool FitsPrecision(const Talvo::Support::SqlTypeMetadata& in_type, const Talvo::Support::TDWExactNumericType& in_value)
    {
        // 123.45 has precision 5 and scale 2, so 3 digits stand before the point. DECIMAL(4,2) has
        // room for 4 - 2 = 2, so the value does not fit.
        const talvo_int64 integerDigits =
            static_cast<talvo_int64>(in_value.GetPrecision()) - std::max<talvo_int64>(0, in_value.GetScale());
        // Zero passes without counting. Taken as one digit with scale 0 it would be refused by a
        // DECIMAL(2,2), which leaves no digit before the point.
        return in_value.IsZero() || (integerDigits <= in_type.GetPrecision() - in_type.GetScale());
    }

    // A stored value's length as its column counts it: characters for character types (code
    // points in UTF-8, code units otherwise), bytes for binary types.
    talvo_uint64 Length(const Talvo::Support::SqlTypeMetadata& in_type, const std::string& in_bytes)
    {
        if (!in_type.IsAnyCharacterType())
        {
            return in_bytes.size();
        }
        const Talvo::Support::EncodingType encoding = in_type.GetEncoding();
        if (Talvo::Support::ENC_UTF8 == encoding)
        {
            // Continuation bytes carry no character of their own.
            return static_cast<talvo_uint64>(std::count_if(in_bytes.begin(), in_bytes.end(), [](char c) {
                // The bytes C3 A9 make one character: C3 masked with C0 gives C0 and is counted,
                // A9 gives 80 and is not.
                return 0x80 != (static_cast<unsigned char>(c) & 0xC0);
            }));
        }
        // In UTF-16 a surrogate pair takes four bytes and so counts as two.
        return in_bytes.size() / Talvo::Support::EncodingInfo::GetNumBytesInCodeUnit(encoding);
    }

    // For calls that break the table's protocol. The logic_error keeps them apart from the
    // ErrorException raised for values a column cannot hold. Being noreturn, it lets a function
    // with a result, such as OpenIndex, end here.
    [[noreturn]] void RefuseCall(const char* in_what) { throw std::logic_error(std::string("MemoryTable: ") + in_what); }
}

std::string MemoryStore::Key(const talvo_wstring& in_catalog, const talvo_wstring& in_schema, const talvo_wstring& in_table)
{
    // The control character between the parts keeps names from running together: schema "ab" with
    // table "c" and schema "a" with table "bc" get different keys.
    std::string key = Narrow(in_catalog) + '\x1f' + Narrow(in_schema) + '\x1f' + Narrow(in_table);
    // Upper-casing makes lookups ignore case, so t and T are one table. The lambda takes unsigned
    // char because std::toupper is undefined for negative values, which UTF-8 bytes above 7F would
    // be where char is signed.
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return key;
}

std::shared_ptr<MemoryTableData> MemoryStore::Find(const talvo_wstring& in_catalog, const talvo_wstring& in_schema,
                                                   const talvo_wstring& in_table) const
{
    // The result shares ownership of the data, so a table found here stays usable after Remove for
    // as long as the pointer is held.
    const auto found = m_tables.find(Key(in_catalog, in_schema, in_table));
    return (m_tables.end() == found) ? std::shared_ptr<MemoryTableData>() : found->second;
}

bool MemoryStore::Add(std::shared_ptr<MemoryTableData> in_table)
{
    // emplace leaves an existing entry alone and reports false, so a second table of the same name
    // does not replace the first.
    return m_tables.emplace(Key(in_table->catalog, in_table->schema, in_table->name), in_table).second;
}

bool MemoryStore::Remove(const talvo_wstring& in_catalog, const talvo_wstring& in_schema, const talvo_wstring& in_table)
{
    return 0 != m_tables.erase(Key(in_catalog, in_schema, in_table));
}

// m_dataNeeded takes its size from m_data, because in_data has been moved from by then. Members
// are initialized in the order of their declaration, so m_data has to be declared before
// m_dataNeeded.
MemoryTable::MemoryTable(std::shared_ptr<MemoryTableData> in_data, MemoryStore& in_store, bool in_isInsensitive)
    : m_data(std::move(in_data)),
      m_store(in_store),
      m_indexes(false),
      m_dataNeeded(m_data->columns.size(), false),
      m_isInsensitive(in_isInsensitive)
{
    for (const auto& column : m_data->columns)
    {
        // The metadata is cloned so that this result set owns its column descriptions and the
        // shared table data keeps its own.
        m_columns.AddColumn(AutoPtr<DSI::IColumn>(new DSI::DSIResultSetColumn(column.first->Clone(), column.second->Clone())));
    }
}

SharedPtr<SQLEngine::DSIExtResultSet> MemoryTable::Clone() const
{
    // The clone shares the rows but starts a cursor of its own. Position, needed-data flags and a
    // pending row are not carried over.
    Record("Clone");
    return SharedPtr<SQLEngine::DSIExtResultSet>(new MemoryTable(m_data, m_store, m_isInsensitive));
}

void MemoryTable::CloseCursor()
{
    Record("CloseCursor");
    // Position -1 is before the first row. In m_visibleRows, -1 means that no row count is fixed,
    // so the next Move of an insensitive scan fixes a new one.
    m_position = -1;
    m_visibleRows = -1;
}

talvo_int64 MemoryTable::VisibleRowCount() const
{
    // The fixed count is capped by the current one, since rows may have been deleted through
    // another cursor over the same data.
    const talvo_int64 count = static_cast<talvo_int64>(m_data->rows.size());
    return (0 <= m_visibleRows) ? std::min(m_visibleRows, count) : count;
}

void MemoryTable::SetDataNeeded(talvo_uint16 in_column, bool in_dataNeeded) { m_dataNeeded.at(in_column) = in_dataNeeded; }

bool MemoryTable::GetDataNeeded(talvo_uint16 in_column) { return m_dataNeeded.at(in_column); }

bool MemoryTable::Move(DSI::DSIDirection in_direction, talvo_int64 in_offset)
{
    Record("Move " + std::to_string(in_direction) + " " + std::to_string(in_offset));
    // An insensitive scan fixes its length at its first move. If there are 3 rows then and the
    // statement appends a fourth, count stays 3 and the new row at index 3 is not reached.
    if (m_isInsensitive && (0 > m_visibleRows))
    {
        m_visibleRows = static_cast<talvo_int64>(m_data->rows.size());
    }
    const talvo_int64 count = VisibleRowCount();
    talvo_int64 target = m_position;
    switch (in_direction)
    {
        // On an empty table this gives 0, which equals count and is therefore past the end, not on
        // a row.
        case DSI::DSI_DIR_FIRST:
            target = 0;
            break;
        case DSI::DSI_DIR_LAST:
            target = count - 1;
            break;
        case DSI::DSI_DIR_NEXT:
            target = m_position + 1;
            break;
        case DSI::DSI_DIR_PRIOR:
            target = m_position - 1;
            break;
        // With 5 rows, offset 1 gives index 0, -1 gives 4, and 0 gives -1, the place before the
        // first row.
        case DSI::DSI_DIR_ABSOLUTE:
            // Rows are numbered from 1; a negative number counts from the end.
            target = (in_offset >= 0) ? (in_offset - 1) : (count + in_offset);
            break;
        case DSI::DSI_DIR_RELATIVE:
            target = m_position + in_offset;
            break;
        default:
            RefuseCall("unknown direction");
    }
    // The clamp leaves two places off the rows: -1 before them and count after them. Repeated NEXT
    // at the end stays at count, so a single PRIOR leads back to the last row.
    m_position = std::max<talvo_int64>(-1, std::min<talvo_int64>(target, count));
    return OnRow();
}

// NULL is dealt with first, for every type. Variable-length values are then handed out by offset
// and size, and the helper's result is passed on. Other values are copied whole, whatever
// in_offset and in_maxSize say, and return false.
bool MemoryTable::RetrieveData(talvo_uint16 in_column, Talvo::Support::SqlData* io_data, talvo_int64 in_offset,
                               talvo_int64 in_maxSize)
{
    Record("RetrieveData " + std::to_string(in_column) + " " + std::to_string(in_offset) + " " + std::to_string(in_maxSize));
    if (!OnRow())
    {
        RefuseCall("RetrieveData off the rows");
    }
    const MemoryCell& cell = m_data->rows[m_position].at(in_column);
    if (cell.isNull)
    {
        io_data->SetNull(true);
        return false;
    }
    if (IsVariableLength(m_data->columns[in_column].first->GetSqlType()))
    {
        return DSI::DSITypeUtilities::OutputVarBinaryData(cell.bytes.data(), cell.bytes.size(), io_data, in_offset,
                                                          in_maxSize);
    }
    // io_data may still be marked NULL from an earlier row, so the mark is cleared before the
    // value goes in. The copy below is bounded by the shorter of cell and buffer.
    io_data->SetNull(false);
    std::memcpy(io_data->GetBuffer(), cell.bytes.data(), std::min<size_t>(cell.bytes.size(), io_data->GetLength()));
    return false;
}

void MemoryTable::Reset()
{
    // Has the same effect as CloseCursor. The record tells the two calls apart.
    Record("Reset");
    m_position = -1;
    m_visibleRows = -1;
}

AutoPtr<SQLEngine::DSIExtIndex> MemoryTable::OpenIndex(const SQLEngine::IUseableIndexMetadata*, bool, bool)
{
    RefuseCall("a table without indexes opens none");
}

void MemoryTable::GetBookmark(talvo_uint8* out_buffer)
{
    // A bookmark is the position as raw bytes, so out_buffer needs room for sizeof(m_position). It
    // names a place and not a row, so it holds only while no earlier row is deleted.
    std::memcpy(out_buffer, &m_position, sizeof(m_position));
}

bool MemoryTable::GotoBookmark(const talvo_uint8* in_bookmark)
{
    talvo_int64 position = 0;
    // Copied with memcpy because a byte buffer need not be aligned for a 64-bit integer.
    std::memcpy(&position, in_bookmark, sizeof(position));
    Record("GotoBookmark " + std::to_string(position));
    // The position is taken as it is, without the clamping Move does. The result tells the caller
    // whether it is on a row.
    m_position = position;
    return OnRow();
}

void MemoryTable::OnStartDMLBatch(SQLEngine::DMLType in_type, talvo_int64 in_rows)
{
    // Naming no columns starts a batch that collects no changed rows.
    OnStartDMLBatch(in_type, in_rows, std::vector<talvo_uint16>());
}

void MemoryTable::OnStartDMLBatch(SQLEngine::DMLType in_type, talvo_int64 in_rows, const std::vector<talvo_uint16>& in_columns)
{
    std::string call = "OnStartDMLBatch " + std::to_string(in_type) + " " + std::to_string(in_rows);
    for (talvo_uint16 column : in_columns)
    {
        call += " " + std::to_string(column);
    }
    Record(call);
    if (m_inBatch)
    {
        RefuseCall("a batch inside a batch");
    }
    // All column numbers are checked before any state changes, so a refused call does not leave a
    // batch open.
    for (talvo_uint16 column : in_columns)
    {
        if (column >= m_data->columns.size())
        {
            RefuseCall("a batch column past the table's columns");
        }
    }
    m_inBatch = true;
    m_batchColumns = in_columns;
    m_modified.reset();
    if (!in_columns.empty())
    {
        // Changed rows are collected in a table of their own that has only the named columns, in
        // the order named. Columns 2 and 0 give a two-column table whose first column is the third
        // of the source.
        m_modified = std::make_shared<MemoryTableData>();
        m_modified->catalog = m_data->catalog;
        m_modified->schema = m_data->schema;
        m_modified->name = m_data->name;
        for (talvo_uint16 column : in_columns)
        {
            m_modified->columns.emplace_back(m_data->columns[column].first->Clone(),
                                             m_data->columns[column].second->Clone());
        }
    }
}

void MemoryTable::KeepModified(const MemoryRow& in_row)
{
    // There is nothing to collect outside a batch or in one that named no columns. Otherwise
    // DeleteRow passes the row as it was, and OnFinishRowUpdate the row as it is about to be
    // stored.
    if (!m_modified)
    {
        return;
    }
    MemoryRow kept;
    for (talvo_uint16 column : m_batchColumns)
    {
        kept.push_back(in_row[column]);
    }
    m_modified->rows.push_back(std::move(kept));
}

void MemoryTable::AppendRow()
{
    Record("AppendRow");
    // A row is kept only once OnFinishRowUpdate closes it: one left open failed on its way in.
    // Columns that the insert does not name are NULL: the table has no defaults.
    m_pending.reset(new MemoryRow(m_data->columns.size()));
    // Makes OnFinishRowUpdate add the row at the end and not replace the one at the cursor.
    m_pendingIsAppend = true;
}

MemoryCell& MemoryTable::WritableCell(talvo_uint16 in_column)
{
    // The pending row is also gone once WriteData has refused a value, so later writes to that row
    // end here until a new one is opened.
    if (!m_pending)
    {
        RefuseCall("WriteData outside AppendRow or a row update");
    }
    return m_pending->at(in_column);
}

// Puts a value, or one piece of it, into the pending row. True means that the value is too long
// for its column. NULL in a column that takes none, and a number with too many digits, throw
// instead. In all three cases the pending row is dropped first, so an OnFinishRowUpdate that
// follows stores nothing.
bool MemoryTable::WriteData(talvo_uint16 in_column, Talvo::Support::SqlData* in_data, talvo_int64 in_offset, bool in_isDefault)
{
    Record("WriteData " + std::to_string(in_column) + " " + std::to_string(in_offset) + (in_isDefault ? " default" : ""));
    MemoryCell& cell = WritableCell(in_column);
    const Talvo::Support::SqlTypeMetadata& type = *m_data->columns[in_column].first;
    if (in_isDefault || (nullptr == in_data) || in_data->IsNull())
    {
        // The columns have no defaults: a default is NULL too.
        if (DSI::DSI_NO_NULLS == m_data->columns[in_column].second->m_nullable)
        {
            // cell refers into the pending row and dangles after this reset, so it must not be
            // used again before the throw. The same goes for the two resets below.
            m_pending.reset();
            throw Talvo::Support::ErrorException(Talvo::Support::DIAG_INTEGRITY_CONSTRAINT_VIOLATION,
                                                 Talvo::Support::SQL_ENGINE_ERROR, talvo_wstring(L"MemoryTableNotNull"));
        }
        cell = MemoryCell();
        return false;
    }
    const char* bytes = static_cast<const char*>(in_data->GetBuffer());
    // Comes after the NULL branch because it reads the value: the buffer of an exact numeric is
    // taken as a TDWExactNumericType.
    if (type.IsExactNumericType() && !FitsPrecision(type, *static_cast<const Talvo::Support::TDWExactNumericType*>(
                                                               in_data->GetBuffer())))
    {
        // The engine's DECIMAL may hold more digits than declared; the table holds no more.
        m_pending.reset();
        throw Talvo::Support::ErrorException(Talvo::Support::DIAG_NUMERIC_VAL_OUT_OF_RANGE,
                                             Talvo::Support::SQL_ENGINE_ERROR, talvo_wstring(L"MemoryTableOutOfRange"));
    }
    if (!IsVariableLength(type.GetSqlType()))
    {
        // A fixed-length value arrives whole, so the offset plays no part and earlier bytes are
        // replaced.
        cell.isNull = false;
        cell.bytes.assign(bytes, in_data->GetLength());
        return false;
    }
    // Pieces of one value arrive with growing offsets; a piece at 0 starts the value afresh.
    if ((0 == in_offset) || cell.isNull)
    {
        cell.bytes.clear();
    }
    cell.isNull = false;
    // Cutting the value to in_offset before appending lets a piece be written again: after "abc"
    // at 0 and "de" at 3, "xy" at 3 gives "abcxy".
    cell.bytes.resize(static_cast<size_t>(in_offset));
    cell.bytes.append(bytes, in_data->GetLength());
    // Tested after each piece on the value so far. In a VARCHAR(4) "abc" passes, then "de" at
    // offset 3 makes five characters and the row is refused.
    if (Length(*m_data->columns[in_column].first, cell.bytes) > m_data->columns[in_column].first->GetColumnSize())
    {
        // A value longer than its column is refused, and the row it was written into with it.
        m_pending.reset();
        return true;
    }
    return false;
}

void MemoryTable::DeleteRow()
{
    Record("DeleteRow");
    if (!OnRow())
    {
        RefuseCall("DeleteRow off the rows");
    }
    // Has to come before the erase, which destroys the row it copies from.
    KeepModified(m_data->rows[m_position]);
    m_data->rows.erase(m_data->rows.begin() + m_position);
    // The fixed count shrinks with the table. With 3 visible rows and a fourth appended since, a
    // delete leaves 3 rows in all, and an unchanged count would let the appended one slide into
    // view. A count of -1 is not fixed and stays as it is.
    if (0 < m_visibleRows)
    {
        --m_visibleRows;
    }
    // The next move NEXT finds the row after the deleted one.
    --m_position;
}

void MemoryTable::OnStartRowUpdate()
{
    Record("OnStartRowUpdate");
    if (!OnRow())
    {
        RefuseCall("OnStartRowUpdate off the rows");
    }
    // The update works on a copy, so columns it does not write keep their values and the stored
    // row is untouched until OnFinishRowUpdate.
    m_pending.reset(new MemoryRow(m_data->rows[m_position]));
    m_pendingIsAppend = false;
}

void MemoryTable::PadFixedLengthText(MemoryRow& io_row) const
{
    for (size_t column = 0; column < io_row.size(); ++column)
    {
        const Talvo::Support::SqlTypeMetadata& type = *m_data->columns[column].first;
        MemoryCell& cell = io_row[column];
        // NULL stays NULL and is not turned into a run of blanks.
        if (cell.isNull || ((SQL_CHAR != type.GetSqlType()) && (SQL_WCHAR != type.GetSqlType())))
        {
            continue;
        }
        // A CHAR value is stored at its column's length, blank-padded, as SQL stores it.
        const size_t unit = Talvo::Support::EncodingInfo::GetNumBytesInCodeUnit(type.GetEncoding());
        // A blank is one whole code unit with 20 as its low-order byte: 20 in UTF-8, 20 00 in
        // little-endian UTF-16, 00 20 in big-endian.
        std::string blank(unit, '\0');
        const bool isBigEndian =
            (Talvo::Support::ENC_UTF16_BE == type.GetEncoding()) || (Talvo::Support::ENC_UTF32_BE == type.GetEncoding());
        blank[isBigEndian ? unit - 1 : 0] = ' ';
        // A CHAR(5) holding "ab" has length 2 and gets three blanks. The length is in the column's
        // own units, so in UTF-8 a character of two bytes still takes up one place.
        for (talvo_uint64 length = Length(type, cell.bytes); length < type.GetColumnSize(); ++length)
        {
            cell.bytes += blank;
        }
    }
}

void MemoryTable::OnFinishRowUpdate()
{
    // Returns quietly, and before Record, when no row is open. That lets a caller close a row that
    // WriteData has already dropped, and MemoryTableTemplate call this ahead of its first row.
    if (!m_pending)
    {
        return;
    }
    Record("OnFinishRowUpdate");
    // Padding goes first so that the collected rows show CHAR values as they are stored.
    // Collecting goes second because the moves below empty the pending row.
    PadFixedLengthText(*m_pending);
    KeepModified(*m_pending);
    if (m_pendingIsAppend)
    {
        m_data->rows.push_back(std::move(*m_pending));
    }
    else
    {
        m_data->rows.at(m_position) = std::move(*m_pending);
    }
    m_pending.reset();
}

void MemoryTable::OnFinishDMLBatch()
{
    // A row left open is dropped, as in AppendRow.
    m_pending.reset();
    Record("OnFinishDMLBatch");
    m_inBatch = false;
    m_batchColumns.clear();
    m_modified.reset();
}

void MemoryTable::OnFinishDMLBatch(AutoPtr<DSI::IResult>& io_result)
{
    // Taken before the call below, which clears m_modified. This pointer then keeps the collected
    // rows alive for the result.
    std::shared_ptr<MemoryTableData> modified = m_modified;
    OnFinishDMLBatch();
    // A batch that named no columns yields an empty result pointer. Otherwise the result is a
    // cursor over the collected rows, separate from the table that was changed.
    io_result = modified ? AutoPtr<DSI::IResult>(new MemoryTable(modified, m_store)) : AutoPtr<DSI::IResult>();
}

// None of the keys set here is in GetProperty's parser list, so the base class answers them.
MemoryConnection::MemoryConnection()
{
    using Talvo::Support::AttributeData;
    Set(DSI::DSI_CONN_SCHEMA_TERM, AttributeData::MakeNewWStringAttributeData(talvo_wstring(L"schema")));
    Set(DSI::DSI_CONN_CATALOG_NAME_SEPARATOR, AttributeData::MakeNewWStringAttributeData(talvo_wstring(L".")));
    // What USER() answers.
    Set(DSI::DSI_CONN_USER_NAME, AttributeData::MakeNewWStringAttributeData(talvo_wstring(L"logic")));
    // CREATE TABLE with table constraints (SQL_CT_CREATE_TABLE, SQL_CT_TABLE_CONSTRAINT), DROP TABLE.
    Set(DSI::DSI_CONN_CREATE_TABLE, AttributeData::MakeNewUInt32AttributeData(SQL_CT_CREATE_TABLE | SQL_CT_TABLE_CONSTRAINT |
                                                                             SQL_CT_COLUMN_CONSTRAINT));
    Set(DSI::DSI_CONN_DROP_TABLE, AttributeData::MakeNewUInt32AttributeData(SQL_DT_DROP_TABLE));
    Set(DSI::DSI_CONN_DATA_SOURCE_READ_ONLY, AttributeData::MakeNewWStringAttributeData(talvo_wstring(L"N")));
    Set(DSI::DSI_CONN_ACCESS_MODE, AttributeData::MakeNewUInt32AttributeData(SQL_MODE_READ_WRITE));
    // SQL_UNSPECIFIED: the engine caches the source of an INSERT that reads its own table.
    Set(DSI::DSI_CONN_CURSOR_SENSITIVITY, AttributeData::MakeNewUIntNativeAttributeData(0));
}

const Talvo::Support::AttributeData* MemoryConnection::GetProperty(DSI::DSIConnPropertyKey in_key) const
{
    // The parser's limits and keywords, with their DSI defaults.
    static const std::set<DSI::DSIConnPropertyKey> parserKeys = {
        DSI::DSI_CONN_KEYWORDS, DSI::DSI_CONN_MAX_ROW_SIZE_INCLUDES_LONG, DSI::DSI_CONN_MAX_BINARY_LITERAL_LEN,
        DSI::DSI_CONN_MAX_CHAR_LITERAL_LEN, DSI::DSI_CONN_MAX_INDEX_SIZE, DSI::DSI_CONN_MAX_ROW_SIZE,
        DSI::DSI_CONN_MAX_STATEMENT_LEN, DSI::DSI_CONN_MAX_CATALOG_NAME_LEN, DSI::DSI_CONN_MAX_COLUMN_NAME_LEN,
        DSI::DSI_CONN_MAX_COLUMNS_IN_GROUP_BY, DSI::DSI_CONN_MAX_COLUMNS_IN_INDEX, DSI::DSI_CONN_MAX_COLUMNS_IN_ORDER_BY,
        DSI::DSI_CONN_MAX_COLUMNS_IN_SELECT, DSI::DSI_CONN_MAX_COLUMNS_IN_TABLE, DSI::DSI_CONN_MAX_CURSOR_NAME_LEN,
        DSI::DSI_CONN_MAX_PROCEDURE_NAME_LEN, DSI::DSI_CONN_MAX_SCHEMA_NAME_LEN, DSI::DSI_CONN_MAX_TABLE_NAME_LEN,
        DSI::DSI_CONN_MAX_TABLES_IN_SELECT, DSI::DSI_CONN_MAX_USER_NAME_LEN, DSI::DSI_CONN_MAX_IDENTIFIER_LEN,
        DSI::DSI_CONN_RETURN_ESCAPE_CLAUSE};
    // A key in the list is answered by m_parser whatever is set on this connection, so a test that
    // wants another limit cannot get it by setting that key here.
    return (0 != parserKeys.count(in_key)) ? m_parser.GetProperty(in_key) : EngineTestConnection::GetProperty(in_key);
}

SharedPtr<DSI::DSIMessageSource> MemoryConnection::GetMessageSource() { return m_parser.GetMessageSource(); }

std::string MemoryConnection::GetLocale() { return m_parser.GetLocale(); }

MemoryDataEngine::MemoryDataEngine(DSI::IStatement* in_statement, MemoryStore& in_store)
    : DSIExtSqlDataEngine(in_statement, true), m_store(in_store)
{
}

void MemoryDataEngine::CreateTable(SharedPtr<SQLEngine::TableSpecification> in_specification)
{
    m_store.Record("CreateTable " + Narrow(in_specification->GetName()));
    std::shared_ptr<MemoryTableData> table = std::make_shared<MemoryTableData>();
    table->catalog = in_specification->GetCatalog();
    table->schema = in_specification->GetSchema();
    table->name = in_specification->GetName();
    DSI::IColumns& columns = *in_specification->GetColumns();
    for (talvo_uint16 i = 0; i < columns.GetColumnCount(); ++i)
    {
        DSI::IColumn& column = *columns.GetColumn(i);
        // The specification's metadata is cloned, so the table does not depend on it afterwards.
        // The table name is filled in before the move below gives the description away.
        AutoPtr<DSI::DSIColumnMetadata> description = column.GetColumnMetadata()->Clone();
        description->m_tableName = table->name;
        table->columns.emplace_back(column.GetMetadata()->Clone(), std::move(description));
    }
    // A name that is already taken counts as a wrong call, not as a data error, and the existing
    // table is left as it was.
    if (!m_store.Add(table))
    {
        throw std::logic_error("CreateTable over an existing table " + Narrow(table->name));
    }
}

namespace
{
    // Fills a table of the store through a result set over it.
    class MemoryTableTemplate : public DSI::ITableTemplate
    {
    public:
        explicit MemoryTableTemplate(SharedPtr<SQLEngine::DSIExtResultSet> in_table) : m_table(std::move(in_table)) {}

        // Closes the last row. No further AppendRow does that, so without Finalize the last row
        // would not be stored.
        void Finalize() override { m_table->OnFinishRowUpdate(); }

        void AppendRow() override
        {
            // Each new row closes the one before it. Ahead of the first row nothing is pending and
            // this call does nothing.
            m_table->OnFinishRowUpdate();
            m_table->AppendRow();
        }

        bool WriteData(talvo_uint16 in_column, Talvo::Support::SqlData* in_data, talvo_int64 in_offset, bool in_isDefault) override
        {
            return m_table->WriteData(in_column, in_data, in_offset, in_isDefault);
        }

    private:
        SharedPtr<SQLEngine::DSIExtResultSet> m_table;
    };
}

AutoPtr<DSI::ITableTemplate> MemoryDataEngine::BeginCreateTable(SharedPtr<SQLEngine::TableSpecification> in_specification)
{
    m_store.Record("BeginCreateTable " + Narrow(in_specification->GetName()));
    // Creating comes first because OpenTable then looks the table up in the store by the same
    // names. Both calls record themselves, so one BeginCreateTable leaves three entries.
    CreateTable(in_specification);
    return AutoPtr<DSI::ITableTemplate>(new MemoryTableTemplate(
        OpenTable(in_specification->GetCatalog(), in_specification->GetSchema(), in_specification->GetName(),
                  SQLEngine::TABLE_OPEN_READ_WRITE)));
}

void MemoryDataEngine::DropTable(const talvo_wstring& in_catalog, const talvo_wstring& in_schema, const talvo_wstring& in_table,
                                 SQLEngine::DSIExtTableDropOption)
{
    m_store.Record("DropTable " + Narrow(in_table));
    // Only the store's entry goes. A MemoryTable that is still open shares the data and can go on
    // reading it.
    if (!m_store.Remove(in_catalog, in_schema, in_table))
    {
        throw std::logic_error("DropTable of a missing table " + Narrow(in_table));
    }
}

SharedPtr<SQLEngine::DSIExtResultSet> MemoryDataEngine::OpenTable(const talvo_wstring& in_catalog,
                                                                  const talvo_wstring& in_schema,
                                                                  const talvo_wstring& in_table,
                                                                  SQLEngine::DSIExtTableOpenType in_openType)
{
    m_store.Record("OpenTable " + Narrow(in_table) + " " + std::to_string(in_openType));
    std::shared_ptr<MemoryTableData> data = m_store.Find(in_catalog, in_schema, in_table);
    // SQL_INSENSITIVE (1) promises the engine that a scan does not see the statement's changes.
    const bool isInsensitive = 1 == GetContext()->GetProperty(DSI::DSI_CONN_CURSOR_SENSITIVITY)->GetUIntNativeValue();
    // A missing table gives an empty pointer here, whereas DropTable throws for one. The
    // connection starts with a sensitivity of 0, so scans see the statement's changes unless the
    // property is set to 1. The open type is recorded but does not restrict the table.
    return data ? SharedPtr<SQLEngine::DSIExtResultSet>(new MemoryTable(data, m_store, isInsensitive))
                : SharedPtr<SQLEngine::DSIExtResultSet>();
}

// The type names and SQL type codes that MakeNewMetadataTable reports to the engine, in this
// order. The list is built once, so the returned reference stays valid.
const std::vector<std::pair<const char*, talvo_int16>>& MemoryTypeNames()
{
    static const std::vector<std::pair<const char*, talvo_int16>> names = {
        {"BIGINT", SQL_BIGINT},   {"BINARY", SQL_BINARY},     {"BIT", SQL_BIT},         {"CHAR", SQL_CHAR},
        {"DATE", SQL_TYPE_DATE},  {"DECIMAL", SQL_DECIMAL},   {"DOUBLE", SQL_DOUBLE},   {"FLOAT", SQL_FLOAT},
        {"INTEGER", SQL_INTEGER}, {"LONGVARCHAR", SQL_LONGVARCHAR}, {"NUMERIC", SQL_NUMERIC},
        {"REAL", SQL_REAL},       {"SMALLINT", SQL_SMALLINT},
        {"TIME", SQL_TYPE_TIME},  {"TIMESTAMP", SQL_TYPE_TIMESTAMP}, {"TINYINT", SQL_TINYINT},
        {"VARBINARY", SQL_VARBINARY}, {"VARCHAR", SQL_VARCHAR}, {"WCHAR", SQL_WCHAR}, {"WVARCHAR", SQL_WVARCHAR},
        // Interval columns are asked for by the engine's names of their types.
        {"SQL_INTERVAL_YEAR", SQL_INTERVAL_YEAR}, {"SQL_INTERVAL_MONTH", SQL_INTERVAL_MONTH},
        {"SQL_INTERVAL_YEAR_TO_MONTH", SQL_INTERVAL_YEAR_TO_MONTH}, {"SQL_INTERVAL_DAY", SQL_INTERVAL_DAY},
        {"SQL_INTERVAL_HOUR", SQL_INTERVAL_HOUR}, {"SQL_INTERVAL_MINUTE", SQL_INTERVAL_MINUTE},
        {"SQL_INTERVAL_SECOND", SQL_INTERVAL_SECOND}, {"SQL_INTERVAL_DAY_TO_HOUR", SQL_INTERVAL_DAY_TO_HOUR},
        {"SQL_INTERVAL_DAY_TO_MINUTE", SQL_INTERVAL_DAY_TO_MINUTE},
        {"SQL_INTERVAL_DAY_TO_SECOND", SQL_INTERVAL_DAY_TO_SECOND},
        {"SQL_INTERVAL_HOUR_TO_MINUTE", SQL_INTERVAL_HOUR_TO_MINUTE},
        {"SQL_INTERVAL_HOUR_TO_SECOND", SQL_INTERVAL_HOUR_TO_SECOND},
        {"SQL_INTERVAL_MINUTE_TO_SECOND", SQL_INTERVAL_MINUTE_TO_SECOND}};
    return names;
}

AutoPtr<DSI::DSIMetadataSource> MemoryDataEngine::MakeNewMetadataTable(
    DSI::DSIMetadataTableID in_id, std::map<DSI::DSIOutputMetadataColumnTag, talvo_wstring>&,
    const std::vector<DSI::DSIMetadataFilter*>&, const talvo_wstring&, const talvo_wstring&, bool)
{
    std::vector<TalvoTest::Row> rows;
    // Only the type information table has rows. Any other id gets a source without rows and not an
    // error, and the filters are ignored.
    if (DSI::DSI_MT_TYPE_INFO == in_id)
    {
        for (const auto& name : MemoryTypeNames())
        {
            rows.push_back(TalvoTest::TypeRow(name.first, name.second));
        }
    }
    return AutoPtr<DSI::DSIMetadataSource>(new TalvoTest::MemoryMetadataSource(rows));
}
}

/*
 * Loads a whole type-information result into memory and serves it as a filtered, forward-only
 * rowset of OLE DB types. TakeResult builds the column list, LoadResultData converts each wrapped
 * row into cells, and SettleBestMatch decides which row stays the best match. The rows are kept in
 * a map keyed by type code and a not-best flag, which lets SelectRange express the restrictions as
 * an iterator range. Move, GetRowCount and RetrieveData work on that range without going back to
 * the wrapped result. Clearing or refilling m_rows calls for a new SelectRange.
 */
#include "DSI/Client/OLEDB/ProviderTypesResultAdapter.h"

#include "DSI/Client/IColumn.h"
#include "DSI/Client/IColumns.h"
#include "DSI/Client/OLEDB/ColumnsMetadataAdapter.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlDataFactory.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"

#include <algorithm>
#include <cstring>

using namespace Talvo::Support;

namespace Talvo
{
namespace DSI
{
namespace
{
    // Positions of the wrapped type-information columns that are interpreted.
    constexpr talvo_uint16 dataTypeColumnNum = 1;
    constexpr talvo_uint16 nullableColumnNum = 6;
    constexpr talvo_uint16 caseSensitiveColumnNum = 7;
    constexpr talvo_uint16 searchableColumnNum = 8;
    constexpr talvo_uint16 unsignedColumnNum = 9;
    constexpr talvo_uint16 fixedPrecScaleColumnNum = 10;
    constexpr talvo_uint16 autoUniqueColumnNum = 11;
    // The highest interpreted position: the column count check in LoadResultData tests only this
    // one, which covers the lower ones.
    constexpr talvo_uint16 bestMatchColumnNum = 19;

    // ODBC SQL type codes of the three string classes.
    constexpr talvo_int16 SQL_LONGVARCHAR_CODE = -1;
    constexpr talvo_int16 SQL_CHAR_CODE = 1;
    constexpr talvo_int16 SQL_VARCHAR_CODE = 12;
    constexpr talvo_int16 SQL_WLONGVARCHAR_CODE = -10;
    constexpr talvo_int16 SQL_WCHAR_CODE = -8;
    constexpr talvo_int16 SQL_WVARCHAR_CODE = -9;
    constexpr talvo_int16 SQL_LONGVARBINARY_CODE = -4;
    constexpr talvo_int16 SQL_BINARY_CODE = -2;
    constexpr talvo_int16 SQL_VARBINARY_CODE = -3;

    const SchemaColumnReplacement g_replacements[] = {
        {dataTypeColumnNum, L"DATA_TYPE", 5 /* SQL_SMALLINT */, true, DSI_NO_NULLS, 0, false},
        {nullableColumnNum, L"IS_NULLABLE", -7 /* SQL_BIT */, false, DSI_NULLABLE, 0, false},
        {caseSensitiveColumnNum, L"CASE_SENSITIVE", -7 /* SQL_BIT */, false, DSI_NO_NULLS, 0, false},
        {searchableColumnNum, L"SEARCHABLE", 4 /* SQL_INTEGER */, true, DSI_NO_NULLS, 0, false},
        {unsignedColumnNum, L"UNSIGNED_ATTRIBUTE", -7 /* SQL_BIT */, false, DSI_NULLABLE, 0, false},
        {fixedPrecScaleColumnNum, L"FIXED_PREC_SCALE", 4 /* SQL_INTEGER */, true, DSI_NO_NULLS, 0, false},
        {autoUniqueColumnNum, L"AUTO_UNIQUE_VALUE", -7 /* SQL_BIT */, false, DSI_NO_NULLS, 0, false},
    };

    AutoArrayPtr<talvo_uint8> MakeCell(const void* in_bytes, talvo_size_t in_length)
    {
        // An array of length 0 is kept so that an empty value stays apart from NULL.
        AutoArrayPtr<talvo_uint8> cell(new talvo_uint8[in_length], in_length);
        if (0 != in_length)
        {
            std::memcpy(cell.Get(), in_bytes, in_length);
        }
        return cell;
    }

    // T sets the width of the cell and has to agree with the type declared in g_replacements:
    // talvo_uint16 for DATA_TYPE, talvo_uint8 for the bits, talvo_uint32 for SEARCHABLE and
    // FIXED_PREC_SCALE. RetrieveData later copies the bytes without converting them.
    template <typename T>
    AutoArrayPtr<talvo_uint8> MakeValueCell(T in_value)
    {
        return MakeCell(&in_value, sizeof(T));
    }

    // A class-internal order: the variable-length type beats the fixed-length one, which beats
    // the long one; among equals the first claimant keeps it.
    enum SettleOutcome
    {
        SETTLE_BEST,
        SETTLE_TAKE_OVER,
        SETTLE_DEMOTE
    };

    // io_tracker holds the SQL type leading the class, or 0 for none yet. Character types arriving
    // as -1, 1, 12 give SETTLE_BEST and then SETTLE_TAKE_OVER twice; arriving as 12, 1, -1 the
    // first stays and the other two are demoted.
    SettleOutcome SettleInClass(
        talvo_int16& io_tracker,
        talvo_int16 in_sqlType,
        talvo_int16 in_variable,
        talvo_int16 in_fixed,
        talvo_int16 in_long)
    {
        if (0 == io_tracker)
        {
            io_tracker = in_sqlType;
            return SETTLE_BEST;
        }
        if ((in_long == io_tracker) && ((in_variable == in_sqlType) || (in_fixed == in_sqlType)))
        {
            io_tracker = in_sqlType;
            return SETTLE_TAKE_OVER;
        }
        if ((in_fixed == io_tracker) && (in_variable == in_sqlType))
        {
            io_tracker = in_sqlType;
            return SETTLE_TAKE_OVER;
        }
        // A repeated type ends here as well: a second 12 does not displace the first.
        return SETTLE_DEMOTE;
    }
}

// The iterators start at the end of an empty map, so Move returns false until TakeResult has
// loaded rows. m_rows has to be declared ahead of them, because members are initialized in
// declaration order.
ProviderTypesResultAdapter::ProviderTypesResultAdapter(
    bool in_hasDataTypeRestriction,
    talvo_uint16 in_dataTypeRestriction,
    bool in_hasBestMatchRestriction,
    bool in_bestMatchRestriction) :
    m_rangeBegin(m_rows.end()),
    m_rangeEnd(m_rows.end()),
    m_currentRow(m_rows.end()),
    m_started(false),
    m_hasDataTypeRestriction(in_hasDataTypeRestriction),
    m_dataTypeRestriction(in_dataTypeRestriction),
    m_hasBestMatchRestriction(in_hasBestMatchRestriction),
    m_bestMatchRestriction(in_bestMatchRestriction),
    m_charTracker(0),
    m_wcharTracker(0),
    m_binaryTracker(0)
{
}

ProviderTypesResultAdapter::~ProviderTypesResultAdapter()
{
}

// Only the position changes; the rows stay loaded, and SetCursorType can start over. The wrapped
// cursor was already closed by the load.
void ProviderTypesResultAdapter::CloseCursor()
{
    m_currentRow = m_rangeEnd;
}

// The flag is only stored for GetDataNeeded, as the load has read every column by then.
// LoadResultData sizes the vector, so no column is valid earlier.
void ProviderTypesResultAdapter::SetDataNeeded(talvo_uint16 in_column, bool in_dataNeeded)
{
    TALVO_ASSERT(in_column < m_dataNeeded.size());
    m_dataNeeded[in_column] = in_dataNeeded;
}

bool ProviderTypesResultAdapter::GetDataNeeded(talvo_uint16 in_column)
{
    TALVO_ASSERT(in_column < m_dataNeeded.size());
    return m_dataNeeded[in_column];
}

bool ProviderTypesResultAdapter::RetrieveData(
    talvo_uint16 in_column,
    SqlData* io_data,
    talvo_int64 in_offset,
    talvo_int64 in_maxSize)
{
    TALVO_ASSERT(io_data);
    // Before the first Move, m_currentRow can already point at a row, but one that the best-match
    // filter may still reject.
    TALVO_ASSERT(m_started && (m_currentRow != m_rangeEnd));
    TALVO_ASSERT(in_column < m_currentRow->second.size());

    const AutoArrayPtr<talvo_uint8>& cell = m_currentRow->second[in_column];
    if (cell.IsNull())
    {
        io_data->SetNull(true);
        return false;
    }
    io_data->SetNull(false);

    const talvo_size_t cellLength = cell.GetLength();
    talvo_size_t start = 0;
    talvo_size_t count = cellLength;
    // RETRIEVE_ALL_DATA copies the whole cell and ignores in_offset. For a 10-byte cell and a size
    // of 4, offset 4 copies bytes 4 to 7 and returns true because more remains, while offset 8
    // copies the last 2 and returns false.
    if (RETRIEVE_ALL_DATA != in_maxSize)
    {
        TALVO_ASSERT((0 <= in_offset) && (0 <= in_maxSize));
        // An offset equal to the length passes and yields zero bytes; a larger one would make the
        // unsigned subtraction below wrap around.
        if (cellLength < static_cast<talvo_uint64>(in_offset))
        {
            io_data->SetLength(0);
            return false;
        }
        start = static_cast<talvo_size_t>(in_offset);
        count = std::min(static_cast<talvo_size_t>(in_maxSize), cellLength - start);
    }

    io_data->SetLength(static_cast<talvo_uint32>(count));
    // A fixed-size destination narrower than the cell would be written past its end.
    TALVO_ASSERT_MSG(
        io_data->GetLength() >= count,
        "Value of %zu bytes does not fit a buffer of %u bytes",
        count,
        io_data->GetLength());
    if (0 != count)
    {
        std::memcpy(io_data->GetBuffer(), cell.Get() + start, count);
    }
    return (RETRIEVE_ALL_DATA != in_maxSize) && ((start + count) < cellLength);
}

void ProviderTypesResultAdapter::MarkCell(talvo_uint16 /*in_column*/)
{
    TALVO_ASSERT_MSG(false, "Should never be called!");
}

DSIResultType ProviderTypesResultAdapter::GetResultType()
{
    return DSI_RESULT_SET;
}

bool ProviderTypesResultAdapter::HasRowCount()
{
    return true;
}

bool ProviderTypesResultAdapter::GetRowCount(talvo_uint64& out_count)
{
    // The range alone may hold too many rows, because a best-match restriction without a data type
    // restriction is applied row by row. The cursor does not move.
    talvo_uint64 count = 0;
    for (RowMap::const_iterator row = m_rangeBegin; row != m_rangeEnd; ++row)
    {
        if (PassesBestMatch(row))
        {
            ++count;
        }
    }
    out_count = count;
    return true;
}

IColumns* ProviderTypesResultAdapter::GetSelectColumns()
{
    return m_selectColumns.Get();
}

void ProviderTypesResultAdapter::SetCursorType(DSICursorType in_cursorType)
{
    TALVO_ASSERT(in_cursorType == DSI_FORWARD_ONLY);
    m_currentRow = m_rangeBegin;
    m_started = false;
}

void ProviderTypesResultAdapter::SetFetchRowsetSize(talvo_uint64 /*in_rowsetSize*/)
{
}

bool ProviderTypesResultAdapter::Move(DSIDirection in_direction, talvo_int64 /*in_offset*/)
{
    TALVO_ASSERT(DSI_DIR_NEXT == in_direction);
    // Covers an empty range and a finished cursor, where another increment would be invalid.
    if (m_currentRow == m_rangeEnd)
    {
        return false;
    }
    // The position already rests on the first row of the range, so the first call must not advance
    // or that row would be lost.
    if (!m_started)
    {
        m_started = true;
    }
    else
    {
        ++m_currentRow;
    }
    // Runs on the first call too, since the first row of the range may itself be filtered out.
    while ((m_currentRow != m_rangeEnd) && !PassesBestMatch(m_currentRow))
    {
        ++m_currentRow;
    }
    return m_currentRow != m_rangeEnd;
}

void ProviderTypesResultAdapter::TakeResult(AutoPtr<IResult> in_result)
{
    m_selectColumns.Clear();
    m_rows.clear();
    m_dataNeeded.clear();
    // Clearing the map invalidated the old iterators. Setting the range on the empty map also
    // means that a load failing midway leaves no rows visible, because end iterators stay valid
    // while rows are inserted.
    SelectRange();
    AdoptResult(std::move(in_result));

    InitializeColumnsAdapter();
    LoadResultData();
    SelectRange();
}

void ProviderTypesResultAdapter::InitializeColumnsAdapter()
{
    m_selectColumns = BuildSelectColumns(g_replacements, sizeof(g_replacements) / sizeof(g_replacements[0]));
}

void ProviderTypesResultAdapter::LoadResultData()
{
    IColumns* columns = m_adaptedResult->GetSelectColumns();
    TALVO_ASSERT(columns);
    const talvo_uint16 columnCount = columns->GetColumnCount();
    // Every interpreted position is read while a row is built, so all of them must exist.
    TALVO_ASSERT_MSG(columnCount > bestMatchColumnNum, "Type information result has only %u columns", columnCount);
    m_dataNeeded.assign(columnCount, false);

    // Both are needed for every row; asking now fails before the wrapped cursor is touched.
    SqlDataFactory* dataFactory = SqlDataFactorySingleton::GetInstance();
    SqlDataTypeUtilitiesSingleton::GetInstance();

    // One buffer for each column, in the wrapped column's own type and reused for every row, which
    // is why cells copy their bytes.
    std::vector<AutoPtr<SqlData> > buffers;
    buffers.reserve(columnCount);
    for (talvo_uint16 i = 0; i < columnCount; ++i)
    {
        m_adaptedResult->SetDataNeeded(i, true);
        buffers.push_back(dataFactory->CreateNewSqlData(*columns->GetColumn(i)->GetMetadata()));
    }

    m_adaptedResult->SetCursorType(DSI_FORWARD_ONLY);
    // The trackers describe rows of the current load; an old value would send SettleBestMatch
    // looking for a stored row that has been cleared.
    m_charTracker = 0;
    m_wcharTracker = 0;
    m_binaryTracker = 0;

    try
    {
        while (m_adaptedResult->Move(DSI_DIR_NEXT, 1))
        {
            // The complete row is fetched before a cell is built, because DATA_TYPE at position 1
            // also depends on the unsigned flag at position 9.
            for (talvo_uint16 i = 0; i < columnCount; ++i)
            {
                // Removes a NULL mark left by the previous row.
                buffers[i]->SetNull(false);
                m_adaptedResult->RetrieveData(i, buffers[i].Get(), 0, RETRIEVE_ALL_DATA);
            }

            bool best = true;
            talvo_int16 sqlType = 0;
            talvo_uint16 dbType = 0;
            Row row;
            row.reserve(columnCount);
            // Each pass adds exactly one cell, even for NULL, so that a cell's index equals its
            // column position; RetrieveData and SettleBestMatch rely on this.
            for (talvo_uint16 i = 0; i < columnCount; ++i)
            {
                SqlData& value = *buffers[i];
                if ((bestMatchColumnNum == i) && value.IsNull())
                {
                    // A type that states nothing is taken to claim the best match.
                    value.SetLength(1);
                    *static_cast<talvo_uint8*>(value.GetBuffer()) = 1;
                    value.SetNull(false);
                }
                if (value.IsNull())
                {
                    row.emplace_back();
                    continue;
                }
                switch (i)
                {
                    case dataTypeColumnNum:
                    {
                        sqlType = static_cast<talvo_int16>(ReadInteger(value));
                        SqlData& unsignedFlag = *buffers[unsignedColumnNum];
                        // A NULL flag counts as signed.
                        const bool isSigned = unsignedFlag.IsNull() || (0 == ReadInteger(unsignedFlag));
                        dbType = SqlDataTypeUtilities::GetDBTYPEForSQLType(sqlType, isSigned);
                        row.push_back(MakeValueCell(dbType));
                        break;
                    }
                    case nullableColumnNum:
                    {
                        // A bit can state only 0 or 1, so the ODBC code 2, nullability unknown,
                        // becomes NULL.
                        const talvo_int64 nullable = ReadInteger(value);
                        if ((0 == nullable) || (1 == nullable))
                        {
                            row.push_back(MakeValueCell(static_cast<talvo_uint8>(nullable)));
                        }
                        else
                        {
                            row.emplace_back();
                        }
                        break;
                    }
                    case caseSensitiveColumnNum:
                    case unsignedColumnNum:
                    case autoUniqueColumnNum:
                        row.push_back(MakeValueCell(static_cast<talvo_uint8>(
                            (1 == static_cast<talvo_int16>(ReadInteger(value))) ? 1 : 0)));
                        break;
                    case fixedPrecScaleColumnNum:
                        row.push_back(MakeValueCell(static_cast<talvo_uint32>(
                            (1 == static_cast<talvo_int16>(ReadInteger(value))) ? 1 : 0)));
                        break;
                    case searchableColumnNum:
                    {
                        // The ODBC codes 0 to 3 become 1 to 4. A negative code such as -1 turns
                        // into 65535 in the cast and ends as NULL.
                        const talvo_uint16 searchable = static_cast<talvo_uint16>(ReadInteger(value));
                        if (searchable <= 3)
                        {
                            row.push_back(MakeValueCell(static_cast<talvo_uint32>(searchable + 1)));
                        }
                        else
                        {
                            row.emplace_back();
                        }
                        break;
                    }
                    case bestMatchColumnNum:
                        // Depends on sqlType having been set at position 1 earlier in this loop.
                        // Interval types are kept out of the best-match contest and so leave the
                        // trackers untouched.
                        best = !SqlDataTypeUtilitiesSingleton::GetInstance()->IsIntervalType(sqlType) &&
                               (0 != *static_cast<const talvo_uint8*>(value.GetBuffer()));
                        row.push_back(MakeCell(value.GetBuffer(), value.GetLength()));
                        break;
                    default:
                        if (nullptr == value.GetBuffer())
                        {
                            row.emplace_back();
                        }
                        else
                        {
                            row.push_back(MakeCell(value.GetBuffer(), value.GetLength()));
                        }
                        break;
                }
            }

            if (best)
            {
                best = SettleBestMatch(sqlType, dbType, row);
            }
            // The key stores the negated flag: false marks the best match and sorts before true,
            // which puts it ahead of the other rows of its type.
            m_rows.insert(std::make_pair(TypeKey(dbType, !best), std::move(row)));
        }
    }
    catch (...)
    {
        try
        {
            m_adaptedResult->CloseCursor();
        }
        catch (...)
        {
            // The failure that stopped the load is the one to report.
        }
        throw;
    }
    m_adaptedResult->CloseCursor();
}

// Returns whether io_row is to be stored as the best match. On false its best-match cell is 0, and
// after a takeover io_row holds the displaced row's cells instead of its own.
bool ProviderTypesResultAdapter::SettleBestMatch(talvo_int16 in_sqlType, talvo_uint16 in_dbType, Row& io_row)
{
    const SqlDataTypeUtilities& utilities = *SqlDataTypeUtilitiesSingleton::GetInstance();
    SettleOutcome outcome;
    if (utilities.IsCharacterType(in_sqlType))
    {
        outcome = SettleInClass(m_charTracker, in_sqlType, SQL_VARCHAR_CODE, SQL_CHAR_CODE, SQL_LONGVARCHAR_CODE);
    }
    else if (utilities.IsWideCharacterType(in_sqlType))
    {
        outcome = SettleInClass(m_wcharTracker, in_sqlType, SQL_WVARCHAR_CODE, SQL_WCHAR_CODE, SQL_WLONGVARCHAR_CODE);
    }
    else if (utilities.IsBinaryType(in_sqlType))
    {
        outcome = SettleInClass(
            m_binaryTracker, in_sqlType, SQL_VARBINARY_CODE, SQL_BINARY_CODE, SQL_LONGVARBINARY_CODE);
    }
    else
    {
        // Types outside the three classes compete by OLE DB type code: when two SQL types map to
        // one code, the first row keeps the best match.
        outcome = (m_rows.end() != m_rows.find(TypeKey(in_dbType, false))) ? SETTLE_DEMOTE : SETTLE_BEST;
    }

    switch (outcome)
    {
        case SETTLE_BEST:
            return true;
        case SETTLE_TAKE_OVER:
        {
            // The stored best match keeps its place and takes this row's cells; its own cells
            // go on as a row that is not the best match.
            RowMap::iterator current = m_rows.find(TypeKey(in_dbType, false));
            // The lookup uses the new row's type code, so a takeover needs the earlier leader of
            // the class to be stored under the same code.
            TALVO_ASSERT(current != m_rows.end());
            current->second.swap(io_row);
            io_row[bestMatchColumnNum] = MakeValueCell(static_cast<talvo_uint8>(0));
            return false;
        }
        case SETTLE_DEMOTE:
        default:
            io_row[bestMatchColumnNum] = MakeValueCell(static_cast<talvo_uint8>(0));
            return false;
    }
}

void ProviderTypesResultAdapter::SelectRange()
{
    // A best-match restriction on its own cannot form one range, as the keys sort by type first;
    // the whole map is taken and PassesBestMatch filters it.
    if (!m_hasDataTypeRestriction)
    {
        m_rangeBegin = m_rows.begin();
        m_rangeEnd = m_rows.end();
    }
    else if (m_hasBestMatchRestriction)
    {
        // For type 130 with best match wanted, the key is (130, false).
        const std::pair<RowMap::iterator, RowMap::iterator> range =
            m_rows.equal_range(TypeKey(m_dataTypeRestriction, !m_bestMatchRestriction));
        m_rangeBegin = range.first;
        m_rangeEnd = range.second;
    }
    else
    {
        // Spans both flag values, from (130, false) through (130, true) for type 130.
        m_rangeBegin = m_rows.lower_bound(TypeKey(m_dataTypeRestriction, false));
        m_rangeEnd = m_rows.upper_bound(TypeKey(m_dataTypeRestriction, true));
    }
    m_currentRow = m_rangeBegin;
    m_started = false;
}

bool ProviderTypesResultAdapter::PassesBestMatch(RowMap::const_iterator in_row) const
{
    // The key's flag means not the best match, hence the negation before the comparison.
    return !m_hasBestMatchRestriction || ((!in_row->first.second) == m_bestMatchRestriction);
}
}
}

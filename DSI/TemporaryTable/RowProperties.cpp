/*
 * Computes where each column's cell lies in a temporary table row and moves cell data in and out
 * of that layout. The constructor first clones the column metadata, then walks the columns in
 * order, adding each one's share to a running row size that also serves as the next cell's offset.
 * WriteData and RetrieveData then work on an uncompressed record through those stored offsets,
 * while WriteSqlData hands a cell's bytes, from either kind of row, to a typed value. After
 * construction the layout does not change, and both row forms share the width rules of
 * GetMaxColumnWidth.
 */
#include "DSI/TemporaryTable/RowProperties.h"

#include "DSI/Client/DSIColumnMetadata.h"
#include "DSI/Client/DSIResultSetColumn.h"
#include "DSI/Client/IColumn.h"
#include "DSI/Client/IColumns.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/DSIException.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/InvalidArgumentException.h"
#include "Support/Exceptions/LocalizableDiagnosticBuilder.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

#include <sql.h>
#include <sqlext.h>

#include <cstring>
#include <stdexcept>
#include <string>

namespace Talvo
{
namespace DSI
{
namespace
{
    constexpr talvo_uint64 MAX_CELL_WIDTH = 0xFFFFFFFFULL;
    // The header sizes are also offsets: a fixed-width cell's data and a variable cell's length
    // both start at byte 4, and a variable cell's data starts at byte 8.
    constexpr talvo_uint32 FIXED_HEADER = 4;
    constexpr talvo_uint32 VARIABLE_HEADER = 8;

    [[noreturn]] void ThrowTooWide()
    {
        TALVO_THROW(std::runtime_error("RowProperties::GetMaxColumnWidth(): Columns with an octet length greater than 2^32 "
                                       "- 1 are not supported."));
    }

    // Adds 7 and clears the low three bits: 18 becomes 25 and then 24, while 16 becomes 23 and
    // then 16 again.
    talvo_uint64 RoundUpTo8(talvo_uint64 in_size)
    {
        return (in_size + 7) & ~static_cast<talvo_uint64>(7);
    }

    // The in-memory sizes of the interval values, TDW_SQL_INTERVAL_DAY to _YEAR_TO_MONTH.
    constexpr talvo_uint32 INTERVAL_WIDTHS[] = {8, 12, 16, 24, 8, 12, 20, 8, 16, 8, 12, 8, 12};
    // GetMaxColumnWidth indexes the table by the type's distance from TDW_SQL_INTERVAL_DAY. This
    // checks the number of entries but not their order, which must follow the enum.
    static_assert(sizeof(INTERVAL_WIDTHS) / sizeof(INTERVAL_WIDTHS[0]) ==
                      Support::TDW_SQL_INTERVAL_YEAR_TO_MONTH - Support::TDW_SQL_INTERVAL_DAY + 1,
                  "one width per interval type");

    // Adds one part of a dotted name and doubles embedded quotes, so a"b becomes "a""b". The
    // separator depends on the text so far: a NULL part at the front leaves nothing, one further
    // on leaves its dot.
    void AppendQuoted(std::string& io_text, const Support::talvo_wstring& in_name)
    {
        if (!io_text.empty())
        {
            io_text += ".";
        }
        if (in_name.IsNull())
        {
            return;
        }
        io_text += "\"";
        for (const char c : in_name.GetAsAnsiString(Support::ENC_UTF8))
        {
            io_text += c;
            if ('"' == c)
            {
                io_text += c;
            }
        }
        io_text += "\"";
    }
}

RowProperties::RowProperties(const IColumns* in_columns, const IColumn* in_extraColumn, talvo_uint32 in_lobWidth,
                             bool in_useCompression)
    : m_useCompression(in_useCompression),
      m_maxRowSize(0),
      m_columnCount(0),
      m_columns(true),
      m_appendedColumnIndex(-1),
      m_hasAppendedColumn(false)
{
    TALVO_ASSERT(in_columns);
    TALVO_ASSERT(in_columns->GetColumnCount() > 0);
    FillOwnedMetadata(*in_columns, in_extraColumn);
    PrepareRowInfo(in_lobWidth);
}

// The cell layout is copied and not computed again, because the LOB width it was built from is not
// kept. The columns themselves are cloned one by one.
RowProperties::RowProperties(const RowProperties& in_other)
    : m_useCompression(in_other.m_useCompression),
      m_maxRowSize(in_other.m_maxRowSize),
      m_columnCount(0),
      m_columns(true),
      m_colProperties(in_other.m_colProperties),
      m_appendedColumnIndex(in_other.m_appendedColumnIndex),
      m_hasAppendedColumn(in_other.m_hasAppendedColumn)
{
    for (talvo_uint16 i = 0; i < in_other.m_columnCount; ++i)
    {
        m_columns.AddColumn(CopyIColumn(*in_other.m_columns.GetColumn(i)));
    }
    m_columnCount = in_other.m_columnCount;
}

IColumn* RowProperties::CopyIColumn(const IColumn& in_column)
{
    return new DSIResultSetColumn(in_column.GetMetadata()->Clone(),
                                  in_column.GetColumnMetadata()->Clone());
}

// Must run before PrepareRowInfo, which loops over m_columnCount. The count includes the extra
// column: three columns and an extra one give a count of 4 and an appended index of 3.
void RowProperties::FillOwnedMetadata(const IColumns& in_columns, const IColumn* in_extraColumn)
{
    for (talvo_uint16 i = 0; i < in_columns.GetColumnCount(); ++i)
    {
        m_columns.AddColumn(CopyIColumn(*in_columns.GetColumn(i)));
    }
    if (nullptr != in_extraColumn)
    {
        m_columns.AddColumn(CopyIColumn(*in_extraColumn));
        m_hasAppendedColumn = true;
        m_appendedColumnIndex = static_cast<talvo_int16>(m_columns.GetColumnCount() - 1);
    }
    m_columnCount = m_columns.GetColumnCount();
}

void RowProperties::PrepareRowInfo(talvo_uint32 in_lobWidth)
{
    // The layout is built once, from empty: m_maxRowSize doubles as the offset of the next cell
    // and so has to start at 0.
    TALVO_ASSERT(0 == m_maxRowSize);
    TALVO_ASSERT(m_colProperties.empty());
    m_colProperties.reserve(m_columnCount);
    for (talvo_uint16 i = 0; i < m_columnCount; ++i)
    {
        PrepareColumnInfo(m_columns.GetColumn(i), in_lobWidth);
    }
    if (!m_useCompression)
    {
        m_maxRowSize = RoundUpTo8(m_maxRowSize);
    }
}

void RowProperties::PrepareColumnInfo(const IColumn* in_column, talvo_uint32 in_lobWidth)
{
    const talvo_uint32 dataWidth = GetMaxColumnWidth(in_column, in_lobWidth);
    const bool isVariable = in_column->GetMetadata()->IsCharacterOrBinaryType();
    if (m_useCompression)
    {
        // A compressed row has no record, so neither header nor rounding is added: data widths of
        // 8 and 10 give a row size of 18.
        m_maxRowSize += dataWidth;
        m_colProperties.push_back(ColumnProperties{0, dataWidth, isVariable});
        return;
    }
    // In 64 bits: a width near 2^32 plus its header would wrap to a tiny cell.
    const talvo_uint64 cellWidth = static_cast<talvo_uint64>(dataWidth) + (isVariable ? VARIABLE_HEADER : FIXED_HEADER);
    // The header counts towards the limit, so the widest variable column holds 4294967287 bytes of
    // data and the widest fixed one 4294967291.
    if (cellWidth > MAX_CELL_WIDTH)
    {
        ThrowTooWide();
    }
    m_colProperties.push_back(
        ColumnProperties{static_cast<talvo_int64>(m_maxRowSize), static_cast<talvo_uint32>(cellWidth), isVariable});
    // The stored width is exact and only the offset is rounded. A BIGINT takes 8 + 4 = 12 bytes at
    // offset 0; a variable column of 10 bytes then takes 18 at offset 16, and the row size becomes
    // 16 + 24 = 40.
    m_maxRowSize += RoundUpTo8(cellWidth);
}

talvo_uint32 RowProperties::GetMaxColumnWidth(const IColumn* in_column, talvo_uint32 in_lobWidth)
{
    TALVO_ASSERT(in_column);
    const Support::SqlTypeMetadata& type = *in_column->GetMetadata();
    talvo_uint64 width = 0;
    if (type.IsCharacterOrBinaryType())
    {
        // A LOB column's own octet length is ignored in favour of the caller's width.
        width = type.IsLOBType() ? in_lobWidth : type.GetOctetLength();
    }
    else if (type.IsIntervalType())
    {
        const Support::TDWType tdwType = type.GetTDWType();
        // Guards the table index below: TDW_SQL_INTERVAL_DAY gives entry 0 and
        // TDW_SQL_INTERVAL_YEAR_TO_MONTH entry 12, the last.
        TALVO_ASSERT_MSG((Support::TDW_SQL_INTERVAL_DAY <= tdwType) && (tdwType <= Support::TDW_SQL_INTERVAL_YEAR_TO_MONTH),
                         "Invalid enum value %lld", static_cast<long long>(tdwType));
        width = INTERVAL_WIDTHS[tdwType - Support::TDW_SQL_INTERVAL_DAY];
    }
    else if (SQL_BIGINT == type.GetSqlType())
    {
        width = 8;
    }
    else if (type.IsExactNumericType())
    {
        width = 68;
    }
    else if (SQL_GUID == type.GetSqlType())
    {
        width = 20;
    }
    else if ((SQL_TIME == type.GetSqlType()) || (SQL_TYPE_TIME == type.GetSqlType()))
    {
        width = 12;
    }
    else
    {
        width = type.GetOctetLength();
    }
    // The width is held in 64 bits up to this point, since the cast below would turn 2^32 + 10
    // into 10.
    if (width > MAX_CELL_WIDTH)
    {
        ThrowTooWide();
    }
    return static_cast<talvo_uint32>(width);
}

void RowProperties::CheckColumn(talvo_uint16 in_column) const
{
    if (in_column >= m_columnCount)
    {
        TALVO_THROW(DSIException(Support::DIAG_GENERAL_ERROR,
                                 Support::LocalizableDiagnostic(Support::DSI_ERROR, L"SwapInvalidColumnNum")));
    }
}

// For uncompressed records only: a compressed column's m_width has no header to subtract. Both
// checks come before the first write to the cell.
void RowProperties::WriteData(talvo_uint16 in_column, const void* in_data, talvo_uint32 in_length, void* io_rowBuffer) const
{
    CheckColumn(in_column);
    const ColumnProperties& column = m_colProperties[in_column];
    talvo_uint8* const cell = static_cast<talvo_uint8*>(io_rowBuffer) + column.m_offset;
    if (nullptr == in_data)
    {
        // Only the indicator changes. Bytes of an earlier value stay behind it, and RetrieveData
        // does not look at them.
        cell[0] = 0;
        return;
    }
    const talvo_uint32 capacity = column.m_width - (column.m_isVariable ? VARIABLE_HEADER : FIXED_HEADER);
    if (in_length > capacity)
    {
        TALVO_THROW(DSIException(Support::DIAG_GENERAL_ERROR,
                                 Support::LocalizableDiagnosticBuilder(Support::DSI_ERROR, L"TempTableCellOverflow")
                                     .AddParameter(GetQualifiedColumnName(in_column))
                                     .AddParameter(std::to_string(capacity))
                                     .AddParameter(std::to_string(in_length))
                                     .Build()));
    }
    cell[0] = 1;
    if (column.m_isVariable)
    {
        std::memcpy(cell + FIXED_HEADER, &in_length, sizeof(in_length));
        std::memcpy(cell + VARIABLE_HEADER, in_data, in_length);
    }
    else
    {
        std::memcpy(cell + FIXED_HEADER, in_data, in_length);
    }
}

// The returned pointer leads into the row buffer, so it is good only while that buffer lives and
// the cell is not rewritten.
const void* RowProperties::RetrieveData(talvo_uint16 in_column, const void* in_rowBuffer, talvo_uint32& out_length) const
{
    CheckColumn(in_column);
    const ColumnProperties& column = m_colProperties[in_column];
    const talvo_uint8* const cell = static_cast<const talvo_uint8*>(in_rowBuffer) + column.m_offset;
    if (0 == cell[0])
    {
        out_length = 0;
        return nullptr;
    }
    if (column.m_isVariable)
    {
        std::memcpy(&out_length, cell + FIXED_HEADER, sizeof(out_length));
        return cell + VARIABLE_HEADER;
    }
    // No length is stored for a fixed-width cell, so the column's full data width is reported: 12
    // - 4 = 8 for a BIGINT.
    out_length = column.m_width - FIXED_HEADER;
    return cell + FIXED_HEADER;
}

bool RowProperties::WriteSqlData(talvo_uint16 in_column, const void* in_cellData, talvo_uint32 in_cellLength,
                                 Support::SqlData* in_target, talvo_int64 in_offset, talvo_int64 in_maxSize) const
{
    CheckColumn(in_column);
    if (nullptr == in_cellData)
    {
        in_target->SetNull(true);
        return false;
    }
    // An offset equal to the length is accepted and leaves zero bytes to deliver. The check covers
    // fixed-width cells too, although they do not use the offset afterwards.
    if ((in_offset < 0) || (static_cast<talvo_uint64>(in_offset) > in_cellLength))
    {
        std::vector<Support::LocalizableString> parameters;
        parameters.emplace_back(Support::talvo_wstring("RowProperties.cpp"));
        parameters.emplace_back(Support::talvo_wstring(std::to_string(__LINE__)));
        TALVO_THROW(Support::InvalidArgumentException(Support::SupportError(Support::QV_ERR_INVALID_ARG), parameters));
    }

    const talvo_uint8* bytes = static_cast<const talvo_uint8*>(in_cellData);
    talvo_uint32 count = in_cellLength;
    bool isTruncated = false;
    if (m_colProperties[in_column].m_isVariable)
    {
        TALVO_ASSERT((-1 == in_maxSize) || (in_maxSize >= 0));
        const talvo_uint32 remaining = in_cellLength - static_cast<talvo_uint32>(in_offset);
        bytes += in_offset;
        count = remaining;
        // With 100 bytes, offset 40 and a limit of 50, 60 remain, so 50 are delivered and the
        // result is true. At offset 50 exactly 50 remain and the result is false.
        if ((-1 != in_maxSize) && (static_cast<talvo_uint64>(remaining) > static_cast<talvo_uint64>(in_maxSize)))
        {
            count = static_cast<talvo_uint32>(in_maxSize);
            isTruncated = true;
        }
    }

    in_target->SetNull(false);
    // An attached target is pointed at the cell's own bytes without a copy, so those bytes must
    // outlive its use of them.
    if (Support::TDW_BUFFER_ATTACHED == in_target->GetMetadata()->GetBufferOwnership())
    {
        in_target->AttachBuffer(const_cast<talvo_uint8*>(bytes), count);
        return isTruncated;
    }
    // The length is set before the buffer and its size are asked for, as both may depend on it.
    in_target->SetLength(count);
    // A fixed-size value takes no more than its own size.
    std::memcpy(in_target->GetBuffer(), bytes, std::min(count, in_target->GetLength()));
    return isTruncated;
}

// Does not check the index; WriteData calls it after CheckColumn. With catalog and table NULL,
// schema s and column c, the text is "s".."c".
Support::talvo_wstring RowProperties::GetQualifiedColumnName(talvo_uint16 in_column) const
{
    const IColumn& column = *m_columns.GetColumn(in_column);
    Support::talvo_wstring catalog;
    Support::talvo_wstring schema;
    Support::talvo_wstring table;
    Support::talvo_wstring name;
    column.GetCatalogName(catalog);
    column.GetSchemaName(schema);
    column.GetTableName(table);
    column.GetName(name);
    std::string text;
    AppendQuoted(text, catalog);
    AppendQuoted(text, schema);
    AppendQuoted(text, table);
    AppendQuoted(text, name);
    return Support::talvo_wstring(text.data(), static_cast<talvo_int32>(text.size()), Support::ENC_UTF8);
}
}
}

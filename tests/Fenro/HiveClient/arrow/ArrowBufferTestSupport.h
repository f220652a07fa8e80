/*
 * Turns the current sub-page of a row-set buffer into rows of text, so that tests can compare
 * cells of every type as strings. SubPageRows walks the buffer's row range, asks the null cursor
 * about each cell, and takes a value that is not NULL from the Thrift column through ValueText or
 * from the batch through InPlaceText. The walk changes the buffer: it replaces the bitmap sizes
 * and moves the null cursor, so the same sub-page cannot simply be walked twice. Lz4Frame and Desc
 * build the input that the tests load.
 */
#pragma once
// Helpers of the Arrow row-set buffer tests: column descriptions, LZ4 frames, and the cells of
// the current sub-page read back through the buffer's own null cursor.

#include "Fenro/HiveClient/FenroHS2DataAccess.h"
#include "Fenro/HiveClient/FenroRowSetBuffer.h"
#include "Support/TypedDataWrapper/DayCount.h"
#include "Support/TypedDataWrapper/TDWDate.h"

#include <gtest/gtest.h>
#include <lz4frame.h>

#include <cstdio>
#include <string>
#include <type_traits>
#include <vector>

namespace TalvoTest
{
namespace ArrowBuffer
{
namespace hs2 = apache::hive::service::cli::thrift;

inline std::string Lz4Frame(const std::string& in_bytes)
{
    // The bound is the largest frame LZ4 can write for this size, so compressing in one call
    // cannot run out of room.
    std::string frame(LZ4F_compressFrameBound(in_bytes.size(), nullptr), '\0');
    const size_t size = LZ4F_compressFrame(&frame[0], frame.size(), in_bytes.data(), in_bytes.size(), nullptr);
    // LZ4 returns either a size or an error code in the same size_t, so it is checked before it
    // serves as a length.
    EXPECT_FALSE(LZ4F_isError(size));
    frame.resize(size);
    return frame;
}

inline hs2::TColumnDesc Desc(const std::string& in_name, hs2::TTypeId::type in_type)
{
    hs2::TColumnDesc desc;
    desc.columnName = in_name;
    hs2::TTypeEntry entry;
    entry.primitiveEntry.type = in_type;
    // Thrift marks a union member as present through __isset; assigning the type above does not
    // set it.
    entry.__isset.primitiveEntry = true;
    desc.typeDesc.types.push_back(entry);
    return desc;
}

// Picks the member by its __isset flag and returns "?" when none is set. A row past the values
// throws from at().
inline std::string ValueText(const hs2::TColumn& in_column, size_t in_row)
{
    char text[64];
    if (in_column.__isset.boolVal)
        return in_column.boolVal.values.at(in_row) ? "true" : "false";
    // The one-byte value is promoted to int here, so -128 prints as a number and not as a
    // character.
    if (in_column.__isset.byteVal)
        return std::to_string(in_column.byteVal.values.at(in_row));
    if (in_column.__isset.i16Val)
        return std::to_string(in_column.i16Val.values.at(in_row));
    if (in_column.__isset.i32Val)
        return std::to_string(in_column.i32Val.values.at(in_row));
    if (in_column.__isset.i64Val)
        return std::to_string(in_column.i64Val.values.at(in_row));
    if (in_column.__isset.doubleVal)
    {
        // Six significant digits hide the widening of a float: 3e38 read as a float still prints
        // "3e+38".
        std::snprintf(text, sizeof(text), "%g", in_column.doubleVal.values.at(in_row));
        return text;
    }
    if (in_column.__isset.stringVal)
        return in_column.stringVal.values.at(in_row);
    if (in_column.__isset.binaryVal)
    {
        // The prefix keeps an empty value visible: no bytes give "x", the bytes 0, 1, 2 give
        // "x000102".
        std::string hex = "x";
        // Unsigned, since a negative char would be sign-extended and print 0xFF as eight digits.
        for (unsigned char c : in_column.binaryVal.values.at(in_row))
        {
            std::snprintf(text, sizeof(text), "%02X", c);
            hex += text;
        }
        return hex;
    }
    return "?";
}

inline const std::string& NullsOf(const hs2::TColumn& in_column)
{
    // Static, so that the reference returned for a column with no member set stays valid.
    static const std::string none;
    return in_column.__isset.boolVal ? in_column.boolVal.nulls
        : in_column.__isset.byteVal ? in_column.byteVal.nulls
        : in_column.__isset.i16Val ? in_column.i16Val.nulls
        : in_column.__isset.i32Val ? in_column.i32Val.nulls
        : in_column.__isset.i64Val ? in_column.i64Val.nulls
        : in_column.__isset.doubleVal ? in_column.doubleVal.nulls
        : in_column.__isset.stringVal ? in_column.stringVal.nulls
        : in_column.__isset.binaryVal ? in_column.binaryVal.nulls
        : none;
}

/// A cell the buffer left in its batch, read as the data retrievers read it and written as
/// ValueText writes the member's value.
inline std::string InPlaceText(Talvo::Fenro::FenroRowSetBuffer& in_buffer, size_t in_column, talvo_uint64 in_row,
                               const hs2::TColumn& in_member)
{
    using namespace Talvo::Fenro;
    FenroResultSetCurrentRowContext context;
    context.m_currentBuffer = &in_buffer;
    context.m_currentRowIdx = in_row;
    const talvo_uint16 column = static_cast<talvo_uint16>(in_column);
    // The C type travels as the argument's type, because a lambda parameter's value cannot be a
    // template argument.
    const auto get = [&](auto in_form) {
        return FenroHS2TResultDataRetriever<FENRO_HS2_COLUMN_BASED, decltype(in_form)::value>::GetValue(context, column);
    };
    char text[64];
    // in_member only selects the form through its flags; its values are not read.
    if (in_member.__isset.boolVal)
        return get(std::integral_constant<FenroCType, FENRO_C_BOOL>()) ? "true" : "false";
    const FenroColumnView& view = in_buffer.m_columnViews.at(in_column);
    // Asked before the remaining members, because the view and not in_member tells that integers
    // stand where a date's text is expected.
    if (FenroViewHasDayCounts(view))
    {
        // The index below goes straight into the batch's values, without the bounds check of at().
        EXPECT_LT(in_row, view.m_count);
        const Talvo::Support::DayCountDate date =
            Talvo::Support::DayCountDate::Of(static_cast<const talvo_int32*>(view.m_values)[in_row]);
        return Talvo::Support::TDWDate(date.m_year, date.m_month, date.m_day).ToString();
    }
    if (in_member.__isset.byteVal)
        return std::to_string(get(std::integral_constant<FenroCType, FENRO_C_INT8>()));
    if (in_member.__isset.i16Val)
        return std::to_string(get(std::integral_constant<FenroCType, FENRO_C_INT16>()));
    if (in_member.__isset.i32Val)
        return std::to_string(get(std::integral_constant<FenroCType, FENRO_C_INT32>()));
    if (in_member.__isset.i64Val)
        return std::to_string(get(std::integral_constant<FenroCType, FENRO_C_INT64>()));
    if (in_member.__isset.doubleVal)
    {
        std::snprintf(text, sizeof(text), "%g", get(std::integral_constant<FenroCType, FENRO_C_DOUBLE64>()));
        return text;
    }
    if (!in_member.__isset.binaryVal)
    {
        return std::string(get(std::integral_constant<FenroCType, FENRO_C_STRING>()));
    }
    std::string hex = "x";
    for (unsigned char c : get(std::integral_constant<FenroCType, FENRO_C_BINARY>()))
    {
        std::snprintf(text, sizeof(text), "%02X", c);
        hex += text;
    }
    return hex;
}

/// The rows of the buffer's current sub-page, cells as text ("NULL" for NULL), NULLs read
/// through the buffer's own null cursor (with the bitmap sizes a column preparer would set);
/// cells left in the batch are read there.
inline std::vector<std::vector<std::string>> SubPageRows(Talvo::Fenro::FenroRowSetBuffer& io_buffer, size_t in_columns)
{
    const hs2::TRowSet& rowSet = io_buffer.m_fetchResultsResp.results;
    // Rebuilt at each call, one size per column in column order, since the nulls strings change
    // with the sub-page.
    io_buffer.m_nullBitmapSizes.clear();
    for (const hs2::TColumn& column : rowSet.columns)
    {
        io_buffer.m_nullBitmapSizes.push_back(NullsOf(column).size());
    }
    std::vector<std::vector<std::string>> rows;
    // The row numbers count within the batch, and the end is exclusive.
    for (talvo_uint64 r = io_buffer.m_subPageStartRowIdx; r < io_buffer.m_subPageEndRowIdx; ++r)
    {
        std::vector<std::string> row;
        for (size_t c = 0; c < in_columns; ++c)
        {
            const hs2::TColumn& column = rowSet.columns.at(c);
            // The list is empty when values were copied, so its size is tested before the index.
            const bool isInPlace = (c < io_buffer.m_inPlaceValues.size()) && io_buffer.m_inPlaceValues[c].m_isInPlace;
            // NULL is decided first, so no value is read for a NULL cell.
            row.push_back(io_buffer.IsColumnarNull(static_cast<talvo_uint16>(c), NullsOf(column)) ? "NULL"
                              : isInPlace ? InPlaceText(io_buffer, c, r, column)
                                          : ValueText(column, static_cast<size_t>(r)));
        }
        rows.push_back(row);
        // IsColumnarNull takes no row: it answers for the cursor's row, which moves once all
        // columns of that row are done.
        io_buffer.AdvanceNullCursor();
    }
    return rows;
}
}
}

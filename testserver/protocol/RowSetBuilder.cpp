/*
 * Turns the current row of an SQLite statement into HiveServer2 values, either as text for one
 * cell or as typed columns for a whole batch. A column's type gives its WireKind, and that kind
 * picks the typed member that is marked, filled and given a NULL bitmap, so the switches over
 * WireKind must agree with each other. A batch starts from an empty row set shaped for the cursor,
 * then copies each row before the cursor moves on. The text path and the batch path share the same
 * conversion helpers, so a boolean, whole number, decimal or timestamp is interpreted the same way
 * in both.
 */
#include "testserver/protocol/RowSetBuilder.h"

#include "testserver/storage/SqliteDatabase.h"
#include "testserver/storage/StoredValues.h"

#include <sqlite3.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <strings.h>

using namespace apache::hive::service::cli::thrift;

namespace Talvo
{
namespace TestServer
{
namespace
{
    // TColumn is a Thrift union, and the __isset flag tells the writer which member to send.
    // AppendValue and NullsOf touch the members without setting a flag, so this must run on a
    // column before it is sent, even when the column gets no rows.
    void InitColumn(WireKind in_kind, TColumn& out_column)
    {
        switch (in_kind)
        {
            case WireKind::BOOL:
                out_column.__isset.boolVal = true;
                break;
            case WireKind::BYTE:
                out_column.__isset.byteVal = true;
                break;
            case WireKind::I16:
                out_column.__isset.i16Val = true;
                break;
            case WireKind::I32:
                out_column.__isset.i32Val = true;
                break;
            case WireKind::I64:
                out_column.__isset.i64Val = true;
                break;
            case WireKind::DOUBLE:
                out_column.__isset.doubleVal = true;
                break;
            case WireKind::STRING:
                out_column.__isset.stringVal = true;
                break;
            case WireKind::BINARY:
                out_column.__isset.binaryVal = true;
                break;
        }
    }

    // Returns a reference into io_column, so the caller edits the bitmap in place. BINARY leaves
    // the switch and is served by the last return, which gives the function a result on every
    // path.
    std::string& NullsOf(WireKind in_kind, TColumn& io_column)
    {
        switch (in_kind)
        {
            case WireKind::BOOL:
                return io_column.boolVal.nulls;
            case WireKind::BYTE:
                return io_column.byteVal.nulls;
            case WireKind::I16:
                return io_column.i16Val.nulls;
            case WireKind::I32:
                return io_column.i32Val.nulls;
            case WireKind::I64:
                return io_column.i64Val.nulls;
            case WireKind::DOUBLE:
                return io_column.doubleVal.nulls;
            case WireKind::STRING:
                return io_column.stringVal.nulls;
            case WireKind::BINARY:
                break;
        }
        return io_column.binaryVal.nulls;
    }

    // The text is asked for before its size because sqlite3_column_text may convert the value, and
    // sqlite3_column_bytes then counts the converted UTF-8 bytes. Building the string from pointer
    // and size keeps embedded zero bytes; a null pointer is replaced because std::string does not
    // accept one.
    std::string TextValue(sqlite3_stmt* in_statement, int in_column)
    {
        const unsigned char* text = sqlite3_column_text(in_statement, in_column);
        return std::string(text ? reinterpret_cast<const char*>(text) : "",
                           static_cast<std::size_t>(sqlite3_column_bytes(in_statement, in_column)));
    }

    // A DECIMAL held by SQLite as a number is shown with its scale, as the server types it.
    std::string DecimalText(sqlite3_stmt* in_statement, int in_column, int in_scale)
    {
        char text[64];
        switch (sqlite3_column_type(in_statement, in_column))
        {
            case SQLITE_INTEGER:
            case SQLITE_FLOAT:
                // With scale 2, a stored 3.5 becomes "3.50" and a stored 7 becomes "7.00".
                std::snprintf(text, sizeof(text), "%.*f", in_scale, sqlite3_column_double(in_statement, in_column));
                // At scale 0 an integer is printed again from its 64-bit value, because a double
                // holds whole numbers exactly only up to 2^53: 9007199254740993 would come out as
                // 9007199254740992.
                if (SQLITE_INTEGER == sqlite3_column_type(in_statement, in_column) && 0 == in_scale)
                {
                    std::snprintf(text, sizeof(text), "%lld",
                                  static_cast<long long>(sqlite3_column_int64(in_statement, in_column)));
                }
                return text;
            default:
            {
                // Kept as exact text; shown at the column's scale.
                const std::string text = TextValue(in_statement, in_column);
                std::string atScale;
                // Text that DecimalAtScale does not accept is passed on unchanged rather than
                // dropped.
                return DecimalAtScale(text, in_scale, atScale) ? atScale : text;
            }
        }
    }

    // Text that CanonicalTimestamp does not accept is returned as stored, so a cell is never lost
    // to a failed conversion.
    std::string TimestampText(sqlite3_stmt* in_statement, int in_column)
    {
        const std::string text = TextValue(in_statement, in_column);
        std::string canonical;
        return CanonicalTimestamp(text, canonical) ? canonical : text;
    }

    // A whole number of an integral column. SQLite makes a sum or product past 64 bits a double;
    // Spark's arithmetic wraps, so such a double is taken modulo 2^64.
    int64_t IntegralValue(sqlite3_stmt* in_statement, int in_column)
    {
        if (SQLITE_FLOAT != sqlite3_column_type(in_statement, in_column))
        {
            return sqlite3_column_int64(in_statement, in_column);
        }
        // The fraction is cut off toward zero before any range test, so 2.9 gives 2 and -2.9 gives
        // -2.
        const double value = std::trunc(sqlite3_column_double(in_statement, in_column));
        const double TWO_TO_63 = 9223372036854775808.0;
        // The upper bound is exclusive because 2^63 itself does not fit int64_t, while -2^63 does.
        // Converting a double outside this range would be undefined behaviour.
        if ((-TWO_TO_63 <= value) && (value < TWO_TO_63))
        {
            return static_cast<int64_t>(value);
        }
        // NaN fails both comparisons above and infinities lie outside the range, so they arrive
        // here. They have no remainder modulo 2^64 and become 0.
        if (!std::isfinite(value))
        {
            return 0;
        }
        const double TWO_TO_64 = 18446744073709551616.0;
        // fmod keeps the sign of its first argument, so a negative remainder is moved up by 2^64
        // into the unsigned range. For example, 2^63 stays 2^63 here and, read as signed, becomes
        // -2^63, just as 64-bit addition wraps one past the maximum.
        double wrapped = std::fmod(value, TWO_TO_64);
        wrapped = (wrapped < 0) ? wrapped + TWO_TO_64 : wrapped;
        // A remainder that rounded up to 2^64 would not fit uint64_t; modulo 2^64 it is 0.
        return (wrapped >= TWO_TO_64) ? 0 : static_cast<int64_t>(static_cast<uint64_t>(wrapped));
    }

    // A boolean may be stored as text or as a number. As text, "true" in any letter case and "1"
    // are true and everything else is false; as a number, non-zero is true.
    bool BoolValue(sqlite3_stmt* in_statement, int in_column)
    {
        if (SQLITE_TEXT == sqlite3_column_type(in_statement, in_column))
        {
            const std::string text = TextValue(in_statement, in_column);
            return 0 == strcasecmp(text.c_str(), "true") || text == "1";
        }
        return 0 != sqlite3_column_int64(in_statement, in_column);
    }

    std::string BlobValue(sqlite3_stmt* in_statement, int in_column)
    {
        const void* blob = sqlite3_column_blob(in_statement, in_column);
        const int bytes = sqlite3_column_bytes(in_statement, in_column);
        // SQLite returns a null pointer for a zero-length blob, so pointer and size are both
        // tested before the bytes are copied.
        return blob && bytes > 0 ? std::string(static_cast<const char*>(blob), static_cast<std::size_t>(bytes))
                                 : std::string();
    }

    // DECIMAL and TIMESTAMP values travel as strings, so they share the string column but need
    // their own formatting first. Both CellText and AppendValue come through here, which keeps the
    // two forms alike.
    std::string StringCellText(sqlite3_stmt* in_statement, int in_column, const ColumnType& in_type)
    {
        if (TTypeId::DECIMAL_TYPE == in_type.m_typeId)
        {
            return DecimalText(in_statement, in_column, in_type.m_scale);
        }
        return TTypeId::TIMESTAMP_TYPE == in_type.m_typeId ? TimestampText(in_statement, in_column)
                                                           : TextValue(in_statement, in_column);
    }

    // Appends the current row's value of one column; returns its size in bytes on the wire.
    int64_t AppendValue(sqlite3_stmt* in_statement, int in_column, const ColumnType& in_type, WireKind in_kind,
                        bool in_null, TColumn& io_column)
    {
        // A NULL still appends a placeholder (false, 0 or an empty string), so that position n in
        // the values is row n in every column; the bitmap alone tells it from a real value.
        switch (in_kind)
        {
            case WireKind::BOOL:
                io_column.boolVal.values.push_back(!in_null && BoolValue(in_statement, in_column));
                return 1;
            case WireKind::BYTE:
                // The cast keeps the low 8 bits, so 200 is sent as -56; the 16-bit and 32-bit
                // cases narrow likewise.
                io_column.byteVal.values.push_back(
                    in_null ? 0 : static_cast<int8_t>(IntegralValue(in_statement, in_column)));
                return 1;
            case WireKind::I16:
                io_column.i16Val.values.push_back(
                    in_null ? 0 : static_cast<int16_t>(IntegralValue(in_statement, in_column)));
                return 2;
            case WireKind::I32:
                io_column.i32Val.values.push_back(
                    in_null ? 0 : static_cast<int32_t>(IntegralValue(in_statement, in_column)));
                return 4;
            case WireKind::I64:
                io_column.i64Val.values.push_back(in_null ? 0 : IntegralValue(in_statement, in_column));
                return 8;
            case WireKind::DOUBLE:
                io_column.doubleVal.values.push_back(in_null ? 0.0 : sqlite3_column_double(in_statement, in_column));
                return 8;
            case WireKind::STRING:
            {
                std::string value;
                if (!in_null)
                {
                    value = StringCellText(in_statement, in_column, in_type);
                }
                // The 4 stands for the length that precedes a string in Thrift's binary protocol,
                // so "abc" counts as 7 and a NULL as 4. The size is taken before the move, which
                // leaves the string's content unspecified.
                const int64_t size = 4 + static_cast<int64_t>(value.size());
                io_column.stringVal.values.push_back(std::move(value));
                return size;
            }
            case WireKind::BINARY:
            {
                std::string value = in_null ? std::string() : BlobValue(in_statement, in_column);
                const int64_t size = 4 + static_cast<int64_t>(value.size());
                io_column.binaryVal.values.push_back(std::move(value));
                return size;
            }
        }
        return 0;
    }
}

    std::string CellText(sqlite3_stmt* in_statement, int in_column, const ColumnType& in_type)
    {
        // NULL is tested before any value is read, since the conversions below would turn it into
        // 0 or an empty text.
        if (SQLITE_NULL == sqlite3_column_type(in_statement, in_column))
        {
            return "NULL";
        }
        switch (GetWireKind(in_type.m_typeId))
        {
            case WireKind::BOOL:
                return BoolValue(in_statement, in_column) ? "true" : "false";
            case WireKind::BYTE:
            case WireKind::I16:
            case WireKind::I32:
            case WireKind::I64:
                return std::to_string(IntegralValue(in_statement, in_column));
            case WireKind::DOUBLE:
                return TextValue(in_statement, in_column);
            case WireKind::STRING:
                return StringCellText(in_statement, in_column, in_type);
            case WireKind::BINARY:
                break;
        }
        return BlobValue(in_statement, in_column);
    }

    // One column is made for each of the cursor's columns, in the same order, so BuildColumnRowSet
    // can use one index for both. The cursor is only asked for its columns and is not moved.
    TRowSet MakeEmptyRowSet(const SqliteCursor& in_cursor, int64_t in_startRowOffset)
    {
        TRowSet rowSet;
        rowSet.startRowOffset = in_startRowOffset;
        rowSet.__isset.columns = true;
        for (const ResultColumn& column : in_cursor.Columns())
        {
            TColumn data;
            InitColumn(GetWireKind(column.m_type.m_typeId), data);
            rowSet.columns.push_back(std::move(data));
        }
        return rowSet;
    }

    bool BuildColumnRowSet(SqliteCursor& io_cursor, int64_t in_maxRows, int64_t in_maxBytes, TRowSet& out_rowSet)
    {
        // The position is taken before the loop moves the cursor, so startRowOffset is the offset
        // of the batch's first row.
        out_rowSet = MakeEmptyRowSet(io_cursor, io_cursor.Position());
        const std::vector<ResultColumn>& columns = io_cursor.Columns();
        std::vector<WireKind> kinds;
        for (const ResultColumn& column : columns)
        {
            kinds.push_back(GetWireKind(column.m_type.m_typeId));
        }

        int64_t rows = 0;
        int64_t bytes = 0;
        // The byte limit is checked between rows, so the row that reaches it is still sent whole.
        // With one I64 column and a limit of 10, the count goes 0, 8, 16 and the batch ends after
        // two rows. A limit of 0 or less turns the check off.
        while (io_cursor.HasRow() && rows < in_maxRows && (0 >= in_maxBytes || 0 == rows || bytes < in_maxBytes))
        {
            sqlite3_stmt* statement = io_cursor.Statement();
            for (std::size_t c = 0; c < columns.size(); ++c)
            {
                const int index = static_cast<int>(c);
                // The type is asked before AppendValue reads the cell, because SQLite leaves the
                // type undefined once a read has converted the value.
                const bool isNull = SQLITE_NULL == sqlite3_column_type(statement, index);
                TColumn& column = out_rowSet.columns[c];
                if (isNull)
                {
                    std::string& nulls = NullsOf(kinds[c], column);
                    // The bitmap has one bit per row, lowest bit first, and grows only when a NULL
                    // occurs. Row 10 needs 10 / 8 + 1 = 2 bytes and sets bit 2 of byte 1, which is
                    // the value 4. Skipped bytes are filled with zeros, and rows after the last
                    // NULL may have no byte at all.
                    nulls.resize(static_cast<std::size_t>(rows / 8 + 1), '\0');
                    nulls[static_cast<std::size_t>(rows / 8)] |= static_cast<char>(1u << (rows % 8));
                }
                bytes += AppendValue(statement, index, columns[c].m_type, kinds[c], isNull, column);
            }
            ++rows;
            // Moving on ends the life of the pointers SQLite gave for this row; AppendValue has
            // already copied every cell.
            io_cursor.Next();
        }
        return io_cursor.HasRow();
    }
}
}

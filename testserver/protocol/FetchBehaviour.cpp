#include "testserver/protocol/FetchBehaviour.h"

#include "testserver/storage/SqliteDatabase.h"

using namespace apache::hive::service::cli::thrift;

namespace Talvo
{
namespace TestServer
{
namespace
{
    bool IsNull(const std::string& in_nulls, std::size_t in_row)
    {
        const std::size_t byte = in_row / 8;
        return byte < in_nulls.size() && 0 != (static_cast<unsigned char>(in_nulls[byte]) & (1u << (in_row % 8)));
    }

    template <typename Column, typename Set>
    void AppendCells(const Column& in_column, std::vector<TRow>& io_rows, Set in_set)
    {
        for (std::size_t r = 0; r < in_column.values.size() && r < io_rows.size(); ++r)
        {
            TColumnValue cell;
            in_set(cell, in_column.values[r], IsNull(in_column.nulls, r));
            io_rows[r].colVals.push_back(std::move(cell));
        }
    }

    std::size_t RowCount(const TColumn& in_column)
    {
        const _TColumn__isset& set = in_column.__isset;
        return set.boolVal ? in_column.boolVal.values.size()
            : set.byteVal ? in_column.byteVal.values.size()
            : set.i16Val ? in_column.i16Val.values.size()
            : set.i32Val ? in_column.i32Val.values.size()
            : set.i64Val ? in_column.i64Val.values.size()
            : set.doubleVal ? in_column.doubleVal.values.size()
            : set.stringVal ? in_column.stringVal.values.size()
            : in_column.binaryVal.values.size();
    }
}

    void SeekCursor(SqliteCursor& io_cursor, int64_t in_position)
    {
        if (io_cursor.Position() > in_position)
        {
            io_cursor.Rewind();
        }
        while (io_cursor.HasRow() && io_cursor.Position() < in_position)
        {
            io_cursor.Next();
        }
    }

    void Malform(RowSetMalformation in_malformation, TRowSet& io_rowSet)
    {
        switch (in_malformation)
        {
            case RowSetMalformation::NONE:
                break;
            case RowSetMalformation::SHORT_COLUMN:
            {
                TColumn& last = io_rowSet.columns.back();
                const _TColumn__isset& set = last.__isset;
                if (set.boolVal) last.boolVal.values.pop_back();
                else if (set.byteVal) last.byteVal.values.pop_back();
                else if (set.i16Val) last.i16Val.values.pop_back();
                else if (set.i32Val) last.i32Val.values.pop_back();
                else if (set.i64Val) last.i64Val.values.pop_back();
                else if (set.doubleVal) last.doubleVal.values.pop_back();
                else if (set.stringVal) last.stringVal.values.pop_back();
                else last.binaryVal.values.pop_back();
                break;
            }
            case RowSetMalformation::SHORT_NULLS:
            {
                TColumn& first = io_rowSet.columns.front();
                for (std::string* nulls : {&first.boolVal.nulls, &first.byteVal.nulls, &first.i16Val.nulls,
                                           &first.i32Val.nulls, &first.i64Val.nulls, &first.doubleVal.nulls,
                                           &first.stringVal.nulls, &first.binaryVal.nulls})
                {
                    if (nulls->size() > 1)
                    {
                        nulls->resize(1);
                    }
                }
                break;
            }
            case RowSetMalformation::NO_COLUMNS:
                io_rowSet.columns.clear();
                break;
        }
    }

    void ToRowBased(const FetchBehaviour& in_behaviour, TRowSet& io_rowSet)
    {
        std::vector<TRow> rows(io_rowSet.columns.empty() ? 0 : RowCount(io_rowSet.columns.front()));
        for (const TColumn& column : io_rowSet.columns)
        {
            const _TColumn__isset& set = column.__isset;
            if (set.boolVal)
                AppendCells(column.boolVal, rows, [](TColumnValue& c, bool v, bool n) {
                    c.__isset.boolVal = true;
                    if (!n) c.boolVal.__set_value(v);
                });
            else if (set.byteVal)
                AppendCells(column.byteVal, rows, [](TColumnValue& c, int8_t v, bool n) {
                    c.__isset.byteVal = true;
                    if (!n) c.byteVal.__set_value(v);
                });
            else if (set.i16Val)
                AppendCells(column.i16Val, rows, [&](TColumnValue& c, int16_t v, bool n) {
                    // Some servers send SMALLINT cells of row sets as i32Val.
                    if (in_behaviour.m_isSmallIntInI32)
                    {
                        c.__isset.i32Val = true;
                        if (!n) c.i32Val.__set_value(v);
                    }
                    else
                    {
                        c.__isset.i16Val = true;
                        if (!n) c.i16Val.__set_value(v);
                    }
                });
            else if (set.i32Val)
                AppendCells(column.i32Val, rows, [](TColumnValue& c, int32_t v, bool n) {
                    c.__isset.i32Val = true;
                    if (!n) c.i32Val.__set_value(v);
                });
            else if (set.i64Val)
                AppendCells(column.i64Val, rows, [](TColumnValue& c, int64_t v, bool n) {
                    c.__isset.i64Val = true;
                    if (!n) c.i64Val.__set_value(v);
                });
            else if (set.doubleVal)
                AppendCells(column.doubleVal, rows, [](TColumnValue& c, double v, bool n) {
                    c.__isset.doubleVal = true;
                    if (!n) c.doubleVal.__set_value(v);
                });
            else
            {
                auto text = [](TColumnValue& c, const std::string& v, bool n) {
                    c.__isset.stringVal = true;
                    if (!n) c.stringVal.__set_value(v);
                };
                if (set.stringVal)
                    AppendCells(column.stringVal, rows, text);
                else
                    AppendCells(column.binaryVal, rows, text);
            }
        }
        io_rowSet.rows = std::move(rows);
        io_rowSet.columns.clear();
        io_rowSet.__isset.columns = false;
    }
}
}

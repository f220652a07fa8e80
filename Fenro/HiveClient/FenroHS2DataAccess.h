#pragma once
// Value access, NULL test and conversion scratch of the HiveServer2 row sets, fixed at compile
// time for each layout and source form. Every index from the server is checked before use.

#include "Fenro/HiveClient/FenroDataRetrieverTypes.h"
#include "Fenro/HiveClient/FenroRowSetBuffer.h"

#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

namespace Talvo
{
namespace Support
{
    class IWarningListener;
    class SqlTypeMetadata;
}

namespace Fenro
{
    /// Raises "FenroGenericRSFetchError": the row set lacks the cell a retriever needs.
    [[noreturn]] void FenroThrowMissingCell(talvo_uint16 in_column, talvo_uint64 in_row);

    /// The members of TColumn and TColumnValue that carry one source form.
    template <FenroCType S>
    struct FenroHS2Source;

    template <>
    struct FenroHS2Source<FENRO_C_BOOL>
    {
        typedef bool ValueType;
        static const hs2::TBoolColumn& Column(const hs2::TColumn& in_column) { return in_column.boolVal; }
        static bool IsSet(const hs2::TColumnValue& in_cell) { return in_cell.boolVal.__isset.value; }
        static ValueType Cell(hs2::TColumnValue& in_cell) { return in_cell.boolVal.value; }
    };

    template <>
    struct FenroHS2Source<FENRO_C_INT8>
    {
        typedef talvo_int8 ValueType;
        static const hs2::TByteColumn& Column(const hs2::TColumn& in_column) { return in_column.byteVal; }
        static bool IsSet(const hs2::TColumnValue& in_cell) { return in_cell.byteVal.__isset.value; }
        static ValueType Cell(hs2::TColumnValue& in_cell) { return in_cell.byteVal.value; }
    };

    template <>
    struct FenroHS2Source<FENRO_C_INT16>
    {
        typedef talvo_int16 ValueType;
        static const hs2::TI16Column& Column(const hs2::TColumn& in_column) { return in_column.i16Val; }
        // Row-based SMALLINT cells may carry their value in i32Val.
        static bool IsSet(const hs2::TColumnValue& in_cell)
        {
            return in_cell.i16Val.__isset.value || (in_cell.__isset.i32Val && in_cell.i32Val.__isset.value);
        }
        static ValueType Cell(hs2::TColumnValue& in_cell);
    };

    template <>
    struct FenroHS2Source<FENRO_C_INT32>
    {
        typedef talvo_int32 ValueType;
        static const hs2::TI32Column& Column(const hs2::TColumn& in_column) { return in_column.i32Val; }
        static bool IsSet(const hs2::TColumnValue& in_cell) { return in_cell.i32Val.__isset.value; }
        static ValueType Cell(hs2::TColumnValue& in_cell) { return in_cell.i32Val.value; }
    };

    template <>
    struct FenroHS2Source<FENRO_C_INT64>
    {
        typedef talvo_int64 ValueType;
        static const hs2::TI64Column& Column(const hs2::TColumn& in_column) { return in_column.i64Val; }
        static bool IsSet(const hs2::TColumnValue& in_cell) { return in_cell.i64Val.__isset.value; }
        static ValueType Cell(hs2::TColumnValue& in_cell) { return in_cell.i64Val.value; }
    };

    template <>
    struct FenroHS2Source<FENRO_C_DOUBLE64>
    {
        typedef double ValueType;
        static const hs2::TDoubleColumn& Column(const hs2::TColumn& in_column) { return in_column.doubleVal; }
        static bool IsSet(const hs2::TColumnValue& in_cell) { return in_cell.doubleVal.__isset.value; }
        static ValueType Cell(hs2::TColumnValue& in_cell) { return in_cell.doubleVal.value; }
    };

    template <>
    struct FenroHS2Source<FENRO_C_STRING>
    {
        typedef std::string ValueType;
        static const hs2::TStringColumn& Column(const hs2::TColumn& in_column) { return in_column.stringVal; }
        static bool IsSet(const hs2::TColumnValue& in_cell) { return in_cell.stringVal.__isset.value; }
        static const std::string& Cell(hs2::TColumnValue& in_cell) { return in_cell.stringVal.value; }
    };

    // A TColumnValue has no binary member: bytes come as stringVal.
    template <>
    struct FenroHS2Source<FENRO_C_BINARY>
    {
        typedef std::string ValueType;
        static const hs2::TBinaryColumn& Column(const hs2::TColumn& in_column) { return in_column.binaryVal; }
        static bool IsSet(const hs2::TColumnValue& in_cell) { return in_cell.stringVal.__isset.value; }
        static const std::string& Cell(hs2::TColumnValue& in_cell) { return in_cell.stringVal.value; }
    };

    /// Calls in_visit(source type, member) for the value member a column sets, in the one order
    /// every reader takes; false when none is set.
    template <typename F>
    inline bool FenroHS2VisitSetMember(const hs2::TColumn& in_column, F&& in_visit)
    {
        const hs2::_TColumn__isset& set = in_column.__isset;
        if (set.boolVal) { in_visit(FENRO_C_BOOL, in_column.boolVal); }
        else if (set.byteVal) { in_visit(FENRO_C_INT8, in_column.byteVal); }
        else if (set.i16Val) { in_visit(FENRO_C_INT16, in_column.i16Val); }
        else if (set.i32Val) { in_visit(FENRO_C_INT32, in_column.i32Val); }
        else if (set.i64Val) { in_visit(FENRO_C_INT64, in_column.i64Val); }
        else if (set.doubleVal) { in_visit(FENRO_C_DOUBLE64, in_column.doubleVal); }
        else if (set.stringVal) { in_visit(FENRO_C_STRING, in_column.stringVal); }
        else if (set.binaryVal) { in_visit(FENRO_C_BINARY, in_column.binaryVal); }
        else { return false; }
        return true;
    }

    /// Values of the member a column sets; a column with none set holds no value.
    inline size_t FenroHS2ValueCount(const hs2::TColumn& in_column)
    {
        size_t count = 0;
        FenroHS2VisitSetMember(in_column, [&](FenroCType, const auto& in_member) { count = in_member.values.size(); });
        return count;
    }

    inline hs2::TRowSet& FenroCurrentRowSet(const FenroResultSetCurrentRowContext& in_context)
    {
        return in_context.m_currentBuffer->m_fetchResultsResp.results;
    }

    inline const hs2::TColumn& FenroHS2ColumnAt(const FenroResultSetCurrentRowContext& in_context,
                                                talvo_uint16 in_column)
    {
        const hs2::TRowSet& rowSet = FenroCurrentRowSet(in_context);
        if (in_column >= rowSet.columns.size())
        {
            FenroThrowMissingCell(in_column, in_context.m_currentRowIdx);
        }
        return rowSet.columns[in_column];
    }

    inline hs2::TColumnValue& FenroHS2CellAt(const FenroResultSetCurrentRowContext& in_context, talvo_uint64 in_row,
                                             talvo_uint16 in_column)
    {
        hs2::TRowSet& rowSet = FenroCurrentRowSet(in_context);
        if ((in_row >= rowSet.rows.size()) || (in_column >= rowSet.rows[in_row].colVals.size()))
        {
            FenroThrowMissingCell(in_column, in_row);
        }
        return rowSet.rows[in_row].colVals[in_column];
    }

    /// The view of a column whose values come as S in the current sub-page; null when the
    /// column has none (outside a sub-page, a missing column, values of another form).
    template <FenroCType S>
    inline const FenroColumnView* FenroHS2ViewOf(const FenroResultSetCurrentRowContext& in_context,
                                                 talvo_uint16 in_column)
    {
        const std::vector<FenroColumnView>& views = in_context.m_currentBuffer->m_columnViews;
        if ((in_column < views.size()) && (S == views[in_column].m_source))
        {
            return &views[in_column];
        }
        return nullptr;
    }

    /// The cell's value of source form S in layout L; text and bytes as a view into the row set
    /// or its record batch.
    template <FenroHS2TResultType L, FenroCType S>
    struct FenroHS2TResultDataRetriever
    {
        typedef typename FenroHS2Source<S>::ValueType ValueType;
        static constexpr bool IS_BYTES = std::is_same<ValueType, std::string>::value;
        typedef typename std::conditional<IS_BYTES, std::string_view, ValueType>::type Result;

        static Result GetValue(const FenroResultSetCurrentRowContext& in_context, talvo_uint16 in_column)
        {
            const talvo_uint64 row = in_context.m_currentRowIdx;
            if constexpr (FENRO_HS2_COLUMN_BASED == L)
            {
                const FenroColumnView* view = FenroHS2ViewOf<S>(in_context, in_column);
                if (__builtin_expect(nullptr == view, 0))
                {
                    return GetCheckedValue(in_context, in_column);
                }
                return GetViewValue(*view, in_column, row);
            }
            else
            {
                return FenroHS2Source<S>::Cell(FenroHS2CellAt(in_context, row, in_column));
            }
        }

        /// Value in_row of a column read through its view (column-based row sets).
        static Result GetViewValue(const FenroColumnView& in_view, talvo_uint16 in_column, talvo_uint64 in_row)
        {
            if (in_row >= in_view.m_count)
            {
                FenroThrowMissingCell(in_column, in_row);
            }
            if constexpr (IS_BYTES)
            {
                if (nullptr != in_view.m_inPlace)
                {
                    // Day counts left in the batch are no text: only the date retriever reads them.
                    if (__builtin_expect(in_view.m_inPlace->m_isDayCounts, 0))
                    {
                        FenroThrowMissingCell(in_column, in_row);
                    }
                    return InPlaceBounds(*in_view.m_inPlace, in_row);
                }
            }
            if constexpr (std::is_same<ValueType, bool>::value)
            {
                if (nullptr != in_view.m_inPlace)
                {
                    const talvo_uint64 bit = in_view.m_inPlace->m_firstBit + in_row;
                    return 0 != ((static_cast<const talvo_uint8*>(in_view.m_values)[bit >> 3] >> (bit & 7)) & 1u);
                }
                return in_view.m_column->boolVal.values[in_row];
            }
            else
            {
                return static_cast<const ValueType*>(in_view.m_values)[in_row];
            }
        }

        /// The value looked up in the row set itself, every index checked: a column without a
        /// view. Kept out of line so that the view's road stays small enough to inline.
        __attribute__((noinline)) static Result GetCheckedValue(const FenroResultSetCurrentRowContext& in_context,
                                                                talvo_uint16 in_column)
        {
            const talvo_uint64 row = in_context.m_currentRowIdx;
            if constexpr (!std::is_same<ValueType, bool>::value)
            {
                const std::vector<FenroInPlaceValues>& inPlace = in_context.m_currentBuffer->m_inPlaceValues;
                if ((in_column < inPlace.size()) && inPlace[in_column].m_isInPlace)
                {
                    return InPlaceValue(inPlace[in_column], in_column, row);
                }
            }
            const auto& values = FenroHS2Source<S>::Column(FenroHS2ColumnAt(in_context, in_column)).values;
            if (row >= values.size())
            {
                FenroThrowMissingCell(in_column, row);
            }
            return values[row];
        }

    private:
        static Result InPlaceValue(const FenroInPlaceValues& in_values, talvo_uint16 in_column, talvo_uint64 in_row)
        {
            // Values left in the batch are read only as their own form: text and bytes, or the
            // numbers' own type.
            if constexpr (IS_BYTES)
            {
                if ((FENRO_C_STRING_CELL_INFO != in_values.m_valuesSource) || (in_row >= in_values.m_count))
                {
                    FenroThrowMissingCell(in_column, in_row);
                }
                return InPlaceBounds(in_values, in_row);
            }
            else
            {
                if ((S != in_values.m_valuesSource) || in_values.m_isDayCounts || (in_row >= in_values.m_count))
                {
                    FenroThrowMissingCell(in_column, in_row);
                }
                return static_cast<const ValueType*>(in_values.m_values)[in_row];
            }
        }

        // Value in_row of in_values, whose count the caller checked.
        static std::string_view InPlaceBounds(const FenroInPlaceValues& in_values, talvo_uint64 in_row)
        {
            talvo_int32 bounds[2];
            std::memcpy(bounds, in_values.m_offsets + in_row * sizeof(talvo_int32), sizeof(bounds));
            return std::string_view(in_values.m_data + bounds[0], static_cast<size_t>(bounds[1] - bounds[0]));
        }
    };

    /// Whether a text column's view holds dates left in their batch as day counts (m_values).
    inline bool FenroViewHasDayCounts(const FenroColumnView& in_view)
    {
        return (nullptr != in_view.m_inPlace) && in_view.m_inPlace->m_isDayCounts;
    }

    /// Whether the cell of source form S in layout L is NULL.
    template <FenroHS2TResultType L, FenroCType S>
    struct FenroHS2NullChecker
    {
        static constexpr FenroHS2TResultType LAYOUT = L;
        static constexpr FenroCType SOURCE = S;

        static bool IsNull(const FenroResultSetCurrentRowContext& in_context, talvo_uint16 in_column)
        {
            if constexpr (FENRO_HS2_COLUMN_BASED == L)
            {
                const FenroColumnView* view = FenroHS2ViewOf<S>(in_context, in_column);
                if (__builtin_expect(nullptr == view, 0))
                {
                    return IsCheckedNull(in_context, in_column);
                }
                return in_context.m_currentBuffer->IsViewNull(*view);
            }
            else
            {
                return !FenroHS2Source<S>::IsSet(FenroHS2CellAt(in_context, in_context.m_currentRowIdx, in_column));
            }
        }

        /// The NULL bit looked up in the row set itself: a column without a view.
        __attribute__((noinline)) static bool IsCheckedNull(const FenroResultSetCurrentRowContext& in_context,
                                                            talvo_uint16 in_column)
        {
            return in_context.m_currentBuffer->IsColumnarNull(
                in_column, FenroHS2Source<S>::Column(FenroHS2ColumnAt(in_context, in_column)).nulls);
        }
    };

    /// The string in the row set that keeps a converted value between the pieces of one cell:
    /// text (12) or bytes (14).
    template <FenroHS2TResultType L, FenroCType S>
    struct FenroHS2ConversionStringBufferRetriever
    {
        static std::string& GetBuffer(const FenroResultSetCurrentRowContext& in_context, talvo_uint16 in_column)
        {
            hs2::TRowSet& rowSet = FenroCurrentRowSet(in_context);
            if constexpr (FENRO_HS2_COLUMN_BASED == L)
            {
                if (in_column >= rowSet.columns.size())
                {
                    FenroThrowMissingCell(in_column, in_context.m_currentRowIdx);
                }
                std::vector<std::string>& values = (FENRO_C_BINARY == S) ? rowSet.columns[in_column].binaryVal.values
                                                                        : rowSet.columns[in_column].stringVal.values;
                // The column preparer sizes it at each sub-page; a buffer without one still
                // gets its scratch here.
                if (values.empty())
                {
                    values.resize(1);
                }
                return values[0];
            }
            else
            {
                return FenroHS2CellAt(in_context, 0, in_column).stringVal.value;
            }
        }
    };
}
}

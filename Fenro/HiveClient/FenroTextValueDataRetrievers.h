#pragma once
// Decimal, date, timestamp and interval targets: the value's text parsed in place by the typed
// value of the column's SqlData.

#include "Fenro/HiveClient/FenroCharacterOrBinaryDataRetriever.h"
#include "Fenro/HiveClient/FenroColumnSegmentFill.h"
#include "Fenro/HiveClient/FenroHS2DataAccess.h"
#include "Support/TypedDataWrapper/ConversionFunctors/NumericTypesConversion.h"
#include "Support/TypedDataWrapper/DayCount.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/TDWDate.h"
#include "Support/TypedDataWrapper/TDWDaySecondInterval.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"
#include "Support/TypedDataWrapper/TDWTimestamp.h"
#include "Support/TypedDataWrapper/TDWYearMonthInterval.h"

#include <cstring>
#include <type_traits>

namespace Talvo
{
namespace Support
{
    class IWarningListener;
}

namespace Fenro
{
    /// The right-truncation warning of a decimal whose text (in_text) was cut to its scale.
    void PostDecimalCutWarning(const std::string& in_text, unsigned long in_row, talvo_uint16 in_column,
                               Support::IWarningListener& in_listener);

    /// Posts the right-truncation warning of a decimal with more fraction digits than in_scale
    /// and cuts it to that scale.
    void TruncateDecimalData(Support::TDWExactNumericType& io_value, talvo_int16 in_scale, unsigned long in_row,
                             talvo_uint16 in_column, Support::IWarningListener& in_listener);

    /// Parses the text into the exact numeric; with a listener, a value with more fraction
    /// digits than the column's scale is cut to it after a right-truncation warning.
    /// Inline: it runs once per fetched cell, and the warning is the rare case.
    inline void ParseDecimalText(const char* in_text, size_t in_length, Support::TDWExactNumericType& out_value,
                                 unsigned long in_row, talvo_uint16 in_column, const Support::SqlTypeMetadata& in_metadata,
                                 Support::IWarningListener* in_listener)
    {
        out_value.Set(in_text, in_length, true);
        const talvo_int16 scale = in_metadata.GetScale();
        if ((nullptr != in_listener) && (out_value.GetScale() > scale))
        {
            TruncateDecimalData(out_value, scale, in_row, in_column, *in_listener);
        }
    }

    template <FenroHS2TResultType L, FenroCType S>
    struct FenroDecimalDataRetriever
    {
        static bool RetrieveData(const FenroResultSetCurrentRowContext& in_context, Support::SqlData& io_data,
                                 unsigned long in_row, talvo_uint16 in_column, long, long,
                                 const Support::SqlTypeMetadata& in_metadata, Support::IWarningListener* in_listener)
        {
            Parse(FenroHS2TResultDataRetriever<L, S>::GetValue(in_context, in_column),
                  *static_cast<Support::TDWExactNumericType*>(io_data.GetBuffer()), in_row, in_column, in_metadata,
                  in_listener);
            return false;
        }

        /// Rows of the sub-page parsed into exact numerics; the warning of each cut is held in
        /// the store.
        static void FillSegment(const FenroResultSetCurrentRowContext& in_context, talvo_uint16 in_column,
                                talvo_uint64 in_first, talvo_uint64 in_count, unsigned long in_firstRow,
                                const Support::SqlTypeMetadata& in_metadata, Support::IWarningListener* in_listener,
                                FenroSegmentStore& io_store)
        {
            io_store.m_cutListener = in_listener;
            const talvo_int16 scale = in_metadata.GetScale();
            const auto parse = [&](auto in_value, Support::TDWExactNumericType& out_value, talvo_uint64 in_index) {
                const unsigned long row = in_firstRow + static_cast<unsigned long>(in_index);
                Parse(in_value, out_value, row, in_column, in_metadata, nullptr);
                if ((nullptr != in_listener) && (out_value.GetScale() > scale))
                {
                    io_store.m_heldCuts.push_back({in_index, out_value.ToString(true), row, in_column});
                    out_value.SetScale(scale);
                }
            };
            if constexpr (FENRO_C_STRING == S)
            {
                if (io_store.m_takesDecimalTexts)
                {
                    FillTexts(in_context, in_column, in_first, in_count, scale, io_store, parse);
                    return;
                }
            }
            FenroSegmentReader<S>::template Made<Support::TDWExactNumericType>(in_context, in_column, in_first, in_count,
                                                                               io_store, parse);
        }

        /// For a converter into text: text already in the column's form is handed on as it
        /// stands, only other text parsed.
        template <typename F>
        static void FillTexts(const FenroResultSetCurrentRowContext& in_context, talvo_uint16 in_column,
                              talvo_uint64 in_first, talvo_uint64 in_count, talvo_int16 in_scale,
                              FenroSegmentStore& io_store, const F& in_parse)
        {
            typedef Support::AbstractColumnSegment Segment;
            io_store.m_pairs.resize(static_cast<size_t>(in_count));
            Segment::Pair* const pairs = io_store.m_pairs.data();
            FenroSegmentReader<S>::template Made<Support::TDWExactNumericType>(
                in_context, in_column, in_first, in_count, io_store,
                [&](std::string_view in_text, Support::TDWExactNumericType& out_value, talvo_uint64 in_index) {
                    const talvo_int64 length = static_cast<talvo_int64>(in_text.size());
                    if (Support::NumericTypesConversion::IsCanonicalText(in_text.data(), length, in_scale))
                    {
                        pairs[in_index] = {in_text.data(), length};
                        return;
                    }
                    in_parse(in_text, out_value, in_index);
                    pairs[in_index] = {&out_value, Segment::PARSED_LENGTH};
                });
            for (talvo_uint64 i = 0; i < in_count; ++i)
            {
                if (Segment::NULL_LENGTH == io_store.m_lengths[i])
                {
                    pairs[i] = {nullptr, Segment::NULL_LENGTH};
                }
            }
            io_store.m_segment.m_kind = Segment::KIND_DECIMAL_TEXTS;
            io_store.m_segment.m_pairs = pairs;
        }

        template <typename V>
        static void Parse(V in_value, Support::TDWExactNumericType& out_value, unsigned long in_row,
                          talvo_uint16 in_column, const Support::SqlTypeMetadata& in_metadata,
                          Support::IWarningListener* in_listener)
        {
            if constexpr ((FENRO_C_STRING == S) || (FENRO_C_BINARY == S) || (FENRO_C_STRING_CELL_INFO == S))
            {
                ParseDecimalText(in_value.data(), in_value.size(), out_value, in_row, in_column, in_metadata, in_listener);
            }
            else if constexpr (FENRO_C_BOOL == S)
            {
                ParseDecimalText(in_value ? "1" : "0", 1, out_value, in_row, in_column, in_metadata, in_listener);
            }
            else if constexpr (FENRO_C_DOUBLE64 == S)
            {
                std::string text;
                ToStringConverter<S>::Convert(in_value, text);
                ParseDecimalText(text.data(), text.size(), out_value, in_row, in_column, in_metadata, in_listener);
            }
            else
            {
                // Integers as ToStringConverter writes them, on the stack.
                char digits[24];
                const std::to_chars_result end = std::to_chars(digits, digits + sizeof(digits), in_value);
                ParseDecimalText(digits, static_cast<size_t>(end.ptr - digits), out_value, in_row, in_column, in_metadata,
                                 in_listener);
            }
        }
    };

    /// Text parsed by the value class V of the SqlData (TDWDate, TDWTimestamp and the intervals);
    /// the text comes in form S (text, or a HiveServer1 cell).
    template <FenroHS2TResultType L, typename V, FenroCType S = FENRO_C_STRING>
    struct FenroTextParsedDataRetriever
    {
        static bool RetrieveData(const FenroResultSetCurrentRowContext& in_context, Support::SqlData& io_data,
                                 unsigned long, talvo_uint16 in_column, long, long, const Support::SqlTypeMetadata&,
                                 Support::IWarningListener*)
        {
            return RetrieveValue(FenroHS2TResultDataRetriever<L, S>::GetValue(in_context, in_column), io_data, 0, 0);
        }

        /// Rows of the sub-page parsed into an array of V; dates left in their batch as their
        /// day counts.
        static void FillSegment(const FenroResultSetCurrentRowContext& in_context, talvo_uint16 in_column,
                                talvo_uint64 in_first, talvo_uint64 in_count, unsigned long,
                                const Support::SqlTypeMetadata&, Support::IWarningListener*, FenroSegmentStore& io_store)
        {
            if constexpr (IS_DATE)
            {
                if (FenroSegmentReader<FENRO_C_STRING>::InPlaceDayCounts(in_context, in_column, in_first, in_count,
                                                                        io_store))
                {
                    return;
                }
            }
            FenroSegmentReader<FENRO_C_STRING>::template Made<V>(
                in_context, in_column, in_first, in_count, io_store,
                [](std::string_view in_text, V& out_value, talvo_uint64) {
                    out_value.Set(in_text.data(), in_text.size(), true);
                });
        }

        /// The cell's text, read by the caller, parsed into io_data.
        static constexpr bool HAS_VALUE_FORM = true;
        static bool RetrieveValue(std::string_view in_text, Support::SqlData& io_data, long, long)
        {
            static_cast<V*>(io_data.GetBuffer())->Set(in_text.data(), in_text.size(), true);
            return false;
        }

        /// Row in_row of the column's view into io_data: a date left in its batch from its day
        /// count, else the text.
        static bool RetrieveViewValue(const FenroColumnView& in_view, talvo_uint16 in_column, talvo_uint64 in_row,
                                      Support::SqlData& io_data, long in_offset, long in_maxSize)
        {
            if constexpr (IS_DATE)
            {
                if (FenroViewHasDayCounts(in_view))
                {
                    if (in_row >= in_view.m_count)
                    {
                        FenroThrowMissingCell(in_column, in_row);
                    }
                    const Support::DayCountDate date =
                        Support::DayCountDate::Of(static_cast<const talvo_int32*>(in_view.m_values)[in_row]);
                    std::memcpy(io_data.GetBuffer(), &date, sizeof(date));
                    return false;
                }
            }
            return RetrieveValue(
                FenroHS2TResultDataRetriever<FENRO_HS2_COLUMN_BASED, FENRO_C_STRING>::GetViewValue(in_view, in_column, in_row),
                io_data, in_offset, in_maxSize);
        }

    private:
        static constexpr bool IS_DATE = std::is_same<V, Support::TDWDate>::value;
    };

    template <FenroHS2TResultType L, FenroCType S = FENRO_C_STRING>
    using FenroDateDataRetriever = FenroTextParsedDataRetriever<L, Support::TDWDate, S>;
    template <FenroHS2TResultType L, FenroCType S = FENRO_C_STRING>
    using FenroTimestampDataRetriever = FenroTextParsedDataRetriever<L, Support::TDWTimestamp, S>;
    template <FenroHS2TResultType L, FenroCType S = FENRO_C_STRING>
    using FenroIntervalYearMonthDataRetriever = FenroTextParsedDataRetriever<L, Support::TDWYearMonthInterval, S>;
    template <FenroHS2TResultType L, FenroCType S = FENRO_C_STRING>
    using FenroIntervalDaySecondDataRetriever = FenroTextParsedDataRetriever<L, Support::TDWDaySecondInterval, S>;
}
}

#pragma once
// Column segments for the bulk converters, filled from the column views of the current sub-page
// with the same readers the data retrievers use cell by cell, so both roads see the same values.

#include "Fenro/HiveClient/FenroHS2DataAccess.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/TypedDataWrapper/AbstractColumnSegment.h"
#include "Support/TypedDataWrapper/SqlData.h"

#include <string>
#include <string_view>
#include <vector>

namespace Talvo
{
namespace Support
{
    class IWarningListener;
}

namespace Fenro
{
    /// One column's segment and the storage behind it, kept from sub-page to sub-page.
    struct FenroSegmentStore
    {
        struct ValuesBase
        {
            virtual ~ValuesBase() = default;
        };

        template <typename V>
        struct Values : ValuesBase
        {
            std::vector<V> m_values;
        };

        /// A value array of in_count elements of V, reused while the column keeps its type.
        template <typename V>
        std::vector<V>& ValueArray(talvo_uint64 in_count)
        {
            Values<V>* values = dynamic_cast<Values<V>*>(m_values.Get());
            if (nullptr == values)
            {
                values = new Values<V>();
                m_values.Attach(values);
            }
            if (values->m_values.size() < in_count)
            {
                values->m_values.resize(static_cast<size_t>(in_count), Support::MakeDefaultSqlValue<V>());
            }
            return values->m_values;
        }

        /// A decimal cut to its column's scale: its warning waits until the conversion of the
        /// sub-page knows which cells a cell-by-cell fetch would have read.
        struct HeldCut
        {
            talvo_uint64 m_index;
            std::string m_text;
            unsigned long m_row;
            talvo_uint16 m_column;
        };

        Support::AbstractColumnSegment m_segment;
        /// After a fill that threw: the row index whose cell failed.
        talvo_uint64 m_failedRow = 0;
        std::vector<HeldCut> m_heldCuts;
        Support::IWarningListener* m_cutListener = nullptr;
        /// Whether the column's converter takes decimals as their canonical texts.
        bool m_takesDecimalTexts = false;
        std::vector<talvo_int64> m_lengths;
        std::vector<Support::AbstractColumnSegment::Pair> m_pairs;
        std::vector<std::string> m_texts;
        Support::AutoPtr<ValuesBase> m_values;
    };

    /// Whether a row of a column read through a view is NULL: the buffer's IsViewNullAt at any
    /// row, with the bitmap read once per segment.
    class FenroViewNulls
    {
    public:
        FenroViewNulls(const FenroRowSetBuffer& in_buffer, const FenroColumnView& in_view)
            : m_nulls(in_view.m_nulls),
              m_bits(static_cast<talvo_uint64>(in_view.m_nullBytes) * 8),
              m_nullBit(in_buffer.m_isNullBitValidityBit ? 0u : 1u)
        {
        }

        bool IsNull(talvo_uint64 in_row) const
        {
            // Rows past the bitmap are not NULL.
            return (in_row < m_bits) && (m_nullBit == ((m_nulls[in_row >> 3] >> (in_row & 7)) & 1u));
        }

        /// Length i of out_lengths for row in_first + i: NULL_LENGTH for a NULL row, in_length
        /// for the others; eight rows a bitmap byte where the rows fill one.
        void FillLengths(talvo_uint64 in_first, talvo_uint64 in_count, talvo_int64 in_length,
                         talvo_int64* out_lengths) const
        {
            constexpr talvo_int64 NULL_LENGTH = Support::AbstractColumnSegment::NULL_LENGTH;
            talvo_uint64 i = 0;
            const auto single = [&] { out_lengths[i] = IsNull(in_first + i) ? NULL_LENGTH : in_length; };
            for (; (i < in_count) && (0 != ((in_first + i) & 7)); ++i)
            {
                single();
            }
            const unsigned nullOnes = m_nullBit ? 0u : 0xFFu;
            for (; (i + 8 <= in_count) && (in_first + i + 8 <= m_bits); i += 8)
            {
                // A set bit of isNull is a NULL row.
                const unsigned isNull = m_nulls[(in_first + i) >> 3] ^ nullOnes;
                for (unsigned k = 0; k < 8; ++k)
                {
                    out_lengths[i + k] = (0 != ((isNull >> k) & 1u)) ? NULL_LENGTH : in_length;
                }
            }
            for (; i < in_count; ++i)
            {
                single();
            }
        }

    private:
        const talvo_uint8* m_nulls;
        talvo_uint64 m_bits;
        unsigned m_nullBit;
    };

    /// Reads rows [in_first, in_first + in_count) of one column of source form S in the current
    /// sub-page; a NULL row takes AbstractColumnSegment::NULL_LENGTH and is not read further.
    template <FenroCType S>
    struct FenroSegmentReader
    {
        typedef FenroHS2TResultDataRetriever<FENRO_HS2_COLUMN_BASED, S> Access;

        /// The column's view; without one the cell road fails at the first row, and so does this.
        static const FenroColumnView& ViewOf(const FenroResultSetCurrentRowContext& in_context, talvo_uint16 in_column,
                                             talvo_uint64 in_first, FenroSegmentStore& io_store)
        {
            const FenroColumnView* view = FenroHS2ViewOf<S>(in_context, in_column);
            if (nullptr == view)
            {
                io_store.m_failedRow = in_first;
                FenroThrowMissingCell(in_column, in_first);
            }
            return *view;
        }

        /// The row set's own values where they lie, NULLs from the column's bitmap: the source
        /// form is the value's form.
        static void InPlace(const FenroResultSetCurrentRowContext& in_context, talvo_uint16 in_column,
                            talvo_uint64 in_first, talvo_uint64 in_count, FenroSegmentStore& io_store)
        {
            typedef typename FenroHS2Source<S>::ValueType V;
            const FenroColumnView& view = ViewOf(in_context, in_column, in_first, io_store);
            SetBitmap(*in_context.m_currentBuffer, view, in_column, in_first, in_count, io_store,
                      Support::AbstractColumnSegment::KIND_BITMAP_STRIDED);
            // A column without values has only NULL rows here: the converters read no value.
            const V* values = static_cast<const V*>(view.m_values);
            Support::AbstractColumnSegment& segment = io_store.m_segment;
            segment.m_data = (nullptr != values) ? values + in_first : nullptr;
            segment.m_dataStride = static_cast<talvo_int64>(sizeof(V));
            segment.m_valueLength = static_cast<talvo_int64>(sizeof(V));
        }

        /// Booleans left in their batch, as their bits; false when the row set holds them.
        static bool InPlaceBits(const FenroResultSetCurrentRowContext& in_context, talvo_uint16 in_column,
                                talvo_uint64 in_first, talvo_uint64 in_count, FenroSegmentStore& io_store)
        {
            const FenroColumnView& view = ViewOf(in_context, in_column, in_first, io_store);
            if (nullptr == view.m_inPlace)
            {
                return false;
            }
            SetBitmap(*in_context.m_currentBuffer, view, in_column, in_first, in_count, io_store,
                      Support::AbstractColumnSegment::KIND_BITS);
            io_store.m_segment.m_data = view.m_values;
            io_store.m_segment.m_valueFirstBit = view.m_inPlace->m_firstBit + in_first;
            return true;
        }

        /// Dates left in their batch, as their day counts; false when the column holds text.
        static bool InPlaceDayCounts(const FenroResultSetCurrentRowContext& in_context, talvo_uint16 in_column,
                                     talvo_uint64 in_first, talvo_uint64 in_count, FenroSegmentStore& io_store)
        {
            const FenroColumnView& view = ViewOf(in_context, in_column, in_first, io_store);
            if (!FenroViewHasDayCounts(view))
            {
                return false;
            }
            SetBitmap(*in_context.m_currentBuffer, view, in_column, in_first, in_count, io_store,
                      Support::AbstractColumnSegment::KIND_DAY_COUNTS);
            const talvo_int32* days = static_cast<const talvo_int32*>(view.m_values);
            io_store.m_segment.m_data = (nullptr != days) ? days + in_first : nullptr;
            return true;
        }

        /// Kind 1 over values made by in_make(value, element, row index) into an array of V.
        template <typename V, typename F>
        static void Made(const FenroResultSetCurrentRowContext& in_context, talvo_uint16 in_column,
                         talvo_uint64 in_first, talvo_uint64 in_count, FenroSegmentStore& io_store, F&& in_make)
        {
            const FenroColumnView& view = ViewOf(in_context, in_column, in_first, io_store);
            std::vector<V>& values = io_store.template ValueArray<V>(in_count);
            const talvo_int64* const lengths =
                FillLengths(*in_context.m_currentBuffer, view, in_first, in_count, sizeof(V), io_store);
            talvo_uint64 i = 0;
            try
            {
                for (; i < in_count; ++i)
                {
                    if (Support::AbstractColumnSegment::NULL_LENGTH != lengths[i])
                    {
                        in_make(Access::GetViewValue(view, in_column, in_first + i), values[i], i);
                    }
                }
            }
            catch (...)
            {
                io_store.m_failedRow = in_first + i;
                throw;
            }
            SetStrided(io_store, values.data(), sizeof(V), in_count);
        }

        /// Kind 2 over the text or bytes themselves (text and bytes sources), or over what
        /// in_render(value, scratch) writes into a scratch string per row (other sources).
        template <typename F>
        static void Pairs(const FenroResultSetCurrentRowContext& in_context, talvo_uint16 in_column,
                          talvo_uint64 in_first, talvo_uint64 in_count, FenroSegmentStore& io_store, F&& in_render)
        {
            const FenroColumnView& view = ViewOf(in_context, in_column, in_first, io_store);
            if constexpr (Access::IS_BYTES)
            {
                if ((nullptr != view.m_inPlace) && !view.m_inPlace->m_isDayCounts)
                {
                    // Text and bytes left in their batch are read there.
                    SetBitmap(*in_context.m_currentBuffer, view, in_column, in_first, in_count, io_store,
                              Support::AbstractColumnSegment::KIND_OFFSETS);
                    io_store.m_segment.m_data = view.m_inPlace->m_data;
                    io_store.m_segment.m_offsets = view.m_inPlace->m_offsets + in_first * sizeof(talvo_int32);
                    return;
                }
            }
            const FenroViewNulls nulls(*in_context.m_currentBuffer, view);
            io_store.m_pairs.resize(static_cast<size_t>(in_count));
            if constexpr (!Access::IS_BYTES)
            {
                if (io_store.m_texts.size() < in_count)
                {
                    io_store.m_texts.resize(static_cast<size_t>(in_count));
                }
            }
            talvo_uint64 i = 0;
            try
            {
                for (; i < in_count; ++i)
                {
                    ReadPair(view, nulls, in_column, in_first + i, io_store.m_pairs[i], io_store.m_texts, i, in_render);
                }
            }
            catch (...)
            {
                io_store.m_failedRow = in_first + i;
                throw;
            }
            io_store.m_segment.m_kind = Support::AbstractColumnSegment::KIND_PAIRS;
            io_store.m_segment.m_rowCount = in_count;
            io_store.m_segment.m_pairs = io_store.m_pairs.data();
        }

    private:
        template <typename F>
        static void ReadPair(const FenroColumnView& in_view, const FenroViewNulls& in_nulls, talvo_uint16 in_column,
                             talvo_uint64 in_row, Support::AbstractColumnSegment::Pair& out_pair,
                             std::vector<std::string>& io_texts, talvo_uint64 in_index, F& in_render)
        {
            if (in_nulls.IsNull(in_row))
            {
                out_pair.m_value = nullptr;
                out_pair.m_length = Support::AbstractColumnSegment::NULL_LENGTH;
                return;
            }
            std::string_view value;
            if constexpr (Access::IS_BYTES)
            {
                value = Access::GetViewValue(in_view, in_column, in_row);
            }
            else
            {
                std::string& text = io_texts[static_cast<size_t>(in_index)];
                in_render(Access::GetViewValue(in_view, in_column, in_row), text);
                value = text;
            }
            out_pair.m_value = value.data();
            out_pair.m_length = static_cast<talvo_int64>(value.size());
        }

        // The segment's lengths: NULL_LENGTH for a NULL row, in_length for the others.
        static talvo_int64* FillLengths(const FenroRowSetBuffer& in_buffer, const FenroColumnView& in_view,
                                        talvo_uint64 in_first, talvo_uint64 in_count, size_t in_length,
                                        FenroSegmentStore& io_store)
        {
            io_store.m_lengths.resize(static_cast<size_t>(in_count));
            talvo_int64* const lengths = io_store.m_lengths.data();
            FenroViewNulls(in_buffer, in_view).FillLengths(in_first, in_count, static_cast<talvo_int64>(in_length), lengths);
            return lengths;
        }

        // A bitmap kind over rows [in_first, in_first + in_count); a row past the column's values
        // fails unless it is NULL.
        static void SetBitmap(const FenroRowSetBuffer& in_buffer, const FenroColumnView& in_view, talvo_uint16 in_column,
                              talvo_uint64 in_first, talvo_uint64 in_count, FenroSegmentStore& io_store, talvo_uint32 in_kind)
        {
            Support::AbstractColumnSegment& segment = io_store.m_segment;
            segment.m_kind = in_kind;
            segment.m_rowCount = in_count;
            segment.m_nulls = in_view.m_nulls;
            segment.m_nullFirstBit = in_first;
            segment.m_nullBits = static_cast<talvo_uint64>(in_view.m_nullBytes) * 8;
            segment.m_nullBitValue = in_buffer.m_isNullBitValidityBit ? 0u : 1u;
            for (talvo_uint64 i = (in_view.m_count > in_first) ? (in_view.m_count - in_first) : 0; i < in_count; ++i)
            {
                if (!segment.IsNullAt(i))
                {
                    io_store.m_failedRow = in_first + i;
                    FenroThrowMissingCell(in_column, in_first + i);
                }
            }
        }

        static void SetStrided(FenroSegmentStore& io_store, const void* in_data, size_t in_stride, talvo_uint64 in_count)
        {
            Support::AbstractColumnSegment& segment = io_store.m_segment;
            segment.m_kind = Support::AbstractColumnSegment::KIND_STRIDED;
            segment.m_rowCount = in_count;
            segment.m_data = in_data;
            segment.m_dataStride = static_cast<talvo_int64>(in_stride);
            segment.m_lengths = io_store.m_lengths.data();
            segment.m_lengthStride = static_cast<talvo_int64>(sizeof(talvo_int64));
        }
    };
}
}

/*
 * Converts a column segment into an application's bound buffers. Convert looks at the segment's
 * kind once and picks a small source lambda that yields each row's address and length; Walk feeds
 * these to the routine and steps the target and length slots by their byte strides. Routines that
 * merely copy a fixed size skip both for strided values. Custom kinds go through the virtual
 * ConvertCustom and have their lengths rewritten afterwards. The listener's row number is shared
 * state: the standard paths leave it advanced by the number of rows converted.
 */
#pragma once
// The bulk converter of every pair: one walk over a column segment around the single-value
// routine of the pair (see KivSqlToCConverter.h for the routine's form). The routine is held by
// value and called directly, so a value converts exactly as it does alone, and the loop makes
// no decision per row beyond the NULL test.

#include "Support/TypedDataWrapper/AbstractColumnSegment.h"
#include "Support/TypedDataWrapper/Conversions/PlainCopySize.h"
#include "Support/TypedDataWrapper/DayCount.h"
#include "Support/TypedDataWrapper/IBulkConversionListener.h"
#include "Support/TypedDataWrapper/ISqlToCBulkConverter.h"

#include <algorithm>
#include <cstring>

namespace Talvo
{
namespace Support
{
    class IConversionFlagsSource;
    class SqlCTypeMetadata;
    class SqlTypeMetadata;

namespace Impl
{
    /// InvalidArgumentException (QV_ERR_INVALID_ARG) for a segment kind outside 1 to 6 that is
    /// not custom.
    [[noreturn]] void ThrowInvalidSegmentKind();

    /// InvalidOperationException (QV_ERR_INVALID_OPR): no custom kind is known.
    [[noreturn]] void ThrowCustomKindUnsupported();

    /// After a custom conversion: the raw NULL code becomes SQL_NULL_DATA and every negative
    /// length above the five reserved codes SQL_NO_TOTAL, in the first in_count slots.
    void RewriteCustomLengths(talvo_int64* io_lengths, talvo_int64 in_lengthStride, talvo_uint64 in_count);
}

    // F must be constructible from the two metadata objects and the flags source, and callable
    // with value, value length, target, in-out length and listener. The one instance serves all
    // rows and all calls, so state kept in it carries over from row to row.
    template <typename F, bool Unused = false>
    class SqlToCBulkConverter : public ISqlToCBulkConverter
    {
    public:
        /// The routine is built as the single-value converter builds it.
        SqlToCBulkConverter(const SqlTypeMetadata& in_sqlMetadata, const SqlCTypeMetadata& in_cMetadata, IConversionFlagsSource* in_flagsSource) :
            m_functor(in_sqlMetadata, in_cMetadata, in_flagsSource)
        {
        }

        // The strides and in_bufferLength are in bytes. in_data may be null, in which case only
        // lengths are produced; io_lengths is written for every row converted and must have a slot
        // for each. Returns the number of rows converted.
        talvo_uint64 Convert(const AbstractColumnSegment& in_segment, void* in_data, talvo_int64 in_bufferLength,
                             talvo_int64 in_dataStride, talvo_int64* io_lengths, talvo_int64 in_lengthStride,
                             IBulkConversionListener& io_listener) override
        {
            const talvo_uint32 kind = in_segment.m_kind;
            // Must come first: custom kinds have open-ended numbers, and none of the tests below
            // would recognise them.
            if (AbstractColumnSegment::KIND_CUSTOM_FIRST <= kind)
            {
                const talvo_uint64 converted = ConvertCustom(in_segment, in_data, in_bufferLength, in_dataStride, io_lengths, in_lengthStride, io_listener);
                // Reached only if a derived class overrides ConvertCustom, since the one here
                // throws. Just the slots of the rows reported as converted are rewritten.
                Impl::RewriteCustomLengths(io_lengths, in_lengthStride, converted);
                return converted;
            }
            // Each pair brings its own address and length, so neither m_data nor a stride or
            // bitmap is needed.
            if (AbstractColumnSegment::KIND_PAIRS == kind)
            {
                const AbstractColumnSegment::Pair* pairs = in_segment.m_pairs;
                return WalkRows(in_segment, in_data, in_bufferLength, in_dataStride, io_lengths, in_lengthStride, io_listener,
                                PairsSource(pairs));
            }
            const unsigned char* data = static_cast<const unsigned char*>(in_segment.m_data);
            const talvo_int64 dataStride = in_segment.m_dataStride;
            // Decided at compile time, so the copy loops are not instantiated for routines that do
            // real work. Only the two strided kinds have a shortcut; a copying routine still takes
            // the general walk for pairs, offsets, bits and day counts.
            if constexpr (0 != PlainCopySizeOf<F>::value)
            {
                if (AbstractColumnSegment::KIND_STRIDED == kind)
                {
                    // in_bufferLength is not passed on: the copy always writes the full fixed
                    // size, so each target slot must have room for it.
                    return CopyStrided(in_segment, in_data, in_dataStride, io_lengths, in_lengthStride, io_listener);
                }
                if (AbstractColumnSegment::KIND_BITMAP_STRIDED == kind)
                {
                    return CopyBitmapStrided(in_segment, in_data, in_dataStride, io_lengths, in_lengthStride, io_listener);
                }
            }
            if (AbstractColumnSegment::KIND_BITMAP_STRIDED == kind)
            {
                // One length serves all values of this kind; only the bitmap tells the rows apart.
                const talvo_int64 valueLength = in_segment.m_valueLength;
                const AbstractColumnSegment::NullBits nulls = in_segment.GetNullBits();
                return WalkRows(in_segment, in_data, in_bufferLength, in_dataStride, io_lengths, in_lengthStride, io_listener,
                                [nulls, data, dataStride, valueLength](talvo_uint64 in_row, const void*& out_value,
                                                                        talvo_int64& out_length) {
                                    // The cast keeps the product signed, so a negative stride
                                    // steps backwards. The address is formed for NULL rows too,
                                    // but Walk tests the length before the value is used.
                                    out_value = data + static_cast<talvo_int64>(in_row) * dataStride;
                                    out_length = nulls.IsNull(in_row) ? AbstractColumnSegment::NULL_LENGTH : valueLength;
                                });
            }
            if (AbstractColumnSegment::KIND_OFFSETS == kind)
            {
                const AbstractColumnSegment::NullBits nulls = in_segment.GetNullBits();
                const unsigned char* offsets = in_segment.m_offsets;
                return WalkRows(in_segment, in_data, in_bufferLength, in_dataStride, io_lengths, in_lengthStride, io_listener,
                                [nulls, offsets, data](talvo_uint64 in_row, const void*& out_value, talvo_int64& out_length) {
                                    // Tested before the offsets are read, so the offsets of a NULL
                                    // row play no part.
                                    if (nulls.IsNull(in_row))
                                    {
                                        out_value = nullptr;
                                        out_length = AbstractColumnSegment::NULL_LENGTH;
                                        return;
                                    }
                                    // Yields the value's address and sets out_length to its size
                                    // in the same call.
                                    out_value = AbstractColumnSegment::OffsetValue(offsets, data, in_row, out_length);
                                });
            }
            if (AbstractColumnSegment::KIND_BITS == kind)
            {
                // The values are single bits, but the routine needs an address. Static storage
                // keeps that address valid after the lambda has returned, which a local byte would
                // not.
                static constexpr unsigned char BIT_VALUES[2] = {0, 1};
                const AbstractColumnSegment::NullBits nulls = in_segment.GetNullBits();
                // Separate from the first bit of the NULL bitmap, because values and NULL flags
                // may start at different positions.
                const talvo_uint64 firstBit = in_segment.m_valueFirstBit;
                return WalkRows(in_segment, in_data, in_bufferLength, in_dataStride, io_lengths, in_lengthStride, io_listener,
                                [nulls, data, firstBit](talvo_uint64 in_row, const void*& out_value, talvo_int64& out_length) {
                                    if (nulls.IsNull(in_row))
                                    {
                                        out_value = nullptr;
                                        out_length = AbstractColumnSegment::NULL_LENGTH;
                                        return;
                                    }
                                    const talvo_uint64 bit = firstBit + in_row;
                                    // Bits count from the least significant end. With firstBit 3,
                                    // row 7 is bit 10, which is bit 2 of byte 1.
                                    out_value = &BIT_VALUES[(data[bit >> 3] >> (bit & 7)) & 1u];
                                    out_length = 1;
                                });
            }
            if (AbstractColumnSegment::KIND_DAY_COUNTS == kind)
            {
                const AbstractColumnSegment::NullBits nulls = in_segment.GetNullBits();
                // Lives outside the lambda because its address is handed to the routine. Each
                // non-NULL row overwrites it, so the routine must not keep the pointer beyond its
                // call.
                DayCountDate date = {};
                return WalkRows(in_segment, in_data, in_bufferLength, in_dataStride, io_lengths, in_lengthStride, io_listener,
                                [nulls, data, &date](talvo_uint64 in_row, const void*& out_value, talvo_int64& out_length) {
                                    out_value = &date;
                                    if (nulls.IsNull(in_row))
                                    {
                                        out_length = AbstractColumnSegment::NULL_LENGTH;
                                        return;
                                    }
                                    talvo_int32 days;
                                    // Day counts are packed four bytes apart, row 3 at byte 12,
                                    // and m_dataStride is not applied. memcpy reads them without
                                    // requiring alignment.
                                    std::memcpy(&days, data + in_row * sizeof(days), sizeof(days));
                                    date = DayCountDate::Of(days);
                                    // The routine sees an ordinary date structure and its size,
                                    // just as if the segment had stored dates.
                                    out_length = static_cast<talvo_int64>(sizeof(date));
                                });
            }
            if (AbstractColumnSegment::KIND_STRIDED == kind)
            {
                // This kind has no bitmap: a NULL row is one whose stored length is NULL_LENGTH.
                // Lengths have a byte stride of their own, independent of that of the values.
                const unsigned char* lengths = reinterpret_cast<const unsigned char*>(in_segment.m_lengths);
                const talvo_int64 lengthStride = in_segment.m_lengthStride;
                return WalkRows(in_segment, in_data, in_bufferLength, in_dataStride, io_lengths, in_lengthStride, io_listener,
                                [=](talvo_uint64 in_row, const void*& out_value, talvo_int64& out_length) {
                                    const talvo_int64 row = static_cast<talvo_int64>(in_row);
                                    out_value = data + row * dataStride;
                                    out_length = *reinterpret_cast<const talvo_int64*>(lengths + row * lengthStride);
                                });
            }
            // Kinds that are neither standard nor custom end here before any slot has been
            // written. The function does not return, so no result is needed after it.
            Impl::ThrowInvalidSegmentKind();
        }

        /// True: NULL rows get SQL_NULL_DATA and unknown lengths SQL_NO_TOTAL.
        bool UsesODBCConventionsForOutputLengths() const override { return true; }

        /// False but for the decimal-to-text routine.
        bool TakesDecimalTexts() const override { return false; }

        /// No custom kind is known here: throws InvalidOperationException.
        talvo_uint64 ConvertCustom(const AbstractColumnSegment&, void*, talvo_int64, talvo_int64, talvo_int64*, talvo_int64,
                                   IBulkConversionListener&) override
        {
            Impl::ThrowCustomKindUnsupported();
        }

        /// The routine, for tests.
        F& GetFunctor() { return m_functor; }

    private:
        /// The length a NULL row gets on the standard kinds (a custom kind's lengths are
        /// rewritten afterwards, so it leaves NULL_LENGTH).
        static constexpr talvo_int64 SQL_NULL_LENGTH = -1;

        static auto PairsSource(const AbstractColumnSegment::Pair* in_pairs)
        {
            // Captures only the pointer, so the pair array must stay in place until the walk is
            // over.
            return [in_pairs](talvo_uint64 in_row, const void*& out_value, talvo_int64& out_length) {
                out_value = in_pairs[in_row].m_value;
                out_length = in_pairs[in_row].m_length;
            };
        }

        /// Each row of a standard kind's segment from in_source through the routine.
        template <typename Source>
        talvo_uint64 WalkRows(const AbstractColumnSegment& in_segment, void* in_data, talvo_int64 in_bufferLength,
                              talvo_int64 in_dataStride, talvo_int64* io_lengths, talvo_int64 in_lengthStride,
                              IBulkConversionListener& io_listener, Source in_source)
        {
            // Standard kinds write the final NULL indicator at once, because no rewriting pass
            // follows them.
            return Walk(in_segment.m_rowCount, in_data, in_bufferLength, in_dataStride, io_lengths, in_lengthStride,
                        io_listener, SQL_NULL_LENGTH, in_source, FunctorCell());
        }

        /// One value through the routine.
        auto FunctorCell()
        {
            // Captures this, so the lambda calls the member routine itself and not a copy; any
            // state it gathers stays with the converter.
            return [this](const void* in_value, talvo_int64 in_length, void* in_target, talvo_int64& io_length,
                          IConversionListener& in_listener) { m_functor(in_value, in_length, in_target, io_length, in_listener); };
        }

        /// A routine that only copies its value, over values at strides: the bytes moved without
        /// the routine, each slot given what the routine would give it (the copy's size, or -1
        /// for NULL), and the row number moved on past the segment as the walk moves it.
        talvo_uint64 CopyStrided(const AbstractColumnSegment& in_segment, void* in_data, talvo_int64 in_dataStride,
                                 talvo_int64* io_lengths, talvo_int64 in_lengthStride, IBulkConversionListener& io_listener)
        {
            // A compile-time constant, so the memcpy below has a fixed size that the compiler can
            // expand in place.
            constexpr talvo_int64 SIZE = PlainCopySizeOf<F>::value;
            const talvo_uint64 rowCount = in_segment.m_rowCount;
            const unsigned char* value = static_cast<const unsigned char*>(in_segment.m_data);
            const unsigned char* length = reinterpret_cast<const unsigned char*>(in_segment.m_lengths);
            unsigned char* target = static_cast<unsigned char*>(in_data);
            unsigned char* slot = reinterpret_cast<unsigned char*>(io_lengths);
            for (talvo_uint64 row = 0; row < rowCount; ++row)
            {
                // The stored length serves only as a NULL test; for other rows the slot gets the
                // fixed size whatever length the segment gives.
                const bool isNull = (AbstractColumnSegment::NULL_LENGTH == *reinterpret_cast<const talvo_int64*>(length));
                *reinterpret_cast<talvo_int64*>(slot) = isNull ? SQL_NULL_LENGTH : SIZE;
                // A null target stays null instead of being advanced, which would turn it into a
                // bogus non-null address on the second row.
                if (nullptr != target)
                {
                    // The target bytes of a NULL row keep their former content; only the length
                    // slot marks the NULL.
                    if (!isNull)
                    {
                        std::memcpy(target, value, static_cast<size_t>(SIZE));
                    }
                    target += in_dataStride;
                }
                value += in_segment.m_dataStride;
                length += in_segment.m_lengthStride;
                slot += in_lengthStride;
            }
            // Added in one step because no routine runs and so nothing reports through the
            // listener between rows. Where unsigned long has 32 bits, the sum wraps just as single
            // increments would.
            io_listener.GetRowNumberSource() += static_cast<unsigned long>(rowCount);
            return rowCount;
        }

        /// CopyStrided over a bitmap kind: the NULL bits read a bitmap byte at a time.
        talvo_uint64 CopyBitmapStrided(const AbstractColumnSegment& in_segment, void* in_data, talvo_int64 in_dataStride,
                                       talvo_int64* io_lengths, talvo_int64 in_lengthStride, IBulkConversionListener& io_listener)
        {
            constexpr talvo_int64 SIZE = PlainCopySizeOf<F>::value;
            const talvo_uint64 rowCount = in_segment.m_rowCount;
            // The bitmap may begin inside a byte (m_firstBit) and end before the last row
            // (m_bits); the loop below allows for both.
            const AbstractColumnSegment::NullBits nulls = in_segment.GetNullBits();
            // Flipped so that a set bit is a NULL row.
            const unsigned flip = (1u == nulls.m_nullBitValue) ? 0u : 0xFFu;
            const unsigned char* value = static_cast<const unsigned char*>(in_segment.m_data);
            const talvo_int64 valueStride = in_segment.m_dataStride;
            unsigned char* target = static_cast<unsigned char*>(in_data);
            unsigned char* slot = reinterpret_cast<unsigned char*>(io_lengths);
            // Each pass handles one run of rows. With m_firstBit 5 and 20 rows the runs are 3, 8,
            // 8 and 1, so every run after the first starts on a byte boundary unless the bitmap's
            // end cuts one short.
            for (talvo_uint64 row = 0; row < rowCount;)
            {
                // The rows up to the end of this bitmap byte, or of the bitmap (rows past it are
                // not NULL), or of the segment.
                const talvo_uint64 bit = nulls.m_firstBit + row;
                talvo_uint64 run = std::min<talvo_uint64>(8 - (bit & 7), rowCount - row);
                unsigned isNull = 0;
                // Past the end of the bitmap isNull stays 0 and m_nulls is not read, so the
                // remaining rows all count as present.
                if (bit < nulls.m_bits)
                {
                    // Stops the run at the bitmap's end. With m_bits 10 and bit 8 the run is 2
                    // rows; the next run starts at bit 10 and has no NULLs.
                    run = std::min<talvo_uint64>(run, nulls.m_bits - bit);
                    // Brings the current row's flag down to bit 0. If a set bit means present, the
                    // byte 0xFB flips to 0x04, and from bit 0 on the third row is the NULL one.
                    isNull = (nulls.m_nulls[bit >> 3] ^ flip) >> (bit & 7);
                }
                // The shift moves in step with the row, so bit 0 is the flag of row + k.
                for (talvo_uint64 k = 0; k < run; ++k, isNull >>= 1)
                {
                    const bool null = (0 != (isNull & 1u));
                    *reinterpret_cast<talvo_int64*>(slot) = null ? SQL_NULL_LENGTH : SIZE;
                    if (nullptr != target)
                    {
                        // As in CopyStrided, a NULL row leaves its target bytes alone but still
                        // moves the target on.
                        if (!null)
                        {
                            std::memcpy(target, value, static_cast<size_t>(SIZE));
                        }
                        target += in_dataStride;
                    }
                    value += valueStride;
                    slot += in_lengthStride;
                }
                // run is at least 1, since row is below rowCount and a bitmap byte has at least
                // one bit left, so the loop always ends.
                row += run;
            }
            io_listener.GetRowNumberSource() += static_cast<unsigned long>(rowCount);
            return rowCount;
        }

        /// Each row's value from in_source(row, value, length) into its slot through in_cell,
        /// NULL rows excepted (in_nullLength).
        template <typename Source, typename Cell>
        talvo_uint64 Walk(talvo_uint64 in_rowCount, void* in_data, talvo_int64 in_bufferLength, talvo_int64 in_dataStride,
                          talvo_int64* io_lengths, talvo_int64 in_lengthStride, IBulkConversionListener& io_listener,
                          talvo_int64 in_nullLength, Source in_source, Cell in_cell)
        {
            // An empty segment returns before the listener is asked for its row number, and
            // nothing is written.
            if (0 == in_rowCount)
            {
                return 0;
            }
            // A reference into the listener, so each increment below is visible to it at once.
            unsigned long& rowNumber = io_listener.GetRowNumberSource();
            unsigned char* target = static_cast<unsigned char*>(in_data);
            unsigned char* slot = reinterpret_cast<unsigned char*>(io_lengths);
            for (talvo_uint64 row = 0; row < in_rowCount; ++row)
            {
                talvo_int64& length = *reinterpret_cast<talvo_int64*>(slot);
                // The slot works both ways: it carries the buffer size into the routine and the
                // resulting length out.
                length = in_bufferLength;
                const void* value = nullptr;
                talvo_int64 sourceLength = 0;
                in_source(row, value, sourceLength);
                // The routine never sees a NULL row, so it needs no handling for one, and the
                // target bytes stay as they were.
                if (AbstractColumnSegment::NULL_LENGTH == sourceLength)
                {
                    length = in_nullLength;
                }
                else
                {
                    // While this runs, the listener's row number is the one of the current row, so
                    // anything reported from here is attributed to it. If the routine throws, the
                    // number stays at the failing row.
                    in_cell(value, sourceLength, target, length, io_listener);
                    if (0 > length)
                    {
                        // SQL_NO_TOTAL in ODBC. A negative result of any size becomes this,
                        // including -1, so the routine cannot mark a row as NULL through its
                        // length.
                        length = -4;
                    }
                }
                // With a null target the routine is still called for each row, always with null,
                // so that it can deliver the length alone.
                if (nullptr != target)
                {
                    target += in_dataStride;
                }
                slot += in_lengthStride;
                // Counted for NULL rows as well, which keeps the number in step with the position
                // in the segment.
                ++rowNumber;
            }
            return in_rowCount;
        }

        // Built once with the converter, so setup from the metadata is not repeated for each
        // segment.
        F m_functor;
    };
}
}

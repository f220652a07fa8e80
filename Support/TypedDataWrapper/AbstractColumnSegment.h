#pragma once
// A run of fetched values of one column, handed to bulk converters. The kind says how the
// values are laid out; the fields after m_rowCount belong to that kind.

#include "Tools/TalvoTypes.h"

#include <cstring>
#include <limits>

namespace Talvo
{
namespace Support
{
    struct AbstractColumnSegment
    {
        /// Values and lengths at fixed byte strides.
        static constexpr talvo_uint32 KIND_STRIDED = 1;
        /// One address-and-length pair per row.
        static constexpr talvo_uint32 KIND_PAIRS = 2;
        /// Values of m_valueLength bytes at a fixed byte stride, NULLs from a bitmap (IsNullAt).
        static constexpr talvo_uint32 KIND_BITMAP_STRIDED = 3;
        /// Text or bytes as they lie in a fetched batch: row r runs from m_data + offset r to
        /// m_data + offset r + 1, the 32-bit offsets (unaligned) starting at m_offsets; NULLs
        /// from a bitmap (IsNullAt), whose offsets are not read.
        static constexpr talvo_uint32 KIND_OFFSETS = 4;
        /// Booleans as they lie in a fetched batch: row r's value is bit m_valueFirstBit + r of
        /// m_data (least significant first), handed to the routine as one byte, 0 or 1; NULLs
        /// from a bitmap (IsNullAt). For columns of SQL BIT.
        static constexpr talvo_uint32 KIND_BITS = 5;
        /// Dates as they lie in a fetched batch: 32-bit counts of days since 1970-01-01
        /// (unaligned, see DayCount.h) from m_data, each within IsDateDayCount, handed to the
        /// routine as a TDWDate; NULLs from a bitmap (IsNullAt), whose counts are not read. For
        /// columns of SQL DATE.
        static constexpr talvo_uint32 KIND_DAY_COUNTS = 6;
        /// This and above: layouts of a converter's own, handled by its ConvertCustom.
        static constexpr talvo_uint32 KIND_CUSTOM_FIRST = 0x8000;
        /// Decimals for the decimal-to-text converters: one Pair a row, the server's text where
        /// it already has the column's form (NumericTypesConversion::IsCanonicalText), else
        /// PARSED_LENGTH with m_value a TDWExactNumericType; NULL_LENGTH for NULL.
        static constexpr talvo_uint32 KIND_DECIMAL_TEXTS = KIND_CUSTOM_FIRST;

        /// The source length that marks a NULL value.
        static constexpr talvo_int64 NULL_LENGTH = std::numeric_limits<talvo_int64>::min();
        /// The KIND_DECIMAL_TEXTS length of a row held as a parsed value.
        static constexpr talvo_int64 PARSED_LENGTH = NULL_LENGTH + 1;

        /// One row of a KIND_PAIRS segment.
        struct Pair
        {
            const void* m_value;
            talvo_int64 m_length;
        };

        talvo_uint32 m_kind = 0;
        /// The number of values in the run.
        talvo_uint64 m_rowCount = 0;

        // KIND_STRIDED: the first row's value bytes and source length, and the byte distances
        // to the next row's.
        const void* m_data = nullptr;
        talvo_int64 m_dataStride = 0;
        const talvo_int64* m_lengths = nullptr;
        talvo_int64 m_lengthStride = 0;

        // KIND_PAIRS: m_rowCount contiguous entries.
        const Pair* m_pairs = nullptr;

        // The bitmap kinds (m_data and m_dataStride as for KIND_STRIDED).
        talvo_int64 m_valueLength = 0;
        /// KIND_BITS: the bit of m_data that holds the first row's value.
        talvo_uint64 m_valueFirstBit = 0;
        const unsigned char* m_offsets = nullptr;
        /// Row r's NULL bit is bit (m_nullFirstBit + r) of m_nulls, least significant first; a
        /// row at or past m_nullBits is not NULL.
        const talvo_uint8* m_nulls = nullptr;
        talvo_uint64 m_nullFirstBit = 0;
        talvo_uint64 m_nullBits = 0;
        /// The bit value that marks a NULL row (0 for a validity bitmap).
        unsigned m_nullBitValue = 1;

        /// The NULL bits of a bitmap kind, taken apart from the segment so that a loop keeps them
        /// in registers while it writes through byte pointers.
        struct NullBits
        {
            const talvo_uint8* m_nulls;
            talvo_uint64 m_firstBit;
            talvo_uint64 m_bits;
            unsigned m_nullBitValue;

            bool IsNull(talvo_uint64 in_row) const
            {
                const talvo_uint64 bit = m_firstBit + in_row;
                return (bit < m_bits) && (m_nullBitValue == ((m_nulls[bit >> 3] >> (bit & 7)) & 1u));
            }
        };

        NullBits GetNullBits() const { return {m_nulls, m_nullFirstBit, m_nullBits, m_nullBitValue}; }

        /// Whether row in_row of a bitmap kind is NULL.
        bool IsNullAt(talvo_uint64 in_row) const { return GetNullBits().IsNull(in_row); }

        /// Row in_row of a KIND_OFFSETS segment that is not NULL.
        const void* OffsetValueAt(talvo_uint64 in_row, talvo_int64& out_length) const
        {
            return OffsetValue(m_offsets, m_data, in_row, out_length);
        }

        static const void* OffsetValue(const unsigned char* in_offsets, const void* in_data, talvo_uint64 in_row,
                                       talvo_int64& out_length)
        {
            talvo_int32 bounds[2];
            std::memcpy(bounds, in_offsets + in_row * sizeof(talvo_int32), sizeof(bounds));
            out_length = static_cast<talvo_int64>(bounds[1]) - bounds[0];
            return static_cast<const char*>(in_data) + bounds[0];
        }

        /// The 0-based column the values belong to.
        talvo_uint16 m_columnIndex = 0;
    };
}
}

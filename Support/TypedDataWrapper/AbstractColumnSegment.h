#pragma once
// A run of fetched values of one column, handed to bulk converters. The kind says how the
// values are laid out; the fields after m_rowCount belong to that kind.

#include "Tools/TalvoTypes.h"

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

        /// The 0-based column the values belong to.
        talvo_uint16 m_columnIndex = 0;
    };
}
}

#pragma once
// Converts whole runs of one column's values into consecutive rows of bound application arrays.

#include "Tools/TalvoTypes.h"

namespace Talvo
{
namespace Support
{
    struct AbstractColumnSegment;
    class IBulkConversionListener;

    class ISqlToCBulkConverter
    {
    public:
        virtual ~ISqlToCBulkConverter() = default;

        /// Converts the segment's values into rows of in_data (in_dataStride bytes apart, each
        /// in_bufferLength bytes; null when no value buffer is bound) and their lengths
        /// (in_lengthStride bytes apart, never null), posting every conversion result to the
        /// listener and advancing its row number; the rows converted.
        virtual talvo_uint64 Convert(const AbstractColumnSegment& in_segment, void* in_data, talvo_int64 in_bufferLength,
                                     talvo_int64 in_dataStride, talvo_int64* io_lengths, talvo_int64 in_lengthStride,
                                     IBulkConversionListener& io_listener) = 0;

        /// True when the lengths written are SQL_NULL_DATA and SQL_NO_TOTAL themselves; false for
        /// the raw codes (0x8000000000000000 NULL, 0x8000000000000005 unknown length, other
        /// negative values negated lengths).
        virtual bool UsesODBCConventionsForOutputLengths() const = 0;

        /// Whether Convert takes AbstractColumnSegment::KIND_DECIMAL_TEXTS segments.
        virtual bool TakesDecimalTexts() const { return false; }

        /// Convert of a segment of a custom kind (KIND_CUSTOM_FIRST and above), with the same
        /// arguments; the rows converted.
        virtual talvo_uint64 ConvertCustom(const AbstractColumnSegment& in_segment, void* in_data, talvo_int64 in_bufferLength,
                                           talvo_int64 in_dataStride, talvo_int64* io_lengths, talvo_int64 in_lengthStride,
                                           IBulkConversionListener& io_listener) = 0;
    };
}
}

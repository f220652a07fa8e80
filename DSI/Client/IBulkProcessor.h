#pragma once
// What IResult::BulkFetch hands the fetched column segments to.

#include "Tools/TalvoTypes.h"

namespace Talvo
{
namespace Support
{
    struct AbstractColumnSegment;
}
namespace DSI
{
    class IBulkProcessor
    {
    public:
        virtual ~IBulkProcessor() = default;
        /// The 0-based column whose segments it takes.
        virtual talvo_uint16 GetColumnIndex() const = 0;
        /// Takes one segment; the rows it converted. A value whose conversion fails ends the
        /// segment: the rows before it are kept and its error is thrown, as cell by cell.
        virtual talvo_uint64 Process(const Support::AbstractColumnSegment& in_segment) = 0;
        /// Whether a value may fail its conversion (cell by cell it would fail the fetch).
        virtual bool MayFail() const = 0;
        /// The index of the segment's first row whose conversion fails, its row count when none
        /// does; converts nothing into the bound buffers and posts nothing.
        virtual talvo_uint64 FindFailingRow(const Support::AbstractColumnSegment& in_segment) = 0;
        /// Whether Process takes AbstractColumnSegment::KIND_DECIMAL_TEXTS segments.
        virtual bool TakesDecimalTexts() const { return false; }
    };
}
}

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
        /// Takes one segment; the rows it converted.
        virtual talvo_uint64 Process(const Support::AbstractColumnSegment& in_segment) = 0;
    };
}
}

#pragma once
// A run of fetched values of one column, handed to bulk converters.

#include "Tools/TalvoTypes.h"

namespace Talvo
{
namespace Support
{
    class AbstractColumnSegment
    {
    public:
        virtual ~AbstractColumnSegment() = default;
        /// The 0-based column the values belong to.
        virtual talvo_uint16 GetColumnIndex() const = 0;
        /// The number of values in the run.
        virtual talvo_uint64 GetRowCount() const = 0;
    };
}
}

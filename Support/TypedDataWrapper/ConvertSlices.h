#pragma once
// Cutting interval text into numeric fields at separator positions.

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Tools/TalvoTypes.h"

#include <cstddef>

namespace Talvo
{
namespace Support
{
/// Reads the in_count + 1 pieces of in_source that the separators at in_indices (ascending)
/// delimit into the first outputs, strictly (optional '+', digits only); the remaining outputs
/// become zero. Conversion errors pass to the caller.
template <size_t N>
void ConvertSlices(const char* in_source, size_t in_length, const size_t* in_indices,
                   size_t in_count, talvo_uint32* const (&out_fields)[N])
{
    TALVO_ASSERT(in_source);
    TALVO_ASSERT(in_indices);
    TALVO_ASSERT(N > in_count);
    size_t start = 0;
    for (size_t i = 0; i <= in_count; ++i)
    {
        const size_t end = (i < in_count) ? in_indices[i] : in_length;
        *out_fields[i] =
            NumberConverter::ConvertStringToUInt32(in_source + start, end - start, true);
        start = end + 1;
    }
    for (size_t i = in_count + 1; i < N; ++i)
    {
        *out_fields[i] = 0;
    }
}
}  // namespace Support
}  // namespace Talvo

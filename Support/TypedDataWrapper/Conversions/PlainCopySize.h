#pragma once
// Whether a conversion routine is a plain copy: the single-value and bulk converters then move
// the value's bytes without calling the routine.

#include "Tools/TalvoTypes.h"

namespace Talvo
{
namespace Support
{
    /// F::PLAIN_COPY_SIZE where a routine declares it (a copy of that many bytes), else 0.
    template <typename F, typename = void>
    struct PlainCopySizeOf
    {
        static constexpr talvo_uint32 value = 0;
    };

    template <typename F>
    struct PlainCopySizeOf<F, decltype(void(F::PLAIN_COPY_SIZE))>
    {
        static constexpr talvo_uint32 value = F::PLAIN_COPY_SIZE;
    };
}
}

#pragma once
// The value descriptor of the row formats and the Plisk coder.

#include "Tools/TalvoTypes.h"

namespace Talvo
{
    /// A value's bytes (not owned) and length; length -1 means NULL, 0 an empty value.
    struct val_s
    {
        const void* ptr;
        talvo_int64 len;
    };
}

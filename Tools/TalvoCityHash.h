#pragma once
// The published 32-bit CityHash (version 1.1) of a byte range.

#include "Tools/TalvoTypes.h"

namespace Talvo
{
    /// Never fails; the same bytes always give the same hash, on every host.
    talvo_uint32 CityHash32(const unsigned char* in_data, talvo_size_t in_length);
}

using Talvo::CityHash32;

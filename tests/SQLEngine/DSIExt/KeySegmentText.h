#pragma once
// Key segments as text, for the key-buffer and seek-condition tests.

#include "SQLEngine/DSIExt/DSIExtKeySegment.h"

#include <string>

namespace TalvoTest
{
    /// The segment's bytes, or "NULL".
    inline std::string BytesOf(const Talvo::SQLEngine::DSIExtKeySegment& in_segment)
    {
        return in_segment.IsNull() ? "NULL" : std::string(static_cast<const char*>(in_segment.m_data), in_segment.m_length);
    }

    /// A segment over the text's bytes (not copied).
    inline Talvo::SQLEngine::DSIExtKeySegment SegmentOf(const std::string& in_text)
    {
        return Talvo::SQLEngine::DSIExtKeySegment(in_text.data(), static_cast<talvo_uint32>(in_text.size()));
    }
}

#pragma once
// One key value of an index seek: the bytes of a column value and their length. It never owns
// the bytes.

#include "Tools/TalvoTypes.h"

namespace Talvo
{
namespace SQLEngine
{
    struct DSIExtKeySegment
    {
        /// Null for the SQL NULL value.
        const void* m_data = nullptr;

        /// 0 for NULL.
        talvo_uint32 m_length = 0;

        DSIExtKeySegment() = default;

        DSIExtKeySegment(const void* in_data, talvo_uint32 in_length) : m_data(in_data), m_length(in_length) {}

        bool IsNull() const { return nullptr == m_data; }
    };
}
}

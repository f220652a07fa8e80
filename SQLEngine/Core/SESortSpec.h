#pragma once
// One key of a sort: an output column counted from 0 and its direction.

#include "Tools/TalvoTypes.h"

namespace Talvo
{
namespace SQLEngine
{
    struct SESortSpec
    {
        SESortSpec(talvo_uint16 in_column, bool in_isAscending) : m_column(in_column), m_isAscending(in_isAscending) {}

        talvo_uint16 m_column;
        bool m_isAscending;
    };
}
}

#pragma once
// The kinds of a join with a condition, shared by the algebra join and the execution tree's join
// algorithms.

#include "Tools/TalvoTypes.h"

namespace Talvo
{
namespace SQLEngine
{
    enum AEJoinType : talvo_int32
    {
        AE_INNER_JOIN = 0,
        AE_LEFT_OUTER_JOIN = 1,
        AE_RIGHT_OUTER_JOIN = 2,
        AE_FULL_OUTER_JOIN = 3
    };
}
}

#pragma once
// The clause of a query specification being built. Aggregates arrive in this order from HAVING on.

#include "Tools/TalvoTypes.h"

namespace Talvo
{
namespace SQLEngine
{
    enum AEQSClauseType : talvo_int32
    {
        AE_QS_NONE = 0,
        AE_QS_FROM = 1,
        AE_QS_UNPIVOT = 2,
        AE_QS_WHERE = 3,
        AE_QS_GROUP_BY = 4,
        AE_QS_HAVING = 5,
        AE_QS_PIVOT = 6,
        AE_QS_SELECT_LIST = 7,
        AE_QS_ORDER_BY = 8
    };
}
}

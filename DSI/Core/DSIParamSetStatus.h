#pragma once
// The outcome of one parameter set of an execution.

#include "Tools/TalvoTypes.h"

namespace Talvo
{
namespace DSI
{
    /// What the data store reports for a parameter set (the SQL_PARAM_* row statuses).
    enum DSIParamSetStatus : talvo_int32
    {
        DSI_PARAMSET_SUCCESS = 0,
        DSI_PARAMSET_SUCCESS_WITH_INFO = 1,
        DSI_PARAMSET_UNUSED = 2,
        DSI_PARAMSET_DIAG_UNAVAILABLE = 3,
        DSI_PARAMSET_ERROR = 4
    };
}
}

#pragma once
// The factory through which the optimizer would offer parts of a tree to the data store. The
// data engine creates none (CreateOperationHandlerFactory answers null), so nothing is ever passed
// down; the handlers' Make operations come with the optimizer that asks for them.

#include "Tools/TalvoTypes.h"

namespace Talvo
{
namespace SQLEngine
{
    class DSIExtOperationHandlerFactory
    {
    public:
        virtual ~DSIExtOperationHandlerFactory() {}

        /// The number of parameter sets of the statement, told before any pass runs.
        virtual void SetParameterSetCount(talvo_uint64 in_count) = 0;
    };
}
}

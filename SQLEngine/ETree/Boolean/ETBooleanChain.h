#pragma once
// Destroys a chain of connectives (AND and OR down their left operands, NOT down its operand)
// in a loop, each node after taking its chain operand from it.

#include "Support/PlatformAbstraction/AutoPtr.h"

namespace Talvo
{
namespace SQLEngine
{
    class ETBooleanExpr;

    class ETBooleanChain
    {
    public:
        /// Deletes what io_operand holds and everything down its chain; io_operand is empty after.
        static void Destroy(Support::AutoPtr<ETBooleanExpr>& io_operand);
    };
}
}

#pragma once
// The simplification pass: COUNT over a literal counts rows, so it becomes COUNT(*).

#include "SQLEngine/AEOptimizer/AEOptimizer.h"

namespace Talvo
{
namespace SQLEngine
{
    class AEValueExprSimplifier : public AEOptimizer
    {
    public:
        /// Every COUNT(ALL literal) of an aggregation list gives way to a COUNT(*) at the same
        /// index, so proxy columns that read the list by position stay valid. A null statement
        /// fails an assertion.
        void Optimize(AEStatement* io_node) override;
    };
}
}

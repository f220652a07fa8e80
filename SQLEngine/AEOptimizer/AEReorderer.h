#pragma once
// The join reorderer: the relations of a FROM list (a tree of cross joins under the Select of
// the WHERE condition) change leaves so that relations a comparison links stand together, the
// largest linked group first. The tree's shape stays.

#include "SQLEngine/AEOptimizer/AEOptimizer.h"

namespace Talvo
{
namespace SQLEngine
{
    class DSIExtDataEngineContext;

    class AEReorderer : public AEOptimizer
    {
    public:
        explicit AEReorderer(DSIExtDataEngineContext& in_context);

        /// Reorders the FROM list under every Select of the statement, those in subqueries too. A
        /// null statement fails an assertion.
        void Optimize(AEStatement* io_node) override;

    private:
        // Kept for the passes that share this shape; the reordering itself does not read it.
        [[maybe_unused]] DSIExtDataEngineContext& m_context;
    };
}
}

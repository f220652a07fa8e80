#pragma once
// The last pass, run on every statement: the relations of the statement are offered to the data
// store's operation handlers, and the rewrites that need no store (common table expressions,
// PIVOT, derived tables over a table) are made.

#include "SQLEngine/AEOptimizer/AEOptimizer.h"

namespace Talvo
{
namespace SQLEngine
{
    class DSIExtOperationHandlerFactory;

    class AEPassdownOpOptimizer : public AEOptimizer
    {
    public:
        /// in_factory (may be null) is not owned.
        explicit AEPassdownOpOptimizer(DSIExtOperationHandlerFactory* in_factory) : m_factory(in_factory) {}

        /// A null statement fails an assertion, as does a node type that is no statement; a
        /// CREATE VIEW throws SEInvalidOperationException.
        void Optimize(AEStatement* io_node) override;

    private:
        /// The search condition of DELETE, UPDATE or UPSERT: its subqueries offered, then the
        /// condition to a filter handler on the target table.
        void PassdownSearchedDml(AEStatement& io_node);

        DSIExtOperationHandlerFactory* m_factory;
    };
}
}

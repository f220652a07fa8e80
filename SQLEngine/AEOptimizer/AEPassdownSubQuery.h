#pragma once
// Offers the subqueries inside predicates and value expressions to the pass-down; a correlated
// one is offered without the factory, so only the rewrites that need no data store happen in it.

namespace Talvo
{
namespace SQLEngine
{
    class AESubQuery;
    class AEValueSubQuery;
    class DSIExtOperationHandlerFactory;

    class AEPassdownSubQuery
    {
    public:
        /// in_factory (may be null) is not owned.
        explicit AEPassdownSubQuery(DSIExtOperationHandlerFactory* in_factory) : m_factory(in_factory) {}

        /// A replacement for the operand takes the whole subquery's place under its predicate;
        /// a table must have one column unless the predicate is EXISTS.
        void Passdown(AESubQuery& io_subquery);

        /// A replacement for the operand takes the operand's place.
        void Passdown(AEValueSubQuery& io_subquery);

    private:
        DSIExtOperationHandlerFactory* m_factory;
    };
}
}

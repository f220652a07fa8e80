#pragma once
// UNION, EXCEPT and INTERSECT of two tables handed to the data store's handler: what it takes
// gives way to a table over its result set, named like the left table.

#include "Support/PlatformAbstraction/AutoPtr.h"

namespace Talvo
{
namespace SQLEngine
{
    class AEExcept;
    class AEIntersect;
    class AERelationalExpr;
    class AEUnion;
    class DSIExtOperationHandlerFactory;

    /// Both operands must be tables (an assertion); null when the store does not take it.
    template <typename NodeT>
    class AEPassdownSetOperationT
    {
    public:
        explicit AEPassdownSetOperationT(DSIExtOperationHandlerFactory& in_factory) : m_factory(in_factory) {}

        Support::AutoPtr<AERelationalExpr> Passdown(NodeT& in_node);

    private:
        DSIExtOperationHandlerFactory& m_factory;
    };

    typedef AEPassdownSetOperationT<AEUnion> AEPassdownUnion;
    typedef AEPassdownSetOperationT<AEExcept> AEPassdownExcept;
    typedef AEPassdownSetOperationT<AEIntersect> AEPassdownIntersect;

    extern template class AEPassdownSetOperationT<AEUnion>;
    extern template class AEPassdownSetOperationT<AEExcept>;
    extern template class AEPassdownSetOperationT<AEIntersect>;
}
}

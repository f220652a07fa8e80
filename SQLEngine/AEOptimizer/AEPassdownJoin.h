#pragma once
// Joins and cross joins of two tables handed to the data store's join handler: what it takes
// gives way to a table over its result set, every column of the old tables moved onto it.

#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/SharedPtr.h"

namespace Talvo
{
namespace SQLEngine
{
    class AEBinaryRelationalExpr;
    class AECrossJoin;
    class AEJoin;
    class AERelationalExpr;
    class AETable;
    class DSIExtOperationHandlerFactory;
    class DSIExtResultSet;

    class AEPassdownJoin
    {
    public:
        explicit AEPassdownJoin(DSIExtOperationHandlerFactory& in_factory) : m_factory(in_factory) {}

        /// The replacement, or null when the store does not take the join. Both operands must be
        /// tables (an assertion).
        Support::AutoPtr<AERelationalExpr> Passdown(AECrossJoin& in_node);

        /// An inner join's condition goes clause by clause; an outer join's whole or not at all.
        /// Clauses the join handler leaves go to a filter handler on the new table and, if still
        /// left, into a Select above it.
        Support::AutoPtr<AERelationalExpr> Passdown(AEJoin& in_node);

    private:
        Support::AutoPtr<AETable> CreateJoinTable(AEBinaryRelationalExpr& in_join,
                                                  Support::SharedPtr<DSIExtResultSet> in_result);

        /// Every column of in_oldTable in its query moves to the column of in_newTable that
        /// holds it; one the new result set cannot place throws SELogicErrorException.
        static void ResolveColumns(AETable* in_oldTable, AETable* in_newTable);

        DSIExtOperationHandlerFactory& m_factory;
    };
}
}

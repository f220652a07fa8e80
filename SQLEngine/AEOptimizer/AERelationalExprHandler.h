#pragma once
// Offers a relational subtree to the data store from its leaves up: an operation whose operands
// are tables goes to the operation-handler factory's handler, and what the store evaluates gives
// way to a table over the store's result set. Without a factory nothing is offered, but common
// table expressions are expanded, PIVOT becomes a grouped aggregate and a derived table or WITH
// scope over a table gives way to the table.

#include "SQLEngine/AETree/AENodeVisitor.h"
#include "Support/PlatformAbstraction/AutoPtr.h"

#include <cstddef>

namespace Talvo
{
namespace SQLEngine
{
    class AEBinaryRelationalExpr;
    class AEBooleanExpr;
    class AERelationalExpr;
    class AESetClauseList;
    class AETable;
    class AEValueList;
    class DSIExtOperationHandlerFactory;

    class AERelationalExprHandler : public AENodeVisitor
    {
    public:
        /// in_factory (may be null) is not owned.
        explicit AERelationalExprHandler(DSIExtOperationHandlerFactory* in_factory);

        ~AERelationalExprHandler() override;

        /// The node that replaces io_queryOp, or null when it stays (its operands may have been
        /// replaced in place). A left-deep chain of joins or set operations is passed down link
        /// by link from the bottom, so a chain of any length takes no stack; what nests (derived
        /// tables, WITH scopes) is refused with "StatementNestedTooDeeply" before the stack runs
        /// out. A null node fails an assertion.
        Support::AutoPtr<AERelationalExpr> Passdown(AERelationalExpr* io_queryOp);

        /// Offers every subquery inside the expression to the pass-down, over in_factory.
        static void PassdownSubQueries(AEBooleanExpr& io_node, DSIExtOperationHandlerFactory* in_factory);
        static void PassdownSubQueries(AEValueList& io_node, DSIExtOperationHandlerFactory* in_factory);
        static void PassdownSubQueries(AESetClauseList& io_node, DSIExtOperationHandlerFactory* in_factory);

        void VisitAggregate(AEAggregate* in_node) override;
        void VisitCommonTableExpr(AECommonTableExpr* in_node) override;
        void VisitCommonTableExprScope(AECommonTableExprScope* in_node) override;
        void VisitCrossJoin(AECrossJoin* in_node) override;
        void VisitDistinct(AEDistinct* in_node) override;
        void VisitExcept(AEExcept* in_node) override;
        void VisitInsertionTable(AEInsertionTable* in_node) override;
        void VisitIntersect(AEIntersect* in_node) override;
        void VisitJoin(AEJoin* in_node) override;
        void VisitNativeRelationalExpr(AENativeRelationalExpr* in_node) override;
        void VisitPivot(AEPivot* in_node) override;
        void VisitProject(AEProject* in_node) override;
        void VisitSelect(AESelect* in_node) override;
        void VisitSort(AESort* in_node) override;
        void VisitSubQuery(AESubQuery* in_node) override;
        void VisitTable(AETable* in_node) override;
        void VisitTableConstructor(AETableConstructor* in_node) override;
        void VisitTop(AETop* in_node) override;
        void VisitTopNSort(AETopNSort* in_node) override;
        void VisitUnion(AEUnion* in_node) override;
        void VisitUnpivot(AEUnpivot* in_node) override;

    private:
        /// The operand step of a one-operand node: true when the visit goes on, the operand
        /// being (or having become) a table or, as it was, a dummy table.
        template <typename NodeT>
        bool PassdownOperand(NodeT* in_node, DSIExtOperationHandlerFactory* in_factory);

        /// Both operands offered and replaced; true when both are now tables.
        bool PassdownOperands(AEBinaryRelationalExpr* io_node);

        /// The sort rule shared by Sort and TopNSort: a table over the sorted result, or null.
        Support::AutoPtr<AERelationalExpr> PassdownSort(AESort* in_node);

        template <typename NodeT, typename MakeT>
        void PassdownSetOperation(NodeT* in_node);

        /// After the operand step: the operand table when the visit goes on to the factory's
        /// handler, else null (no factory, no table, or a dummy table). A node whose operand is
        /// neither fails an assertion.
        template <typename NodeT>
        AETable* OfferedTable(NodeT* in_node);

        DSIExtOperationHandlerFactory* m_factory;
        Support::AutoPtr<AERelationalExpr> m_result;
        // The left operand has been passed down already (a link of a chain).
        bool m_isLeftDone;
    };
}
}

#pragma once
// Makes a freshly copied tree self-contained: every reference that still points at a node of the
// source moves to the copy of that node. Column references move to the copies of their named
// relations, proxies to the copies of their relational nodes, and common-table-expression
// references to the copies of their WITH clauses. In strict mode (whole statements) a reference
// to a node outside the copy is an error; in lenient mode (a piece of a tree) it stays as it is.
//
// The walk records each copied relation and WITH clause it meets by its origin and moves each
// reference as it reaches it, so a relation is walked before the references to it: the operand of
// a projection, selection, join or aggregation before its values and conditions, a WITH clause
// before its query. A subquery is recorded after its operand, so the columns inside it cannot
// resolve to it. The sub-nodes a visit asks for are walked from a work list after the visit
// returns, in the order asked, so trees as deep as the parser accepts are walked on a small stack.

#include "SQLEngine/AETree/AENodeVisitor.h"

#include <map>
#include <vector>

namespace Talvo
{
namespace SQLEngine
{
    class AERelationalExpr;
    class AEWithClause;

    class AECloneValidator : public AENodeVisitor
    {
    public:
        explicit AECloneValidator(bool in_isStrict);

        ~AECloneValidator() override;

        /// Walks the copy under io_node; a null node fails an assertion. A relational node or WITH
        /// clause to record that is not a copy throws SEInvalidArgumentException; a column without
        /// named relation, a proxy without relational node or a reference without WITH clause
        /// AEInvalidAetException; in strict mode a reference to a node outside the copy
        /// SELogicErrorException; a node kind without a walk SEInvalidOperationException. Called
        /// from a visit, it queues the node.
        void Validate(AENode* io_node);

        void VisitAnd(AEAnd* in_node) override;
        void VisitBooleanTrue(AEBooleanTrue* in_node) override;
        void VisitBooleanValue(AEBooleanValueExpr* in_node) override;
        void VisitComparison(AEComparison* in_node) override;
        void VisitExistsPredicate(AEExistsPredicate* in_node) override;
        void VisitInPredicate(AEInPredicate* in_node) override;
        void VisitLikePredicate(AELikePredicate* in_node) override;
        void VisitNot(AENot* in_node) override;
        void VisitNullPredicate(AENullPredicate* in_node) override;
        void VisitOr(AEOr* in_node) override;
        void VisitQuantifiedComparison(AEQuantifiedComparison* in_node) override;
        void VisitAggregate(AEAggregate* in_node) override;
        void VisitCommonTableExpr(AECommonTableExpr* in_node) override;
        void VisitCommonTableExprScope(AECommonTableExprScope* in_node) override;
        void VisitCrossJoin(AECrossJoin* in_node) override;
        void VisitDistinct(AEDistinct* in_node) override;
        void VisitDummyTable(AEDummyTable* in_node) override;
        void VisitExcept(AEExcept* in_node) override;
        void VisitIntersect(AEIntersect* in_node) override;
        void VisitJoin(AEJoin* in_node) override;
        void VisitPivot(AEPivot* in_node) override;
        void VisitPivotColumn(AEPivotColumn* in_node) override;
        void VisitPivotColumnList(AEPivotColumnList* in_node) override;
        void VisitProject(AEProject* in_node) override;
        void VisitSelect(AESelect* in_node) override;
        void VisitSubQuery(AESubQuery* in_node) override;
        void VisitTable(AETable* in_node) override;
        void VisitTableConstructor(AETableConstructor* in_node) override;
        void VisitTop(AETop* in_node) override;
        void VisitTopNSort(AETopNSort* in_node) override;
        void VisitUnion(AEUnion* in_node) override;
        void VisitCreateTableAsSelect(AECreateTableAsSelect* in_node) override;
        void VisitInsert(AEInsert* in_node) override;
        void VisitNativeRelationalExpr(AENativeRelationalExpr* in_node) override;
        void VisitNativeValueExpr(AENativeValueExpr* in_node) override;
        void VisitMerge(AEMerge* in_node) override;
        void VisitProcedure(AEProcedure* in_node) override;
        void VisitQuery(AEQuery* in_node) override;
        void VisitSearchedDelete(AESearchedDelete* in_node) override;
        void VisitSearchedUpdate(AESearchedUpdate* in_node) override;
        void VisitSearchedUpsert(AESearchedUpsert* in_node) override;
        void VisitSetClause(AESetClause* in_node) override;
        void VisitSetClauseList(AESetClauseList* in_node) override;
        void VisitWithClause(AEWithClause* in_node) override;
        void VisitAdd(AEAdd* in_node) override;
        void VisitAggrFunction(AEAggrFunction* in_node) override;
        void VisitColumn(AEColumn* in_node) override;
        void VisitCountStarAggrFunction(AECountStarAggrFunction* in_node) override;
        void VisitCustomAggregateFn(AECustomAggregateFn* in_node) override;
        void VisitCustomScalarFn(AECustomScalarFn* in_node) override;
        void VisitDefault(AEDefault* in_node) override;
        void VisitDivide(AEDivide* in_node) override;
        void VisitLiteral(AELiteral* in_node) override;
        void VisitLiteralList(AELiteralList* in_node) override;
        void VisitIntervalLiteral(AEIntervalLiteral* in_node) override;
        void VisitMultiply(AEMultiply* in_node) override;
        void VisitNegate(AENegate* in_node) override;
        void VisitNull(AENull* in_node) override;
        void VisitParameter(AEParameter* in_node) override;
        void VisitProcedureCall(AEProcedureCall* in_node) override;
        void VisitProxyColumn(AEProxyColumn* in_node) override;
        void VisitRename(AERename* in_node) override;
        void VisitScalarFn(AEScalarFn* in_node) override;
        void VisitSearchedCase(AESearchedCase* in_node) override;
        void VisitSearchedWhenClause(AESearchedWhenClause* in_node) override;
        void VisitSimpleCase(AESimpleCase* in_node) override;
        void VisitSimpleWhenClause(AESimpleWhenClause* in_node) override;
        void VisitSubtract(AESubtract* in_node) override;
        void VisitValueSubQuery(AEValueSubQuery* in_node) override;
        void VisitValueList(AEValueList* in_node) override;
        void VisitSort(AESort* in_node) override;
        void VisitInsertionTable(AEInsertionTable* in_node) override;
        void VisitUnpivot(AEUnpivot* in_node) override;
        void VisitUnpivotGroupDefinition(AEUnpivotGroupDefinition* in_node) override;
        void VisitUnpivotGroupDefinitionList(AEUnpivotGroupDefinitionList* in_node) override;

    private:
        /// One step of the walk: visit m_node, or, when m_record is set, record that copy.
        struct Step
        {
            AENode* m_node;
            AERelationalExpr* m_record;
        };

        AECloneValidator(const AECloneValidator&) = delete;
        AECloneValidator& operator=(const AECloneValidator&) = delete;

        /// Enters the copy under its origin; a copy without origin throws
        /// SEInvalidArgumentException, an origin entered twice fails an assertion.
        void CacheClone(AERelationalExpr* in_copy);
        void CacheClone(AEWithClause* in_copy);

        /// Records in_copy once the sub-nodes queued before have been walked.
        void CacheCloneAfterChildren(AERelationalExpr* in_copy);

        /// The copy of in_original, or null when the copy holds none, which strict mode refuses.
        AERelationalExpr* GetClone(AERelationalExpr& in_original) const;
        AEWithClause* GetClone(AEWithClause& in_original) const;

        /// Queues every child of in_node in child order.
        void ValidateChildren(AENode* in_node);

        /// Queues the two operands of in_node, left first.
        template <typename NodeT>
        void ValidateOperands(NodeT* in_node);

        /// Queues the one operand of in_node.
        template <typename NodeT>
        void ValidateOperand(NodeT* in_node);

        // Source relational node to its copy; neither is owned.
        std::map<AERelationalExpr*, AERelationalExpr*> m_cloneMap;

        // Source WITH clause to its copy; neither is owned.
        std::map<AEWithClause*, AEWithClause*> m_withClauseCloneMap;

        bool m_isStrict;

        // The steps the visit under way asked for; null outside a walk.
        std::vector<Step>* m_queued;
    };
}
}

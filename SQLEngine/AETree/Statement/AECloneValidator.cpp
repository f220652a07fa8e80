/*
 * Walks a copied tree and moves its references from the original relations and WITH clauses to
 * their copies. Visits to relations and clauses record origin and copy in two maps; visits to
 * columns, proxy columns and common table expression references look their target up there and are
 * re-pointed. A reference can only be moved if its target was recorded earlier, so the order in
 * which each visit queues its sub-nodes matters. Validate both starts the walk and, when called
 * from a visit, queues a node for it. In strict mode a target without a recorded copy is an error;
 * otherwise the reference stays as it is.
 */
#include "SQLEngine/AETree/Statement/AECloneValidator.h"

#include "SQLEngine/AETree/AEInvalidAetException.h"
#include "SQLEngine/AETree/Boolean/AEAnd.h"
#include "SQLEngine/AETree/Boolean/AEBooleanTrue.h"
#include "SQLEngine/AETree/Boolean/AEComparison.h"
#include "SQLEngine/AETree/Boolean/AEExistsPredicate.h"
#include "SQLEngine/AETree/Boolean/AEInPredicate.h"
#include "SQLEngine/AETree/Boolean/AELikePredicate.h"
#include "SQLEngine/AETree/Boolean/AENot.h"
#include "SQLEngine/AETree/Boolean/AENullPredicate.h"
#include "SQLEngine/AETree/Boolean/AEOr.h"
#include "SQLEngine/AETree/Boolean/AEQuantifiedComparison.h"
#include "SQLEngine/AETree/Relational/AEAggregate.h"
#include "SQLEngine/AETree/Relational/AECommonTableExpr.h"
#include "SQLEngine/AETree/Relational/AECommonTableExprScope.h"
#include "SQLEngine/AETree/Relational/AECrossJoin.h"
#include "SQLEngine/AETree/Relational/AEDistinct.h"
#include "SQLEngine/AETree/Relational/AEDummyTable.h"
#include "SQLEngine/AETree/Relational/AEExcept.h"
#include "SQLEngine/AETree/Relational/AEInsertionTable.h"
#include "SQLEngine/AETree/Relational/AEIntersect.h"
#include "SQLEngine/AETree/Relational/AEJoin.h"
#include "SQLEngine/AETree/Relational/AENativeRelationalExpr.h"
#include "SQLEngine/AETree/Relational/AEPivot.h"
#include "SQLEngine/AETree/Relational/AEPivotColumn.h"
#include "SQLEngine/AETree/Relational/AEProcedure.h"
#include "SQLEngine/AETree/Relational/AEProject.h"
#include "SQLEngine/AETree/Relational/AESelect.h"
#include "SQLEngine/AETree/Relational/AESort.h"
#include "SQLEngine/AETree/Relational/AESubQuery.h"
#include "SQLEngine/AETree/Relational/AETable.h"
#include "SQLEngine/AETree/Relational/AETableConstructor.h"
#include "SQLEngine/AETree/Relational/AETop.h"
#include "SQLEngine/AETree/Relational/AETopNSort.h"
#include "SQLEngine/AETree/Relational/AEUnion.h"
#include "SQLEngine/AETree/Relational/AEUnpivot.h"
#include "SQLEngine/AETree/Relational/AEUnpivotGroupDefinition.h"
#include "SQLEngine/AETree/Relational/AEWithClause.h"
#include "SQLEngine/AETree/Statement/AECreateTableAsSelect.h"
#include "SQLEngine/AETree/Statement/AEInsert.h"
#include "SQLEngine/AETree/Statement/AEMerge.h"
#include "SQLEngine/AETree/Statement/AEProcedureCall.h"
#include "SQLEngine/AETree/Statement/AEQuery.h"
#include "SQLEngine/AETree/Statement/AESearchedDelete.h"
#include "SQLEngine/AETree/Statement/AESearchedUpdate.h"
#include "SQLEngine/AETree/Statement/AESearchedUpsert.h"
#include "SQLEngine/AETree/Statement/AESetClause.h"
#include "SQLEngine/AETree/Statement/AESetClauseList.h"
#include "SQLEngine/AETree/Value/AEAdd.h"
#include "SQLEngine/AETree/Value/AEAggrFunction.h"
#include "SQLEngine/AETree/Value/AEBooleanValueExpr.h"
#include "SQLEngine/AETree/Value/AEColumn.h"
#include "SQLEngine/AETree/Value/AECountStarAggrFunction.h"
#include "SQLEngine/AETree/Value/AECustomAggregateFn.h"
#include "SQLEngine/AETree/Value/AECustomScalarFn.h"
#include "SQLEngine/AETree/Value/AEDefault.h"
#include "SQLEngine/AETree/Value/AEDivide.h"
#include "SQLEngine/AETree/Value/AEIntervalLiteral.h"
#include "SQLEngine/AETree/Value/AELiteral.h"
#include "SQLEngine/AETree/Value/AEMultiply.h"
#include "SQLEngine/AETree/Value/AENativeValueExpr.h"
#include "SQLEngine/AETree/Value/AENegate.h"
#include "SQLEngine/AETree/Value/AENull.h"
#include "SQLEngine/AETree/Value/AEParameter.h"
#include "SQLEngine/AETree/Value/AEProxyColumn.h"
#include "SQLEngine/AETree/Value/AERename.h"
#include "SQLEngine/AETree/Value/AEScalarFn.h"
#include "SQLEngine/AETree/Value/AESearchedCase.h"
#include "SQLEngine/AETree/Value/AESearchedWhenClause.h"
#include "SQLEngine/AETree/Value/AESimpleCase.h"
#include "SQLEngine/AETree/Value/AESimpleWhenClause.h"
#include "SQLEngine/AETree/Value/AESubtract.h"
#include "SQLEngine/AETree/Value/AEValueList.h"
#include "SQLEngine/AETree/Value/AEValueSubQuery.h"
#include "SQLEngine/Core/SESqlEngineException.h"

namespace Talvo
{
namespace SQLEngine
{
// A null m_queued means that no walk is running.
AECloneValidator::AECloneValidator(bool in_isStrict) : m_isStrict(in_isStrict), m_queued(nullptr) {}

AECloneValidator::~AECloneValidator() {}

// The outermost call runs the loop; a call made from within a visit only queues its node and
// returns. Code that follows a Validate call in a visit therefore runs before that node is
// visited. Since visits do not nest, a deep tree grows the stack vector and not the call stack.
// The clone maps are not cleared here, so records last beyond one walk.
void AECloneValidator::Validate(AENode* io_node)
{
    TALVO_ASSERT(io_node);
    if (nullptr != m_queued)
    {
        m_queued->push_back(Step{io_node, nullptr});
        return;
    }
    // Each visit queues the sub-nodes it walks; they go on the stack in reverse, so the first one
    // asked for, with all below it, is walked before the next.
    std::vector<Step> stack{Step{io_node, nullptr}};
    std::vector<Step> queued;
    // Resets m_queued however the loop ends, a throwing visit included. Otherwise the member would
    // keep pointing to the local vector after it is gone, and the next Validate would queue into
    // it instead of starting a walk.
    struct EndOfWalk
    {
        std::vector<Step>*& m_queued;
        ~EndOfWalk() { m_queued = nullptr; }
    } endOfWalk{m_queued};
    m_queued = &queued;
    while (!stack.empty())
    {
        // Taken by value, because pop_back destroys the element and the insert below may
        // reallocate the stack.
        const Step step = stack.back();
        stack.pop_back();
        // A step carries either a node to visit or a copy to record. A record step has a null
        // m_node, so it must not reach AcceptVisitor.
        if (nullptr != step.m_record)
        {
            CacheClone(step.m_record);
            continue;
        }
        step.m_node->AcceptVisitor(*this);
        // If a join queues left, right and condition, they are pushed as condition, right, left.
        // Left is popped first, and whatever it queues lands above right, so the whole left
        // subtree is finished before right is begun.
        stack.insert(stack.end(), queued.rbegin(), queued.rend());
        queued.clear();
    }
}

// Files the copy under the relation it was copied from. A relation without an origin is not a copy
// and is refused. The assertion demands a single copy for each origin, so the same copied tree
// must not be walked twice by one validator.
void AECloneValidator::CacheClone(AERelationalExpr* in_copy)
{
    TALVO_ASSERT(in_copy);
    AERelationalExpr* origin = in_copy->GetOrigin();
    if (nullptr == origin)
    {
        SE_THROW_INVALID_ARG();
    }
    TALVO_ASSERT(m_cloneMap.end() == m_cloneMap.find(origin));
    m_cloneMap.emplace(origin, in_copy);
}

// The same rule for WITH clauses, which have a map of their own because they are not relational
// expressions.
void AECloneValidator::CacheClone(AEWithClause* in_copy)
{
    TALVO_ASSERT(in_copy);
    AEWithClause* origin = in_copy->GetOrigin();
    if (nullptr == origin)
    {
        SE_THROW_INVALID_ARG();
    }
    TALVO_ASSERT(m_withClauseCloneMap.end() == m_withClauseCloneMap.find(origin));
    m_withClauseCloneMap.emplace(origin, in_copy);
}

// Defers the recording by queuing it as a step. It has to be called from a visit, while m_queued
// is set, and after the children are queued: the step is then popped only when their subtrees are
// done.
void AECloneValidator::CacheCloneAfterChildren(AERelationalExpr* in_copy)
{
    TALVO_ASSERT(in_copy);
    m_queued->push_back(Step{nullptr, in_copy});
}

// Looks up the copy of an original relation. In lenient mode a miss returns null and the callers
// keep the old reference, as for a column that reads a relation outside the copied part. In strict
// mode a miss throws.
AERelationalExpr* AECloneValidator::GetClone(AERelationalExpr& in_original) const
{
    const auto iter = m_cloneMap.find(&in_original);
    if (m_cloneMap.end() == iter)
    {
        if (m_isStrict)
        {
            SE_THROW_LOGIC_ERROR();
        }
        return nullptr;
    }
    TALVO_ASSERT(iter->second && (iter->second->GetOrigin() == &in_original));
    return iter->second;
}

AEWithClause* AECloneValidator::GetClone(AEWithClause& in_original) const
{
    const auto iter = m_withClauseCloneMap.find(&in_original);
    if (m_withClauseCloneMap.end() == iter)
    {
        if (m_isStrict)
        {
            SE_THROW_LOGIC_ERROR();
        }
        return nullptr;
    }
    TALVO_ASSERT(iter->second && (iter->second->GetOrigin() == &in_original));
    return iter->second;
}

// Queues the children in index order, so a node that relies on this must list a relation before
// the children that refer to it. Validate needs a node, so the child count must not cover absent
// children.
void AECloneValidator::ValidateChildren(AENode* in_node)
{
    TALVO_ASSERT(in_node);
    const size_t count = in_node->GetChildCount();
    for (size_t i = 0; i < count; ++i)
    {
        Validate(in_node->GetChild(i));
    }
}

// Left is queued first, so relations recorded under the left operand are known to references under
// the right one.
template <typename NodeT>
void AECloneValidator::ValidateOperands(NodeT* in_node)
{
    TALVO_ASSERT(in_node);
    Validate(in_node->GetLeftOperand());
    Validate(in_node->GetRightOperand());
}

template <typename NodeT>
void AECloneValidator::ValidateOperand(NodeT* in_node)
{
    TALVO_ASSERT(in_node);
    Validate(in_node->GetOperand());
}

void AECloneValidator::VisitAnd(AEAnd* in_node)
{
    ValidateOperands(in_node);
}

void AECloneValidator::VisitBooleanTrue(AEBooleanTrue* in_node)
{
    TALVO_ASSERT(in_node);
}

void AECloneValidator::VisitBooleanValue(AEBooleanValueExpr* in_node)
{
    ValidateChildren(in_node);
}

void AECloneValidator::VisitComparison(AEComparison* in_node)
{
    ValidateOperands(in_node);
}

void AECloneValidator::VisitExistsPredicate(AEExistsPredicate* in_node)
{
    ValidateOperand(in_node);
}

void AECloneValidator::VisitInPredicate(AEInPredicate* in_node)
{
    ValidateOperands(in_node);
}

void AECloneValidator::VisitLikePredicate(AELikePredicate* in_node)
{
    ValidateOperands(in_node);
    // An absent escape character must not be queued, as Validate requires a node.
    if (in_node->HasEscapeCharacter())
    {
        Validate(in_node->GetEscapeCharacter());
    }
}

void AECloneValidator::VisitNot(AENot* in_node)
{
    ValidateOperand(in_node);
}

void AECloneValidator::VisitNullPredicate(AENullPredicate* in_node)
{
    ValidateOperand(in_node);
}

void AECloneValidator::VisitOr(AEOr* in_node)
{
    ValidateOperands(in_node);
}

void AECloneValidator::VisitQuantifiedComparison(AEQuantifiedComparison* in_node)
{
    ValidateOperands(in_node);
}

void AECloneValidator::VisitAggregate(AEAggregate* in_node)
{
    TALVO_ASSERT(in_node);
    // Recorded at once and not after the children, so the record is there for whatever is visited
    // later, the aggregate's own lists included.
    CacheClone(in_node);
    // The operand goes first: the aggregation and grouping lists may hold columns of relations
    // recorded beneath it.
    Validate(in_node->GetOperand());
    Validate(in_node->GetAggregationList());
    if (in_node->HasGroupingList())
    {
        Validate(in_node->GetGroupingList());
    }
}

void AECloneValidator::VisitCommonTableExpr(AECommonTableExpr* in_node)
{
    TALVO_ASSERT(in_node);
    CacheClone(in_node);
    // The reference still names the clause of the original tree at this point, which is the key
    // GetClone needs.
    AEWithClause* withClause = in_node->GetCTERef().m_withClause;
    if (nullptr == withClause)
    {
        AE_THROW_INVALID_AET();
    }
    AEWithClause* copy = GetClone(*withClause);
    // Null only in lenient mode: the WITH clause was not recorded, for instance because it lies
    // outside the copied tree, and the reference goes on using it.
    if (nullptr != copy)
    {
        in_node->SetWithClause(copy);
    }
}

void AECloneValidator::VisitCommonTableExprScope(AECommonTableExprScope* in_node)
{
    // A WITH clause met under the left operand is recorded before references under the right
    // operand are visited.
    ValidateOperands(in_node);
}

void AECloneValidator::VisitCrossJoin(AECrossJoin* in_node)
{
    ValidateOperands(in_node);
}

void AECloneValidator::VisitDistinct(AEDistinct* in_node)
{
    ValidateOperand(in_node);
}

void AECloneValidator::VisitDummyTable(AEDummyTable* in_node)
{
    TALVO_ASSERT(in_node);
}

void AECloneValidator::VisitExcept(AEExcept* in_node)
{
    ValidateOperands(in_node);
}

void AECloneValidator::VisitIntersect(AEIntersect* in_node)
{
    ValidateOperands(in_node);
}

void AECloneValidator::VisitJoin(AEJoin* in_node)
{
    ValidateOperands(in_node);
    // Queued last, since the condition may refer to relations on both sides.
    Validate(in_node->GetJoinCond());
}

void AECloneValidator::VisitPivot(AEPivot* in_node)
{
    // The operand comes first among the children, before the values that refer to it.
    TALVO_ASSERT(in_node);
    // Goes before the children are visited, so proxy columns among them can already find the
    // copied pivot.
    CacheClone(in_node);
    ValidateChildren(in_node);
}

void AECloneValidator::VisitPivotColumn(AEPivotColumn* in_node)
{
    ValidateChildren(in_node);
}

void AECloneValidator::VisitPivotColumnList(AEPivotColumnList* in_node)
{
    ValidateChildren(in_node);
}

void AECloneValidator::VisitProject(AEProject* in_node)
{
    ValidateOperand(in_node);
    // The projected values may read relations under the operand, so those have to be recorded
    // first.
    Validate(in_node->GetProjectionList());
}

void AECloneValidator::VisitSelect(AESelect* in_node)
{
    ValidateOperand(in_node);
    // As with a projection, the condition waits until the operand's relations are recorded.
    Validate(in_node->GetSelectCond());
}

void AECloneValidator::VisitSubQuery(AESubQuery* in_node)
{
    ValidateOperand(in_node);
    // Queued behind the operand, so the subquery is recorded only after everything inside it is
    // walked. References to it are resolved in nodes visited later; one from inside its operand
    // would find no record.
    CacheCloneAfterChildren(in_node);
}

void AECloneValidator::VisitTable(AETable* in_node)
{
    TALVO_ASSERT(in_node);
    CacheClone(in_node);
}

void AECloneValidator::VisitTableConstructor(AETableConstructor* in_node)
{
    TALVO_ASSERT(in_node);
    // Recorded before its operand is visited, as is a union.
    CacheClone(in_node);
    Validate(in_node->GetOperand());
}

void AECloneValidator::VisitTop(AETop* in_node)
{
    ValidateOperand(in_node);
}

void AECloneValidator::VisitTopNSort(AETopNSort* in_node)
{
    ValidateOperand(in_node);
}

void AECloneValidator::VisitUnion(AEUnion* in_node)
{
    TALVO_ASSERT(in_node);
    CacheClone(in_node);
    ValidateOperands(in_node);
}

void AECloneValidator::VisitCreateTableAsSelect(AECreateTableAsSelect* in_node)
{
    ValidateOperand(in_node);
}

void AECloneValidator::VisitInsert(AEInsert* in_node)
{
    ValidateOperands(in_node);
    // The insert columns follow both operands, so a relation recorded under either one can be
    // found for them.
    Validate(in_node->GetInsertColumns());
}

void AECloneValidator::VisitNativeRelationalExpr(AENativeRelationalExpr* in_node)
{
    TALVO_ASSERT(in_node);
    // The passed values may read the copied relations.
    if (in_node->HasParamsList())
    {
        Validate(in_node->GetParamList());
    }
}

void AECloneValidator::VisitNativeValueExpr(AENativeValueExpr* in_node)
{
    TALVO_ASSERT(in_node);
    // The passed values may read the copied relations.
    if (in_node->HasParamsList())
    {
        Validate(in_node->GetParamList());
    }
}

void AECloneValidator::VisitMerge(AEMerge* in_node)
{
    // The target, the source, the ON condition, the SET list, the insert columns when named and
    // the insert values: the target and the source before what refers to them.
    ValidateChildren(in_node);
}

void AECloneValidator::VisitProcedure(AEProcedure* in_node)
{
    // Its one child is the argument list, when it has one.
    ValidateChildren(in_node);
}

void AECloneValidator::VisitQuery(AEQuery* in_node)
{
    ValidateOperand(in_node);
}

void AECloneValidator::VisitSearchedDelete(AESearchedDelete* in_node)
{
    ValidateOperands(in_node);
}

void AECloneValidator::VisitSearchedUpdate(AESearchedUpdate* in_node)
{
    TALVO_ASSERT(in_node);
    // The three operands are queued in their own order; a later one may refer to relations
    // recorded under an earlier one.
    Validate(in_node->GetFirstOperand());
    Validate(in_node->GetSecondOperand());
    Validate(in_node->GetThirdOperand());
}

void AECloneValidator::VisitSearchedUpsert(AESearchedUpsert* in_node)
{
    // The table, the SET list and the condition, as UPDATE's.
    ValidateChildren(in_node);
}

void AECloneValidator::VisitSetClause(AESetClause* in_node)
{
    ValidateOperands(in_node);
}

void AECloneValidator::VisitSetClauseList(AESetClauseList* in_node)
{
    ValidateChildren(in_node);
}

void AECloneValidator::VisitWithClause(AEWithClause* in_node)
{
    TALVO_ASSERT(in_node);
    // Recorded before its entries are visited, so an entry that refers to another entry of the
    // same clause finds the copied clause.
    CacheClone(in_node);
    ValidateChildren(in_node);
}

void AECloneValidator::VisitAdd(AEAdd* in_node)
{
    ValidateOperands(in_node);
}

void AECloneValidator::VisitAggrFunction(AEAggrFunction* in_node)
{
    ValidateOperand(in_node);
}

// Moves a copied column to the copied relation. If the column reads table T and T was recorded
// with the copy T2, the column reads T2 afterwards. A column without a relation makes the tree
// invalid.
void AECloneValidator::VisitColumn(AEColumn* in_node)
{
    TALVO_ASSERT(in_node);
    AENamedRelationalExpr* relation = in_node->GetNamedRelationalExpr();
    if (nullptr == relation)
    {
        AE_THROW_INVALID_AET();
    }
    AERelationalExpr* newRef = GetClone(*relation);
    if (nullptr != newRef)
    {
        // The map holds relations of any kind, but a column needs a named one; a copy of a named
        // relation has to be named too.
        TALVO_ASSERT(newRef->IsNamed());
        in_node->SetNamedRelationalExpr(newRef->GetAsNamedRelationalExpr());
    }
}

void AECloneValidator::VisitCountStarAggrFunction(AECountStarAggrFunction* in_node)
{
    TALVO_ASSERT(in_node);
}

void AECloneValidator::VisitCustomAggregateFn(AECustomAggregateFn* in_node)
{
    ValidateOperand(in_node);
}

void AECloneValidator::VisitCustomScalarFn(AECustomScalarFn* in_node)
{
    TALVO_ASSERT(in_node);
    // Validate cannot take a null node, so the argument list is queued only when there is one.
    if (in_node->HasArguments())
    {
        Validate(in_node->GetArguments());
    }
}

void AECloneValidator::VisitDefault(AEDefault* in_node)
{
    TALVO_ASSERT(in_node);
}

void AECloneValidator::VisitDivide(AEDivide* in_node)
{
    ValidateOperands(in_node);
}

void AECloneValidator::VisitLiteral(AELiteral* in_node)
{
    TALVO_ASSERT(in_node);
}

void AECloneValidator::VisitLiteralList(AELiteralList* in_node)
{
    // The entries are not queued; visiting a literal has nothing to re-point either.
    TALVO_ASSERT(in_node);
}

void AECloneValidator::VisitIntervalLiteral(AEIntervalLiteral* in_node)
{
    TALVO_ASSERT(in_node);
}

void AECloneValidator::VisitMultiply(AEMultiply* in_node)
{
    ValidateOperands(in_node);
}

void AECloneValidator::VisitNegate(AENegate* in_node)
{
    ValidateOperand(in_node);
}

void AECloneValidator::VisitNull(AENull* in_node)
{
    TALVO_ASSERT(in_node);
}

void AECloneValidator::VisitParameter(AEParameter* in_node)
{
    TALVO_ASSERT(in_node);
}

void AECloneValidator::VisitProcedureCall(AEProcedureCall* in_node)
{
    ValidateOperand(in_node);
}

// Works like a column, except that the relation need not be a named one, so the copy is set
// without a conversion.
void AECloneValidator::VisitProxyColumn(AEProxyColumn* in_node)
{
    TALVO_ASSERT(in_node);
    AERelationalExpr* relation = in_node->GetRelationalExpr();
    if (nullptr == relation)
    {
        AE_THROW_INVALID_AET();
    }
    AERelationalExpr* copy = GetClone(*relation);
    if (nullptr != copy)
    {
        in_node->SetRelationalExpr(copy);
    }
}

void AECloneValidator::VisitRename(AERename* in_node)
{
    ValidateOperand(in_node);
}

void AECloneValidator::VisitScalarFn(AEScalarFn* in_node)
{
    TALVO_ASSERT(in_node);
    if (in_node->HasArguments())
    {
        Validate(in_node->GetArguments());
    }
}

void AECloneValidator::VisitSearchedCase(AESearchedCase* in_node)
{
    TALVO_ASSERT(in_node);
    Validate(in_node->GetWhenClauseList());
    // The ELSE value is optional and is queued only when present.
    if (in_node->HasElseClause())
    {
        Validate(in_node->GetElseClause());
    }
}

void AECloneValidator::VisitSearchedWhenClause(AESearchedWhenClause* in_node)
{
    TALVO_ASSERT(in_node);
    // Both children are expected to be there: the clause is walked by fixed index without asking
    // for its child count.
    Validate(in_node->GetChild(0));
    Validate(in_node->GetChild(1));
}

void AECloneValidator::VisitSimpleCase(AESimpleCase* in_node)
{
    TALVO_ASSERT(in_node);
    // The operand compared with the WHEN clauses may hold columns as well, so it is walked like
    // them.
    Validate(in_node->GetCaseOperand());
    Validate(in_node->GetWhenClauseList());
    if (in_node->HasElseClause())
    {
        Validate(in_node->GetElseClause());
    }
}

void AECloneValidator::VisitSimpleWhenClause(AESimpleWhenClause* in_node)
{
    TALVO_ASSERT(in_node);
    Validate(in_node->GetChild(0));
    Validate(in_node->GetChild(1));
}

void AECloneValidator::VisitSubtract(AESubtract* in_node)
{
    ValidateOperands(in_node);
}

void AECloneValidator::VisitValueSubQuery(AEValueSubQuery* in_node)
{
    // Columns inside may refer to a relation of the enclosing query; they are moved if that
    // relation was recorded before this node was reached.
    ValidateOperand(in_node);
}

void AECloneValidator::VisitValueList(AEValueList* in_node)
{
    ValidateChildren(in_node);
}

void AECloneValidator::VisitSort(AESort* in_node)
{
    ValidateOperand(in_node);
}

void AECloneValidator::VisitInsertionTable(AEInsertionTable* in_node)
{
    ValidateChildren(in_node);
}

void AECloneValidator::VisitUnpivot(AEUnpivot* in_node)
{
    // The operand comes first among the children, before the groups of its columns.
    TALVO_ASSERT(in_node);
    // Recorded ahead of its children, as a pivot is.
    CacheClone(in_node);
    ValidateChildren(in_node);
}

void AECloneValidator::VisitUnpivotGroupDefinition(AEUnpivotGroupDefinition* in_node)
{
    // The child count is 1 for a group without aliases, so a null alias list is not queued.
    ValidateChildren(in_node);
}

void AECloneValidator::VisitUnpivotGroupDefinitionList(AEUnpivotGroupDefinitionList* in_node)
{
    ValidateChildren(in_node);
}
}
}

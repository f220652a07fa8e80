/*
 * Supplies the fallback behaviour of a visitor over the algebra tree, with one visit operation per
 * node class. A node's AcceptVisitor calls the operation for its own class, and that operation
 * either passes the node on to DefaultVisit or throws by itself. DefaultVisit throws as well, so a
 * node kind that a visitor does not handle ends in an exception instead of being skipped silently.
 * Seven operations bypass DefaultVisit and throw under their own names, and casts take a detour
 * through VisitScalarFn. Nothing here descends into children, so a visitor that needs the whole
 * subtree has to drive the walk itself.
 */
#include "SQLEngine/AETree/AENodeVisitor.h"

#include "SQLEngine/AETree/Boolean/AEAnd.h"
#include "SQLEngine/AETree/Value/AELiteralList.h"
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
#include "SQLEngine/AETree/Relational/AESubQuery.h"
#include "SQLEngine/AETree/Relational/AETable.h"
#include "SQLEngine/AETree/Relational/AETableConstructor.h"
#include "SQLEngine/AETree/Relational/AETop.h"
#include "SQLEngine/AETree/Relational/AETopNSort.h"
#include "SQLEngine/AETree/Relational/AEUnion.h"
#include "SQLEngine/AETree/Relational/AEUnpivot.h"
#include "SQLEngine/AETree/Relational/AEUnpivotGroupDefinition.h"
#include "SQLEngine/AETree/Relational/AEWithClause.h"
#include "SQLEngine/AETree/Statement/AECreateIndex.h"
#include "SQLEngine/AETree/Statement/AECreateTable.h"
#include "SQLEngine/AETree/Statement/AECreateTableAsSelect.h"
#include "SQLEngine/AETree/Statement/AEDropIndex.h"
#include "SQLEngine/AETree/Statement/AEDropTable.h"
#include "SQLEngine/AETree/Statement/AEInsert.h"
#include "SQLEngine/AETree/Statement/AEInsertDefaults.h"
#include "SQLEngine/AETree/Statement/AEMerge.h"
#include "SQLEngine/AETree/Statement/AEModifiedRows.h"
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
#include "SQLEngine/AETree/Value/AECastFn.h"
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
AENodeVisitor::~AENodeVisitor() {}

// The common end of the unhandled operations. The parameter is unnamed because the node is never
// looked at, so a null pointer ends in the same exception as a real node. A subclass that
// overrides this gets one place to treat the node kinds it has no operation for, except the seven
// whose operations throw directly.
void AENodeVisitor::DefaultVisit(AENode*)
{
    // Raises SEInvalidOperationException. The name passed is that of this method, not of the
    // operation that was called, so the error alone does not tell which node kind was unhandled.
    SE_THROW_INVALID_OPR("DefaultVisit");
}

// A slot whose class is not built yet cannot be handed to DefaultVisit; no node reaches it.
void AENodeVisitor::VisitAnd(AEAnd* in_node)
{
    // The conversion to the base needs the complete class, since the compiler must know that it
    // derives from AENode. This is why the header of each concrete node is included above; a
    // forward declaration would not compile here.
    DefaultVisit(static_cast<AENode*>(in_node));
}

void AENodeVisitor::VisitBooleanTrue(AEBooleanTrue* in_node)
{
    DefaultVisit(static_cast<AENode*>(in_node));
}

// The one operation whose name is not simply its class name without the prefix: it serves
// AEBooleanValueExpr.
void AENodeVisitor::VisitBooleanValue(AEBooleanValueExpr* in_node)
{
    DefaultVisit(static_cast<AENode*>(in_node));
}

// Treats a cast as a scalar function unless a subclass overrides this operation. A subclass that
// handles only VisitScalarFn therefore receives casts too.
void AENodeVisitor::VisitCastFn(AECastFn* in_node)
{
    // With neither operation overridden, a cast goes from here to VisitScalarFn, then to
    // DefaultVisit, and throws there. Calling DefaultVisit directly would hide casts from visitors
    // that handle scalar functions in general.
    VisitScalarFn(in_node);
}

void AENodeVisitor::VisitComparison(AEComparison* in_node)
{
    DefaultVisit(static_cast<AENode*>(in_node));
}

void AENodeVisitor::VisitExistsPredicate(AEExistsPredicate* in_node)
{
    DefaultVisit(static_cast<AENode*>(in_node));
}

void AENodeVisitor::VisitInPredicate(AEInPredicate* in_node)
{
    DefaultVisit(static_cast<AENode*>(in_node));
}

void AENodeVisitor::VisitLikePredicate(AELikePredicate* in_node)
{
    DefaultVisit(static_cast<AENode*>(in_node));
}

void AENodeVisitor::VisitModifiedRows(AEModifiedRows* in_node)
{
    DefaultVisit(static_cast<AENode*>(in_node));
}

void AENodeVisitor::VisitNot(AENot* in_node)
{
    DefaultVisit(static_cast<AENode*>(in_node));
}

void AENodeVisitor::VisitNullPredicate(AENullPredicate* in_node)
{
    DefaultVisit(static_cast<AENode*>(in_node));
}

// And and Or share no operation before DefaultVisit, so a visitor that treats both connectives
// alike must override both.
void AENodeVisitor::VisitOr(AEOr* in_node)
{
    DefaultVisit(static_cast<AENode*>(in_node));
}

// Does not fall back to VisitComparison: a visitor that handles plain comparisons still throws on
// a quantified one until it overrides this too.
void AENodeVisitor::VisitQuantifiedComparison(AEQuantifiedComparison* in_node)
{
    DefaultVisit(static_cast<AENode*>(in_node));
}

void AENodeVisitor::VisitAggregate(AEAggregate* in_node)
{
    DefaultVisit(static_cast<AENode*>(in_node));
}

void AENodeVisitor::VisitCommonTableExpr(AECommonTableExpr* in_node)
{
    DefaultVisit(static_cast<AENode*>(in_node));
}

// Separate from VisitCommonTableExpr; handling the scope does not bring the visitor to the
// expressions, as no operation here moves on to another node.
void AENodeVisitor::VisitCommonTableExprScope(AECommonTableExprScope* in_node)
{
    DefaultVisit(static_cast<AENode*>(in_node));
}

// Goes straight to DefaultVisit, not through VisitJoin, so overriding VisitJoin leaves cross joins
// unhandled.
void AENodeVisitor::VisitCrossJoin(AECrossJoin* in_node)
{
    DefaultVisit(static_cast<AENode*>(in_node));
}

void AENodeVisitor::VisitDistinct(AEDistinct* in_node)
{
    DefaultVisit(static_cast<AENode*>(in_node));
}

void AENodeVisitor::VisitDummyTable(AEDummyTable* in_node)
{
    DefaultVisit(static_cast<AENode*>(in_node));
}

// Except, Intersect and Union each reach DefaultVisit on their own; there is no common operation
// for the set operations.
void AENodeVisitor::VisitExcept(AEExcept* in_node)
{
    DefaultVisit(static_cast<AENode*>(in_node));
}

void AENodeVisitor::VisitIntersect(AEIntersect* in_node)
{
    DefaultVisit(static_cast<AENode*>(in_node));
}

void AENodeVisitor::VisitJoin(AEJoin* in_node)
{
    DefaultVisit(static_cast<AENode*>(in_node));
}

void AENodeVisitor::VisitPivot(AEPivot* in_node)
{
    DefaultVisit(static_cast<AENode*>(in_node));
}

void AENodeVisitor::VisitPivotColumn(AEPivotColumn* in_node)
{
    DefaultVisit(static_cast<AENode*>(in_node));
}

// The list has its own operation, and visiting it does not lead to VisitPivotColumn for its
// elements.
void AENodeVisitor::VisitPivotColumnList(AEPivotColumnList* in_node)
{
    DefaultVisit(static_cast<AENode*>(in_node));
}

void AENodeVisitor::VisitProject(AEProject* in_node)
{
    DefaultVisit(static_cast<AENode*>(in_node));
}

void AENodeVisitor::VisitSelect(AESelect* in_node)
{
    DefaultVisit(static_cast<AENode*>(in_node));
}

void AENodeVisitor::VisitSubQuery(AESubQuery* in_node)
{
    DefaultVisit(static_cast<AENode*>(in_node));
}

void AENodeVisitor::VisitTable(AETable* in_node)
{
    DefaultVisit(static_cast<AENode*>(in_node));
}

void AENodeVisitor::VisitTableConstructor(AETableConstructor* in_node)
{
    DefaultVisit(static_cast<AENode*>(in_node));
}

void AENodeVisitor::VisitTop(AETop* in_node)
{
    DefaultVisit(static_cast<AENode*>(in_node));
}

// Independent of VisitTop and VisitSort: a visitor that overrides those two still gets this node
// through DefaultVisit.
void AENodeVisitor::VisitTopNSort(AETopNSort* in_node)
{
    DefaultVisit(static_cast<AENode*>(in_node));
}

void AENodeVisitor::VisitUnion(AEUnion* in_node)
{
    DefaultVisit(static_cast<AENode*>(in_node));
}

// Throws without calling DefaultVisit, so even a visitor whose DefaultVisit accepts any node must
// override this operation to take an AEAlterTable.
void AENodeVisitor::VisitAlterTable(AEAlterTable*)
{
    // Names the operation itself, so this error, unlike one from DefaultVisit, identifies the node
    // kind.
    SE_THROW_INVALID_OPR("VisitAlterTable");
}

void AENodeVisitor::VisitCreateIndex(AECreateIndex* in_node)
{
    DefaultVisit(static_cast<AENode*>(in_node));
}

void AENodeVisitor::VisitCreateTable(AECreateTable* in_node)
{
    DefaultVisit(static_cast<AENode*>(in_node));
}

// Not routed through VisitCreateTable; the two forms of table creation have to be handled
// separately.
void AENodeVisitor::VisitCreateTableAsSelect(AECreateTableAsSelect* in_node)
{
    DefaultVisit(static_cast<AENode*>(in_node));
}

// Rejects the node directly, as VisitAlterTable does, and an overridden DefaultVisit does not
// change that.
void AENodeVisitor::VisitCreateView(AECreateView*)
{
    SE_THROW_INVALID_OPR("VisitCreateView");
}

void AENodeVisitor::VisitDropIndex(AEDropIndex* in_node)
{
    DefaultVisit(static_cast<AENode*>(in_node));
}

void AENodeVisitor::VisitDropTable(AEDropTable* in_node)
{
    DefaultVisit(static_cast<AENode*>(in_node));
}

void AENodeVisitor::VisitDropView(AEDropView*)
{
    SE_THROW_INVALID_OPR("VisitDropView");
}

// Grant and Revoke both throw under their own names and share no fallback.
void AENodeVisitor::VisitGrant(AEGrant*)
{
    SE_THROW_INVALID_OPR("VisitGrant");
}

void AENodeVisitor::VisitInsert(AEInsert* in_node)
{
    DefaultVisit(static_cast<AENode*>(in_node));
}

// An insert of defaults does not pass through VisitInsert, so code that must see each kind of
// insert needs both operations.
void AENodeVisitor::VisitInsertDefaults(AEInsertDefaults* in_node)
{
    DefaultVisit(static_cast<AENode*>(in_node));
}

void AENodeVisitor::VisitNativeRelationalExpr(AENativeRelationalExpr* in_node)
{
    DefaultVisit(static_cast<AENode*>(in_node));
}

void AENodeVisitor::VisitNativeValueExpr(AENativeValueExpr* in_node)
{
    DefaultVisit(static_cast<AENode*>(in_node));
}

void AENodeVisitor::VisitMerge(AEMerge* in_node)
{
    DefaultVisit(static_cast<AENode*>(in_node));
}

void AENodeVisitor::VisitProcedure(AEProcedure* in_node)
{
    DefaultVisit(static_cast<AENode*>(in_node));
}

void AENodeVisitor::VisitQuery(AEQuery* in_node)
{
    DefaultVisit(static_cast<AENode*>(in_node));
}

void AENodeVisitor::VisitRevoke(AERevoke*)
{
    SE_THROW_INVALID_OPR("VisitRevoke");
}

void AENodeVisitor::VisitSearchedDelete(AESearchedDelete* in_node)
{
    DefaultVisit(static_cast<AENode*>(in_node));
}

void AENodeVisitor::VisitSearchedUpdate(AESearchedUpdate* in_node)
{
    DefaultVisit(static_cast<AENode*>(in_node));
}

// An upsert is not offered to VisitSearchedUpdate or VisitInsert first; unhandled, it goes
// directly to DefaultVisit.
void AENodeVisitor::VisitSearchedUpsert(AESearchedUpsert* in_node)
{
    DefaultVisit(static_cast<AENode*>(in_node));
}

void AENodeVisitor::VisitSetClause(AESetClause* in_node)
{
    DefaultVisit(static_cast<AENode*>(in_node));
}

void AENodeVisitor::VisitSetClauseList(AESetClauseList* in_node)
{
    DefaultVisit(static_cast<AENode*>(in_node));
}

void AENodeVisitor::VisitWithClause(AEWithClause* in_node)
{
    DefaultVisit(static_cast<AENode*>(in_node));
}

// This and VisitSetSchema throw directly, so neither is reached by a change to DefaultVisit.
void AENodeVisitor::VisitSetCatalog(AESetCatalog*)
{
    SE_THROW_INVALID_OPR("VisitSetCatalog");
}

void AENodeVisitor::VisitSetSchema(AESetSchema*)
{
    SE_THROW_INVALID_OPR("VisitSetSchema");
}

void AENodeVisitor::VisitAdd(AEAdd* in_node)
{
    DefaultVisit(static_cast<AENode*>(in_node));
}

void AENodeVisitor::VisitAggrFunction(AEAggrFunction* in_node)
{
    DefaultVisit(static_cast<AENode*>(in_node));
}

void AENodeVisitor::VisitColumn(AEColumn* in_node)
{
    DefaultVisit(static_cast<AENode*>(in_node));
}

// Does not go through VisitAggrFunction, and neither does VisitCustomAggregateFn. A visitor that
// collects aggregates has to override the three operations, or it throws on the ones left out.
void AENodeVisitor::VisitCountStarAggrFunction(AECountStarAggrFunction* in_node)
{
    DefaultVisit(static_cast<AENode*>(in_node));
}

void AENodeVisitor::VisitCustomAggregateFn(AECustomAggregateFn* in_node)
{
    DefaultVisit(static_cast<AENode*>(in_node));
}

// Unlike a cast, a custom scalar function is not forwarded to VisitScalarFn. A visitor that
// overrides only VisitScalarFn sees casts but still fails on this node.
void AENodeVisitor::VisitCustomScalarFn(AECustomScalarFn* in_node)
{
    DefaultVisit(static_cast<AENode*>(in_node));
}

void AENodeVisitor::VisitDefault(AEDefault* in_node)
{
    DefaultVisit(static_cast<AENode*>(in_node));
}

void AENodeVisitor::VisitDivide(AEDivide* in_node)
{
    DefaultVisit(static_cast<AENode*>(in_node));
}

void AENodeVisitor::VisitLiteral(AELiteral* in_node)
{
    DefaultVisit(static_cast<AENode*>(in_node));
}

// Literal lists, interval literals and plain literals are dispatched apart; overriding
// VisitLiteral covers neither of the others.
void AENodeVisitor::VisitLiteralList(AELiteralList* in_node)
{
    DefaultVisit(static_cast<AENode*>(in_node));
}

void AENodeVisitor::VisitIntervalLiteral(AEIntervalLiteral* in_node)
{
    DefaultVisit(static_cast<AENode*>(in_node));
}

void AENodeVisitor::VisitMultiply(AEMultiply* in_node)
{
    DefaultVisit(static_cast<AENode*>(in_node));
}

void AENodeVisitor::VisitNegate(AENegate* in_node)
{
    DefaultVisit(static_cast<AENode*>(in_node));
}

void AENodeVisitor::VisitNull(AENull* in_node)
{
    DefaultVisit(static_cast<AENode*>(in_node));
}

void AENodeVisitor::VisitParameter(AEParameter* in_node)
{
    DefaultVisit(static_cast<AENode*>(in_node));
}

void AENodeVisitor::VisitProcedureCall(AEProcedureCall* in_node)
{
    DefaultVisit(static_cast<AENode*>(in_node));
}

void AENodeVisitor::VisitProxyColumn(AEProxyColumn* in_node)
{
    DefaultVisit(static_cast<AENode*>(in_node));
}

void AENodeVisitor::VisitRename(AERename* in_node)
{
    DefaultVisit(static_cast<AENode*>(in_node));
}

// Reached for scalar functions and, by way of VisitCastFn, for casts. An override must therefore
// accept an AECastFn here, unless the subclass overrides VisitCastFn as well.
void AENodeVisitor::VisitScalarFn(AEScalarFn* in_node)
{
    DefaultVisit(static_cast<AENode*>(in_node));
}

void AENodeVisitor::VisitSearchedCase(AESearchedCase* in_node)
{
    DefaultVisit(static_cast<AENode*>(in_node));
}

// When clauses are visited as nodes of their own, apart from the case expression, and the searched
// and simple forms do not share an operation.
void AENodeVisitor::VisitSearchedWhenClause(AESearchedWhenClause* in_node)
{
    DefaultVisit(static_cast<AENode*>(in_node));
}

void AENodeVisitor::VisitSimpleCase(AESimpleCase* in_node)
{
    DefaultVisit(static_cast<AENode*>(in_node));
}

void AENodeVisitor::VisitSimpleWhenClause(AESimpleWhenClause* in_node)
{
    DefaultVisit(static_cast<AENode*>(in_node));
}

void AENodeVisitor::VisitSubtract(AESubtract* in_node)
{
    DefaultVisit(static_cast<AENode*>(in_node));
}

// Distinct from VisitSubQuery, which takes the relational AESubQuery; overriding one leaves the
// other at its default.
void AENodeVisitor::VisitValueSubQuery(AEValueSubQuery* in_node)
{
    DefaultVisit(static_cast<AENode*>(in_node));
}

void AENodeVisitor::VisitValueList(AEValueList* in_node)
{
    DefaultVisit(static_cast<AENode*>(in_node));
}

void AENodeVisitor::VisitSort(AESort* in_node)
{
    DefaultVisit(static_cast<AENode*>(in_node));
}

void AENodeVisitor::VisitInsertionTable(AEInsertionTable* in_node)
{
    DefaultVisit(static_cast<AENode*>(in_node));
}

void AENodeVisitor::VisitUnpivot(AEUnpivot* in_node)
{
    DefaultVisit(static_cast<AENode*>(in_node));
}

void AENodeVisitor::VisitUnpivotGroupDefinition(AEUnpivotGroupDefinition* in_node)
{
    DefaultVisit(static_cast<AENode*>(in_node));
}

// Takes the list node itself. Its group definitions arrive at VisitUnpivotGroupDefinition only if
// the visitor passes itself on to them.
void AENodeVisitor::VisitUnpivotGroupDefinitionList(AEUnpivotGroupDefinitionList* in_node)
{
    DefaultVisit(static_cast<AENode*>(in_node));
}
}
}

/*
 * Supplies the ETNodeVisitor body of each Visit operation listed below, by way of two macros. A
 * forwarded family passes its node to DefaultVisit, so a derived visitor can treat many families
 * in one place and override the Visit of those it handles differently. A refused family raises an
 * exception instead and does not reach DefaultVisit. Control comes from a node's AcceptVisitor,
 * which calls the Visit operation of its family. Neither macro goes on to the node's children, so
 * descending is up to the visitor or a separate walk such as ETTreeWalker.
 */
#include "SQLEngine/ETree/ETNodeVisitor.h"

#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/ETree/Boolean/ETAnd.h"
#include "SQLEngine/ETree/Boolean/ETBooleanTrue.h"
#include "SQLEngine/ETree/Boolean/ETCharQuantifiedComparison.h"
#include "SQLEngine/ETree/Boolean/ETComparison.h"
#include "SQLEngine/ETree/Boolean/ETExistsPredicate.h"
#include "SQLEngine/ETree/Boolean/ETInSQPredicate.h"
#include "SQLEngine/ETree/Boolean/ETInVLPredicate.h"
#include "SQLEngine/ETree/Boolean/ETLikePredicate.h"
#include "SQLEngine/ETree/Boolean/ETNot.h"
#include "SQLEngine/ETree/Boolean/ETNullPredicate.h"
#include "SQLEngine/ETree/Boolean/ETOr.h"
#include "SQLEngine/ETree/Relational/ETCachedTable.h"
#include "SQLEngine/ETree/Relational/ETCrossJoin.h"
#include "SQLEngine/ETree/Relational/ETDummyTable.h"
#include "SQLEngine/ETree/Relational/ETFullOuterJoin.h"
#include "SQLEngine/ETree/Relational/ETInnerJoin.h"
#include "SQLEngine/ETree/Relational/ETLeftOuterJoin.h"
#include "SQLEngine/ETree/Relational/ETNativeRelationalExpr.h"
#include "SQLEngine/ETree/Relational/ETProcedure.h"
#include "SQLEngine/ETree/Relational/ETProject.h"
#include "SQLEngine/ETree/Relational/ETRelationalCache.h"
#include "SQLEngine/ETree/Relational/ETRelationalConvert.h"
#include "SQLEngine/ETree/Relational/ETRightOuterJoin.h"
#include "SQLEngine/ETree/Relational/ETSelect.h"
#include "SQLEngine/ETree/Relational/ETSubQuery.h"
#include "SQLEngine/ETree/Relational/ETTable.h"
#include "SQLEngine/ETree/Relational/ETTableConstructor.h"
#include "SQLEngine/ETree/Relational/ETUnionAll.h"
#include "SQLEngine/ETree/Relational/JoinAlgorithms/ETConditionedJoin.h"
#include "SQLEngine/ETree/Statement/ETCreateIndexStatement.h"
#include "SQLEngine/ETree/Statement/ETCreateTableAsSelectStatement.h"
#include "SQLEngine/ETree/Statement/ETCreateTableStatement.h"
#include "SQLEngine/ETree/Statement/ETDropIndexStatement.h"
#include "SQLEngine/ETree/Statement/ETDropTableStatement.h"
#include "SQLEngine/ETree/Statement/ETProcedureCall.h"
#include "SQLEngine/ETree/Statement/ETQuery.h"
#include "SQLEngine/ETree/Value/ETBinaryArithmeticExpr.h"
#include "SQLEngine/ETree/Value/ETBooleanValueExpr.h"
#include "SQLEngine/ETree/Value/ETColumnRef.h"
#include "SQLEngine/ETree/Value/ETConvert.h"
#include "SQLEngine/ETree/Value/ETDefault.h"
#include "SQLEngine/ETree/Value/ETLiteral.h"
#include "SQLEngine/ETree/Value/ETAggregateFn.h"
#include "SQLEngine/ETree/Value/ETHashAggrFnWrapper.h"
#include "SQLEngine/ETree/Value/ETHashAggregateFn.h"
#include "SQLEngine/ETree/Value/ETNativeValueExpr.h"
#include "SQLEngine/ETree/Value/ETNull.h"
#include "SQLEngine/ETree/Value/ETParameter.h"
#include "SQLEngine/ETree/Value/ETSearchedCase.h"
#include "SQLEngine/ETree/Value/ETSimpleCase.h"
#include "SQLEngine/ETree/Value/ETValueList.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETScalarFn.h"

namespace Talvo
{
namespace SQLEngine
{
// A family whose class is not written yet has no node to hand over; its visit is refused.
#define ET_VISIT_FORWARD(family, cls)                 \
    void ETNodeVisitor::Visit##family(cls* in_node)   \
    {                                                 \
        DefaultVisit(in_node);                        \
    }
// The parameter is unnamed because the body does not use it, and a declaration of the class is
// enough because the pointer is neither dereferenced nor converted. The family is pasted into the
// function name and also turned into a string that joins the literal before it, so the Sort entry
// defines VisitSort and raises with "VisitSort". Overriding DefaultVisit does not help a visitor
// with such a family; it has to override the Visit itself. Switching a family to ET_VISIT_FORWARD
// also takes an include of its class header, since a merely declared class does not convert to its
// base.
#define ET_VISIT_NO_CLASS(family, cls)                \
    void ETNodeVisitor::Visit##family(cls*)           \
    {                                                 \
        SE_THROW_INVALID_OPR("Visit" #family);        \
    }

// Each line expands to a complete member definition, which is why none ends in a semicolon and
// their order has no effect. ET_VISIT_FORWARD(Project, ETProject) defines
// VisitProject(ETProject*), which calls DefaultVisit. Family and class are separate arguments
// because the names can differ by more than the prefix, as with BooleanValue and
// ETBooleanValueExpr. Each pair must match a declaration in the class, or the line does not
// compile, and listing a pair twice is a redefinition. One family may span several node types: the
// binary arithmetic nodes share BinaryArithmeticExpr and have no visit per operator.
ET_VISIT_NO_CLASS(BookmarkSourceIntersection, ETBookmarkSourceIntersection)
ET_VISIT_NO_CLASS(BookmarkSourceUnion, ETBookmarkSourceUnion)
ET_VISIT_FORWARD(Project, ETProject)
ET_VISIT_FORWARD(Select, ETSelect)
ET_VISIT_FORWARD(RelationalCache, ETRelationalCache)
ET_VISIT_FORWARD(RelationalConvert, ETRelationalConvert)
ET_VISIT_NO_CLASS(Aggregation, ETAggregation)
ET_VISIT_FORWARD(CrossJoin, ETCrossJoin)
ET_VISIT_NO_CLASS(Index, ETIndex)
ET_VISIT_NO_CLASS(IndexBookmarkSource, ETIndexBookmarkSource)
ET_VISIT_NO_CLASS(IndexedTable, ETIndexedTable)
ET_VISIT_NO_CLASS(Sort, ETSort)
ET_VISIT_NO_CLASS(SortedBookmarkSource, ETSortedBookmarkSource)
ET_VISIT_FORWARD(CachedTable, ETCachedTable)
ET_VISIT_FORWARD(Table, ETTable)
ET_VISIT_FORWARD(TableConstructor, ETTableConstructor)
ET_VISIT_NO_CLASS(Top, ETTop)
ET_VISIT_FORWARD(UnionAll, ETUnionAll)
ET_VISIT_NO_CLASS(Unpivot, ETUnpivot)
ET_VISIT_NO_CLASS(UnpivotGroupDefinition, ETUnpivotGroupDefinition)
ET_VISIT_NO_CLASS(UnpivotGroupDefinitionList, ETUnpivotGroupDefinitionList)
ET_VISIT_NO_CLASS(SetClause, ETSetClause)
ET_VISIT_NO_CLASS(SetClauseList, ETSetClauseList)
ET_VISIT_FORWARD(CreateIndexStatement, ETCreateIndexStatement)
ET_VISIT_FORWARD(CreateTableStatement, ETCreateTableStatement)
ET_VISIT_FORWARD(CreateTableAsSelectStatement, ETCreateTableAsSelectStatement)
ET_VISIT_FORWARD(DropIndexStatement, ETDropIndexStatement)
ET_VISIT_FORWARD(DropTableStatement, ETDropTableStatement)
ET_VISIT_NO_CLASS(Insert, ETInsert)
ET_VISIT_NO_CLASS(InsertModifiedRows, ETInsertModifiedRows)
ET_VISIT_NO_CLASS(InsertDefaults, ETInsertDefaults)
ET_VISIT_NO_CLASS(InsertDefaultsModifiedRows, ETInsertDefaultsModifiedRows)
ET_VISIT_FORWARD(ProcedureCall, ETProcedureCall)
ET_VISIT_FORWARD(Query, ETQuery)
ET_VISIT_NO_CLASS(SearchedDelete, ETSearchedDelete)
ET_VISIT_NO_CLASS(SearchedDeleteModifiedRows, ETSearchedDeleteModifiedRows)
ET_VISIT_NO_CLASS(SearchedUpdate, ETSearchedUpdate)
ET_VISIT_NO_CLASS(SearchedUpdateModifiedRows, ETSearchedUpdateModifiedRows)
ET_VISIT_NO_CLASS(SeekConditionGenerator, ETSeekConditionGenerator)
ET_VISIT_FORWARD(ColumnRef, ETColumnRef)
ET_VISIT_FORWARD(ValueList, ETValueList)
ET_VISIT_FORWARD(BinaryArithmeticExpr, ETBinaryArithmeticExpr)
ET_VISIT_FORWARD(UnaryArithmeticExpr, ETUnaryArithmeticExpr)
ET_VISIT_FORWARD(Convert, ETConvert)
ET_VISIT_FORWARD(Literal, ETLiteral)
ET_VISIT_FORWARD(And, ETAnd)
ET_VISIT_FORWARD(BooleanTrue, ETBooleanTrue)
ET_VISIT_FORWARD(Or, ETOr)
ET_VISIT_FORWARD(Not, ETNot)
ET_VISIT_FORWARD(Comparison, ETComparison)
ET_VISIT_FORWARD(CharQuantifiedComparison, ETCharQuantifiedComparison)
ET_VISIT_FORWARD(QuantifiedComparison, ETQuantifiedComparison)
ET_VISIT_FORWARD(ExistsPredicate, ETExistsPredicate)
ET_VISIT_FORWARD(InSQPredicate, ETInSQPredicate)
ET_VISIT_FORWARD(InVLPredicate, ETInVLPredicate)
ET_VISIT_FORWARD(LikePredicate, ETLikePredicate)
ET_VISIT_FORWARD(NullPredicate, ETNullPredicate)
ET_VISIT_FORWARD(FullOuterJoin, ETFullOuterJoin)
ET_VISIT_FORWARD(LeftOuterJoin, ETLeftOuterJoin)
ET_VISIT_FORWARD(RightOuterJoin, ETRightOuterJoin)
ET_VISIT_FORWARD(InnerJoin, ETInnerJoin)
ET_VISIT_FORWARD(SearchedCase, ETSearchedCase)
ET_VISIT_FORWARD(SearchedWhenClause, ETSearchedWhenClause)
ET_VISIT_FORWARD(SimpleCase, ETSimpleCase)
ET_VISIT_FORWARD(SimpleWhenClause, ETSimpleWhenClause)
ET_VISIT_FORWARD(SubQuery, ETSubQuery)
ET_VISIT_NO_CLASS(ValueSubQuery, ETValueSubQuery)
ET_VISIT_FORWARD(ScalarFn, ETScalarFn)
ET_VISIT_NO_CLASS(DistinctMove, ETDistinctMove)
ET_VISIT_FORWARD(Default, ETDefault)
ET_VISIT_FORWARD(DummyTable, ETDummyTable)
ET_VISIT_FORWARD(Null, ETNull)
ET_VISIT_FORWARD(Parameter, ETParameter)
ET_VISIT_FORWARD(AggregateFn, ETAggregateFn)
ET_VISIT_FORWARD(HashAggrFnWrapper, ETHashAggrFnWrapper)
ET_VISIT_FORWARD(HashAggregateFn, ETHashAggregateFn)
ET_VISIT_NO_CLASS(CountStarAggrFn, ETCountStarAggrFn)
ET_VISIT_FORWARD(NativeRelationalExpr, ETNativeRelationalExpr)
ET_VISIT_FORWARD(NativeValueExpr, ETNativeValueExpr)
ET_VISIT_FORWARD(Procedure, ETProcedure)
ET_VISIT_NO_CLASS(CachedBookmarkSource, ETCachedBookmarkSource)
ET_VISIT_FORWARD(ConditionedJoin, ETConditionedJoin)
ET_VISIT_FORWARD(BooleanValue, ETBooleanValueExpr)
}
}

#undef ET_VISIT_FORWARD
#undef ET_VISIT_NO_CLASS

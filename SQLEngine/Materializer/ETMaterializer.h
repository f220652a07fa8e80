#pragma once
// The materializer's base: it turns an optimised algebra statement into an execution tree, one
// operation per algebra node kind, which the engine's materializer implements. Relational, boolean
// and statement nodes are handed to the caller to own; value nodes are shared.

#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/SharedPtr.h"

#include <set>

namespace Talvo
{
namespace DSI
{
    class IConnection;
}

namespace SQLEngine
{
    class AEAdd;
    class AESearchedUpsert;
    class AESearchedUpdate;
    class AESearchedDelete;
    class AEInsertDefaults;
    class AEInsert;
    class AEDropTable;
    class AEDropIndex;
    class AECreateTableAsSelect;
    class AECreateTable;
    class AECreateIndex;
    class AEModifiedRows;
    class AEAggrFunction;
    class AEAggregate;
    class AEAnd;
    class AEBooleanExpr;
    class AEBooleanTrue;
    class AEBooleanValueExpr;
    class AEColumn;
    class AEComparison;
    class AECountStarAggrFunction;
    class AECrossJoin;
    class AECustomAggregateFn;
    class AECustomScalarFn;
    class AEDefault;
    class AEDistinct;
    class AEDivide;
    class AEDummyTable;
    class AEExcept;
    class AEExistsPredicate;
    class AEInPredicate;
    class AEInsertionTable;
    class AEIntersect;
    class AEIntervalLiteral;
    class AEJoin;
    class AELikePredicate;
    class AELiteral;
    class AEMultiply;
    class AENativeRelationalExpr;
    class AENativeValueExpr;
    class AENegate;
    class AENot;
    class AENull;
    class AENullPredicate;
    class AEOr;
    class AEParameter;
    class AEProcedure;
    class AEProcedureCall;
    class AEProject;
    class AEProxyColumn;
    class AEQuantifiedComparison;
    class AEQuery;
    class AERelationalExpr;
    class AERename;
    class AEScalarFn;
    class AESearchedCase;
    class AESearchedWhenClause;
    class AESelect;
    class AESetClause;
    class AESetClauseList;
    class AESimpleCase;
    class AESimpleWhenClause;
    class AESort;
    class AEStatement;
    class AESubQuery;
    class AESubtract;
    class AETable;
    class AETableConstructor;
    class AETop;
    class AETopNSort;
    class AEUnion;
    class AEUnpivot;
    class AEValueExpr;
    class AEValueList;
    class AEValueSubQuery;
    class DSIExtExecutorContext;
    class DSIExtFunctorFactory;
    class ETBooleanExpr;
    class ETMaterializerContext;
    class ETProcedureCall;
    class ETQuery;
    class ETRelationalExpr;
    class ETSetClause;
    class ETSetClauseList;
    class ETStatement;
    class ETValueExpr;
    class ETValueList;
    class IPushDownContainer;

    class ETMaterializer
    {
    public:
        virtual ~ETMaterializer();

        /// One operation per algebra node kind; a null node fails an assertion.
        virtual ETBooleanExpr* MaterializeAnd(AEAnd* in_node) = 0;
        virtual Support::SharedPtr<ETValueExpr> MaterializeBooleanValue(AEBooleanValueExpr* in_node) = 0;
        virtual ETBooleanExpr* MaterializeBooleanTrue(AEBooleanTrue* in_node) = 0;
        virtual ETBooleanExpr* MaterializeComparison(AEComparison* in_node) = 0;
        virtual ETBooleanExpr* MaterializeExistsPredicate(AEExistsPredicate* in_node) = 0;
        virtual ETBooleanExpr* MaterializeInPredicate(AEInPredicate* in_node) = 0;
        virtual ETBooleanExpr* MaterializeLikePredicate(AELikePredicate* in_node) = 0;
        virtual ETBooleanExpr* MaterializeNot(AENot* in_node) = 0;
        virtual ETBooleanExpr* MaterializeNullPredicate(AENullPredicate* in_node) = 0;
        virtual ETBooleanExpr* MaterializeOr(AEOr* in_node) = 0;
        virtual ETBooleanExpr* MaterializeQuantifiedComparison(AEQuantifiedComparison* in_node) = 0;
        virtual ETRelationalExpr* MaterializeAggregate(AEAggregate* in_node, IPushDownContainer* in_container) = 0;
        virtual ETRelationalExpr* MaterializeCrossJoin(AECrossJoin* in_node, IPushDownContainer* in_container) = 0;
        virtual ETRelationalExpr* MaterializeDistinct(AEDistinct* in_node, IPushDownContainer* in_container) = 0;
        virtual ETRelationalExpr* MaterializeDummyTable(AEDummyTable* in_node, IPushDownContainer* in_container) = 0;
        virtual ETRelationalExpr* MaterializeExcept(AEExcept* in_node, IPushDownContainer* in_container) = 0;
        virtual ETRelationalExpr* MaterializeIntersect(AEIntersect* in_node, IPushDownContainer* in_container) = 0;
        virtual ETRelationalExpr* MaterializeJoin(AEJoin* in_node, IPushDownContainer* in_container) = 0;
        virtual ETRelationalExpr* MaterializeProject(AEProject* in_node, IPushDownContainer* in_container) = 0;
        virtual ETRelationalExpr* MaterializeNativeRelationalExpr(AENativeRelationalExpr* in_node, IPushDownContainer* in_container) = 0;
        virtual ETRelationalExpr* MaterializeSelect(AESelect* in_node, IPushDownContainer* in_container) = 0;
        virtual ETRelationalExpr* MaterializeSort(AESort* in_node, IPushDownContainer* in_container) = 0;
        virtual ETRelationalExpr* MaterializeSubQuery(AESubQuery* in_node, IPushDownContainer* in_container) = 0;
        virtual ETRelationalExpr* MaterializeTable(AETable* in_node, IPushDownContainer* in_container) = 0;
        virtual ETRelationalExpr* MaterializeTableConstructor(AETableConstructor* in_node, IPushDownContainer* in_container) = 0;
        virtual ETRelationalExpr* MaterializeTop(AETop* in_node, IPushDownContainer* in_container) = 0;
        virtual ETRelationalExpr* MaterializeTopNSort(AETopNSort* in_node, IPushDownContainer* in_container) = 0;
        virtual ETRelationalExpr* MaterializeUnion(AEUnion* in_node, IPushDownContainer* in_container) = 0;
        virtual ETRelationalExpr* MaterializeUnpivot(AEUnpivot* in_node) = 0;
        virtual ETRelationalExpr* MaterializeInsertionTable(AEInsertionTable* in_node, IPushDownContainer* in_container) = 0;
        virtual Support::SharedPtr<ETValueExpr> MaterializeAdd(AEAdd* in_node) = 0;
        virtual Support::SharedPtr<ETValueExpr> MaterializeAggrFunction(AEAggrFunction* in_node) = 0;
        virtual Support::SharedPtr<ETValueExpr> MaterializeColumn(AEColumn* in_node) = 0;
        virtual Support::SharedPtr<ETValueExpr> MaterializeCountStarAggrFunction(AECountStarAggrFunction* in_node) = 0;
        virtual Support::SharedPtr<ETValueExpr> MaterializeCustomAggregateFn(AECustomAggregateFn* in_node) = 0;
        virtual Support::SharedPtr<ETValueExpr> MaterializeCustomScalarFn(AECustomScalarFn* in_node) = 0;
        virtual Support::SharedPtr<ETValueExpr> MaterializeDefault(AEDefault* in_node) = 0;
        virtual Support::SharedPtr<ETValueExpr> MaterializeDivide(AEDivide* in_node) = 0;
        virtual Support::SharedPtr<ETValueExpr> MaterializeLiteral(AELiteral* in_node) = 0;
        virtual Support::SharedPtr<ETValueExpr> MaterializeIntervalLiteral(AEIntervalLiteral* in_node) = 0;
        virtual Support::SharedPtr<ETValueExpr> MaterializeMultiply(AEMultiply* in_node) = 0;
        virtual Support::SharedPtr<ETValueExpr> MaterializeNativeValue(AENativeValueExpr* in_node) = 0;
        virtual Support::SharedPtr<ETValueExpr> MaterializeNegate(AENegate* in_node) = 0;
        virtual Support::SharedPtr<ETValueExpr> MaterializeNull(AENull* in_node) = 0;
        virtual Support::SharedPtr<ETValueExpr> MaterializeParameter(AEParameter* in_node) = 0;
        virtual Support::SharedPtr<ETValueExpr> MaterializeProxyColumn(AEProxyColumn* in_node) = 0;
        virtual Support::SharedPtr<ETValueExpr> MaterializeRename(AERename* in_node) = 0;
        virtual Support::SharedPtr<ETValueExpr> MaterializeScalarFn(AEScalarFn* in_node) = 0;
        virtual Support::SharedPtr<ETValueExpr> MaterializeSearchedCase(AESearchedCase* in_node) = 0;
        virtual Support::SharedPtr<ETValueExpr> MaterializeSearchedWhenClause(AESearchedWhenClause* in_node) = 0;
        virtual Support::SharedPtr<ETValueExpr> MaterializeSimpleCase(AESimpleCase* in_node) = 0;
        virtual Support::SharedPtr<ETValueExpr> MaterializeSimpleWhenClause(AESimpleWhenClause* in_node) = 0;
        virtual Support::SharedPtr<ETValueExpr> MaterializeSubtract(AESubtract* in_node) = 0;
        virtual Support::SharedPtr<ETValueExpr> MaterializeValueSubQuery(AEValueSubQuery* in_node) = 0;
        virtual ETRelationalExpr* MaterializeProcedure(AEProcedure* in_node) = 0;
        virtual ETSetClause* MaterializeSetClause(AESetClause* in_node) = 0;

        DSIExtExecutorContext* GetExecutorContext() const;

        /// The context of the statement being materialized; null before the first.
        ETMaterializerContext* GetMaterializerContext() const { return m_materializerContext.Get(); }

        /// Starts a statement: a new context replaces the previous one.
        void StartMaterializerContext();

        /// Moves in_other's context into this materializer, so that both build one statement in
        /// one scope tree; the previous context of this one goes. Nothing happens for this one.
        void TakeMaterializerContext(ETMaterializer* in_other);

        /// The connection of the statement.
        DSI::IConnection* GetConnection() const;

        /// The functor factory of the data engine's behaviour provider; not owned.
        DSIExtFunctorFactory* GetFunctorFactory() const { return m_functorFactory; }

        /// A procedure call over the operator that MaterializeProcedure builds.
        ETProcedureCall* MaterializeProcedureCall(AEProcedureCall* in_node);

        /// The predicate, through the boolean visitor.
        ETBooleanExpr* MaterializeBooleanExpr(AEBooleanExpr* in_node);

        /// The conjunction of the conjuncts of in_node that are in in_selected; TRUE for none.
        ETBooleanExpr* MaterializeBooleanExpr(AEBooleanExpr* in_node, const std::set<AEBooleanExpr*>& in_selected);

        /// The operator, through the relational visitor; the container (not owned) may be null.
        ETRelationalExpr* MaterializeRelationalExpr(AERelationalExpr* in_node, IPushDownContainer* in_container);

        /// The value, through the value visitor; a NULL literal becomes ETNull without it.
        Support::SharedPtr<ETValueExpr> MaterializeValueExpr(AEValueExpr* in_node);

        /// Each value of the list in order.
        ETValueList* MaterializeValueList(AEValueList* in_node);

        /// A new list of the clauses in order, each through MaterializeSetClause; owned by the
        /// caller.
        ETSetClauseList* MaterializeSetClauseList(AESetClauseList* in_node);

        /// The query's relational tree, with the memory manager built from the scope tree.
        ETQuery* MaterializeQuery(AEQuery* in_node);

        /// The execution statement of in_statement, in a fresh context; a null statement fails an
        /// assertion.
        Support::SharedPtr<ETStatement> Materialize(AEStatement* in_statement);

        /// DDL and DML statements, through the DDL and DML materializers.
        ETStatement* MaterializeModifiedRows(AEModifiedRows* in_node);
        ETStatement* MaterializeCreateIndex(AECreateIndex* in_node);
        ETStatement* MaterializeCreateTable(AECreateTable* in_node);
        ETStatement* MaterializeCreateTableAsSelect(AECreateTableAsSelect* in_node);
        ETStatement* MaterializeDropIndex(AEDropIndex* in_node);
        ETStatement* MaterializeDropTable(AEDropTable* in_node);
        ETStatement* MaterializeInsert(AEInsert* in_node);
        ETStatement* MaterializeInsertDefaults(AEInsertDefaults* in_node);
        ETStatement* MaterializeSearchedDelete(AESearchedDelete* in_node);
        ETStatement* MaterializeSearchedUpdate(AESearchedUpdate* in_node);
        ETStatement* MaterializeSearchedUpsert(AESearchedUpsert* in_node);

    protected:
        /// A null context fails an assertion.
        explicit ETMaterializer(DSIExtExecutorContext* in_context);

    private:
        ETMaterializer(const ETMaterializer&) = delete;
        ETMaterializer& operator=(const ETMaterializer&) = delete;

        DSIExtExecutorContext* m_executorContext;
        Support::AutoPtr<ETMaterializerContext> m_materializerContext;
        DSIExtFunctorFactory* m_functorFactory;
    };
}
}

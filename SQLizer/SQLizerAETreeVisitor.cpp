#include "SQLizer/SQLizerAETreeVisitor.h"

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
#include "SQLEngine/AETree/Relational/AECrossJoin.h"
#include "SQLEngine/AETree/Relational/AEDistinct.h"
#include "SQLEngine/AETree/Relational/AEDummyTable.h"
#include "SQLEngine/AETree/Relational/AEExcept.h"
#include "SQLEngine/AETree/Relational/AEIntersect.h"
#include "SQLEngine/AETree/Relational/AEJoin.h"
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
#include "SQLEngine/AETree/Statement/AECreateIndex.h"
#include "SQLEngine/AETree/Statement/AECreateTable.h"
#include "SQLEngine/AETree/Statement/AECreateTableAsSelect.h"
#include "SQLEngine/AETree/Statement/AEDropIndex.h"
#include "SQLEngine/AETree/Statement/AEDropTable.h"
#include "SQLEngine/AETree/Statement/AEInsert.h"
#include "SQLEngine/AETree/Statement/AEInsertDefaults.h"
#include "SQLEngine/AETree/Statement/AEProcedureCall.h"
#include "SQLEngine/AETree/Statement/AEQuery.h"
#include "SQLEngine/AETree/Statement/AESearchedDelete.h"
#include "SQLEngine/AETree/Statement/AESearchedUpdate.h"
#include "SQLEngine/AETree/Statement/AESetClause.h"
#include "SQLEngine/AETree/Statement/AESetClauseList.h"
#include "SQLEngine/AETree/Value/AEAdd.h"
#include "SQLEngine/AETree/Value/AEAggrFunction.h"
#include "SQLEngine/AETree/Value/AEBooleanValueExpr.h"
#include "SQLEngine/AETree/Value/AECastFn.h"
#include "SQLEngine/AETree/Value/AEColumn.h"
#include "SQLEngine/AETree/Value/AECountStarAggrFunction.h"
#include "SQLEngine/AETree/Value/AECustomScalarFn.h"
#include "SQLEngine/AETree/Value/AEDefault.h"
#include "SQLEngine/AETree/Value/AEDivide.h"
#include "SQLEngine/AETree/Value/AEIntervalLiteral.h"
#include "SQLEngine/AETree/Value/AELiteral.h"
#include "SQLEngine/AETree/Value/AEMultiply.h"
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
#include "SQLEngine/AEBuilder/AEBuilderUtils.h"
#include "SQLEngine/Core/SEStackHeadroom.h"
#include "SQLizer/SQLizerBase.h"
#include "SQLizer/SQLizerQueryScopeManager.h"

using namespace Talvo::SQLEngine;

namespace Talvo
{
namespace SQLizer
{
namespace
{
    /// Counts a visit open on the stack for as long as it runs.
    class VisitDepth
    {
    public:
        explicit VisitDepth(size_t& io_depth) : m_depth(io_depth) { ++m_depth; }
        ~VisitDepth() { --m_depth; }

    private:
        size_t& m_depth;
    };
}

SQLizerAETreeVisitor::SQLizerAETreeVisitor(SQLizerBase* in_generator, SQLizerQueryScopeManager* in_scopes,
                                           SQLizerPropertyManager* in_properties)
    : m_generator(in_generator), m_scopes(in_scopes), m_properties(in_properties)
{
}

SQLizerAETreeVisitor::~SQLizerAETreeVisitor() = default;

void SQLizerAETreeVisitor::PrepareText(const AENode* in_node, std::string in_text)
{
    m_preparedTexts[in_node] = std::move(in_text);
}

bool SQLizerAETreeVisitor::HasPreparedText(const AENode* in_node) const
{
    return m_preparedTexts.end() != m_preparedTexts.find(in_node);
}

void SQLizerAETreeVisitor::DefaultVisit(AENode* in_node)
{
    const auto prepared = m_preparedTexts.find(in_node);
    if (m_preparedTexts.end() != prepared)
    {
        m_lastText = std::move(prepared->second);
        m_preparedTexts.erase(prepared);
        return;
    }
    // Handlers visit their children through here, so every level of the tree costs one visit of
    // stack; a tree deeper than the stack holds is refused before it overflows it.
    if (SEStackLeft() < SQLIZER_GENERATION_STACK_RESERVE)
    {
        AERaiseNestedTooDeeply(m_depth);
    }
    const VisitDepth depth(m_depth);

    std::string text;
    if (m_scopes->IsEnteringSyntheticQueryScope(in_node))
    {
        m_scopes->EnterParentOfSyntheticQueryScope(in_node);
        m_generator->HandleSyntheticQueryScopeDefinition(in_node, text);
        m_lastText = std::move(text);
        return;
    }
    if (m_generator->GenerateCorrName(in_node, text))
    {
        m_lastText = std::move(text);
        return;
    }
    text.clear();
    m_scopes->StartVisit(in_node);
    Dispatch(in_node, text);
    if (m_generator->IsGeneratingDerivedColumn(in_node))
    {
        m_generator->GenerateDerivedColumnAlias(in_node, text);
    }
    else if (m_generator->IsGeneratingTableReference(in_node))
    {
        m_generator->GenerateTableReferenceCorrName(in_node, text);
    }
    m_lastText = std::move(text);
    m_scopes->EndVisit(in_node);
}

void SQLizerAETreeVisitor::Dispatch(AENode* in_node, std::string& out_text)
{
    switch (in_node->GetNodeType())
    {
        case AE_NT_BX_AND:
            m_generator->HandleAnd(static_cast<AEAnd*>(in_node), out_text);
            return;
        case AE_NT_BX_BOOLEAN_TRUE:
            m_generator->HandleBooleanTrue(static_cast<AEBooleanTrue*>(in_node), out_text);
            return;
        case AE_NT_BX_COMPARISON:
            m_generator->HandleComparison(static_cast<AEComparison*>(in_node), out_text);
            return;
        case AE_NT_BX_EXISTS:
            m_generator->HandleExistsPredicate(static_cast<AEExistsPredicate*>(in_node), out_text);
            return;
        case AE_NT_BX_IN:
            m_generator->HandleInPredicate(static_cast<AEInPredicate*>(in_node), out_text);
            return;
        case AE_NT_BX_LIKE:
            m_generator->HandleLikePredicate(static_cast<AELikePredicate*>(in_node), out_text);
            return;
        case AE_NT_BX_NOT:
            m_generator->HandleNot(static_cast<AENot*>(in_node), out_text);
            return;
        case AE_NT_BX_NULL:
            m_generator->HandleNullPredicate(static_cast<AENullPredicate*>(in_node), out_text);
            return;
        case AE_NT_BX_OR:
            m_generator->HandleOr(static_cast<AEOr*>(in_node), out_text);
            return;
        case AE_NT_BX_QUANTIFIED_COMPARISON:
            m_generator->HandleQuantifiedComparison(static_cast<AEQuantifiedComparison*>(in_node), out_text);
            return;
        case AE_NT_RX_AGGREGATE:
            m_generator->HandleAggregate(static_cast<AEAggregate*>(in_node), out_text);
            return;
        case AE_NT_RX_CROSSJOIN:
            m_generator->HandleCrossJoin(static_cast<AECrossJoin*>(in_node), out_text);
            return;
        case AE_NT_RX_DISTINCT:
            m_generator->HandleDistinct(static_cast<AEDistinct*>(in_node), out_text);
            return;
        case AE_NT_RX_DUMMY_TABLE:
            m_generator->HandleDummyTable(static_cast<AEDummyTable*>(in_node), out_text);
            return;
        case AE_NT_RX_EXCEPT:
            m_generator->HandleExcept(static_cast<AEExcept*>(in_node), out_text);
            return;
        case AE_NT_RX_INTERSECT:
            m_generator->HandleIntersect(static_cast<AEIntersect*>(in_node), out_text);
            return;
        case AE_NT_RX_JOIN:
            m_generator->HandleJoin(static_cast<AEJoin*>(in_node), out_text);
            return;
        case AE_NT_RX_PROCEDURE:
            m_generator->HandleProcedure(static_cast<AEProcedure*>(in_node), out_text);
            return;
        case AE_NT_RX_PROJECT:
            m_generator->HandleProject(static_cast<AEProject*>(in_node), out_text);
            return;
        case AE_NT_RX_SELECT:
            m_generator->HandleSelect(static_cast<AESelect*>(in_node), out_text);
            return;
        case AE_NT_RX_SUBQUERY:
            m_generator->HandleSubQuery(static_cast<AESubQuery*>(in_node), out_text);
            return;
        case AE_NT_RX_TABLE:
            m_generator->HandleTable(static_cast<AETable*>(in_node), out_text);
            return;
        case AE_NT_RX_TABLE_CONSTRUCTOR:
            m_generator->HandleTableConstructor(static_cast<AETableConstructor*>(in_node), out_text);
            return;
        case AE_NT_RX_TOP:
            m_generator->HandleTop(static_cast<AETop*>(in_node), out_text);
            return;
        case AE_NT_RX_UNION:
            m_generator->HandleUnion(static_cast<AEUnion*>(in_node), out_text);
            return;
        case AE_NT_VX_ADD:
            m_generator->HandleAdd(static_cast<AEAdd*>(in_node), out_text);
            return;
        case AE_NT_VX_AGGR_FN:
            m_generator->HandleAggrFunction(static_cast<AEAggrFunction*>(in_node), out_text);
            return;
        case AE_NT_VX_BOOLEAN_VALUE:
            m_generator->HandleBooleanValueExpr(static_cast<AEBooleanValueExpr*>(in_node), out_text);
            return;
        case AE_NT_VX_CAST_FN:
            m_generator->HandleScalarFn(static_cast<AEScalarFn*>(in_node), out_text);
            return;
        case AE_NT_VX_COLUMN:
            m_generator->HandleColumn(static_cast<AEColumn*>(in_node), out_text);
            return;
        case AE_NT_VX_COUNTSTAR:
            m_generator->HandleCountStarAggrFunction(static_cast<AECountStarAggrFunction*>(in_node), out_text);
            return;
        case AE_NT_VX_CUSTOM_SCALAR_FN:
            m_generator->HandleCustomScalarFn(static_cast<AECustomScalarFn*>(in_node), out_text);
            return;
        case AE_NT_VX_DEFAULT:
            m_generator->HandleDefault(static_cast<AEDefault*>(in_node), out_text);
            return;
        case AE_NT_VX_DIVIDE:
            m_generator->HandleDivide(static_cast<AEDivide*>(in_node), out_text);
            return;
        case AE_NT_VX_INTERVAL_LITERAL:
            m_generator->HandleIntervalLiteral(static_cast<AEIntervalLiteral*>(in_node), out_text);
            return;
        case AE_NT_VX_LITERAL:
            m_generator->HandleLiteral(static_cast<AELiteral*>(in_node), out_text);
            return;
        case AE_NT_VX_MULTIPLY:
            m_generator->HandleMultiply(static_cast<AEMultiply*>(in_node), out_text);
            return;
        case AE_NT_VX_NEGATE:
            m_generator->HandleNegate(static_cast<AENegate*>(in_node), out_text);
            return;
        case AE_NT_VX_NULL:
            m_generator->HandleNull(static_cast<AENull*>(in_node), out_text);
            return;
        case AE_NT_VX_PARAMETER:
            m_generator->HandleParameter(static_cast<AEParameter*>(in_node), out_text);
            return;
        case AE_NT_VX_PROXY_COLUMN:
            m_generator->HandleProxyColumn(static_cast<AEProxyColumn*>(in_node), out_text);
            return;
        case AE_NT_VX_RENAME:
            m_generator->HandleRename(static_cast<AERename*>(in_node), out_text);
            return;
        case AE_NT_VX_SCALAR_FN:
            m_generator->HandleScalarFn(static_cast<AEScalarFn*>(in_node), out_text);
            return;
        case AE_NT_VX_SEARCHED_CASE:
            m_generator->HandleSearchedCase(static_cast<AESearchedCase*>(in_node), out_text);
            return;
        case AE_NT_VX_SEARCHED_WHEN_CLAUSE:
            m_generator->HandleSearchedWhenClause(static_cast<AESearchedWhenClause*>(in_node), out_text);
            return;
        case AE_NT_VX_SIMPLE_CASE:
            m_generator->HandleSimpleCase(static_cast<AESimpleCase*>(in_node), out_text);
            return;
        case AE_NT_VX_SIMPLE_WHEN_CLAUSE:
            m_generator->HandleSimpleWhenClause(static_cast<AESimpleWhenClause*>(in_node), out_text);
            return;
        case AE_NT_VX_VALUE_SUBQUERY:
            m_generator->HandleValueSubQuery(static_cast<AEValueSubQuery*>(in_node), out_text);
            return;
        case AE_NT_VX_SUBTRACT:
            m_generator->HandleSubtract(static_cast<AESubtract*>(in_node), out_text);
            return;
        case AE_NT_VALUELIST:
            m_generator->HandleValueList(static_cast<AEValueList*>(in_node), out_text);
            return;
        case AE_NT_RX_SORT:
            m_generator->HandleSort(static_cast<AESort*>(in_node), out_text);
            return;
        case AE_NT_SET_CLAUSE:
            m_generator->HandleSetClause(static_cast<AESetClause*>(in_node), out_text);
            return;
        case AE_NT_SET_CLAUSE_LIST:
            m_generator->HandleSetClauseList(static_cast<AESetClauseList*>(in_node), out_text);
            return;
        case AE_NT_RX_TOPNSORT:
            m_generator->HandleTopNSort(static_cast<AETopNSort*>(in_node), out_text);
            return;
        case AE_NT_STMT_ALTER_TABLE:
            m_generator->HandleAlterTable(reinterpret_cast<AEAlterTable*>(in_node), out_text);
            return;
        case AE_NT_STMT_CREATE_INDEX:
            m_generator->HandleCreateIndex(static_cast<AECreateIndex*>(in_node), out_text);
            return;
        case AE_NT_STMT_CREATE_TABLE:
            m_generator->HandleCreateTable(static_cast<AECreateTable*>(in_node), out_text);
            return;
        case AE_NT_STMT_CREATE_TABLE_AS_SELECT:
            m_generator->HandleCreateTableAs(static_cast<AECreateTableAsSelect*>(in_node), out_text);
            return;
        case AE_NT_STMT_CREATE_VIEW:
            m_generator->HandleCreateView(reinterpret_cast<AECreateView*>(in_node), out_text);
            return;
        case AE_NT_STMT_DROP_INDEX:
            m_generator->HandleDropIndex(static_cast<AEDropIndex*>(in_node), out_text);
            return;
        case AE_NT_STMT_DROP_TABLE:
            m_generator->HandleDropTable(static_cast<AEDropTable*>(in_node), out_text);
            return;
        case AE_NT_STMT_DROP_VIEW:
            m_generator->HandleDropView(reinterpret_cast<AEDropView*>(in_node), out_text);
            return;
        case AE_NT_STMT_GRANT:
            m_generator->HandleGrant(reinterpret_cast<AEGrant*>(in_node), out_text);
            return;
        case AE_NT_STMT_INSERT:
            m_generator->HandleInsert(static_cast<AEInsert*>(in_node), out_text);
            return;
        case AE_NT_STMT_INSERT_DEFAULTS:
            m_generator->HandleInsertDefaults(static_cast<AEInsertDefaults*>(in_node), out_text);
            return;
        case AE_NT_STMT_PROCEDURE_CALL:
            m_generator->HandleProcedureCall(static_cast<AEProcedureCall*>(in_node), out_text);
            return;
        case AE_NT_STMT_QUERY:
            m_generator->HandleQuery(static_cast<AEQuery*>(in_node), out_text);
            return;
        case AE_NT_STMT_REVOKE:
            m_generator->HandleRevoke(reinterpret_cast<AERevoke*>(in_node), out_text);
            return;
        case AE_NT_STMT_SEARCHEDDELETE:
            m_generator->HandleSearchedDelete(static_cast<AESearchedDelete*>(in_node), out_text);
            return;
        case AE_NT_STMT_SEARCHEDUPDATE:
            m_generator->HandleSearchedUpdate(static_cast<AESearchedUpdate*>(in_node), out_text);
            return;
        case AE_NT_STMT_SET_CATALOG:
            m_generator->HandleSetCatalog(reinterpret_cast<AESetCatalog*>(in_node), out_text);
            return;
        case AE_NT_STMT_SET_SCHEMA:
            m_generator->HandleSetSchema(reinterpret_cast<AESetSchema*>(in_node), out_text);
            return;
        default:
            // PIVOT, UNPIVOT, WITH, native expressions, MERGE, UPSERT and the other kinds without a
            // handler are refused as the base visitor refuses them.
            AENodeVisitor::DefaultVisit(in_node);
    }
}

void SQLizerAETreeVisitor::VisitAnd(AEAnd* in_node)
{
    DefaultVisit(in_node);
}

void SQLizerAETreeVisitor::VisitBooleanTrue(AEBooleanTrue* in_node)
{
    DefaultVisit(in_node);
}

void SQLizerAETreeVisitor::VisitCastFn(AECastFn* in_node)
{
    DefaultVisit(in_node);
}

void SQLizerAETreeVisitor::VisitComparison(AEComparison* in_node)
{
    DefaultVisit(in_node);
}

void SQLizerAETreeVisitor::VisitExistsPredicate(AEExistsPredicate* in_node)
{
    DefaultVisit(in_node);
}

void SQLizerAETreeVisitor::VisitInPredicate(AEInPredicate* in_node)
{
    DefaultVisit(in_node);
}

void SQLizerAETreeVisitor::VisitLikePredicate(AELikePredicate* in_node)
{
    DefaultVisit(in_node);
}

void SQLizerAETreeVisitor::VisitNot(AENot* in_node)
{
    DefaultVisit(in_node);
}

void SQLizerAETreeVisitor::VisitNullPredicate(AENullPredicate* in_node)
{
    DefaultVisit(in_node);
}

void SQLizerAETreeVisitor::VisitOr(AEOr* in_node)
{
    DefaultVisit(in_node);
}

void SQLizerAETreeVisitor::VisitQuantifiedComparison(AEQuantifiedComparison* in_node)
{
    DefaultVisit(in_node);
}

void SQLizerAETreeVisitor::VisitAggregate(AEAggregate* in_node)
{
    DefaultVisit(in_node);
}

void SQLizerAETreeVisitor::VisitCrossJoin(AECrossJoin* in_node)
{
    DefaultVisit(in_node);
}

void SQLizerAETreeVisitor::VisitDistinct(AEDistinct* in_node)
{
    DefaultVisit(in_node);
}

void SQLizerAETreeVisitor::VisitExcept(AEExcept* in_node)
{
    DefaultVisit(in_node);
}

void SQLizerAETreeVisitor::VisitIntersect(AEIntersect* in_node)
{
    DefaultVisit(in_node);
}

void SQLizerAETreeVisitor::VisitJoin(AEJoin* in_node)
{
    DefaultVisit(in_node);
}

void SQLizerAETreeVisitor::VisitProject(AEProject* in_node)
{
    DefaultVisit(in_node);
}

void SQLizerAETreeVisitor::VisitSelect(AESelect* in_node)
{
    DefaultVisit(in_node);
}

void SQLizerAETreeVisitor::VisitSubQuery(AESubQuery* in_node)
{
    DefaultVisit(in_node);
}

void SQLizerAETreeVisitor::VisitTable(AETable* in_node)
{
    DefaultVisit(in_node);
}

void SQLizerAETreeVisitor::VisitTableConstructor(AETableConstructor* in_node)
{
    DefaultVisit(in_node);
}

void SQLizerAETreeVisitor::VisitTop(AETop* in_node)
{
    DefaultVisit(in_node);
}

void SQLizerAETreeVisitor::VisitTopNSort(AETopNSort* in_node)
{
    DefaultVisit(in_node);
}

void SQLizerAETreeVisitor::VisitUnion(AEUnion* in_node)
{
    DefaultVisit(in_node);
}

void SQLizerAETreeVisitor::VisitCreateIndex(AECreateIndex* in_node)
{
    DefaultVisit(in_node);
}

void SQLizerAETreeVisitor::VisitCreateTable(AECreateTable* in_node)
{
    DefaultVisit(in_node);
}

void SQLizerAETreeVisitor::VisitDropIndex(AEDropIndex* in_node)
{
    DefaultVisit(in_node);
}

void SQLizerAETreeVisitor::VisitDropTable(AEDropTable* in_node)
{
    DefaultVisit(in_node);
}

void SQLizerAETreeVisitor::VisitInsert(AEInsert* in_node)
{
    DefaultVisit(in_node);
}

void SQLizerAETreeVisitor::VisitInsertDefaults(AEInsertDefaults* in_node)
{
    DefaultVisit(in_node);
}

void SQLizerAETreeVisitor::VisitProcedure(AEProcedure* in_node)
{
    DefaultVisit(in_node);
}

void SQLizerAETreeVisitor::VisitProcedureCall(AEProcedureCall* in_node)
{
    DefaultVisit(in_node);
}

void SQLizerAETreeVisitor::VisitQuery(AEQuery* in_node)
{
    DefaultVisit(in_node);
}

void SQLizerAETreeVisitor::VisitSearchedDelete(AESearchedDelete* in_node)
{
    DefaultVisit(in_node);
}

void SQLizerAETreeVisitor::VisitSearchedUpdate(AESearchedUpdate* in_node)
{
    DefaultVisit(in_node);
}

void SQLizerAETreeVisitor::VisitSetClause(AESetClause* in_node)
{
    DefaultVisit(in_node);
}

void SQLizerAETreeVisitor::VisitSetClauseList(AESetClauseList* in_node)
{
    DefaultVisit(in_node);
}

void SQLizerAETreeVisitor::VisitAdd(AEAdd* in_node)
{
    DefaultVisit(in_node);
}

void SQLizerAETreeVisitor::VisitAggrFunction(AEAggrFunction* in_node)
{
    DefaultVisit(in_node);
}

void SQLizerAETreeVisitor::VisitColumn(AEColumn* in_node)
{
    DefaultVisit(in_node);
}

void SQLizerAETreeVisitor::VisitCountStarAggrFunction(AECountStarAggrFunction* in_node)
{
    DefaultVisit(in_node);
}

void SQLizerAETreeVisitor::VisitDefault(AEDefault* in_node)
{
    DefaultVisit(in_node);
}

void SQLizerAETreeVisitor::VisitDivide(AEDivide* in_node)
{
    DefaultVisit(in_node);
}

void SQLizerAETreeVisitor::VisitIntervalLiteral(AEIntervalLiteral* in_node)
{
    DefaultVisit(in_node);
}

void SQLizerAETreeVisitor::VisitLiteral(AELiteral* in_node)
{
    DefaultVisit(in_node);
}

void SQLizerAETreeVisitor::VisitMultiply(AEMultiply* in_node)
{
    DefaultVisit(in_node);
}

void SQLizerAETreeVisitor::VisitNegate(AENegate* in_node)
{
    DefaultVisit(in_node);
}

void SQLizerAETreeVisitor::VisitNull(AENull* in_node)
{
    DefaultVisit(in_node);
}

void SQLizerAETreeVisitor::VisitParameter(AEParameter* in_node)
{
    DefaultVisit(in_node);
}

void SQLizerAETreeVisitor::VisitProxyColumn(AEProxyColumn* in_node)
{
    DefaultVisit(in_node);
}

void SQLizerAETreeVisitor::VisitRename(AERename* in_node)
{
    DefaultVisit(in_node);
}

void SQLizerAETreeVisitor::VisitScalarFn(AEScalarFn* in_node)
{
    DefaultVisit(in_node);
}

void SQLizerAETreeVisitor::VisitSearchedCase(AESearchedCase* in_node)
{
    DefaultVisit(in_node);
}

void SQLizerAETreeVisitor::VisitSearchedWhenClause(AESearchedWhenClause* in_node)
{
    DefaultVisit(in_node);
}

void SQLizerAETreeVisitor::VisitSimpleCase(AESimpleCase* in_node)
{
    DefaultVisit(in_node);
}

void SQLizerAETreeVisitor::VisitSimpleWhenClause(AESimpleWhenClause* in_node)
{
    DefaultVisit(in_node);
}

void SQLizerAETreeVisitor::VisitSort(AESort* in_node)
{
    DefaultVisit(in_node);
}

void SQLizerAETreeVisitor::VisitSubtract(AESubtract* in_node)
{
    DefaultVisit(in_node);
}

void SQLizerAETreeVisitor::VisitValueList(AEValueList* in_node)
{
    DefaultVisit(static_cast<AENode*>(in_node));
}

void SQLizerAETreeVisitor::VisitValueSubQuery(AEValueSubQuery* in_node)
{
    DefaultVisit(in_node);
}
}
}

#include "SQLEngine/Materializer/ETMaterializer.h"

#include "SQLEngine/AETree/Boolean/AEBooleanExpr.h"
#include "SQLEngine/AETree/Relational/AERelationalExpr.h"
#include "SQLEngine/AETree/Statement/AECreateIndex.h"
#include "SQLEngine/AETree/Statement/AECreateTable.h"
#include "SQLEngine/AETree/Statement/AECreateTableAsSelect.h"
#include "SQLEngine/AETree/Statement/AEDropIndex.h"
#include "SQLEngine/AETree/Statement/AEDropTable.h"
#include "SQLEngine/AETree/Statement/AEInsert.h"
#include "SQLEngine/AETree/Statement/AEInsertDefaults.h"
#include "SQLEngine/AETree/Statement/AEModifiedRows.h"
#include "SQLEngine/AETree/Statement/AEProcedureCall.h"
#include "SQLEngine/AETree/Statement/AEQuery.h"
#include "SQLEngine/AETree/Statement/AESearchedDelete.h"
#include "SQLEngine/AETree/Statement/AESearchedUpdate.h"
#include "SQLEngine/AETree/Statement/AESearchedUpsert.h"
#include "SQLEngine/AETree/Statement/AESetClause.h"
#include "SQLEngine/AETree/Statement/AESetClauseList.h"
#include "SQLEngine/AETree/Value/AEValueList.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/DSIExt/DSIExtCustomBehaviorProvider.h"
#include "SQLEngine/DSIExt/DSIExtDataEngineContext.h"
#include "SQLEngine/DSIExt/DSIExtExecutorContext.h"
#include "SQLEngine/ETree/Relational/ETRelationalExpr.h"
#include "SQLEngine/ETree/Boolean/ETBooleanExpr.h"
#include "SQLEngine/ETree/MemManager/ETMemoryManager.h"
#include "SQLEngine/ETree/Statement/ETDDLStatement.h"
#include "SQLEngine/ETree/Statement/ETProcedureCall.h"
#include "SQLEngine/ETree/Statement/ETQuery.h"
#include "SQLEngine/ETree/Statement/ETSetClause.h"
#include "SQLEngine/ETree/Statement/ETStatement.h"
#include "SQLEngine/ETree/Value/ETNull.h"
#include "SQLEngine/ETree/Value/ETValueList.h"
#include "SQLEngine/Materializer/ETBooleanExprMaterializer.h"
#include "SQLEngine/Materializer/ETDdlMaterializer.h"
#include "SQLEngine/Materializer/ETMaterializerContext.h"
#include "SQLEngine/Materializer/ETDmlMaterializer.h"
#include "SQLEngine/Materializer/ETStatementMaterializer.h"
#include "SQLEngine/Materializer/ETRelationalExprMaterializer.h"
#include "SQLEngine/Materializer/ETValueExprMaterializer.h"
#include "Support/Exceptions/AssertHelpers.h"

namespace Talvo
{
namespace SQLEngine
{
ETMaterializer::ETMaterializer(DSIExtExecutorContext* in_context)
    : m_executorContext(in_context), m_functorFactory(nullptr)
{
    TALVO_ASSERT(in_context);
    m_functorFactory = in_context->GetDataEngineContext()->GetCustomBehaviorProvider()->GetFunctorFactory();
}

ETMaterializer::~ETMaterializer() {}

DSIExtExecutorContext* ETMaterializer::GetExecutorContext() const
{
    TALVO_ASSERT(m_executorContext);
    return m_executorContext;
}

void ETMaterializer::StartMaterializerContext()
{
    m_materializerContext.Attach(new ETMaterializerContext(*GetExecutorContext()));
}

void ETMaterializer::TakeMaterializerContext(ETMaterializer* in_other)
{
    if (in_other == this)
    {
        return;
    }
    m_materializerContext = std::move(in_other->m_materializerContext);
}

DSI::IConnection* ETMaterializer::GetConnection() const
{
    return GetExecutorContext()->GetConnection();
}

ETProcedureCall* ETMaterializer::MaterializeProcedureCall(AEProcedureCall* in_node)
{
    TALVO_ASSERT(in_node);
    Support::AutoPtr<ETRelationalExpr> procedure(MaterializeProcedure(in_node->GetOperand()));
    return new ETProcedureCall(std::move(procedure));
}

ETBooleanExpr* ETMaterializer::MaterializeBooleanExpr(AEBooleanExpr* in_node)
{
    return ETBooleanExprMaterializer(this).Materialize(in_node);
}

ETBooleanExpr* ETMaterializer::MaterializeBooleanExpr(AEBooleanExpr* in_node, const std::set<AEBooleanExpr*>& in_selected)
{
    return ETBooleanExprMaterializer(this).Materialize(in_node, in_selected);
}

ETRelationalExpr* ETMaterializer::MaterializeRelationalExpr(AERelationalExpr* in_node, IPushDownContainer* in_container)
{
    return ETRelationalExprMaterializer(this, in_container).Materialize(in_node);
}

Support::SharedPtr<ETValueExpr> ETMaterializer::MaterializeValueExpr(AEValueExpr* in_node)
{
    TALVO_ASSERT(in_node);
    if (in_node->IsAlwaysNull())
    {
        return Support::SharedPtr<ETValueExpr>(new ETNull());
    }
    return ETValueExprMaterializer(this).Materialize(in_node);
}

ETValueList* ETMaterializer::MaterializeValueList(AEValueList* in_node)
{
    TALVO_ASSERT(in_node);
    Support::AutoPtr<ETValueList> list(new ETValueList());
    const size_t count = in_node->GetChildCount();
    for (size_t i = 0; i < count; ++i)
    {
        list->AppendNode(MaterializeValueExpr(static_cast<AEValueExpr*>(in_node->GetChild(i))));
    }
    return list.Detach();
}

ETSetClauseList* ETMaterializer::MaterializeSetClauseList(AESetClauseList* in_node)
{
    TALVO_ASSERT(in_node);
    Support::AutoPtr<ETSetClauseList> list(new ETSetClauseList());
    const size_t count = in_node->GetChildCount();
    for (size_t i = 0; i < count; ++i)
    {
        list->AppendNode(Support::SharedPtr<ETSetClause>(MaterializeSetClause(in_node->GetChild(i)->GetAsSetClause())));
    }
    return list.Detach();
}

ETQuery* ETMaterializer::MaterializeQuery(AEQuery* in_node)
{
    TALVO_ASSERT(in_node);
    AEQueryOperation* queryOp = in_node->GetOperand();
    TALVO_ASSERT(queryOp);
    if (!queryOp->IsRelationalExpr())
    {
        SE_THROW_INVALID_ARG();
    }
    // The top of a query is offered no push-down.
    Support::AutoPtr<ETRelationalExpr> tree(
        ETRelationalExprMaterializer(this, nullptr).Materialize(queryOp->GetAsRelationalExpr()));
    TALVO_ASSERT(!m_materializerContext.IsNull());
    Support::AutoPtr<ETMemoryManager> memory = m_materializerContext->BuildETreeMemManager();
    return new ETQuery(std::move(tree), std::move(memory));
}

Support::SharedPtr<ETStatement> ETMaterializer::Materialize(AEStatement* in_aet)
{
    TALVO_ASSERT(in_aet);
    StartMaterializerContext();
    return ETStatementMaterializer(this).Materialize(in_aet);
}

ETStatement* ETMaterializer::MaterializeModifiedRows(AEModifiedRows* in_node)
{
    TALVO_ASSERT(in_node);
    return ETDmlMaterializer(*this).Materialize(*in_node);
}

ETStatement* ETMaterializer::MaterializeCreateIndex(AECreateIndex* in_node)
{
    TALVO_ASSERT(in_node);
    return ETDdlMaterializer(*this).Materialize(*in_node);
}

ETStatement* ETMaterializer::MaterializeCreateTable(AECreateTable* in_node)
{
    TALVO_ASSERT(in_node);
    return ETDdlMaterializer(*this).Materialize(*in_node);
}

ETStatement* ETMaterializer::MaterializeCreateTableAsSelect(AECreateTableAsSelect* in_node)
{
    TALVO_ASSERT(in_node);
    return ETDdlMaterializer(*this).Materialize(*in_node);
}

ETStatement* ETMaterializer::MaterializeDropIndex(AEDropIndex* in_node)
{
    TALVO_ASSERT(in_node);
    return ETDdlMaterializer(*this).Materialize(*in_node);
}

ETStatement* ETMaterializer::MaterializeDropTable(AEDropTable* in_node)
{
    TALVO_ASSERT(in_node);
    return ETDdlMaterializer(*this).Materialize(*in_node);
}

ETStatement* ETMaterializer::MaterializeInsert(AEInsert* in_node)
{
    TALVO_ASSERT(in_node);
    return ETDmlMaterializer(*this).Materialize(*in_node);
}

ETStatement* ETMaterializer::MaterializeInsertDefaults(AEInsertDefaults* in_node)
{
    TALVO_ASSERT(in_node);
    return ETDmlMaterializer(*this).Materialize(*in_node);
}

ETStatement* ETMaterializer::MaterializeSearchedDelete(AESearchedDelete* in_node)
{
    TALVO_ASSERT(in_node);
    return ETDmlMaterializer(*this).Materialize(*in_node);
}

ETStatement* ETMaterializer::MaterializeSearchedUpdate(AESearchedUpdate* in_node)
{
    TALVO_ASSERT(in_node);
    return ETDmlMaterializer(*this).Materialize(*in_node);
}

ETStatement* ETMaterializer::MaterializeSearchedUpsert(AESearchedUpsert* in_node)
{
    TALVO_ASSERT(in_node);
    return ETDmlMaterializer(*this).Materialize(*in_node);
}
}
}

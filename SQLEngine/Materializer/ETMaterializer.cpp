#include "SQLEngine/Materializer/ETMaterializer.h"

#include "SQLEngine/AETree/Statement/AEProcedureCall.h"
#include "SQLEngine/DSIExt/DSIExtCustomBehaviorProvider.h"
#include "SQLEngine/DSIExt/DSIExtDataEngineContext.h"
#include "SQLEngine/DSIExt/DSIExtExecutorContext.h"
#include "SQLEngine/ETree/Relational/ETRelationalExpr.h"
#include "SQLEngine/ETree/Statement/ETProcedureCall.h"
#include "SQLEngine/Materializer/ETMaterializerContext.h"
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
}
}

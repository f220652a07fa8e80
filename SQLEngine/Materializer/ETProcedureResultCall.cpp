// A procedure result owns the call's algebra tree, so the part of it that makes and destroys
// that tree's owner lives with the materializer, which may read algebra trees.
#include "SQLEngine/ETree/ETProcedureResult.h"

#include "DSI/Core/IResult.h"
#include "SQLEngine/AETree/Statement/AEProcedureCall.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/ETree/Relational/ETProcedure.h"
#include "SQLEngine/ETree/Statement/ETProcedureCall.h"

namespace Talvo
{
namespace SQLEngine
{
ETProcedureResult::ETProcedureResult(Support::AutoPtr<AEProcedureCall> in_call,
                                     Support::SharedPtr<ETProcedureCall> in_materialized)
    : m_procedureCall(std::move(in_call)),
      m_materializedProcedureCall(std::move(in_materialized)),
      m_procedureResult(nullptr)
{
    TALVO_ASSERT(!m_procedureCall.IsNull());
    TALVO_ASSERT(!m_materializedProcedureCall.IsNull() && m_materializedProcedureCall->GetProcedure() &&
                 m_materializedProcedureCall->GetProcedure()->IsOpen());
    m_procedureResult = Procedure().GetCurrentResult();
    TALVO_ASSERT(m_procedureResult && (DSI::DSI_RESULT_SET == m_procedureResult->GetResultType()));
}

ETProcedureResult::~ETProcedureResult() {}
}
}

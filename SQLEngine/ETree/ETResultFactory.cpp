#include "SQLEngine/ETree/ETResultFactory.h"

#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/DSIExt/DSIExtDataEngineContext.h"
#include "SQLEngine/DSIExt/DSIExtDataEnginePropertyKey.h"
#include "SQLEngine/DSIExt/DSIExtExecutorContext.h"
#include "SQLEngine/DSIExt/DSIExtSqlDataEngine.h"
#include "SQLEngine/ETree/ETTreeLog.h"

namespace Talvo
{
namespace SQLEngine
{
ETResultFactory::Execution::Execution(ETResultFactory& in_factory, size_t in_parameterSetCount)
    : m_factory(in_factory), m_parameterSetCount(in_parameterSetCount)
{
    if (nullptr != m_factory.m_liveExecution)
    {
        SE_THROW_INVALID_OPR("Execution");
    }
    m_factory.m_liveExecution = this;
}

ETResultFactory::Execution::~Execution()
{
    m_factory.m_liveExecution = nullptr;
}

ETResultFactory::ETResultFactory(DSIExtExecutorContext& in_context, bool in_rowCountsCoalesced,
                                 bool in_resultSetsCoalesced)
    : m_executorContext(in_context),
      m_parameterSetCount(0),
      m_rowCountsCoalesced(in_rowCountsCoalesced),
      m_resultSetsCoalesced(in_resultSetsCoalesced),
      m_hasExecuted(false),
      m_liveExecution(nullptr)
{
}

ETResultFactory::~ETResultFactory() {}

Support::AutoPtr<DSI::IColumns> ETResultFactory::GetMetadataForPrepare()
{
    return Support::AutoPtr<DSI::IColumns>();
}

bool ETResultFactory::HasParameters() const
{
    return !m_executorContext.GetDataEngineContext()->GetNonDefaultParameters().empty();
}

bool ETResultFactory::IsDirectExecute() const
{
    return m_executorContext.GetDataEngineContext()->GetDataEngine()->IsDirectExecute();
}

void ETResultFactory::LogETree(ETNode* in_node) const
{
    TALVO_ASSERT(in_node);
    // Compared exactly, as every switch of the engine: "y" writes nothing.
    if (!m_executorContext.GetDataEngineContext()->IsPropertyExactlyY(DSIEXT_DATAENGINE_LOG_ETREE))
    {
        return;
    }
    ETTreeLog log(Support::talvo_wstring(L"ETree.log"));
    log.LogTrace("Talvo::SQLEngine", "ETResultFactory", "LogETree", "%s",
                 "ETree ==========================================================");
    log.DumpToLog(in_node);
}
}
}

#include "SQLEngine/ETree/ETResultFactory.h"

#include "SQLEngine/Core/SESqlEngineException.h"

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
}
}

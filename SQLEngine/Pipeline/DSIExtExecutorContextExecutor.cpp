// The executor context's calls on the executor that runs the statement: its log, and the
// materializers it makes.

#include "SQLEngine/DSIExt/DSIExtExecutorContext.h"

#include "SQLEngine/Materializer/ETTalvoMaterializer.h"
#include "SQLEngine/Pipeline/DSIExtQueryExecutor.h"

namespace Talvo
{
namespace SQLEngine
{
Support::ILogger* DSIExtExecutorContext::GetDSILog() const
{
    return m_executor->GetLog();
}

Support::AutoPtr<ETMaterializer> DSIExtExecutorContext::CreateMaterializer() const
{
    return m_executor->CreateMaterializer();
}
}
}

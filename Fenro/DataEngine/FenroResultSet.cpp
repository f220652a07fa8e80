#include "Fenro/DataEngine/FenroResultSet.h"

#include "Fenro/HiveClient/FenroHiveResultSetUtilities.h"
#include "Fenro/HiveClient/FenroQueryExecutionContext.h"
#include "Support/Logging/LogHelpers.h"

namespace Talvo
{
namespace Fenro
{
namespace
{
    constexpr const char* LOG_NAMESPACE = "Talvo::Gravlin";
    constexpr const char* LOG_CLASS = "GVResultSet";
}

FenroResultSet::FenroResultSet(FenroQueryExecutionContext* in_context, FenroStatement& in_statement,
                               FenroSettings& in_settings) :
    FenroResultSetBase(in_statement, in_settings, in_context),
    m_hasRowCountResult(FenroHiveResultSetUtilities::HasRowCountResult(in_context->GetStatement(), in_settings))
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "GVResultSet");
}

FenroResultSet::~FenroResultSet()
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "~GVResultSet");
}

DSI::DSIResultType FenroResultSet::GetResultType()
{
    return m_hasRowCountResult ? DSI::DSI_ROW_COUNT : DSI::DSI_RESULT_SET;
}

bool FenroResultSet::HasRowCount()
{
    return m_hasRowCountResult || FenroResultSetBase::HasRowCount();
}
}
}

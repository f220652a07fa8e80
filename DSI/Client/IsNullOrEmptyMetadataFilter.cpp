#include "DSI/Client/IsNullOrEmptyMetadataFilter.h"

#include "DSI/Client/DSIMetadataRestrictionGenerator.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Logging/LogHelpers.h"
#include "Support/TypedDataWrapper/SqlData.h"

using namespace Talvo::DSI;
using namespace Talvo::Support;

IsNullOrEmptyMetadataFilter::IsNullOrEmptyMetadataFilter(
    IConnection* in_connection,
    DSIOutputMetadataColumnTag in_tag,
    bool in_isWide) :
    StringMetadataFilter(in_connection, in_tag, in_isWide)
{
}

AutoPtr<DSIMetadataFilter> IsNullOrEmptyMetadataFilter::Clone() const
{
    return AutoPtr<DSIMetadataFilter>(new IsNullOrEmptyMetadataFilter(m_connection, m_tag, IsWide()));
}

bool IsNullOrEmptyMetadataFilter::Filter() const
{
    return IsValueNull() || (0 == m_sqlData->GetLength());
}

void IsNullOrEmptyMetadataFilter::LogFilter(ILogger* in_log) const
{
    TALVO_ASSERT(in_log);
    try
    {
        TALVO_LOG_FUNCTION_ENTRANCE(in_log, "Talvo::DSI", "IsNullOrEmptyMetadataFilter", "LogFilter");
    }
    catch (...)
    {
        LogSwallowedException(in_log, "IsNullOrEmptyMetadataFilter", "ENTRANCE_LOG_SWALLOW_EXCEPTIONS.");
    }
}

void IsNullOrEmptyMetadataFilter::Accept(DSIMetadataRestrictionGenerator* in_metadataRestrictionGenerator) const
{
    TALVO_ASSERT(in_metadataRestrictionGenerator);
    in_metadataRestrictionGenerator->Visit(this);
}

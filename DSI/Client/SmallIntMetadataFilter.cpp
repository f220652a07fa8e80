#include "DSI/Client/SmallIntMetadataFilter.h"

#include "DSI/Client/DSIMetadataRestrictionGenerator.h"
#include "DSI/Core/IConnection.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Logging/LogHelpers.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlDataFactory.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"

#include <sqlext.h>

#include <cstring>

using namespace Talvo::DSI;
using namespace Talvo::Support;

SmallIntMetadataFilter::SmallIntMetadataFilter(
    IConnection* in_connection,
    DSIOutputMetadataColumnTag in_tag,
    talvo_int16 in_value) :
    DSIMetadataFilter(in_tag),
    m_value(in_value),
    m_connection(in_connection)
{
    TALVO_ASSERT(in_connection);
    m_metadata = in_connection->GetSqlTypeMetadataFactory().CreateNewSqlTypeMetadata(SQL_SMALLINT, false, TDW_BUFFER_OWNED);
    m_sqlData = in_connection->GetSqlDataFactory().CreateNewSqlData(*m_metadata);
}

SmallIntMetadataFilter::~SmallIntMetadataFilter()
{
}

AutoPtr<DSIMetadataFilter> SmallIntMetadataFilter::Clone() const
{
    return AutoPtr<DSIMetadataFilter>(new SmallIntMetadataFilter(m_connection, m_tag, m_value));
}

bool SmallIntMetadataFilter::Filter() const
{
    if (DSI_SCOPE_COLUMN_TAG == m_tag)
    {
        if (m_sqlData->IsNull())
        {
            return true;
        }
    }
    else if (m_sqlData->IsNull())
    {
        // A NULL row never equals a value; the buffer may still hold an earlier row's value.
        return false;
    }
    talvo_int16 value = 0;
    std::memcpy(&value, m_sqlData->GetBuffer(), sizeof(value));
    return (DSI_SCOPE_COLUMN_TAG == m_tag) ? (m_value <= value) : (m_value == value);
}

SqlData* SmallIntMetadataFilter::GetSqlData() const
{
    return m_sqlData.Get();
}

void SmallIntMetadataFilter::LogFilter(ILogger* in_log) const
{
    TALVO_ASSERT(in_log);
    try
    {
        if (IsTraceOn(in_log))
        {
            TALVO_LOG_TRACE(
                in_log, "Talvo::DSI", "SmallIntMetadataFilter", "LogFilter", "Filter value is %d",
                static_cast<int>(m_value));
        }
    }
    catch (...)
    {
        LogSwallowedException(in_log, "SmallIntMetadataFilter", "TRACE_LOG");
    }
}

void SmallIntMetadataFilter::Accept(DSIMetadataRestrictionGenerator* in_metadataRestrictionGenerator) const
{
    TALVO_ASSERT(in_metadataRestrictionGenerator);
    in_metadataRestrictionGenerator->Visit(this);
}

talvo_int16 SmallIntMetadataFilter::GetInt16FilterValue() const
{
    return m_value;
}

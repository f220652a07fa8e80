#include "DSI/Client/OAMetadataFilter.h"

#include "DSI/Client/DSIMetadataRestrictionGenerator.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Logging/LogHelpers.h"
#include "Support/TypedDataWrapper/SqlData.h"

#include <cstring>

using namespace Talvo::DSI;
using namespace Talvo::Support;

OAMetadataFilter::OAMetadataFilter(
    IConnection* in_connection,
    const talvo_wstring& in_value,
    DSIOutputMetadataColumnTag in_tag,
    bool in_isWide) :
    StringMetadataFilter(in_connection, in_tag, in_isWide),
    m_filterValue(in_value)
{
    if (!m_filterValue.IsNull())
    {
        m_encodedValue = ConvertToEncoding(m_filterValue, m_encoding, GetConverter());
    }
}

AutoPtr<DSIMetadataFilter> OAMetadataFilter::Clone() const
{
    return AutoPtr<DSIMetadataFilter>(new OAMetadataFilter(m_connection, m_filterValue, m_tag, IsWide()));
}

bool OAMetadataFilter::Filter() const
{
    if (m_filterValue.IsNull())
    {
        return true;
    }
    // A NULL row never equals a value; the buffer may still hold an earlier row's bytes.
    if (IsValueNull())
    {
        return false;
    }
    const talvo_uint32 length = m_sqlData->GetLength();
    if (length != m_encodedValue.m_length)
    {
        return false;
    }
    return (0 == length) || (0 == std::memcmp(m_sqlData->GetBuffer(), m_encodedValue.m_bytes.Get(), length));
}

void OAMetadataFilter::LogFilter(ILogger* in_log) const
{
    TALVO_ASSERT(in_log);
    try
    {
        if (IsTraceOn(in_log))
        {
            const std::string text = m_filterValue.IsNull() ? "<NULL>" : m_filterValue.GetAsAnsiString(ENC_UTF8);
            TALVO_LOG_TRACE(
                in_log, "Talvo::DSI", "OAMetadataFilter", "LogFilter", "Filter string (in UTF-8) is %s", text.c_str());
        }
    }
    catch (...)
    {
        LogSwallowedException(in_log, "OAMetadataFilter", "TRACE_LOG");
    }
}

void OAMetadataFilter::Accept(DSIMetadataRestrictionGenerator* in_metadataRestrictionGenerator) const
{
    TALVO_ASSERT(in_metadataRestrictionGenerator);
    in_metadataRestrictionGenerator->Visit(this);
}

void OAMetadataFilter::GetStringFilterValue(talvo_wstring& out_value) const
{
    out_value = m_filterValue;
}

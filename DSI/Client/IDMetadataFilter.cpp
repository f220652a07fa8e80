#include "DSI/Client/IDMetadataFilter.h"

#include "DSI/Client/DSIMetadataRestrictionGenerator.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Logging/LogHelpers.h"
#include "Support/TypedDataWrapper/SqlData.h"

using namespace Talvo::DSI;
using namespace Talvo::Support;

IDMetadataFilter::IDMetadataFilter(
    IConnection* in_connection,
    const talvo_wstring& in_value,
    const talvo_wstring& in_identifierQuote,
    DSIOutputMetadataColumnTag in_tag,
    bool in_isWide) :
    StringMetadataFilter(in_connection, in_tag, in_isWide),
    m_filterValue(ProcessFilter(in_value, in_identifierQuote))
{
}

IDMetadataFilter::IDMetadataFilter(
    IConnection* in_connection,
    const talvo_wstring& in_processedValue,
    DSIOutputMetadataColumnTag in_tag,
    bool in_isWide) :
    StringMetadataFilter(in_connection, in_tag, in_isWide),
    m_filterValue(in_processedValue)
{
}

AutoPtr<DSIMetadataFilter> IDMetadataFilter::Clone() const
{
    return AutoPtr<DSIMetadataFilter>(new IDMetadataFilter(m_connection, m_filterValue, m_tag, IsWide()));
}

bool IDMetadataFilter::Filter() const
{
    if (m_filterValue.IsNull())
    {
        return true;
    }
    // A NULL row has no identifier to compare; the buffer may still hold an earlier row's bytes.
    if (IsValueNull())
    {
        return false;
    }
    return ReadValueAsText().IsEqual(m_filterValue, false);
}

void IDMetadataFilter::LogFilter(ILogger* in_log) const
{
    TALVO_ASSERT(in_log);
    try
    {
        if (IsTraceOn(in_log))
        {
            const std::string text = m_filterValue.IsNull() ? "<NULL>" : m_filterValue.GetAsAnsiString(ENC_UTF8);
            TALVO_LOG_TRACE(
                in_log, "Talvo::DSI", "IDMetadataFilter", "LogFilter", "Filter string (in UTF-8) is %s", text.c_str());
        }
    }
    catch (...)
    {
        LogSwallowedException(in_log, "IDMetadataFilter", "TRACE_LOG");
    }
}

void IDMetadataFilter::Accept(DSIMetadataRestrictionGenerator* in_metadataRestrictionGenerator) const
{
    TALVO_ASSERT(in_metadataRestrictionGenerator);
    in_metadataRestrictionGenerator->Visit(this);
}

void IDMetadataFilter::GetStringFilterValue(talvo_wstring& out_value) const
{
    out_value = m_filterValue;
}

talvo_wstring IDMetadataFilter::ProcessFilter(const talvo_wstring& in_value, const talvo_wstring& in_identifierQuote)
{
    if (in_value.IsNull())
    {
        return in_value;
    }
    if (0 < in_identifierQuote.GetLength())
    {
        const talvo_int32 begin = in_value.Find(in_identifierQuote);
        if (0 <= begin)
        {
            const talvo_int32 end = in_value.Find(in_identifierQuote, begin + 1);
            if (begin < end)
            {
                // A quoted identifier is taken exactly as written between the quotes.
                return in_value.Substr(begin + 1, end - begin - 1);
            }
        }
    }
    talvo_wstring result(in_value);
    result.RTrim();
    return result;
}

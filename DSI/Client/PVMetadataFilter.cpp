#include "DSI/Client/PVMetadataFilter.h"

#include "DSI/Client/DSIColumnMetadata.h"
#include "DSI/Client/DSIMetadataRestrictionGenerator.h"
#include "DSI/Client/ICollation.h"
#include "DSI/Client/ILikeMatcher.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Logging/LogHelpers.h"
#include "Support/PlatformAbstraction/IWStringConverter.h"
#include "Support/PlatformAbstraction/Platform.h"
#include "Support/TypedDataWrapper/SqlData.h"

using namespace Talvo::DSI;
using namespace Talvo::Support;

namespace
{
    const talvo_wstring& Underscore()
    {
        static const talvo_wstring g_underscore("_");
        return g_underscore;
    }

    const talvo_wstring& Percent()
    {
        static const talvo_wstring g_percent("%");
        return g_percent;
    }

    bool IsOnlyPercent(const talvo_wstring& in_pattern, const talvo_wstring& in_escapeChar)
    {
        if (in_pattern.IsNull() || (0 == in_pattern.GetLength()) || (0 <= in_escapeChar.Find(Percent())))
        {
            return false;
        }
        for (talvo_int32 i = 0; i < in_pattern.GetLength(); ++i)
        {
            if (u'%' != in_pattern.CharAt(i))
            {
                return false;
            }
        }
        return true;
    }
}

PVMetadataFilter::PVMetadataFilter(
    IConnection* in_connection,
    const talvo_wstring& in_pattern,
    const talvo_wstring& in_escapeChar,
    DSIOutputMetadataColumnTag in_tag,
    bool in_isWide) :
    StringMetadataFilter(in_connection, in_tag, in_isWide),
    m_filterValue(in_pattern),
    m_escapeChar(in_escapeChar),
    m_likeMatcher(CreateLikeMatcher(in_pattern, in_escapeChar, m_encoding)),
    m_matchesAnyValue(IsOnlyPercent(in_pattern, in_escapeChar))
{
    TALVO_ASSERT(m_filterValue.IsNull() == m_likeMatcher.IsNull());
}

PVMetadataFilter::~PVMetadataFilter()
{
}

AutoPtr<DSIMetadataFilter> PVMetadataFilter::Clone() const
{
    return AutoPtr<DSIMetadataFilter>(new PVMetadataFilter(m_connection, m_filterValue, m_escapeChar, m_tag, IsWide()));
}

bool PVMetadataFilter::Filter() const
{
    if (m_likeMatcher.IsNull())
    {
        return true;
    }
    // A NULL row is not matched through whatever bytes an earlier row left in the buffer.
    if (IsValueNull())
    {
        return m_matchesAnyValue;
    }
    static const unsigned char s_noBytes = 0;
    const void* buffer = m_sqlData->GetBuffer();
    return m_likeMatcher->Match((nullptr != buffer) ? buffer : &s_noBytes, m_sqlData->GetLength());
}

void PVMetadataFilter::LogFilter(ILogger* in_log) const
{
    TALVO_ASSERT(in_log);
    try
    {
        if (IsTraceOn(in_log))
        {
            const std::string text = m_filterValue.IsNull() ? "<NULL>" : m_filterValue.GetAsAnsiString(ENC_UTF8);
            TALVO_LOG_TRACE(
                in_log, "Talvo::DSI", "PVMetadataFilter", "LogFilter", "Filter string (in UTF-8) is %s", text.c_str());
        }
    }
    catch (...)
    {
        LogSwallowedException(in_log, "PVMetadataFilter", "TRACE_LOG");
    }
}

void PVMetadataFilter::Accept(DSIMetadataRestrictionGenerator* in_metadataRestrictionGenerator) const
{
    TALVO_ASSERT(in_metadataRestrictionGenerator);
    in_metadataRestrictionGenerator->Visit(this);
}

void PVMetadataFilter::GetStringFilterValue(talvo_wstring& out_value) const
{
    out_value = m_filterValue;
}

bool PVMetadataFilter::HasSearchPattern() const
{
    if (m_filterValue.IsNull())
    {
        return false;
    }
    // Find gives -1 for an empty or NULL escape string.
    return (0 <= m_filterValue.Find(Underscore())) || (0 <= m_filterValue.Find(Percent())) ||
           (0 <= m_filterValue.Find(m_escapeChar));
}

AutoPtr<ILikeMatcher> PVMetadataFilter::CreateLikeMatcher(
    const talvo_wstring& in_pattern,
    const talvo_wstring& in_escapeChar,
    EncodingType in_encoding)
{
    if (in_pattern.IsNull())
    {
        return AutoPtr<ILikeMatcher>();
    }
    Platform* platform = Platform::GetPlatform();
    const IWStringConverter* converter = (nullptr != platform) ? platform->GetWStringConverter() : nullptr;
    TALVO_ASSERT(converter);

    const EncodedString pattern = ConvertToEncoding(in_pattern, in_encoding, *converter);
    const EncodedString escape = ConvertToEncoding(in_escapeChar, in_encoding, *converter);
    static const unsigned char s_noBytes = 0;
    SharedPtr<ICollation> collation = DSIColumnMetadata::GetDefaultCollation();
    return collation->CreateLikeMatcher(
        (nullptr != pattern.m_bytes.Get()) ? pattern.m_bytes.Get() : &s_noBytes,
        static_cast<unsigned int>(pattern.m_length),
        escape.m_bytes.Get(),
        static_cast<unsigned int>(escape.m_length),
        in_encoding);
}

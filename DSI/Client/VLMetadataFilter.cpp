#include "DSI/Client/VLMetadataFilter.h"

#include "DSI/Client/DSIMetadataRestrictionGenerator.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/DSIException.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/LocalizableDiagnosticBuilder.h"
#include "Support/Logging/LogHelpers.h"
#include "Support/TypedDataWrapper/SqlData.h"

using namespace Talvo::DSI;
using namespace Talvo::Support;

namespace
{
    const talvo_wstring& AllTableTypes()
    {
        static const talvo_wstring g_allTableTypes("%");
        return g_allTableTypes;
    }

    const talvo_wstring& Comma()
    {
        static const talvo_wstring g_comma(",");
        return g_comma;
    }

    const talvo_wstring& CommaWithSpace()
    {
        static const talvo_wstring g_commaWithSpace(", ");
        return g_commaWithSpace;
    }

    const talvo_wstring& SingleQuote()
    {
        static const talvo_wstring g_singleQuote("'");
        return g_singleQuote;
    }

    // Keeps only the text inside the first pair of quotes; false when there is no pair.
    bool StripQuotes(talvo_wstring& io_token, const talvo_wstring& in_quote)
    {
        const talvo_int32 openQuotePos = io_token.Find(in_quote);
        if (openQuotePos < 0)
        {
            return false;
        }
        const talvo_int32 closeQuotePos = io_token.Find(in_quote, openQuotePos + 1);
        if (closeQuotePos < 0)
        {
            return false;
        }
        TALVO_ASSERT(closeQuotePos > openQuotePos);
        io_token = io_token.Substr(openQuotePos + 1, closeQuotePos - openQuotePos - 1);
        return true;
    }
}

VLMetadataFilter::VLMetadataFilter(
    IConnection* in_connection,
    const talvo_wstring& in_value,
    const talvo_wstring& in_identifierQuote,
    DSIOutputMetadataColumnTag in_tag,
    bool in_isWide) :
    StringMetadataFilter(in_connection, in_tag, in_isWide),
    m_filterValue(in_value),
    m_matchesNothing(false)
{
    m_parsedValues = ParseFilter(in_value, in_identifierQuote, m_matchesNothing);
}

VLMetadataFilter::VLMetadataFilter(IConnection* in_connection, const VLMetadataFilter& in_other) :
    StringMetadataFilter(in_connection, in_other.m_tag, in_other.IsWide()),
    m_filterValue(in_other.m_filterValue),
    m_parsedValues(in_other.m_parsedValues),
    m_matchesNothing(in_other.m_matchesNothing)
{
}

AutoPtr<DSIMetadataFilter> VLMetadataFilter::Clone() const
{
    return AutoPtr<DSIMetadataFilter>(new VLMetadataFilter(m_connection, *this));
}

bool VLMetadataFilter::Filter() const
{
    if (m_matchesNothing)
    {
        return false;
    }
    if (m_parsedValues.empty())
    {
        return true;
    }
    // A NULL row has no type to compare; the buffer may still hold an earlier row's bytes.
    if (IsValueNull())
    {
        return false;
    }
    const talvo_wstring value = ReadValueAsText();
    for (const talvo_wstring& entry : m_parsedValues)
    {
        if (value.IsEqual(entry, false))
        {
            return true;
        }
    }
    return false;
}

void VLMetadataFilter::LogFilter(ILogger* in_log) const
{
    TALVO_ASSERT(in_log);
    try
    {
        if (IsTraceOn(in_log))
        {
            const std::string text =
                talvo_wstring::Join(m_parsedValues, CommaWithSpace()).GetAsAnsiString(ENC_UTF8);
            TALVO_LOG_TRACE(
                in_log, "Talvo::DSI", "VLMetadataFilter", "LogFilter", "Filter strings are (in UTF-8): %s",
                text.c_str());
        }
    }
    catch (...)
    {
        LogSwallowedException(in_log, "VLMetadataFilter", "TRACE_LOG");
    }
}

void VLMetadataFilter::Accept(DSIMetadataRestrictionGenerator* in_metadataRestrictionGenerator) const
{
    TALVO_ASSERT(in_metadataRestrictionGenerator);
    in_metadataRestrictionGenerator->Visit(this);
}

void VLMetadataFilter::GetStringFilterValue(talvo_wstring& out_value) const
{
    out_value = m_filterValue;
}

std::vector<talvo_wstring> VLMetadataFilter::ParseFilter(
    const talvo_wstring& in_value,
    const talvo_wstring& in_identifierQuote,
    bool& out_matchesNothing)
{
    std::vector<talvo_wstring> values;
    const bool allTypes = TrimBlanksAndParseCommaSeparatedStringForTableType(in_value, values);
    if (values.empty() && !allTypes)
    {
        out_matchesNothing = true;
        return values;
    }
    out_matchesNothing = false;
    for (talvo_wstring& token : values)
    {
        if (token.IsNull())
        {
            TALVO_THROW(DSIException(
                DIAG_GENERAL_ERROR, LocalizableDiagnosticBuilder(DSI_ERROR, "InvalidFilterVal").Build()));
        }
        if ((0 == in_identifierQuote.GetLength()) || !StripQuotes(token, in_identifierQuote))
        {
            StripQuotes(token, SingleQuote());
        }
        token.Trim();
    }
    return values;
}

bool VLMetadataFilter::TrimBlanksAndParseCommaSeparatedStringForTableType(
    talvo_wstring in_value,
    std::vector<talvo_wstring>& out_values)
{
    // "%" is compared before trimming: " %" is the one type named "%".
    if (in_value.IsNull() || (in_value == AllTableTypes()))
    {
        return true;
    }
    in_value.Trim();
    if (0 < in_value.GetLength())
    {
        if (u',' == in_value.CharAt(in_value.GetLength() - 1))
        {
            in_value = in_value.Substr(0, in_value.GetLength() - 1);
        }
        talvo_int32 position = 0;
        while (-1 != position)
        {
            out_values.push_back(in_value.Tokenize(position, Comma()));
        }
    }
    return false;
}

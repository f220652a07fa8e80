#include "DSI/Client/IntegerSetMetadataFilter.h"

#include "DSI/Client/DSIMetadataRestrictionGenerator.h"
#include "DSI/Core/IConnection.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Logging/LogHelpers.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlDataFactory.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"

#include <sqlext.h>

#include <algorithm>
#include <cstring>

using namespace Talvo::DSI;
using namespace Talvo::Support;

IntegerSetMetadataFilter::IntegerSetMetadataFilter(
    IConnection* in_connection,
    DSIOutputMetadataColumnTag in_tag,
    std::vector<talvo_int32> in_values) :
    DSIMetadataFilter(in_tag),
    m_values(std::move(in_values)),
    m_valuesText(talvo_wstring::Empty()),
    m_connection(in_connection)
{
    TALVO_ASSERT(in_connection);
    std::vector<talvo_wstring> texts;
    texts.reserve(m_values.size());
    for (talvo_int32 value : m_values)
    {
        texts.push_back(NumberConverter::ConvertInt32ToWString(value));
    }
    m_valuesText = talvo_wstring::Join(texts, talvo_wstring(","));
    m_metadata = in_connection->GetSqlTypeMetadataFactory().CreateNewSqlTypeMetadata(SQL_INTEGER, false, TDW_BUFFER_OWNED);
    m_sqlData = in_connection->GetSqlDataFactory().CreateNewSqlData(*m_metadata);
}

IntegerSetMetadataFilter::~IntegerSetMetadataFilter()
{
}

AutoPtr<DSIMetadataFilter> IntegerSetMetadataFilter::Clone() const
{
    return AutoPtr<DSIMetadataFilter>(new IntegerSetMetadataFilter(m_connection, m_tag, m_values));
}

bool IntegerSetMetadataFilter::Filter() const
{
    if (m_values.empty())
    {
        return true;
    }
    if (m_sqlData->IsNull())
    {
        return false;
    }
    talvo_int32 value = 0;
    std::memcpy(&value, m_sqlData->GetBuffer(), sizeof(value));
    return m_values.end() != std::find(m_values.begin(), m_values.end(), value);
}

SqlData* IntegerSetMetadataFilter::GetSqlData() const
{
    return m_sqlData.Get();
}

void IntegerSetMetadataFilter::LogFilter(ILogger* in_log) const
{
    TALVO_ASSERT(in_log);
    try
    {
        if (IsTraceOn(in_log))
        {
            const std::string text = m_valuesText.GetAsAnsiString(ENC_UTF8);
            TALVO_LOG_TRACE(
                in_log, "Talvo::DSI", "IntegerListMetadataFilter", "LogFilter", "Filter value is %s", text.c_str());
        }
    }
    catch (...)
    {
        LogSwallowedException(in_log, "IntegerListMetadataFilter", "TRACE_LOG");
    }
}

void IntegerSetMetadataFilter::Accept(DSIMetadataRestrictionGenerator* in_metadataRestrictionGenerator) const
{
    TALVO_ASSERT(in_metadataRestrictionGenerator);
    in_metadataRestrictionGenerator->Visit(this);
}

void IntegerSetMetadataFilter::GetStringFilterValue(talvo_wstring& out_value) const
{
    out_value = m_valuesText;
}

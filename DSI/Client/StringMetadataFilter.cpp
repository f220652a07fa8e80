#include "DSI/Client/StringMetadataFilter.h"

#include "DSI/Core/IConnection.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/NumberCast.h"
#include "Support/PlatformAbstraction/IWStringConverter.h"
#include "Support/PlatformAbstraction/Platform.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlDataFactory.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"

#include <sqlext.h>

#include <algorithm>

using namespace Talvo::DSI;
using namespace Talvo::Support;

StringMetadataFilter::StringMetadataFilter(
    IConnection* in_connection,
    DSIOutputMetadataColumnTag in_tag,
    bool in_isWide) :
    DSIMetadataFilter(in_tag),
    m_encoding(ENC_INVALID),
    m_connection(in_connection)
{
    TALVO_ASSERT(in_connection);
    m_metadata = in_connection->GetSqlTypeMetadataFactory().CreateNewSqlTypeMetadata(
        in_isWide ? SQL_WVARCHAR : SQL_VARCHAR, false, TDW_BUFFER_OWNED);
    m_sqlData = in_connection->GetSqlDataFactory().CreateNewSqlData(*m_metadata);
    m_encoding = m_metadata->GetEncoding();
}

StringMetadataFilter::~StringMetadataFilter()
{
}

SqlData* StringMetadataFilter::GetSqlData() const
{
    return m_sqlData.Get();
}

EncodedString StringMetadataFilter::ConvertToEncoding(
    const talvo_wstring& in_value,
    EncodingType in_encoding,
    const IWStringConverter& in_converter)
{
    EncodedString result;
    if (in_value.IsNull())
    {
        return result;
    }
    const talvo_size_t size = in_converter.GetUpperBoundLengthAsEncoding(in_value, in_encoding);
    if (0 == size)
    {
        return result;
    }
    AutoArrayPtr<unsigned char> bytes(size);
    bool isTruncated = false;
    const talvo_int32 written = in_converter.ConvertFromWString(
        in_value, bytes.Get(), static_cast<talvo_int32>(std::min<talvo_size_t>(size, INT32_MAX)), in_encoding,
        isTruncated);
    TALVO_ASSERT(!isTruncated);
    result.m_length = std::min<talvo_uint64>(size, static_cast<talvo_uint64>(std::max(written, 0)));
    result.m_bytes = std::move(bytes);
    return result;
}

bool StringMetadataFilter::IsValueNull() const
{
    return m_sqlData->IsNull();
}

talvo_wstring StringMetadataFilter::ReadValueAsText() const
{
    const talvo_uint32 length = m_sqlData->GetLength();
    if (0 == length)
    {
        return talvo_wstring::Empty();
    }
    return talvo_wstring(m_sqlData->GetBuffer(), talvo_number_cast<talvo_int32>(length), m_encoding);
}

bool StringMetadataFilter::IsWide() const
{
    return m_metadata->IsWideCharacterType();
}

const IWStringConverter& StringMetadataFilter::GetConverter()
{
    Platform* platform = Platform::GetPlatform();
    IWStringConverter* converter = (nullptr != platform) ? platform->GetWStringConverter() : nullptr;
    TALVO_ASSERT(converter);
    return *converter;
}

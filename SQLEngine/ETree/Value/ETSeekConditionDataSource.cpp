#include "SQLEngine/ETree/Value/ETSeekConditionDataSource.h"

#include "DSI/Client/IColumn.h"
#include "DSI/Core/DSIResultTypes.h"
#include "DSI/Core/IConnection.h"
#include "SQLEngine/Core/SEIndexSeekConversion.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/PlatformAbstraction/EncodingType.h"
#include "Support/TypedDataWrapper/ConversionResult.h"
#include "Support/TypedDataWrapper/ConversionUtilities.h"
#include "Support/TypedDataWrapper/ISqlToSqlConverter.h"
#include "Support/TypedDataWrapper/SqlConverterFactory.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlDataFactory.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

#include <cstring>
#include <limits>

namespace Talvo
{
namespace SQLEngine
{
namespace
{
    // What a NULL seeks as when it stands for the empty string.
    const char EMPTY_VALUE[1] = {0};

    talvo_uint32 CodeUnitSize(Support::EncodingType in_encoding)
    {
        if ((Support::ENC_UTF16_LE == in_encoding) || (Support::ENC_UTF16_BE == in_encoding))
        {
            return 2;
        }
        if ((Support::ENC_UTF32_LE == in_encoding) || (Support::ENC_UTF32_BE == in_encoding))
        {
            return 4;
        }
        return 1;
    }

    const Support::SqlTypeMetadata& CheckOwnsBuffers(const Support::SqlTypeMetadata& in_type)
    {
        if (Support::TDW_BUFFER_OWNED != in_type.GetBufferOwnership())
        {
            SE_THROW_INVALID_OPR("ETSeekConditionDataSource");
        }
        return in_type;
    }
}

ETSeekConditionDataSource::ETSeekConditionDataSource(Support::SharedPtr<ETValueExpr> in_valueExpr,
                                                     const Support::SqlTypeMetadata& in_type, bool in_isNullAsEmpty)
    : ETCacheInvalidationListener(true),
      m_valueExpr(std::move(in_valueExpr)),
      m_valueRequest(CheckOwnsBuffers(in_type), true),
      m_conversionStatus(ET_SEEK_DATA_EXACT),
      m_isNullAsEmpty(in_isNullAsEmpty)
{
    if (m_valueExpr.IsNull())
    {
        SE_THROW_INVALID_ARG();
    }
    m_valueRequest.SetMaxSize(DSI::RETRIEVE_ALL_DATA);
}

ETSeekConditionDataSource::~ETSeekConditionDataSource() {}

DSIExtKeySegment ETSeekConditionDataSource::GetData() const
{
    if ((ET_SEEK_DATA_BELOW_RANGE == m_conversionStatus) || (ET_SEEK_DATA_ABOVE_RANGE == m_conversionStatus))
    {
        SE_THROW_INVALID_OPR("GetData");
    }
    return m_seekData;
}

void ETSeekConditionDataSource::RemoveNullTerminator(Support::SqlData& io_data)
{
    const Support::SqlTypeMetadata* type = io_data.GetMetadata();
    if (io_data.IsNull() || !type->IsAnyCharacterType())
    {
        return;
    }
    const talvo_uint32 unit = CodeUnitSize(type->GetEncoding());
    const talvo_uint32 length = io_data.GetLength();
    if (length < unit)
    {
        return;
    }
    static const char zeros[4] = {0, 0, 0, 0};
    const char* last = static_cast<const char*>(io_data.GetBuffer()) + length - unit;
    if (0 == std::memcmp(last, zeros, unit))
    {
        io_data.SetLength(length - unit);
    }
}

Support::SqlData& ETSeekConditionDataSource::RetrieveValue()
{
    Support::SqlData& value = *m_valueRequest.GetSqlData();
    value.SetNull(false);
    m_valueExpr->RetrieveData(m_valueRequest);
    RemoveNullTerminator(value);
    return value;
}

void ETSeekConditionDataSource::SetData(Support::SqlData& in_data)
{
    if (in_data.IsNull())
    {
        m_seekData.m_data = m_isNullAsEmpty ? EMPTY_VALUE : nullptr;
        m_seekData.m_length = 0;
        return;
    }
    m_seekData.m_length = in_data.GetLength();
    // An empty value may have no buffer; a null pointer would make it NULL.
    m_seekData.m_data = (nullptr == in_data.GetBuffer()) ? EMPTY_VALUE : in_data.GetBuffer();
}

void ETSeekConditionDataSource::ClearData()
{
    m_seekData = DSIExtKeySegment();
}

ETConversionlessSeekConditionDataSource::ETConversionlessSeekConditionDataSource(
    Support::SharedPtr<ETValueExpr> in_valueExpr, const Support::SqlTypeMetadata& in_type, bool in_isEmptyStringNull)
    : ETSeekConditionDataSource(std::move(in_valueExpr), in_type, in_isEmptyStringNull && in_type.IsAnyCharacterType())
{
}

bool ETConversionlessSeekConditionDataSource::UpdateData(ETSeekConditionDataConversionStatus& out_status)
{
    out_status = ET_SEEK_DATA_EXACT;
    if (!IsInvalidated())
    {
        return false;
    }
    SetData(RetrieveValue());
    SetInvalidated(false);
    return true;
}

namespace
{
    Support::AutoPtr<Support::SqlTypeMetadata> MakeTargetMetadata(const Support::SqlTypeMetadata& in_valueType,
                                                                  const Support::SqlTypeMetadata& in_indexColumnType)
    {
        Support::AutoPtr<Support::SqlTypeMetadata> target = in_indexColumnType.Clone();
        target->SetBufferOwnership(Support::TDW_BUFFER_OWNED);
        if (target->IsCharacterOrBinaryType())
        {
            // Room for the whole value, however short the column is.
            target->SetLength(in_valueType.GetColumnSize());
            if (target->GetOctetLength() > std::numeric_limits<talvo_uint32>::max())
            {
                SE_THROW_INVALID_ARG();
            }
        }
        return target;
    }
}

bool ETConvertingSeekConditionDataSource::IsSupportedConversionForIndexing(
    const Support::SqlTypeMetadata& in_valueType, const Support::SqlTypeMetadata& in_columnType)
{
    return SEIndexSeekConversion::IsSupported(in_valueType, in_columnType);
}

ETConvertingSeekConditionDataSource::ETConvertingSeekConditionDataSource(
    Support::SharedPtr<ETValueExpr> in_valueExpr, DSI::IColumn& in_valueColumn,
    const Support::SqlTypeMetadata& in_indexColumnType, Support::IWarningListener& in_warningListener,
    bool in_isEmptyStringNull, DSI::IConnection* in_connection)
    : ETSeekConditionDataSource(std::move(in_valueExpr), *in_valueColumn.GetMetadata(),
                                in_isEmptyStringNull && in_indexColumnType.IsAnyCharacterType()),
      m_warningListener(in_warningListener),
      m_connection(in_connection)
{
    const Support::SqlTypeMetadata& valueType = *in_valueColumn.GetMetadata();
    if (!IsSupportedConversionForIndexing(valueType, in_indexColumnType))
    {
        SE_THROW_INVALID_ARG();
    }
    m_targetMetadata = MakeTargetMetadata(valueType, in_indexColumnType);
    Support::SqlDataFactory& dataFactory = (nullptr != m_connection)
                                               ? m_connection->GetSqlDataFactory()
                                               : *Support::SqlDataFactorySingleton::GetInstance();
    m_convertedData = dataFactory.CreateNewSqlData(*m_targetMetadata);
    const talvo_uint64 octetLength = m_targetMetadata->GetOctetLength();
    if (m_targetMetadata->IsCharacterOrBinaryType() && (0 != octetLength))
    {
        // Reserve the buffer once, so no update allocates.
        m_convertedData->SetLength(static_cast<talvo_uint32>(octetLength));
        m_convertedData->SetLength(0);
    }
    Support::SqlConverterFactory& converterFactory = (nullptr != m_connection)
                                                         ? m_connection->GetSqlConverterFactory()
                                                         : *Support::SqlConverterFactorySingleton::GetInstance();
    m_converter = converterFactory.CreateNewSqlToSqlConverter(*m_valueRequest.GetSqlData(), *m_convertedData,
                                                              &m_warningListener);
}

ETConvertingSeekConditionDataSource::~ETConvertingSeekConditionDataSource() {}

bool ETConvertingSeekConditionDataSource::UpdateData(ETSeekConditionDataConversionStatus& out_status)
{
    if (!IsInvalidated())
    {
        out_status = m_conversionStatus;
        return false;
    }
    Support::SqlData& value = RetrieveValue();
    Support::AutoPtr<Support::ConversionResult> result = m_converter->Convert(value, *m_convertedData);
    RemoveNullTerminator(*m_convertedData);
    ETSeekConditionDataConversionStatus status = ET_SEEK_DATA_EXACT;
    if (!result.IsNull())
    {
        const Support::ConversionState state = result->GetConversionState();
        const bool isOverflow =
            (Support::CONV_NUMERIC_OUT_OF_RANGE == state) || (Support::CONV_INTERVAL_FIELD_OVERFLOW == state);
        if (isOverflow && (Support::CONV_OVERFLOW_INVALID != result->GetOverflowSpecifier()))
        {
            // Out of the column type's range: the seek finds nothing there, so there are no data.
            m_conversionStatus = (Support::CONV_OVERFLOW_TOO_LARGE == result->GetOverflowSpecifier())
                                     ? ET_SEEK_DATA_ABOVE_RANGE
                                     : ET_SEEK_DATA_BELOW_RANGE;
            ClearData();
            SetInvalidated(false);
            out_status = m_conversionStatus;
            return true;
        }
        if ((Support::CONV_FRACTIONAL_TRUNCATION == state) &&
            (Support::CONV_FRAC_TRUNC_INVALID != result->GetFractionalTruncationSpecifier()))
        {
            status = (Support::CONV_FRAC_TRUNC_ROUNDED_UP == result->GetFractionalTruncationSpecifier())
                         ? ET_SEEK_DATA_ROUNDED_UP
                         : ET_SEEK_DATA_ROUNDED_DOWN;
        }
        else
        {
            Support::ConversionUtilities::CheckConversionResultUnsafe(&m_warningListener, result.Get(), 0, 0);
            TALVO_ASSERT_MSG(false, "CheckConversionResult should have thrown.");
        }
    }
    m_conversionStatus = status;
    SetData(*m_convertedData);
    SetInvalidated(false);
    out_status = m_conversionStatus;
    return true;
}
}
}

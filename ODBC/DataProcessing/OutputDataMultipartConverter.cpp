#include "ODBC/DataProcessing/OutputDataMultipartConverter.h"

#include "DSI/Core/DSIConnPropertyKey.h"
#include "DSI/Core/IConnection.h"
#include "DSI/Client/IColumn.h"
#include "DSI/Client/IColumns.h"
#include "DSI/Core/IResult.h"
#include "DSI/Core/ODBCSemantics.h"
#include "ODBC/Driver/Driver.h"
#include "ODBC/DataProcessing/OutputDataAnsiBinaryStrategy.h"
#include "ODBC/DataProcessing/OutputDataCopyStrategy.h"
#include "ODBC/DataProcessing/OutputDataWStreamStrategy.h"
#include "Support/Exceptions/ODBCInternalException.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"
#include "Support/TypedDataWrapper/AttributeData.h"
#include "Support/TypedDataWrapper/SqlCDataTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Tools/TalvoTrace.h"

#include <sqlext.h>

#include <limits>

using namespace Talvo;
using namespace Talvo::ODBC;
using namespace Talvo::Support;

namespace
{
    /// An encoding held in a connection property (a 16-bit value), or ENC_INVALID.
    EncodingType PropertyEncoding(DSI::IConnection& in_connection, DSI::DSIConnPropertyKey in_key)
    {
        const AttributeData* value = in_connection.GetProperty(in_key);
        return (nullptr != value) ? static_cast<EncodingType>(value->GetInt16Value()) : ENC_INVALID;
    }
}

OutputDataMultipartStrategy::OutputDataMultipartStrategy(OutputDataMultipartConverter& in_converter,
                                                         talvo_int16 in_cType, bool in_computeTotalLength)
    : m_converter(in_converter),
      m_adaptor(in_converter.GetAdaptor()),
      m_target(nullptr),
      m_cType(in_cType),
      m_sourceOffset(0),
      m_hasMoreData(true),
      m_reinitializeChild(true),
      m_computeTotalLength(in_computeTotalLength)
{
}

OutputDataMultipartStrategy::~OutputDataMultipartStrategy() = default;

void OutputDataMultipartStrategy::Reset()
{
    m_adaptor.Reset();
    m_sourceOffset = 0;
    m_hasMoreData = true;
    if (m_reinitializeChild)
    {
        ChildReInitialize();
    }
}

int OutputDataMultipartStrategy::ConvertNewValue(SQLLEN* io_length, SQLLEN* io_indicator)
{
    Reset();
    return Convert(io_length, io_indicator);
}

SqlData* OutputDataMultipartStrategy::GetChunk(talvo_int64 in_maxSize)
{
    SqlData* chunk = m_adaptor.GetData(m_sourceOffset, in_maxSize);
    if (chunk->IsNull() && (0 < m_sourceOffset))
    {
        TALVO_TRACE(1, "%s", "DSII returned NULL data _after_ initial retrieval.");
        TALVO_THROW(ODBCInternalException("InvalidSrcData"));
    }
    return chunk;
}

talvo_int64 OutputDataMultipartStrategy::AddLength(talvo_int64 in_sum, talvo_int64 in_addend)
{
    if ((SQL_NO_TOTAL == in_sum) || (SQL_NO_TOTAL == in_addend) ||
        (in_addend > std::numeric_limits<talvo_int64>::max() - in_sum))
    {
        return SQL_NO_TOTAL;
    }
    return in_sum + in_addend;
}

OutputDataMultipartConverter::OutputDataMultipartConverter(DSI::IConnection& in_connection,
                                                           AutoPtr<OutputDataSourceAdaptor> in_adaptor,
                                                           DiagManager* in_diagMgr, bool in_computeTotalLength)
    : OutputDataConverter(in_connection, std::move(in_adaptor), in_diagMgr), m_computeTotalLength(in_computeTotalLength)
{
}

OutputDataMultipartConverter::~OutputDataMultipartConverter() = default;

bool OutputDataMultipartConverter::RequiresMultipartConverter(DSI::IConnection& in_connection, talvo_int16 in_sqlType,
                                                              talvo_int16 in_cType)
{
    return in_connection.GetSqlDataTypeUtilities().IsCharacterOrBinaryType(in_sqlType) &&
           in_connection.GetSqlCDataTypeUtilities().IsCharacterOrBinaryType(in_cType);
}

AutoPtr<OutputDataMultipartConverter> OutputDataMultipartConverter::MakeNewResultSetMultipartConverter(
    DSI::IConnection& in_connection, DiagManager* in_diagMgr, unsigned short in_column, DSI::IResult* in_result,
    bool in_computeLength)
{
    const bool readAhead = Driver::GetDriverUnchecked()->GetSemantics()->FetchAndConvertExtraDataToComputeConvertedLength(
        DSI::ODBCSemantics::CONTEXT_RESULT_SET,
        *in_result->GetSelectColumns()->GetColumn(static_cast<talvo_uint16>(in_column - 1))->GetMetadata());
    return AutoPtr<OutputDataMultipartConverter>(new OutputDataMultipartConverter(
        in_connection,
        AutoPtr<OutputDataSourceAdaptor>(new ResultSetAdaptor(in_connection.GetSqlDataFactory(), *in_result, in_column)),
        in_diagMgr, in_computeLength && readAhead));
}

AutoPtr<OutputDataMultipartConverter> OutputDataMultipartConverter::MakeNewOutputParameterMultipartConverter(
    DSI::IConnection& in_connection, DiagManager* in_diagMgr, unsigned short in_parameter, SqlData* in_data)
{
    const bool readAhead = Driver::GetDriverUnchecked()->GetSemantics()->FetchAndConvertExtraDataToComputeConvertedLength(
        DSI::ODBCSemantics::CONTEXT_OUTPUT_PARAMETER, *in_data->GetMetadata());
    return AutoPtr<OutputDataMultipartConverter>(new OutputDataMultipartConverter(
        in_connection, AutoPtr<OutputDataSourceAdaptor>(new OutputParamAdaptor(in_data, in_parameter)), in_diagMgr,
        readAhead));
}

void OutputDataMultipartConverter::Reset()
{
    if (!m_strategy.IsNull())
    {
        m_strategy->Reset();
    }
    else
    {
        m_adaptor->Reset();
    }
}

bool OutputDataMultipartConverter::CanCopy(talvo_int16 in_cType) const
{
    const SqlTypeMetadata& source = m_adaptor->GetMetadata();
    if (!source.IsAnyCharacterType())
    {
        return false;
    }
    EncodingType target = ENC_INVALID;
    if (SQL_C_WCHAR == in_cType)
    {
        target = talvo_wstring::s_driverManagerEncoding;
    }
    else if (SQL_C_CHAR == in_cType)
    {
        target = PropertyEncoding(*m_connection, DSI::DSI_CONN_APP_CHAR_ENCODING);
    }
    if (ENC_INVALID == target)
    {
        return false;
    }
    if (source.GetEncoding() == target)
    {
        return true;
    }
    return (ENC_US_ASCII == source.GetEncoding()) && (0 <= target) && (target <= ENC_MAX) && Impl::s_isAsciiCompatible[target];
}

void OutputDataMultipartConverter::InitializeStrategy(talvo_int16 in_cType)
{
    const SqlTypeMetadata& source = m_adaptor->GetMetadata();
    AutoPtr<OutputDataMultipartStrategy> strategy;
    if (SQL_C_BINARY == in_cType)
    {
        const AttributeData* reencode =
            m_connection->GetProperty(DSI::DSI_CONN_ENABLE_DEFAULT_ENCODING_FOR_BINARY_CONVERSION);
        const bool enabled = (nullptr != reencode) && (1 == reencode->GetUInt32Value());
        EncodingType target = ENC_INVALID;
        if (enabled && source.IsCharacterType())
        {
            target = PropertyEncoding(*m_connection, DSI::DSI_CONN_STRING_DATA_ENCODING);
        }
        else if (enabled && source.IsWideCharacterType())
        {
            target = PropertyEncoding(*m_connection, DSI::DSI_CONN_WIDE_STRING_DATA_ENCODING);
        }
        if ((ENC_INVALID != target) && (target != source.GetEncoding()))
        {
            strategy.Attach(new OutputDataWStreamStrategy(*this, in_cType, target, m_computeTotalLength));
        }
        else
        {
            strategy.Attach(new OutputDataAnsiBinaryStrategy(*this, in_cType, m_computeTotalLength));
        }
    }
    else if (source.IsBinaryType())
    {
        strategy.Attach(new OutputDataAnsiBinaryStrategy(*this, in_cType, m_computeTotalLength));
    }
    else if (CanCopy(in_cType))
    {
        strategy.Attach(CreateNewOutputDataCopyStrategy(*this, in_cType, m_computeTotalLength));
    }
    else
    {
        const EncodingType target = (SQL_C_CHAR == in_cType)
                                        ? PropertyEncoding(*m_connection, DSI::DSI_CONN_APP_CHAR_ENCODING)
                                        : talvo_wstring::s_driverManagerEncoding;
        strategy.Attach(new OutputDataWStreamStrategy(*this, in_cType, target, m_computeTotalLength));
    }
    m_strategy = std::move(strategy);
}

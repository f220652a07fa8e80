#include "ODBC/DataProcessing/OutputDataConverter.h"

#include "DSI/Core/IConnection.h"
#include "ODBC/ODBCDiagnostics/DiagManager.h"
#include "Support/TypedDataWrapper/ConversionResult.h"
#include "Support/TypedDataWrapper/ISqlToCConverter.h"
#include "Support/TypedDataWrapper/SqlCData.h"
#include "Support/TypedDataWrapper/SqlCTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlConverterFactory.h"
#include "Support/TypedDataWrapper/SqlData.h"

#include <sqlext.h>

using namespace Talvo;
using namespace Talvo::ODBC;
using namespace Talvo::Support;

OutputDataConverter::OutputDataConverter(DSI::IConnection& in_connection, AutoPtr<OutputDataSourceAdaptor> in_adaptor,
                                         DiagManager* in_diagMgr)
    : m_connection(&in_connection),
      m_adaptor(std::move(in_adaptor)),
      m_diagMgr(in_diagMgr),
      m_rowNumber(0),
      m_column(m_adaptor->GetColumn())
{
}

OutputDataConverter::~OutputDataConverter() = default;

int OutputDataConverter::SetTargetNull(SQLLEN* io_indicator)
{
    if (nullptr == io_indicator)
    {
        return OUTPUT_NULL_NO_INDICATOR;
    }
    *io_indicator = SQL_NULL_DATA;
    return OUTPUT_CONVERTED;
}

OutputDataFixedWidthConverter::OutputDataFixedWidthConverter(DSI::IConnection& in_connection,
                                                             AutoPtr<OutputDataSourceAdaptor> in_adaptor,
                                                             DiagManager* in_diagMgr)
    : OutputDataConverter(in_connection, std::move(in_adaptor), in_diagMgr), m_target(nullptr), m_cType(0)
{
}

OutputDataFixedWidthConverter::~OutputDataFixedWidthConverter() = default;

AutoPtr<OutputDataFixedWidthConverter> OutputDataFixedWidthConverter::MakeNewOutputParameterFixedWidthConverter(
    DSI::IConnection& in_connection, DiagManager* in_diagMgr, unsigned short in_parameter, SqlData* in_data)
{
    return AutoPtr<OutputDataFixedWidthConverter>(new OutputDataFixedWidthConverter(
        in_connection, AutoPtr<OutputDataSourceAdaptor>(new OutputParamAdaptor(in_data, in_parameter)), in_diagMgr));
}

AutoPtr<OutputDataFixedWidthConverter> OutputDataFixedWidthConverter::MakeNewResultSetFixedWidthConverter(
    DSI::IConnection& in_connection, DiagManager* in_diagMgr, unsigned short in_column, DSI::IResult& in_result)
{
    return AutoPtr<OutputDataFixedWidthConverter>(new OutputDataFixedWidthConverter(
        in_connection,
        AutoPtr<OutputDataSourceAdaptor>(new ResultSetAdaptor(in_connection.GetSqlDataFactory(), in_result, in_column)),
        in_diagMgr));
}

void OutputDataFixedWidthConverter::UpdateTargetData(SqlCData* in_target)
{
    if (nullptr == in_target)
    {
        return;
    }
    m_target = in_target;
    const talvo_int16 cType = in_target->GetMetadata()->GetCType();
    if (m_converter.IsNull() || (cType != m_cType))
    {
        // Resolved once per C type, not once per value.
        m_converter = m_connection->GetSqlConverterFactory().CreateNewSqlToCConverter(*m_adaptor->GetSqlData(),
                                                                                     *in_target, m_diagMgr);
        m_cType = cType;
    }
}

int OutputDataFixedWidthConverter::ConvertFixedWidthType(SQLLEN* io_length, SQLLEN* io_indicator, talvo_int64 in_row)
{
    m_rowNumber = in_row;
    m_adaptor->Reset();
    SqlData* value = m_adaptor->GetData(0, -1);
    AutoPtr<ConversionResult> result = m_converter->Convert(*value, *m_target);
    if (!result.IsNull())
    {
        result->Check(*m_diagMgr, m_column, in_row, true);
    }
    if (m_target->IsNull())
    {
        return SetTargetNull(io_indicator);
    }
    if (nullptr != io_length)
    {
        *io_length = m_adaptor->DataRemaining() ? SQL_NO_TOTAL : static_cast<SQLLEN>(m_target->GetResultLength());
    }
    // The indicator, when it is not the length's own slot, says the value is not NULL.
    if ((nullptr != io_indicator) && (io_indicator != io_length))
    {
        *io_indicator = 0;
    }
    return OUTPUT_CONVERTED;
}

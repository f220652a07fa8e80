/*
 * Supplies an output converter with source bytes through one GetData call, whether they come from
 * a result column or from a value already in memory. A column is asked anew at each byte offset,
 * while an in-memory value is handed over whole and then needs a reset. After a retrieval
 * m_remaining tells the caller whether to come back for more.
 */
#include "ODBC/DataProcessing/OutputDataSourceAdaptor.h"

#include "DSI/Client/IColumn.h"
#include "DSI/Client/IColumns.h"
#include "DSI/Core/IResult.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ODBCInternalException.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlDataFactory.h"

#include <sqlext.h>

using namespace Talvo;
using namespace Talvo::ODBC;
using namespace Talvo::Support;

OutputDataSourceAdaptor::OutputDataSourceAdaptor(SqlData* in_sqlData, unsigned short in_column)
    : m_sqlData(in_sqlData),
      m_sqlMetadata((nullptr != in_sqlData) ? in_sqlData->GetMetadata() : nullptr),
      m_column(in_column),
      m_remaining(SQL_NO_TOTAL),
      m_retrieved(false)
{
}

OutputDataSourceAdaptor::~OutputDataSourceAdaptor() = default;

ResultSetAdaptor::ResultSetAdaptor(SqlDataFactory& in_factory, DSI::IResult& in_result, unsigned short in_column)
    : OutputDataSourceAdaptor(nullptr, in_column),
      m_ownedData(in_factory.CreateNewSqlData(*in_result.GetSelectColumns()->GetColumn(
          static_cast<talvo_uint16>(in_column - 1))->GetMetadata())),
      m_result(&in_result),
      m_columnIndex(static_cast<talvo_uint16>(in_column - 1))
{
    // The base class is constructed before m_ownedData exists, so it starts with null pointers
    // that are filled in here.
    m_sqlData = m_ownedData.Get();
    m_sqlMetadata = m_sqlData->GetMetadata();
}

ResultSetAdaptor::~ResultSetAdaptor() = default;

SqlData* ResultSetAdaptor::GetData(talvo_int64 in_offset, talvo_int64 in_maxSize)
{
    // The same SqlData serves each retrieval, so a NULL left by an earlier one is cleared first.
    m_sqlData->SetNull(false);
    const talvo_int64 available =
        m_result->RetrieveData(m_columnIndex, *m_sqlData, static_cast<talvo_uint64>(in_offset), in_maxSize);
    // The count runs from in_offset on, so the chunk just read is subtracted: 10000 available and
    // 4000 read leave 6000. Zero and SQL_NO_TOTAL pass through unchanged.
    m_remaining = ((0 < available) && !m_sqlData->IsNull())
                      ? available - static_cast<talvo_int64>(m_sqlData->GetLength())
                      : available;
    m_retrieved = true;
    return m_sqlData;
}

void ResultSetAdaptor::ResetSqlData(SqlData* /*in_data*/)
{
    TALVO_THROW(ODBCInternalException("InvalidSrcData"));
}

OutputParamAdaptor::OutputParamAdaptor(SqlData* in_sqlData, unsigned short in_parameter)
    : OutputDataSourceAdaptor(in_sqlData, in_parameter)
{
}

SqlData* OutputParamAdaptor::GetData(talvo_int64 /*in_offset*/, talvo_int64 /*in_maxSize*/)
{
    if (m_retrieved)
    {
        TALVO_THROW(ODBCInternalException("NoMoreDataToGet"));
    }
    m_remaining = 0;
    m_retrieved = true;
    return m_sqlData;
}

void OutputParamAdaptor::ResetSqlData(SqlData* in_data)
{
    m_sqlData = in_data;
    m_sqlMetadata = in_data->GetMetadata();
    // Without this the flag left by the previous value would make GetData throw.
    Reset();
}

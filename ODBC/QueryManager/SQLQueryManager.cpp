#include "ODBC/QueryManager/SQLQueryManager.h"

#include "DSI/Core/IQueryExecutor.h"

using namespace Talvo;
using namespace Talvo::ODBC;
using namespace Talvo::Support;

SQLQueryManager::SQLQueryManager(QueryExecutor::Mode in_mode, DSI::IDataEngine& in_dataEngine,
                                 const talvo_wstring& in_sqlText, Statement& in_statement)
    : QueryManager(in_statement), m_queryExecutor(in_mode, in_dataEngine, in_sqlText, in_statement)
{
}

SQLQueryManager::~SQLQueryManager()
{
    // The cursor refers to a result the executor owns.
    CloseCursor();
}

void SQLQueryManager::NotifyDoneWithResults()
{
    m_queryExecutor.GetDSIQueryExecutor().Reset();
}

DSI::IResult* SQLQueryManager::GetCurrentResult()
{
    return m_queryExecutor.GetCurrentResult();
}

bool SQLQueryManager::MoveToNextResult()
{
    if (m_cursor.has_value())
    {
        CloseCursor();
    }
    return m_queryExecutor.MoveToNextResult();
}

talvo_uint16 SQLQueryManager::GetNumParams()
{
    return m_queryExecutor.GetDSIQueryExecutor().GetNumParams();
}

DSI::IColumns* SQLQueryManager::GetPrepareMetadata()
{
    return m_queryExecutor.GetDSIQueryExecutor().GetPrepareMetadata();
}

void SQLQueryManager::DoCancelOperation(bool in_fromOtherThread)
{
    m_queryExecutor.CancelExecute(in_fromOtherThread);
}

#pragma once
// The query manager of a statement text prepared through the data engine; its executor runs the
// executions and holds their results.

#include "ODBC/QueryManager/QueryExecutor.h"
#include "ODBC/QueryManager/QueryManager.h"

namespace Talvo
{
namespace DSI
{
    class IDataEngine;
}
namespace ODBC
{
    class SQLQueryManager : public QueryManager
    {
    public:
        /// Prepares the text: a failure leaves nothing built.
        SQLQueryManager(QueryExecutor::Mode in_mode, DSI::IDataEngine& in_dataEngine,
                        const Support::talvo_wstring& in_sqlText, Statement& in_statement);
        ~SQLQueryManager() override;

        QueryExecutor* GetQueryExecutor() override { return &m_queryExecutor; }
        /// Tells the data store's executor that the application is done with the results.
        void NotifyDoneWithResults() override;
        DSI::IResult* GetCurrentResult() override;
        /// Closes the cursor of the current result first.
        bool MoveToNextResult() override;
        talvo_uint16 GetNumParams() override;
        DSI::IColumns* GetPrepareMetadata() override;

    protected:
        void DoCancelOperation(bool in_fromOtherThread) override;

    private:
        QueryExecutor m_queryExecutor;
    };
}
}

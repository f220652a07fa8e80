#pragma once
// The query manager of a catalog function: one result, no executor, no parameters.

#include "ODBC/QueryManager/QueryManager.h"
#include "Support/PlatformAbstraction/AutoPtr.h"

namespace Talvo
{
namespace ODBC
{
    class CatalogQueryManager : public QueryManager
    {
    public:
        /// Takes ownership of the catalog result.
        CatalogQueryManager(Support::AutoPtr<DSI::IResult> in_result, Statement& in_statement);
        ~CatalogQueryManager() override;

        /// Throws "NoQueryExecutor".
        QueryExecutor* GetQueryExecutor() override;
        DSI::IResult* GetCurrentResult() override { return m_result.Get(); }
        /// An internal error: a catalog result is never prepared.
        DSI::IColumns* GetPrepareMetadata() override;

    protected:
        /// Nothing to cancel: the catalog result is already built.
        void DoCancelOperation(bool) override {}

    private:
        Support::AutoPtr<DSI::IResult> m_result;
    };
}
}

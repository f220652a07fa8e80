#pragma once
// The result of one row-returning execution of the driver's query executor.

#include "Fenro/DataEngine/FenroResultSetBase.h"

namespace Talvo
{
namespace Fenro
{
    class FenroResultSet : public FenroResultSetBase
    {
    public:
        /// in_context belongs to the executor and outlives the result set.
        FenroResultSet(FenroQueryExecutionContext* in_context, FenroStatement& in_statement,
                       FenroSettings& in_settings);

        ~FenroResultSet() override;

        /// 0 (a row count) when the context's own text is a row-count statement, else 1.
        DSI::DSIResultType GetResultType() override;

        bool HasRowCount() override;

    private:
        bool m_hasRowCountResult;
    };
}
}

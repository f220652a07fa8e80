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

        /// The reference form without the pointer form's extra call: the cursor reads every
        /// cell through it. Same results and errors as the base's.
        talvo_int64 RetrieveData(talvo_uint16 in_column, Support::SqlData& io_data, talvo_uint64 in_offset,
                                 talvo_int64 in_maxSize) override;
        using FenroResultSetBase::RetrieveData;

        /// True when every column asked for is read in segments (column sets, Arrow, LZ4 Arrow).
        bool IsBulkFetchSupported(std::set<talvo_uint16>& io_columns) override;

        /// Up to in_rowCount rows from the next one on into the processors; the rows fetched.
        talvo_uint64 BulkFetch(talvo_uint64 in_rowCount, const std::vector<DSI::IBulkProcessor*>& in_processors) override;

    private:
        bool m_hasRowCountResult;
    };
}
}

#pragma once
// The base of the engine's results: what they share of the data-store result interface.

#include "DSI/Core/IResult.h"

namespace Talvo
{
namespace SQLEngine
{
    class ETProcedureResult;
    class ETResultSet;
    class ETRowCountResult;

    class ETResult : public DSI::IResult
    {
    public:
        /// No bulk fetch: SEInvalidOperationException.
        talvo_uint64 BulkFetch(talvo_uint64 in_rowCount, const std::vector<DSI::IBulkProcessor*>& in_processors) override;

        bool IsBulkFetchSupported(std::set<talvo_uint16>&) override { return false; }

        /// Rows go out one at a time: ignored.
        void SetFetchRowsetSize(talvo_uint64) override {}

        /// Each answers the result itself in that kind, and raises SEInvalidOperationException
        /// on any other.
        virtual ETProcedureResult* GetAsProcedureResult();
        virtual ETResultSet* GetAsResultSet();
        virtual ETRowCountResult* GetAsRowCountResult();
    };
}
}

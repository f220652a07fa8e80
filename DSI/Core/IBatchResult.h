#pragma once
// The outcome of IStatement::ExecuteBatch: per statement, a row count or its errors.

#include "Support/Exceptions/ErrorException.h"
#include "Tools/TalvoTypes.h"

#include <vector>

namespace Talvo
{
namespace DSI
{
    /// Read one entry at a time, in statement order: MoveNext, then the current entry's row
    /// count or errors. Statements that did not run (after a stop on error) have no entry.
    class IBatchResult
    {
    public:
        /// What MoveNext found.
        enum MoveResult : talvo_int32
        {
            /// The statement ran; its row count may be unknown.
            BATCH_ROWCOUNT = 0,
            /// The statement failed; GetCurrentErrors holds why.
            BATCH_ERRORS = 1,
            /// No further entry.
            BATCH_NO_MORE = 2
        };

        virtual ~IBatchResult() {}

        virtual MoveResult MoveNext() = 0;

        /// True with out_rowCount set when the current statement's count is known; false (and
        /// out_rowCount untouched) when it is not.
        virtual bool GetCurrentRowCount(talvo_uint64& out_rowCount) const = 0;

        /// The current statement's errors (owned by the batch result); empty for a row count.
        virtual const std::vector<Support::ErrorException>& GetCurrentErrors() const = 0;

    protected:
        IBatchResult() {}

    private:
        IBatchResult(const IBatchResult&) = delete;
        IBatchResult& operator=(const IBatchResult&) = delete;
    };
}
}

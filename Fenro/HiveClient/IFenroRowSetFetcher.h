#pragma once
// What a prefetch thread needs of the backend client: the next row set, and the failure a fill
// recorded.

namespace Talvo
{
namespace Fenro
{
    class FenroQueryExecutionContext;
    class FenroRowSetBuffer;

    class IFenroRowSetFetcher
    {
    public:
        virtual ~IFenroRowSetFetcher() {}

        /// Fills the buffer with the next row set; records every failure in the buffer and
        /// clears m_hasRows at the end of the result. Must not throw.
        virtual void FetchNext(FenroRowSetBuffer& io_buffer, FenroQueryExecutionContext* io_context) = 0;

        /// Raises the failure recorded in the buffer, if any.
        virtual void ThrowOnFetchFailure(FenroRowSetBuffer& in_buffer, FenroQueryExecutionContext* io_context) = 0;

        /// Called by the prefetch thread after it handed over a row set: once the last rows
        /// came, ends what the server still keeps open for them. Must not throw.
        virtual void EndAfterLastRows(FenroQueryExecutionContext* /*io_context*/) {}
    };
}
}

#pragma once
// What the driver's result sets need of a backend client besides IFenroHiveClient: the prefetch
// thread's fetches, the result's columns, its retrievers and read position, and the stored
// fetch failure of a context. A client that fetches rows implements it next to IFenroHiveClient.

#include "Fenro/HiveClient/IFenroRowSetFetcher.h"

#include <vector>

namespace Talvo
{
namespace DSI
{
    class IColumns;
}

namespace Fenro
{
    class FenroQueryExecutionContext;
    class IFenroDataRetriever;
    class IFenroHiveClient;
    struct FenroResultSetCurrentRowContext;

    class IFenroResultSetClient : public IFenroRowSetFetcher
    {
    public:
        /// The columns of the context's result, built on first need (owned by the context; never
        /// null).
        virtual DSI::IColumns* GetResultSetSchema(FenroQueryExecutionContext& io_context) = 0;

        /// Rethrows on this thread an error that a fetch for the context stored; nothing when none.
        virtual void ThrowOnFetchFailure(FenroQueryExecutionContext& io_context) = 0;

        /// The read position the retrievers follow (current buffer and row index).
        virtual FenroResultSetCurrentRowContext& GetCurrentRowContext(FenroQueryExecutionContext& io_context) = 0;

        /// One retriever per result column, in column order (owned by the context); valid once the
        /// context ran.
        virtual const std::vector<IFenroDataRetriever*>& GetDataRetrievers(FenroQueryExecutionContext& io_context) = 0;

        /// True when rows arrive in a row form that ParseCurrentRow splits before retrieval.
        virtual bool IsRowParsingRequired() const = 0;

        /// True when the retrievers read per-row null bits the result set advances at each move.
        virtual bool IsNullCellInfosRequired() const = 0;

        virtual void ParseCurrentRow(FenroQueryExecutionContext& io_context) = 0;

        using IFenroRowSetFetcher::ThrowOnFetchFailure;
    };

    /// The client's result-set side; raises "FenroRowFetchUnavailable" for a client without one.
    IFenroResultSetClient& GetResultSetClient(IFenroHiveClient& in_client);
}
}

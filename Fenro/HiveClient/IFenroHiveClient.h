#pragma once
// The backend client through which the driver objects, the data engine and result fetching
// reach the server. One per statement or internal task.

#include <atomic>
#include <string>

namespace apache
{
namespace thrift
{
namespace transport
{
    class TTransportException;
}
}
}

namespace Talvo
{
namespace Fenro
{
    class FenroQueryExecutionContext;
    class FenroTCLIServiceIf;
    struct FenroStatementLimits;

    class IFenroHiveClient
    {
    public:
        virtual ~IFenroHiveClient() {}

        /// Cancels the context's running statement from another thread.
        virtual void AsyncCancelQuery(FenroQueryExecutionContext& io_context) = 0;

        /// The backend connection, borrowed from the pool on first need.
        virtual FenroTCLIServiceIf* Connect() = 0;

        /// A new context owned by the caller. in_statement and in_fallbackQuery may be null.
        virtual FenroQueryExecutionContext* CreateQueryExecutionContext(
            const std::string& in_statementText, const std::atomic<bool>& in_cancelFlag, bool in_isUserQuery,
            const FenroStatementLimits* in_statement, const std::string* in_fallbackQuery) = 0;

        /// Runs the context's statement until it finishes on the server.
        virtual void Execute(FenroQueryExecutionContext& io_context) = 0;

        /// Runs one internal statement and closes it.
        virtual void Execute(const std::string& in_statement) = 0;

        virtual std::string GetServerName() = 0;

        virtual std::string GetServerVersion() = 0;

        /// Opens the server session, and with it the backend connection.
        virtual void TestConnection() = 0;

        /// Replaces the backend connection after in_cause broke it.
        virtual void Reconnect(apache::thrift::transport::TTransportException& in_cause,
                               bool in_forceServiceDiscovery) = 0;
    };
}
}

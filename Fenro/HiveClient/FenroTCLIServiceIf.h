#pragma once
// One HiveServer2 backend connection as the rest of the driver holds it: the generated service
// interface with the connection's logger and socket slot. Two calls the driver never makes are
// refused here for every wrapper alike.

#include "Protocol/TCLIService.h"
#include "Tools/TalvoTypes.h"

#include <atomic>

namespace apache
{
namespace thrift
{
namespace transport
{
    class TSocket;
}
}
}

namespace Talvo
{
namespace Support
{
    class ILogger;
}

namespace Fenro
{
    namespace hs2 = apache::hive::service::cli::thrift;

    class FenroTCLIServiceIf : public virtual hs2::TCLIServiceIf
    {
    public:
        /// The socket slot is the object's own, null until a derived class stores one.
        explicit FenroTCLIServiceIf(Support::ILogger& in_log);

        /// The socket slot is the caller's variable, which must outlive this object.
        FenroTCLIServiceIf(apache::thrift::transport::TSocket*& in_socket, Support::ILogger& in_log);

        ~FenroTCLIServiceIf() override;

        /// The connection's socket variable; may hold null (no socket stored, or an HTTP stack
        /// not built yet).
        apache::thrift::transport::TSocket*& GetTSocketPtrRef();

        /// Whether an exchange failed on the transport or the protocol: a late reply could then
        /// be read as the answer to the next call, so the connection is never lent again.
        /// A wrapper around another connection answers for the one it wraps.
        virtual bool IsBroken() const { return m_isBroken.load(); }

        void MarkBroken() { m_isBroken.store(true); }

        /// Bounds the socket's sends and receives of the next RPCs (milliseconds, 0: none).
        /// A wrapper around another connection passes it on.
        virtual void SetRpcTimeout(int in_milliseconds);
        /// The steady-clock time in milliseconds by which the next RPCs must end (0: none): a
        /// wait of the connection's own between two attempts (an HTTP Retry-After) ends there.
        /// A wrapper around another connection passes it on.
        virtual void SetRpcDeadline(talvo_int64 in_steadyMilliseconds) { m_rpcDeadlineMs.store(in_steadyMilliseconds); }
        talvo_int64 GetRpcDeadline() const { return m_rpcDeadlineMs.load(); }

        /// The clock of RPC deadlines: steady-clock milliseconds.
        static talvo_int64 SteadyNowMilliseconds();
        /// From any thread: shuts the socket down, so an exchange waiting on it ends at once,
        /// and marks the connection broken. Nothing is closed or freed. A wrapper around another
        /// connection passes it on.
        virtual void AbortTransport();

        /// The variable that holds the socket a reply arrives on (it may hold null), read at each
        /// wait for a reply's start. A wrapper around another connection answers for the one it
        /// wraps.
        virtual apache::thrift::transport::TSocket* const* GetReplySocketSlot() { return &m_socketRef; }

        /// Reads the reply of the ExecuteStatement that ended in Protocol::ReplyLateException on
        /// this connection, under its receive bound. Here: refused (NOT_OPEN).
        virtual void ReceiveLateExecuteStatement(hs2::TExecuteStatementResp& out_reply);

        /// Takes the close of an operation to send with the connection's next call, so that
        /// nobody waits for its reply now; false when the connection cannot (the caller closes it
        /// itself).
        virtual bool CloseOperationLater(const hs2::TOperationHandle& /*in_handle*/) { return false; }

        /// GetResultSetMetadata and a FetchResults written ahead of its reply, in one exchange;
        /// false when the connection cannot (nothing is sent: the caller asks for the metadata
        /// alone). out_isFetched: out_rows holds the server's reply (not an exception reply).
        virtual bool GetResultSetMetadataThenFetchResults(hs2::TGetResultSetMetadataResp& /*out_metadata*/,
                                                          const hs2::TGetResultSetMetadataReq& /*in_metadataRequest*/,
                                                          hs2::TFetchResultsResp& /*out_rows*/,
                                                          const hs2::TFetchResultsReq& /*in_rowsRequest*/,
                                                          bool& /*out_isFetched*/)
        {
            return false;
        }

        /// Refused before anything is sent: "FenroUnsupportedThriftAPICall".
        void CloseImpalaOperation(hs2::TCloseImpalaOperationResp& out_reply,
                                  const hs2::TCloseImpalaOperationReq& in_request) override;
        void GetLog(hs2::TGetLogResp& out_reply, const hs2::TGetLogReq& in_request) override;

    protected:
        apache::thrift::transport::TSocket* m_socket;
        Support::ILogger* m_log;

    private:
        apache::thrift::transport::TSocket*& m_socketRef;
        std::atomic<bool> m_isBroken{ false };
        std::atomic<talvo_int64> m_rpcDeadlineMs{ 0 };
    };

    /// Bounds a connection's next RPCs (milliseconds) for the scope's life, then gives them the
    /// restored bound: a server that froze must not hold a call past its own limit.
    class FenroRpcTimeoutScope
    {
    public:
        FenroRpcTimeoutScope(FenroTCLIServiceIf& in_cxn, int in_bound, int in_restored)
            : m_cxn(in_cxn), m_restored(in_restored)
        {
            m_cxn.SetRpcTimeout(in_bound);
        }
        ~FenroRpcTimeoutScope() { m_cxn.SetRpcTimeout(m_restored); }
        FenroRpcTimeoutScope(const FenroRpcTimeoutScope&) = delete;
        FenroRpcTimeoutScope& operator=(const FenroRpcTimeoutScope&) = delete;

    private:
        FenroTCLIServiceIf& m_cxn;
        int m_restored;
    };
}
}

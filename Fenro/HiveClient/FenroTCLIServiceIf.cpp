/*
 * Holds what the HiveServer2 connection wrappers share: a logger, a socket slot, and the means to
 * bound or abort an exchange. The socket is reached through m_socketRef, bound once at
 * construction either to the object's own slot or to the caller's variable, so a socket stored or
 * replaced there later is the one the next call uses. An abort marks the connection broken and
 * shuts the socket down, but leaves closing it to its owner. The calls refused here throw before
 * anything is sent.
 */
#include "Fenro/HiveClient/FenroTCLIServiceIf.h"

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Logging/LogHelpers.h"

#include "ThriftExtension/thrift/transport/TETSocket.h"

#include <thrift/transport/TSocket.h>
#include <thrift/transport/TTransportException.h>

#include <sys/socket.h>

#include <chrono>

using namespace Talvo::Support;
using apache::thrift::transport::TSocket;

namespace Talvo
{
namespace Fenro
{
namespace
{
    const char* const LOG_NAMESPACE = "Talvo::Gravlin";
    const char* const LOG_CLASS = "FenroTCLIServiceIf";

    [[noreturn]] void ThrowUnsupported(const wchar_t* in_api)
    {
        TALVO_THROW(ErrorException(DIAG_GENERAL_ERROR, FENRO_ERROR, talvo_wstring(L"FenroUnsupportedThriftAPICall"),
                                   std::vector<talvo_wstring>{ talvo_wstring(in_api) }));
    }
}

// Binding the reference to the object's own m_socket makes a socket that a derived class stores
// there later visible through GetTSocketPtrRef.
FenroTCLIServiceIf::FenroTCLIServiceIf(ILogger& in_log) : m_socket(nullptr), m_log(&in_log), m_socketRef(m_socket)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "FenroTCLIServiceIf");
}

FenroTCLIServiceIf::FenroTCLIServiceIf(TSocket*& in_socket, ILogger& in_log) :
    m_socket(nullptr),
    m_log(&in_log),
    m_socketRef(in_socket)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "FenroTCLIServiceIf");
}

FenroTCLIServiceIf::~FenroTCLIServiceIf()
{
    if (nullptr != m_log)
    {
        TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "~FenroTCLIServiceIf");
    }
}

TSocket*& FenroTCLIServiceIf::GetTSocketPtrRef()
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "GetTSocketPtrRef");
    return m_socketRef;
}

void FenroTCLIServiceIf::SetRpcTimeout(int in_milliseconds)
{
    TSocket* socket = m_socketRef;
    // With no socket in the slot the bound is dropped; nothing here keeps it for a socket stored
    // later.
    if (nullptr != socket)
    {
        socket->setRecvTimeout(in_milliseconds);
        socket->setSendTimeout(in_milliseconds);
    }
}

talvo_int64 FenroTCLIServiceIf::SteadyNowMilliseconds()
{
    // A steady clock does not jump when the system time is changed, so a deadline taken from it
    // stays valid.
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void FenroTCLIServiceIf::AbortTransport()
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "AbortTransport");
    // Set before the shutdown, so that a thread woken by it already finds IsBroken true.
    MarkBroken();
    TSocket* socket = m_socketRef;
    // The driver's own sockets shut down under their lock against a close on the owning thread.
    if (ThriftExtension::TETSocket* own = dynamic_cast<ThriftExtension::TETSocket*>(socket))
    {
        own->Abort();
    }
    else if ((nullptr != socket) && socket->isOpen())
    {
        ::shutdown(socket->getSocketFD(), SHUT_RDWR);
    }
}

void FenroTCLIServiceIf::ReceiveLateExecuteStatement(hs2::TExecuteStatementResp&)
{
    throw apache::thrift::transport::TTransportException(apache::thrift::transport::TTransportException::NOT_OPEN,
                                                         "No ExecuteStatement reply is to be read");
}

void FenroTCLIServiceIf::CloseImpalaOperation(hs2::TCloseImpalaOperationResp&, const hs2::TCloseImpalaOperationReq&)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "CloseImpalaOperation");
    ThrowUnsupported(L"CloseImpalaOperation");
}

void FenroTCLIServiceIf::GetLog(hs2::TGetLogResp&, const hs2::TGetLogReq&)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, LOG_NAMESPACE, LOG_CLASS, "GetLog");
    ThrowUnsupported(L"GetLog");
}
}
}

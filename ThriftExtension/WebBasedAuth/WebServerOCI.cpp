/*
 * Runs the browser sign-in server with a context that also holds a nonce and a token expiry.
 * SetNonce, called before the server starts, creates the context, and CreateConnection then finds
 * and reuses it, so the nonce is in place for the first connection. The methods here take
 * m_criticalSection before they touch the context.
 */
#include "ThriftExtension/WebBasedAuth/WebServerOCI.h"

#include "Support/Logging/LogHelpers.h"
#include "ThriftExtension/WebBasedAuth/WebConnectionOCI.h"

using namespace Talvo::Support;

namespace Talvo
{
namespace ThriftExtension
{
namespace
{
    const char* const WEB_SERVER_OCI_LOG_NAMESPACE = "Talvo::ThriftExtension";
    const char* const WEB_SERVER_OCI_LOG_CLASS = "WebServerOCI";
}

WebServerOCI::WebServerOCI(const TESettings& in_settings, ILogger& in_log, int in_timeout, int in_port) :
    WebServerSAMLSSO(in_settings, in_log, in_timeout, in_port)
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, WEB_SERVER_OCI_LOG_NAMESPACE, WEB_SERVER_OCI_LOG_CLASS, "WebServerOCI");
}

WebServerOCI::~WebServerOCI()
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, WEB_SERVER_OCI_LOG_NAMESPACE, WEB_SERVER_OCI_LOG_CLASS, "~WebServerOCI");
    // The thread calls CreateConnection of this class: it ends before this part goes.
    Interrupt();
    // The base destructor calls both again, so they have to tolerate a second call.
    Join();
}

// Takes no lock itself: SetNonce and CreateConnection call it with the lock held, without which
// two threads could each attach a context.
WebConnectionContextOCI& WebServerOCI::GetOrCreateContext()
{
    if (m_context.IsNull())
    {
        m_context.Attach(new WebConnectionContextOCI());
        m_context->m_lock = &m_criticalSection;
    }
    return static_cast<WebConnectionContextOCI&>(*m_context);
}

void WebServerOCI::SetNonce(const std::string& in_nonce)
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, WEB_SERVER_OCI_LOG_NAMESPACE, WEB_SERVER_OCI_LOG_CLASS, "SetNonce");
    CriticalSectionLock lock(m_criticalSection);
    GetOrCreateContext().m_nonce = in_nonce;
}

// Zero covers both a missing context and a context whose expiry is not stored yet.
talvo_int64 WebServerOCI::GetTokenExpiry()
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, WEB_SERVER_OCI_LOG_NAMESPACE, WEB_SERVER_OCI_LOG_CLASS, "GetTokenExpiry");
    CriticalSectionLock lock(m_criticalSection);
    return m_context.IsNull() ? 0 : static_cast<WebConnectionContextOCI&>(*m_context).m_tokenExpiry;
}

WebConnection* WebServerOCI::CreateConnection(int& io_socket)
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, WEB_SERVER_OCI_LOG_NAMESPACE, WEB_SERVER_OCI_LOG_CLASS, "CreateConnection");
    CriticalSectionLock lock(m_criticalSection);
    return new WebConnectionOCI(m_log, m_timeout, io_socket, GetOrCreateContext(), m_isInterrupted);
}
}
}

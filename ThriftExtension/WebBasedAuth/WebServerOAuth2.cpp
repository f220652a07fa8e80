/*
 * Runs the OAuth 2.0 variant of the loopback web server on top of WebServer. Connections made by
 * CreateConnection share one context that the server owns, so a redirect's outcome can still be
 * read after its connection is gone. The getters read that context under m_criticalSection and
 * answer with false or an empty string while it does not exist yet.
 */
#include "ThriftExtension/WebBasedAuth/WebServerOAuth2.h"

#include "Support/Logging/LogHelpers.h"
#include "ThriftExtension/WebBasedAuth/WebConnectionOAuth2.h"

using namespace Talvo::Support;

namespace Talvo
{
namespace ThriftExtension
{
namespace
{
    const char* const WEB_SERVER_OAUTH2_LOG_NAMESPACE = "Talvo::ThriftExtension";
    const char* const WEB_SERVER_OAUTH2_LOG_CLASS = "WebServerOAuth2";
}

// The last argument, true, lets a busy port give way to the next one; WebServerSAMLSSO passes
// false there.
WebServerOAuth2::WebServerOAuth2(const TESettings& in_settings, ILogger& in_log, int in_timeout, int in_port,
                                 const std::string& in_state) :
    WebServer(in_settings, in_log, in_timeout, in_port, true),
    m_expectedState(in_state)
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, WEB_SERVER_OAUTH2_LOG_NAMESPACE, WEB_SERVER_OAUTH2_LOG_CLASS, "WebServerOAuth2");
}

WebServerOAuth2::WebServerOAuth2(const TESettings& in_settings, ILogger& in_log, int in_timeout,
                                 std::vector<unsigned short>& in_ports, const std::string& in_state) :
    WebServer(in_settings, in_log, in_timeout, in_ports),
    m_expectedState(in_state)
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, WEB_SERVER_OAUTH2_LOG_NAMESPACE, WEB_SERVER_OAUTH2_LOG_CLASS, "WebServerOAuth2");
}

WebServerOAuth2::~WebServerOAuth2()
{
    // The thread calls CreateConnection of this class: it ends before this part goes.
    Interrupt();
    Join();
}

// No context means that no connection has been made yet, which counts as no error. The cast relies
// on CreateConnection attaching this very type.
bool WebServerOAuth2::HasError()
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, WEB_SERVER_OAUTH2_LOG_NAMESPACE, WEB_SERVER_OAUTH2_LOG_CLASS, "HasError");
    CriticalSectionLock lock(m_criticalSection);
    return !m_context.IsNull() && !static_cast<WebConnectionContextOAuth2&>(*m_context).m_error.empty();
}

std::string WebServerOAuth2::GetErrorMessage()
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, WEB_SERVER_OAUTH2_LOG_NAMESPACE, WEB_SERVER_OAUTH2_LOG_CLASS, "GetErrorMessage");
    CriticalSectionLock lock(m_criticalSection);
    return m_context.IsNull() ? std::string() : static_cast<WebConnectionContextOAuth2&>(*m_context).m_errorDescription;
}

WebConnection* WebServerOAuth2::CreateConnection(int& io_socket)
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, WEB_SERVER_OAUTH2_LOG_NAMESPACE, WEB_SERVER_OAUTH2_LOG_CLASS, "CreateConnection");
    // The accept loop holds the server lock over this call.
    if (m_context.IsNull())
    {
        m_context.Attach(new WebConnectionContextOAuth2());
        // The context borrows the server's lock instead of having one of its own, so it must not
        // be used once the server is gone.
        m_context->m_lock = &m_criticalSection;
    }
    return new WebConnectionOAuth2(m_log, m_timeout, io_socket, *m_context, m_isInterrupted, m_expectedState);
}
}
}

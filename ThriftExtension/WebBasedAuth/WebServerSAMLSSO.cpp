/*
 * Runs the SAML sign-in server: a shared context collects what the posted form brings and holds
 * the origins a post may come from. SetSignInAddresses fills the origins before the browser opens,
 * CreateConnection passes the same context to each connection, and the getters read the message
 * and status under the server lock. A getter called before there is a context yields an empty
 * string.
 */
#include "ThriftExtension/WebBasedAuth/WebServerSAMLSSO.h"

#include "Support/Logging/LogHelpers.h"
#include "ThriftExtension/WebBasedAuth/WebConnectionSAMLSSO.h"

using namespace Talvo::Support;

namespace Talvo
{
namespace ThriftExtension
{
namespace
{
    const char* const WEB_SERVER_SAML_LOG_NAMESPACE = "Talvo::ThriftExtension";
    const char* const WEB_SERVER_SAML_LOG_CLASS = "WebServerSAMLSSO";
}

WebServerSAMLSSO::WebServerSAMLSSO(const TESettings& in_settings, ILogger& in_log, int in_timeout, int in_port) :
    WebServer(in_settings, in_log, in_timeout, in_port, false)
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, WEB_SERVER_SAML_LOG_NAMESPACE, WEB_SERVER_SAML_LOG_CLASS, "WebServerSAMLSSO");
}

WebServerSAMLSSO::~WebServerSAMLSSO()
{
    // The thread calls CreateConnection of this class: it ends before this part goes.
    Interrupt();
    Join();
}

std::string WebServerSAMLSSO::GetErrorMessage()
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, WEB_SERVER_SAML_LOG_NAMESPACE, WEB_SERVER_SAML_LOG_CLASS, "GetErrorMessage");
    CriticalSectionLock lock(m_criticalSection);
    return m_context.IsNull() ? std::string() : static_cast<WebConnectionContextSAMLSSO&>(*m_context).m_message;
}

std::string WebServerSAMLSSO::GetStatus()
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, WEB_SERVER_SAML_LOG_NAMESPACE, WEB_SERVER_SAML_LOG_CLASS, "GetStatus");
    CriticalSectionLock lock(m_criticalSection);
    return m_context.IsNull() ? std::string() : static_cast<WebConnectionContextSAMLSSO&>(*m_context).m_status;
}

// Replaces the earlier list instead of adding to it; an empty in_urls leaves no origin at all.
// Duplicates are kept.
void WebServerSAMLSSO::SetSignInAddresses(const std::vector<std::string>& in_urls)
{
    CriticalSectionLock lock(m_criticalSection);
    CreateContext();
    std::vector<std::string>& origins = static_cast<WebConnectionContextSAMLSSO&>(*m_context).m_signInOrigins;
    origins.clear();
    for (const std::string& url : in_urls)
    {
        const std::string origin = WebConnectionSAMLSSO::OriginOf(url);
        // An address with no origin adds no entry: of three addresses with one such, two origins
        // are stored.
        if (!origin.empty())
        {
            origins.push_back(origin);
        }
    }
}

// Does nothing when a context is there already, so origins set before the first connection survive
// CreateConnection.
void WebServerSAMLSSO::CreateContext()
{
    if (m_context.IsNull())
    {
        m_context.Attach(new WebConnectionContextSAMLSSO());
        m_context->m_lock = &m_criticalSection;
    }
}

WebConnection* WebServerSAMLSSO::CreateConnection(int& io_socket)
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, WEB_SERVER_SAML_LOG_NAMESPACE, WEB_SERVER_SAML_LOG_CLASS, "CreateConnection");
    // The accept loop holds the server lock over this call.
    CreateContext();
    return new WebConnectionSAMLSSO(m_log, m_timeout, io_socket, *m_context, m_isInterrupted);
}
}
}

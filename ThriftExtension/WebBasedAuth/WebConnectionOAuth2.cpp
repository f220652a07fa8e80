#include "ThriftExtension/WebBasedAuth/WebConnectionOAuth2.h"

#include "DriverSupport/GeneralUtils/DSStringUtils.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Logging/LogHelpers.h"
#include "ThriftExtension/WebBasedAuth/WebServerOAuth2.h"

using namespace Talvo::Support;

namespace Talvo
{
namespace ThriftExtension
{
namespace WebConnectionOAuth2Pages
{
    const char* const LOG_NAMESPACE = "Talvo::ThriftExtension";
    const char* const LOG_CLASS = "WebConnectionOAuth2";
    const char* const OAUTH_RESPONSE_HEADER_PREFIX = "GET /?";
    const size_t MAX_ERROR_DESCRIPTION_BYTES = 1024;
    const char* const OAUTH_RESPONSE_HEADER_SUFFIX = " HTTP/1.1";
    const char* const HTTP_RESPONSE_SUCCESS_CONTENT_PART1 =
        "<!DOCTYPE html><html><head><meta charset=\"UTF-8\"/><title>OAuth2 Authorization Response Received</title>"
        "</head><body onload=\"waitAndClose()\">Please close this window.</body><script>  function waitAndClose() {"
        "    setTimeout(function() {      window.close()    }, ";
    const char* const HTTP_FAILURE_RESPONSE_CONTENT_PART_1 =
        "<!DOCTYPE html><html><head><meta charset=\"UTF-8\"/><title>OAuth2 Authorization Response Received</title>"
        "</head><body>Authorization failed.";
}

namespace OAuth2Pages = WebConnectionOAuth2Pages;

WebConnectionOAuth2::WebConnectionOAuth2(ILogger& in_log, int in_timeout, int& in_socket,
                                         WebConnectionContext& in_context, bool& in_isInterrupted,
                                         const std::string& in_state) :
    WebConnection(in_log, in_timeout, in_socket, in_context, in_isInterrupted),
    m_expectedState(in_state)
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, OAuth2Pages::LOG_NAMESPACE, OAuth2Pages::LOG_CLASS, "WebConnectionOAuth2");
}

WebConnectionOAuth2::~WebConnectionOAuth2()
{
    Join();
}

void WebConnectionOAuth2::ParseHttpHeader(std::string& io_line)
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, OAuth2Pages::LOG_NAMESPACE, OAuth2Pages::LOG_CLASS, "ParseHttpHeader");
    const size_t prefixLength = std::char_traits<char>::length(OAuth2Pages::OAUTH_RESPONSE_HEADER_PREFIX);
    const size_t suffixLength = std::char_traits<char>::length(OAuth2Pages::OAUTH_RESPONSE_HEADER_SUFFIX);
    if (0 != io_line.compare(0, prefixLength, OAuth2Pages::OAUTH_RESPONSE_HEADER_PREFIX))
    {
        return;
    }
    // The protocol's characters at the end are cut, not compared.
    const std::string query = (io_line.size() < prefixLength + suffixLength)
        ? io_line.substr(prefixLength)
        : io_line.substr(prefixLength, io_line.size() - prefixLength - suffixLength);
    const std::map<std::string, std::string> parameters = ParseQuery(query, m_log);
    WebConnectionContextOAuth2& context = static_cast<WebConnectionContextOAuth2&>(m_context);
    CriticalSectionLock lock(*m_context.m_lock);
    const std::map<std::string, std::string>::const_iterator state = parameters.find("state");
    if (parameters.end() == state)
    {
        TALVO_THROW(WebAuthError(L"TEOAuthStateValueNotPresent"));
    }
    if (state->second != m_expectedState)
    {
        TALVO_THROW(WebAuthError(L"TEOAuthStateNotMatch"));
    }
    context.m_state = state->second;
    const std::map<std::string, std::string>::const_iterator error = parameters.find("error");
    if (parameters.end() == error)
    {
        // The code goes into the token request's form: one it would alter is no code.
        const std::map<std::string, std::string>::const_iterator code = parameters.find("code");
        if ((parameters.end() == code) || code->second.empty() || HasControlCharacter(code->second))
        {
            TALVO_THROW(WebAuthError(L"TEOAuthCodeNotPresent"));
        }
        context.m_token = code->second;
        return;
    }
    context.m_error = error->second;
    const std::map<std::string, std::string>::const_iterator description = parameters.find("error_description");
    // The identity provider's text reaches the error record and the log: bounded and escaped, so a
    // decoded line break cannot forge a log line.
    context.m_errorDescription = (parameters.end() == description)
        ? std::string()
        : DriverSupport::DSStringUtils::CutAndEscape(description->second, OAuth2Pages::MAX_ERROR_DESCRIPTION_BYTES);
}

void WebConnectionOAuth2::DoExecute()
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, OAuth2Pages::LOG_NAMESPACE, OAuth2Pages::LOG_CLASS, "DoExecute");
    WebConnectionContextOAuth2& context = static_cast<WebConnectionContextOAuth2&>(m_context);
    const bool isRead = RunReadingSteps([this, &context]() {
        ReadHeaders();
        std::string state;
        {
            CriticalSectionLock lock(*m_context.m_lock);
            state = context.m_state;
        }
        // Any request while no valid redirect is stored, such as the browser's favicon.
        if (state != m_expectedState)
        {
            TALVO_THROW(WebAuthError(L"TEOAuthStateNotMatch"));
        }
    });
    if (!isRead)
    {
        return;
    }
    bool isSuccess = false;
    bool isFailure = false;
    std::string description;
    {
        CriticalSectionLock lock(*m_context.m_lock);
        isSuccess = !context.m_token.empty();
        isFailure = !isSuccess && !context.m_error.empty();
        description = context.m_errorDescription;
    }
    // Built outside the lock: the success page reads the configuration.
    if (isSuccess)
    {
        AnswerRequest(BuildSuccessResponse(OAuth2Pages::HTTP_RESPONSE_SUCCESS_CONTENT_PART1));
    }
    else if (isFailure)
    {
        AnswerRequest(BuildFailureResponse(OAuth2Pages::HTTP_FAILURE_RESPONSE_CONTENT_PART_1, description));
    }
}
}
}

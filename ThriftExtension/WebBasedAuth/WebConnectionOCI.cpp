#include "ThriftExtension/WebBasedAuth/WebConnectionOCI.h"

#include "DriverSupport/GeneralUtils/DSEncryptionUtils.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Logging/LogHelpers.h"
#include "Support/PlatformAbstraction/AutoArrayPtr.h"
#include "Support/PlatformAbstraction/StringUtilities.h"
#include "ThriftExtension/Utils/TEUtils.h"
#include "ThriftExtension/WebBasedAuth/WebServerOCI.h"

#include <rapidjson/document.h>

#include <algorithm>

using namespace Talvo::Support;

namespace Talvo
{
namespace ThriftExtension
{
namespace
{
    const char* const WEB_CONNECTION_OCI_LOG_NAMESPACE = "Talvo::ThriftExtension";
    const char* const WEB_CONNECTION_OCI_LOG_CLASS = "WebConnectionOCI";
    const char* const OCI_GET_REQUEST_MARK = "GET /";
    const char* const OCI_TOKEN_REQUEST_PREFIX = "token?";
    const char* const OCI_MASKED_VALUE = "*****";

    /// The request line with every parameter value of the target written as "*****".
    std::string OCIMaskParameters(const std::string& in_line, std::string::size_type in_parametersStart,
                                  std::string::size_type in_parametersEnd)
    {
        std::vector<std::string> pieces;
        Split(in_line.substr(in_parametersStart, in_parametersEnd - in_parametersStart), '&', pieces);
        std::string masked;
        for (size_t i = 0; i < pieces.size(); ++i)
        {
            const std::string::size_type equals = pieces[i].find('=');
            masked += ((0 == i) ? "" : "&") +
                ((std::string::npos == equals) ? pieces[i] : pieces[i].substr(0, equals + 1) + OCI_MASKED_VALUE);
        }
        return in_line.substr(0, in_parametersStart) + masked + in_line.substr(in_parametersEnd);
    }

    std::string OCIParameter(const std::map<std::string, std::string>& in_parameters, const char* in_name)
    {
        const std::map<std::string, std::string>::const_iterator found = in_parameters.find(in_name);
        return (in_parameters.end() == found) ? std::string() : found->second;
    }
}

WebConnectionOCI::WebConnectionOCI(ILogger& in_log, int in_timeout, int& in_socket, WebConnectionContext& in_context,
                                   bool& in_isInterrupted) :
    WebConnectionSAMLSSO(in_log, in_timeout, in_socket, in_context, in_isInterrupted),
    m_isTokenPageRequested(false),
    m_isTokenStored(false)
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, WEB_CONNECTION_OCI_LOG_NAMESPACE, WEB_CONNECTION_OCI_LOG_CLASS,
                                "WebConnectionOCI");
}

WebConnectionOCI::~WebConnectionOCI()
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, WEB_CONNECTION_OCI_LOG_NAMESPACE, WEB_CONNECTION_OCI_LOG_CLASS,
                                "~WebConnectionOCI");
    Join();
}

void WebConnectionOCI::DoExecute()
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, WEB_CONNECTION_OCI_LOG_NAMESPACE, WEB_CONNECTION_OCI_LOG_CLASS, "DoExecute");
    // Not AnswerRequest: the page brings no token, yet it is no failure that ends the wait.
    RunReadingSteps([this]() {
        ReadHeaders();
        if (!m_isTokenPageRequested)
        {
            // A browser may send the page's request on a connection of its own: it is answered
            // when it brought the token, so the page can say the sign-in is complete.
            if (m_isTokenStored)
            {
                SendHttpResponse(HTTP_POST_TOKEN_RETRIEVAL_RESPONSE);
            }
            return;
        }
        SendHttpResponse(HTTP_TOKEN_RETRIEVAL_RESPONSE);
        ReadHeaders();
        SendHttpResponse(HTTP_POST_TOKEN_RETRIEVAL_RESPONSE);
    });
}

void WebConnectionOCI::ParseHttpHeader(std::string& io_line)
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, WEB_CONNECTION_OCI_LOG_NAMESPACE, WEB_CONNECTION_OCI_LOG_CLASS,
                                "ParseHttpHeader");
    const std::string::size_type mark = io_line.find(OCI_GET_REQUEST_MARK);
    if (std::string::npos == mark)
    {
        return;
    }
    const std::string::size_type targetStart = mark + std::char_traits<char>::length(OCI_GET_REQUEST_MARK);
    const std::string::size_type blank = io_line.find(' ', targetStart);
    const std::string::size_type targetEnd = (std::string::npos == blank) ? io_line.size() : blank;
    if (targetStart == targetEnd)
    {
        m_isTokenPageRequested = true;
        return;
    }
    const size_t prefixLength = std::char_traits<char>::length(OCI_TOKEN_REQUEST_PREFIX);
    if (0 != io_line.compare(targetStart, prefixLength, OCI_TOKEN_REQUEST_PREFIX))
    {
        return;
    }
    const std::string::size_type parametersStart = targetStart + prefixLength;
    HandleTokenRequest(OCIMaskParameters(io_line, parametersStart, targetEnd),
                       io_line.substr(parametersStart, targetEnd - parametersStart));
}

bool WebConnectionOCI::IsNonceValid(const std::string& in_idToken)
{
    const char* const function = "ParseHttpHeader";
    std::vector<std::string> pieces;
    TEUtils::Split(in_idToken.c_str(), '.', pieces, false);
    if (pieces.size() < 2)
    {
        TALVO_LOG_WARNING(&m_log, WEB_CONNECTION_OCI_LOG_NAMESPACE, WEB_CONNECTION_OCI_LOG_CLASS, function,
                          "The token request carries no id_token payload; it is ignored.");
        return false;
    }
    // The id_token is a JWT, whose pieces are Base64url.
    std::string payload = pieces[1];
    std::replace(payload.begin(), payload.end(), '-', '+');
    std::replace(payload.begin(), payload.end(), '_', '/');
    AutoArrayPtr<unsigned char> bytes;
    DriverSupport::DSEncryptionUtils::Base64PadAndDecode(payload, bytes);
    rapidjson::Document document;
    // Iterative: the payload comes from any local process, and its nesting must not exhaust the
    // connection thread's stack.
    document.Parse<rapidjson::kParseIterativeFlag>(reinterpret_cast<const char*>(bytes.Get()));
    if (document.HasParseError())
    {
        TALVO_THROW(WebAuthError(L"JSONParseError",
                                 { talvo_wstring(TEUtils::GetJsonParseErrorKey(document.GetParseError())) }));
    }
    // MemberEnd of a value that is no object is undefined.
    const bool hasNonce = document.IsObject() && document.HasMember("nonce") && document["nonce"].IsString();
    if (!hasNonce)
    {
        TALVO_LOG_WARNING(&m_log, WEB_CONNECTION_OCI_LOG_NAMESPACE, WEB_CONNECTION_OCI_LOG_CLASS, function,
                          "The id_token of the token request carries no nonce; it is ignored.");
        return false;
    }
    const std::string received(document["nonce"].GetString(), document["nonce"].GetStringLength());
    CriticalSectionLock lock(*m_context.m_lock);
    if (received != static_cast<WebConnectionContextOCI&>(m_context).m_nonce)
    {
        TALVO_LOG_WARNING(&m_log, WEB_CONNECTION_OCI_LOG_NAMESPACE, WEB_CONNECTION_OCI_LOG_CLASS, function,
                          "The nonce of the id_token does not match the sign-in's; the token request is ignored.");
        return false;
    }
    return true;
}

void WebConnectionOCI::HandleTokenRequest(const std::string& in_maskedLine, const std::string& in_parameters)
{
    try
    {
        StoreToken(in_maskedLine, in_parameters);
    }
    catch (...)
    {
        RecordFailureUnlessTokenStored();
        throw;
    }
    RecordFailureUnlessTokenStored();
}

void WebConnectionOCI::RecordFailureUnlessTokenStored()
{
    CriticalSectionLock lock(*m_context.m_lock);
    if (m_context.m_token.empty())
    {
        m_context.m_isFailureAnswered = true;
    }
}

void WebConnectionOCI::StoreToken(const std::string& in_maskedLine, const std::string& in_parameters)
{
    const std::map<std::string, std::string> parameters = ParseQuery(in_parameters, m_log);
    if (!IsNonceValid(OCIParameter(parameters, "id_token")))
    {
        return;
    }
    const std::string token = OCIParameter(parameters, "security_token");
    // The token goes into every request's signature header: one it would alter is no token.
    if (token.empty() || HasControlCharacter(token))
    {
        TALVO_LOG_WARNING(&m_log, WEB_CONNECTION_OCI_LOG_NAMESPACE, WEB_CONNECTION_OCI_LOG_CLASS, "ParseHttpHeader",
                          "Cannot retrieve token in the header: %s", in_maskedLine.c_str());
        return;
    }
    WebConnectionContextOCI& context = static_cast<WebConnectionContextOCI&>(m_context);
    {
        CriticalSectionLock lock(*m_context.m_lock);
        if (!context.m_token.empty())
        {
            // A later request never replaces the token that ended the wait.
            return;
        }
        context.m_token = token;
        m_isTokenStored = true;
    }
    const talvo_int64 expiry = TEUtils::RetriveOCITokenExpiry(token);
    CriticalSectionLock lock(*m_context.m_lock);
    context.m_tokenExpiry = expiry;
}
}
}

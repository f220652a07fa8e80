/*
 * Turns a list of status endpoints into candidate servers, handed out one per call. GetNextServer
 * serves from m_servers and, when that runs dry, has DiscoverServers query another endpoint over
 * HTTP or HTTPS. A failing endpoint does not end the search: its error text is added to the
 * caller's string and the next endpoint gets its turn. Both lists only shrink between queries, so
 * an object serves for one pass over the endpoints.
 */
#include "Fenro/HiveClient/FenroKSDMClient.h"

#include "Fenro/HiveClient/RESTAction.h"
#include "Fenro/Utils/FenroSettings.h"
#include "Fenro/Utils/FenroText.h"
#include "Fenro/Utils/FenroUtils.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/DiagState.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Logging/LogHelpers.h"

using namespace Talvo::Support;

namespace Talvo
{
namespace Fenro
{
namespace
{
    const char* const LOG_NAMESPACE = "Talvo::Gravlin";
    const char* const LOG_CLASS = "GVKSDMClient";
}

FenroKSDMClient::FenroKSDMClient(const FenroSettings& in_settings, ILogger& in_log) :
    m_settings(in_settings),
    m_log(in_log)
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, LOG_NAMESPACE, LOG_CLASS, "FenroKSDMClient");
    FenroUtils::ExtractCommaSeparatedList(m_settings.m_serviceDiscoveryHosts, m_endpoints, true);
}

FenroKSDMClient::~FenroKSDMClient()
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, LOG_NAMESPACE, LOG_CLASS, "~FenroKSDMClient");
}

AutoPtr<FenroServerCxnInfo> FenroKSDMClient::GetNextServer(std::string& io_errors)
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, LOG_NAMESPACE, LOG_CLASS, "GetNextServer");
    // Endpoints are taken from the back: of A and B, B is asked first, and A only once B's servers
    // are used up or B gave none. Null means that both lists are empty; io_errors then tells what
    // went wrong on the way.
    while (m_servers.empty())
    {
        if (m_endpoints.empty())
        {
            return AutoPtr<FenroServerCxnInfo>();
        }
        DiscoverServers(m_endpoints.back(), m_servers, io_errors);
        // Removed only after the query, which holds a reference to this very string.
        m_endpoints.pop_back();
    }
    // Detach passes ownership to the caller; the erase then removes the slot it left.
    AutoPtr<FenroServerCxnInfo> server(m_servers.Detach(0));
    m_servers.erase(m_servers.begin());
    TALVO_LOG_DEBUG(&m_log, LOG_NAMESPACE, LOG_CLASS, "GetNextServer", "Next server connection info: Host: %s, Port: %d",
                    server->m_host.c_str(), static_cast<int>(server->m_port));
    return server;
}

void FenroKSDMClient::DiscoverServers(const std::string& in_endpoint, AutoVector<FenroServerCxnInfo>& io_servers,
                                      std::string& io_errors)
{
    const char* const function = "DiscoverServers";
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, LOG_NAMESPACE, LOG_CLASS, function);
    try
    {
        const bool isTls = m_settings.m_ksdmSslSettings.m_isSslEnabled;
        // Basic credentials over plain HTTP are readable by anyone on the path.
        if ((3 == m_settings.m_ksdmAuthMech) && !isTls && !m_settings.m_ksdmAllowHttpCredentials)
        {
            // Thrown inside the try block, so the refusal is recorded as this endpoint's error,
            // before any request is sent.
            TALVO_THROW(
                ErrorException(DIAG_GENERAL_ERROR, FENRO_ERROR, talvo_wstring(L"FenroKSDMCredentialsOverHttpRefused")));
        }
        const std::string url = (isTls ? "https://" : "http://") + in_endpoint + "/status/json/";
        TALVO_LOG_DEBUG(&m_log, LOG_NAMESPACE, LOG_CLASS, function, "KSDM status endpoint URL: %s", url.c_str());
        // Sent without retries; the remaining endpoints are the fallback.
        RESTAction action(url, "KSDM", m_log, m_settings.m_ksdmStatusRequestTimeout, m_settings.m_ksdmFollowRedirect,
                          FENRO_NO_REST_ACTION_RETRY, FENRO_NO_HTTP_HEADERS);
        action.ApplyProxySettings(m_settings.m_proxy.get());
        action.ApplySslSettings(m_settings.m_ksdmSslSettings);
        if (3 == m_settings.m_ksdmAuthMech)
        {
            action.ApplyUidPwdSettings(m_settings.m_ksdmUidPwdSettings);
        }
        std::string response;
        action.Get(response);
        TALVO_LOG_DEBUG(&m_log, LOG_NAMESPACE, LOG_CLASS, function, "KSDM status response: %s", response.c_str());
        ReadStatusDocument(response, m_settings.m_ksdmUseConnectionHost, in_endpoint, io_servers, io_errors, m_log);
    }
    catch (const ErrorException& e)
    {
        const std::string text = EnglishTextOrKey(e);
        TALVO_LOG_DEBUG(&m_log, LOG_NAMESPACE, LOG_CLASS, function,
                        "Error occurred while retrieving KSDM status. Error detail: %s", text.c_str());
        AddKsdmError(io_errors, text, in_endpoint);
    }
    catch (...)
    {
        // Any exception other than ErrorException ends here, and its own text is not kept.
        TALVO_LOG_DEBUG(&m_log, LOG_NAMESPACE, LOG_CLASS, function,
                        "Unknown error occurred while retrieving KSDM status.");
        AddKsdmError(io_errors, "Unknown error.", in_endpoint);
    }
}
}
}

/*
 * Adds a token refresh to the browser sign-in. BrowserAuthenticationIfNeeded runs the base's
 * sign-in and, when the settings hold a token, calls RegisterTokenRefreshHandler, which gives a
 * new handler to the driver's manager and keeps a plain pointer to it. That pointer marks the
 * registration as done and lets the destructor take the handler off. The token and its expiry are
 * read under m_tokenLock.
 */
#include "Fenro/HiveClient/FenroOCITokenRefreshClient.h"

#include "DSI/Core/DSIDriverSingleton.h"
#include "Fenro/Core/FenroDriver.h"
#include "Fenro/HiveClient/OCITokenRefreshHandler.h"
#include "Support/Logging/LogHelpers.h"
#include "ThriftExtension/Utils/TEUtils.h"
#include "ThriftExtension/thrift/TESettings.h"

using namespace Talvo::Support;

namespace Talvo
{
namespace Fenro
{
namespace
{
    const char* const LOG_NAMESPACE = "Talvo::Gravlin";
    const char* const LOG_CLASS = "FenroOCITokenRefreshClient";
}

FenroOCITokenRefreshClient::FenroOCITokenRefreshClient(std::shared_ptr<apache::thrift::protocol::TProtocol> in_protocol,
                                                       ThriftExtension::TESettings& in_settings, ILogger& in_log,
                                                       ThriftExtension::TEHTTPSettings* in_httpSettings) :
    TETCLIServiceOCIWebBasedAuthClient(std::move(in_protocol), in_settings, in_log, in_httpSettings),
    m_refreshHandler(nullptr)
{
}

FenroOCITokenRefreshClient::~FenroOCITokenRefreshClient()
{
    // Null when no registration took place: no token came, it had expired, or there was no
    // manager.
    if (nullptr != m_refreshHandler)
    {
        // Off the manager and destroyed before the settings it reads go: a handler only stopped
        // would still be asked for its interval, which reads the token's expiry.
        m_refreshHandler->Unregister();
        m_refreshHandler = nullptr;
    }
}

bool FenroOCITokenRefreshClient::BrowserAuthenticationIfNeeded()
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, LOG_NAMESPACE, LOG_CLASS, "BrowserAuthenticationIfNeeded");
    // The base notes the first call and signs in when the browser flow is due.
    const bool isSignedIn = TETCLIServiceOCIWebBasedAuthClient::BrowserAuthenticationIfNeeded();
    // Asked at each call, so a registration that was skipped for want of a token, a valid expiry
    // or a manager is tried again at the next one.
    if (nullptr == m_refreshHandler)
    {
        bool hasToken = false;
        {
            // The inner block gives the lock up before the registration, which takes the same lock
            // to read the expiry.
            CriticalSectionLock lock(m_settings.m_ociSettings.m_tokenLock);
            hasToken = !m_settings.m_ociSettings.m_token.empty();
        }
        if (hasToken)
        {
            RegisterTokenRefreshHandler();
        }
    }
    // The base's answer is passed on unchanged; a refresh that could not be registered does not
    // make the sign-in fail.
    return isSignedIn;
}

void FenroOCITokenRefreshClient::RegisterTokenRefreshHandler()
{
    const char* const function = "RegisterTokenRefreshHandler";
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, LOG_NAMESPACE, LOG_CLASS, function);
    // Tested here as well because the method is public. A second handler would overwrite the
    // pointer, and the destructor could no longer take the first one off.
    if (nullptr != m_refreshHandler)
    {
        return;
    }
    const talvo_int64 now = ThriftExtension::TEUtils::GetEpochSeconds();
    talvo_int64 expiry = 0;
    {
        CriticalSectionLock lock(m_settings.m_ociSettings.m_tokenLock);
        expiry = static_cast<talvo_int64>(m_settings.m_ociSettings.m_tokenExpiry);
    }
    // A token that expires in this very second counts as expired: at time 1000 an expiry of 1000
    // is refused and 1001 is accepted. An expiry of 0 stops here too.
    if (expiry <= now)
    {
        TALVO_LOG_DEBUG(&m_log, LOG_NAMESPACE, LOG_CLASS, function,
                        "The token has expired, won't refresh it. Current time is: %lld, the expiry is : %lld",
                        static_cast<long long>(now), static_cast<long long>(expiry));
        return;
    }
    DriverSupport::DSHeartbeatManager* manager = GetTokenRefreshManager();
    // Asked before the handler is made, so there is nothing to undo when no manager exists.
    if (nullptr == manager)
    {
        TALVO_LOG_WARNING(&m_log, LOG_NAMESPACE, LOG_CLASS, function,
                          "No token refresh manager is available; the OCI session token is not refreshed.");
        return;
    }
    AutoPtr<DriverSupport::DSHeartbeatHandler> handler(new OCITokenRefreshHandler(m_settings, m_log));
    // Taken before the move below, which leaves the local pointer empty.
    m_refreshHandler = static_cast<OCITokenRefreshHandler*>(handler.Get());
    manager->RegisterHeartbeatHandler(std::move(handler));
}

DriverSupport::DSHeartbeatManager* FenroOCITokenRefreshClient::GetTokenRefreshManager()
{
    // The cast gives null both for no driver and for a driver of another class, so one test covers
    // the two.
    FenroDriver* driver = dynamic_cast<FenroDriver*>(DSI::DSIDriverSingleton::GetDSIDriver());
    return (nullptr != driver) ? driver->GetOCITokenRefreshManager() : nullptr;
}
}
}

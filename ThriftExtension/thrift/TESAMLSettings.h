/*
 * Two plain value structs whose defaults stand at the members, so neither needs a constructor of
 * its own.
 */
#pragma once
// SAML browser sign-in settings of one connection, and parallel fetching over several sockets.

#include "Tools/TalvoTypes.h"

#include <set>
#include <string>

namespace Talvo
{
namespace Support
{
    // A declaration is enough because LogSettings takes the logger by reference, and the header
    // need not pull in the logging code.
    class ILogger;
}

namespace ThriftExtension
{
    struct TESAMLSettings
    {
        std::string m_ssoClientIdentifierHeader = "X-Hive-Client-Identifier";
        std::string m_ssoClientIdentifier;
        std::string m_ssoTokenResponsePortHeader = "X-Hive-Token-Response-Port";
        std::string m_ssoTokenResponsePort;
        std::string m_ssoLocation;
        std::string m_authCookieName;
        std::string m_authCookieValue;
        std::set<std::string> m_nonIdempotentApiCallNames;
        talvo_int32 m_ssoWebServerTimeout = 120;
        // 0 is the port with which WebServerSAMLSSO lets the system pick one.
        talvo_uint16 m_ssoWebServerPort = 0;
        bool m_isSamlBrowserSignIn = true;
        bool m_isSsoWebServerTimeoutTakesPrecedence = false;
        bool m_isSsoTestingAllowNonSSL = false;
        bool m_isSsoIgnoreDriverNoPrompt = true;
        bool m_isSsoResetHttpTransportAfterBrowserAuth = true;
        bool m_isEnableSamlCookieCaching = false;
        bool m_isSamlCookieCachingSwitch = false;
    };

    // Fetching over several sockets is off by default; the limits below have values even then, and
    // LogSettings writes them whether it is on or not.
    struct TEMultiSocketFetchSettings
    {
        void LogSettings(Support::ILogger& in_logger) const;

        bool m_EnableMultiSocketFetch = false;
        talvo_uint32 m_maxNumMultiSocketFetchHandlers = 5;
        talvo_uint32 m_maxNumMultiSocketFetchRowsetPerOperation = 10;
        talvo_uint32 m_multiSocketFetchRowsetSempaphoreTimeout = 1000;
        talvo_uint32 m_multiSocketFetchHandlerIdleTimeout = 60000;
        talvo_uint32 m_cleanupSleepInterval = 100;
        talvo_uint32 m_cleanupTimeout = 0;
    };
}
}

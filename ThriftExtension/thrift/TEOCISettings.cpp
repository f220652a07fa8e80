/*
 * Sets the OCI defaults and copies the settings member by member, so that each object keeps its
 * own two locks and its own sign-in query. Both copy routes go through CopySettings: a member
 * added to the class but not there would stay at its default in a copy and at its old value after
 * an assignment.
 */
#include "ThriftExtension/thrift/TEOCISettings.h"

namespace Talvo
{
namespace ThriftExtension
{
TEOCISettings::TEOCISettings() :
    m_tokenExpiry(0),
    m_ociTokenRefreshBuffer(300),
    m_ociMaxTokenSize(2147483647),
    m_ociWebServerTimeout(120),
    m_signInRedirectPort(8181),
    m_isBrowserSignInRequired(false),
    m_isBrowserSignInDone(false),
    m_ociIgnoreDriverNoPrompt(false),
    m_ociWebServerTimeoutTakesPrecedence(false)
{
}

// Delegating to the default constructor first gives values to the members that CopySettings leaves
// alone.
TEOCISettings::TEOCISettings(const TEOCISettings& in_other) : TEOCISettings()
{
    CopySettings(in_other);
}

TEOCISettings& TEOCISettings::operator=(const TEOCISettings& in_other)
{
    if (this != &in_other)
    {
        CopySettings(in_other);
    }
    return *this;
}

void TEOCISettings::CopySettings(const TEOCISettings& in_other)
{
    // Source and copy share one key object, so it is freed only when the last holder lets go.
    m_privateKey = in_other.m_privateKey;
    m_keyFile = in_other.m_keyFile;
    m_keyFilePassPhrase = in_other.m_keyFilePassPhrase;
    m_securityTokenFile = in_other.m_securityTokenFile;
    m_authorizeUrl = in_other.m_authorizeUrl;
    m_configFile = in_other.m_configFile;
    m_profile = in_other.m_profile;
    m_fingerprint = in_other.m_fingerprint;
    m_region = in_other.m_region;
    m_signInPublicKey = in_other.m_signInPublicKey;
    m_tenancy = in_other.m_tenancy;
    m_tokenRefreshUrl = in_other.m_tokenRefreshUrl;
    m_user = in_other.m_user;
    m_tokenExpiry = in_other.m_tokenExpiry;
    m_ociTokenRefreshBuffer = in_other.m_ociTokenRefreshBuffer;
    m_ociMaxTokenSize = in_other.m_ociMaxTokenSize;
    m_ociWebServerTimeout = in_other.m_ociWebServerTimeout;
    m_signInRedirectPort = in_other.m_signInRedirectPort;
    m_isBrowserSignInRequired = in_other.m_isBrowserSignInRequired;
    m_isBrowserSignInDone = in_other.m_isBrowserSignInDone;
    m_ociIgnoreDriverNoPrompt = in_other.m_ociIgnoreDriverNoPrompt;
    m_ociWebServerTimeoutTakesPrecedence = in_other.m_ociWebServerTimeoutTakesPrecedence;
    // The token goes through a local so that the two locks are not held together; otherwise two
    // threads assigning a pair of objects to each other could each wait for the other's lock.
    std::string token;
    {
        Support::CriticalSectionLock lock(in_other.m_tokenLock);
        token = in_other.m_token;
    }
    Support::CriticalSectionLock lock(m_tokenLock);
    m_token = token;
}
}
}

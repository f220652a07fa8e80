/*
 * Holds the display-name and default tables for server types, authentication mechanisms and
 * discovery modes, and the settings' construction and capability access. The constructor seeds a
 * few members from the product-wide settings and leaves the rest at the defaults given in the
 * class. The capability flags start as true, are only ever lowered by the setters here, and are
 * read through IsCapabilitySet under the same lock.
 */
#include "Fenro/Utils/FenroSettings.h"

#include "Fenro/Utils/FenroProductSettings.h"
#include "Support/Logging/LogHelpers.h"
#include "Support/PlatformAbstraction/CriticalSection.h"

namespace Talvo
{
namespace Fenro
{
const char* const FENRO_SERVER_TYPE_NAMES[4] = {
    "SharkServer (Shark 0.8.1 and earlier)",
    "SharkServer2 (Shark 0.9.*)",
    "SparkThriftServer (Spark 1.1 and later)",
    "DFI",
};

const char* const FENRO_AUTH_MECH_NAMES[14] = {
    "No Authentication",
    "Kerberos",
    "User Name",
    "User Name and Password",
    "User Name and Password (SSL)",
    "Windows Azure HDInsight Emulator",
    "Windows Azure HDInsight Service",
    "HTTP",
    "HTTPS",
    "Kerberos over HTTP",
    "Kerberos over HTTPS",
    "OAuth 2.0",
    "SAML_2.0",
    "MapR SASL",
};

// Indexed like FENRO_AUTH_MECH_NAMES, so the two must grow together: mechanism 3 (User Name and
// Password) gives 1, mechanism 7 (HTTP) gives 2.
const talvo_int32 FENRO_AM_DEFAULT_TT[14] = { 0, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 1 };

const char* const FENRO_SD_MODE_NAMES[4] = { "No Service Discovery", "ZooKeeper", "KSDM", "Unknown" };

const char* const FENRO_DEFAULT_REST_ACTION_RETRIABLE_CODE = "408, 429, 502, 503, 504";

// The locks are kept as pointers and not owned. The capability lock is dereferenced without a
// check later, so it must not be null.
FenroSettings::FenroSettings(const Support::CriticalSection* in_capabilityLock,
                             const Support::CriticalSection* in_errorEmulationLock,
                             const Support::CriticalSection* in_cloudFetchTestLock) :
    FenroErrorEmulationSettings(in_errorEmulationLock),
    m_cloudFetchTestSettings(in_cloudFetchTestLock),
    m_defaultStringColumnLength(FenroProductSettings::GetDefaultStringColumnLength()),
    m_serverType(FenroProductSettings::IsOciDriver() ? FENRO_DFI : FENRO_SPARK_THRIFT_SERVER),
    m_enableNativeParameterizedQuery(FenroProductSettings::IsEnableNativeParameterizedQuery()),
    m_isEnableCurlDebugLogging(FenroProductSettings::GetBooleanSetting("EnableCurlDebugLogging")),
    m_authMech(FenroProductSettings::GetDefaultAuthMech()),
    m_setDatabaseWithQuery(FenroProductSettings::GetBooleanSetting("SetDatabaseWithQuery")),
    m_capabilityLock(in_capabilityLock)
{
}

void FenroSettings::SetServerNotSupportsFetchFirst()
{
    Support::CriticalSectionLock lock(*m_capabilityLock);
    m_supportsFetchFirst = false;
}

void FenroSettings::SetServerNotSupportsFetchPrior()
{
    Support::CriticalSectionLock lock(*m_capabilityLock);
    m_supportsFetchPrior = false;
}

void FenroSettings::SetServerReportsIncorrectStartRowOffset()
{
    Support::CriticalSectionLock lock(*m_capabilityLock);
    m_serverReportsCorrectStartRowOffset = false;
}

// The flag comes by reference so that it is read after the lock is taken; passed by value, it
// would be copied before.
bool FenroSettings::IsCapabilitySet(const bool& in_flag) const
{
    Support::CriticalSectionLock lock(*m_capabilityLock);
    return in_flag;
}
}
}

/*
 * Keeps one on/off flag in step with a server-side property and hands it out on request. The flag
 * starts off, ApplySettingsFromSSPValue is what changes it, and IsUniqueColumnNameEnabled
 * refreshes through the base class before reading it.
 */
#include "Fenro/Core/FenroUniqueColumnNameManager.h"

#include "Support/Logging/LogHelpers.h"
#include "Support/PlatformAbstraction/StringUtilities.h"

using namespace Talvo::Support;

namespace Talvo
{
namespace Fenro
{
namespace
{
    const char* const LOG_NAMESPACE = "Talvo::Gravlin";
    const char* const LOG_CLASS = "GVFenroUniqueColumnNameManager";
}

FenroUniqueColumnNameManager::FenroUniqueColumnNameManager(ILogger& in_log, const FenroSettings& in_settings,
                                                           IMessageSource* in_messages) :
    FenroSSPropertyManager(in_log, in_settings, in_messages),
    m_isUniqueColumnNameEnabled(false)
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, LOG_NAMESPACE, LOG_CLASS, "GVFenroUniqueColumnNameManager");
}

FenroUniqueColumnNameManager::~FenroUniqueColumnNameManager()
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, LOG_NAMESPACE, LOG_CLASS, "~GVFenroUniqueColumnNameManager");
}

bool FenroUniqueColumnNameManager::IsUniqueColumnNameEnabled(IFenroServerSidePropertySource& in_client)
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, LOG_NAMESPACE, LOG_CLASS, "IsUniqueColumnNameEnabled");
    // Held over both the refresh and the read, so that no other holder of m_propertyLock can
    // change the flag between them.
    CriticalSectionLock lock(m_propertyLock);
    RefreshSSProperty(in_client);
    return m_isUniqueColumnNameEnabled;
}

const char* FenroUniqueColumnNameManager::GetLowerCaseSspKeyName() const
{
    return "hive.resultset.use.unique.column.names";
}

void FenroUniqueColumnNameManager::ApplySettingsFromSSPValue(const std::string& in_value)
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_log, LOG_NAMESPACE, LOG_CLASS, "ApplySettingsFromSSPValue");
    if (in_value.empty())
    {
        return;
    }
    // Trimming works in place, hence the copy of the const argument. " FALSE " is cut to "FALSE"
    // and turns the flag off; "true" turns it on, and so does "0".
    std::string value(in_value);
    LTrim(RTrim(value));
    m_isUniqueColumnNameEnabled = !IsEqualCI(value, "false");
}
}
}

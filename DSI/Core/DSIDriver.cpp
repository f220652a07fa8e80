#include "DSI/Core/DSIDriver.h"
#include "DSI/Core/DSIPropertyLiteral.h"

#include "DSI/Core/DSIPropertyErrors.h"
#include "DSI/Core/DSISecurityHooks.h"
#include "DSI/Core/UtilityFactory.h"
#include "DSI/Memory/MemoryManager.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Exceptions/StartupInitException.h"
#include "Support/Logging/DSIFileLogger.h"
#include "Support/Logging/ILogger.h"
#include "Support/Messages/DSIMessageSource.h"
#include "Support/PlatformAbstraction/DMCharacteristics.h"
#include "Support/PlatformAbstraction/DirectoryUtil.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/PlatformAbstraction/Platform.h"
#include "Support/PlatformAbstraction/TalvoSettingReader.h"

#include <cstdio>
#include <string>

using namespace Talvo::Support;

namespace Talvo
{
namespace DSI
{
namespace
{
    // The ODBC version the driver reports; the DataDirect driver manager only accepts 3.52.
    const char* const ODBC_VER_DEFAULT = "03.80";
    const char* const ODBC_VER_DATADIRECT = "03.52";

    /// Process-wide log prefix and its lock, made on first use so that no other static
    /// initialiser can reach them before they exist.
    struct LogPrefixState
    {
        CriticalSection m_lock;
        talvo_wstring m_prefix = talvo_wstring(L"");
    };

    LogPrefixState& GetLogPrefixState()
    {
        static LogPrefixState* s_state = new LogPrefixState();
        return *s_state;
    }

    /// Parses a memory-manager setting; false when it is unset or not a number of the type.
    template <typename T>
    bool ParseSetting(const std::string& in_text, T (*in_parse)(const std::string&, bool), T& out_value)
    {
        if (in_text.empty())
        {
            return false;
        }
        try
        {
            out_value = in_parse(in_text, true);
            return true;
        }
        catch (const ErrorException&)
        {
            return false;
        }
    }

    AttributeData* MakeLiteral(const DSIDriverPropertyInfo& in_row)
    {
        return MakePropertyLiteral(in_row.m_type, in_row.m_number, in_row.m_text, in_row.m_name).Detach();
    }

    EncodingType GetApplicationEncoding()
    {
        EncodingType encoding = ENC_INVALID;
        try
        {
            encoding = TalvoSettingReader::GetAppCharEncoding();
        }
        catch (const StartupInitException&)
        {
            // A setting naming no known encoding falls back to the platform's choice.
            encoding = ENC_INVALID;
        }
        if (ENC_INVALID == encoding)
        {
            talvo_wstring::InitializeAppCharEncoding();
            encoding = talvo_wstring::s_appCharEncoding;
        }
        return encoding;
    }
}

DSIDriver::DSIDriver()
    : m_messageSource(new DSIMessageSource(true)),
      m_instanceId(0),
      m_isUnloading(false)
{
    SetDefaultPropertyValues();
}

DSIDriver::~DSIDriver()
{
}

ILogger* DSIDriver::GetDriverLog()
{
    CriticalSectionLock lock(m_logCriticalSection);
    if (m_driverLog.IsNull())
    {
        m_driverLog.Attach(new DSIFileLogger(GetDriverLogPrefix() + "driver.log"));
    }
    return m_driverLog.Get();
}

void DSIDriver::SetDriverLog(AutoPtr<ILogger> in_log)
{
    CriticalSectionLock lock(m_logCriticalSection);
    if (in_log.Get() != m_driverLog.Get())
    {
        m_driverLog.Attach(in_log.Detach());
    }
}

ThreadEventHandler DSIDriver::GetEventHandler()
{
    return nullptr;
}

talvo_uint64 DSIDriver::GetInstanceID() const
{
    return m_instanceId;
}

SharedPtr<DSIMessageSource> DSIDriver::GetMessageSource()
{
    return m_messageSource;
}

const AttributeData* DSIDriver::GetProperty(DSIDriverPropertyKey in_key) const
{
    const AttributeData* value = m_properties.Get(in_key);
    if (nullptr == value)
    {
        ThrowGeneralError(L"DSIDriverPropNotFound", NumberConverter::ConvertInt32ToWString(in_key));
    }
    return value;
}

bool DSIDriver::IsDriverUnloading() const
{
    return m_isUnloading;
}

void DSIDriver::SetDriverUnloadingFlag()
{
    m_isUnloading = true;
}

void DSIDriver::SetInstanceID(talvo_uint64 in_instanceId)
{
    m_instanceId = in_instanceId;
    m_driverLocation = DirectoryUtil::GetDirectoryPath();
}

talvo_wstring DSIDriver::GetDriverLocation() const
{
    return m_driverLocation;
}

UtilityFactory* DSIDriver::CreateUtilityFactory()
{
    return new UtilityFactory();
}

ICredentialFactory* DSIDriver::CreateCredentialFactory()
{
    return Talvo::DSI::CreateCredentialFactory(GetDriverLog());
}

talvo_wstring DSIDriver::GetDriverLogPrefix()
{
    LogPrefixState& state = GetLogPrefixState();
    CriticalSectionLock lock(state.m_lock);
    if (TalvoSettingReader::GetUseLogPrefix() && (0 == state.m_prefix.GetLength()))
    {
        std::string prefix = Platform::GetCurrentUserName().GetAsAnsiString(ENC_UTF8);
        prefix += "_";
        prefix += Platform::GetDriverProcessId().GetAsAnsiString(ENC_UTF8);
        prefix += "_";
        state.m_prefix = talvo_wstring(static_cast<const void*>(prefix.data()), static_cast<talvo_int32>(prefix.size()), ENC_UTF8);
    }
    return state.m_prefix;
}

void DSIDriver::SetProperty(DSIDriverPropertyKey in_key, AttributeData* in_value)
{
    AutoPtr<AttributeData> value(in_value);
    TALVO_ASSERT(nullptr != in_value);
    m_properties.InsertOrUpdate(in_key, std::move(value));
}

void DSIDriver::SetDefaultPropertyValues()
{
    for (const DSIDriverPropertyInfo& row : DSI_DRIVER_PROPERTY_TABLE)
    {
        switch (row.m_default)
        {
            case DRIVER_DEFAULT_LITERAL:
                SetProperty(row.m_key, MakeLiteral(row));
                break;

            case DRIVER_DEFAULT_NULL_STRING:
                SetProperty(row.m_key, AttributeData::MakeNewWStringAttributeData(talvo_wstring()).Detach());
                break;

            case DRIVER_DEFAULT_ODBC_VER:
            {
                const DMCharacteristics* manager = DMCharacteristicsSingleton::GetInstance();
                const bool isDataDirect = (nullptr != manager) && (manager->GetName() == DDDM_NAME);
                SetProperty(row.m_key,
                            AttributeData::MakeNewWStringAttributeData(
                                talvo_wstring(isDataDirect ? ODBC_VER_DATADIRECT : ODBC_VER_DEFAULT))
                                .Detach());
                break;
            }

            case DRIVER_DEFAULT_VERSION:
                SetDefaultDriverVersion(10, 3, 0, 1003);
                break;

            case DRIVER_DEFAULT_APP_CHAR_ENCODING:
                SetProperty(row.m_key,
                            AttributeData::MakeNewInt16AttributeData(static_cast<talvo_int16>(GetApplicationEncoding()))
                                .Detach());
                break;

            case DRIVER_DEFAULT_ENCRYPT_SWAP_FILE:
                SetProperty(row.m_key,
                            AttributeData::MakeNewUInt32AttributeData(
                                ("1" == TalvoSettingReader::GetEncryptSwapFile()) ? 1 : 0)
                                .Detach());
                break;

            case DRIVER_DEFAULT_MEMORY_MANAGER:
                // Stored together below, from their settings.
                break;
        }
    }
    SetMemoryManagerPropertyValues();
}

void DSIDriver::SetMemoryManagerPropertyValues()
{
    talvo_uint16 strategy = 0;
    if (!ParseSetting<talvo_uint16>(TalvoSettingReader::GetMemoryStrategy(), &NumberConverter::ConvertStringToUInt16,
                                    strategy) ||
        !MemoryManager::IsValidMemoryStrategy(strategy))
    {
        strategy = MemoryManagerSettings::DEFAULT_STRATEGY;
    }
    SetProperty(DSI_DRIVER_MEMORY_MANAGER_STRATEGY, AttributeData::MakeNewUInt16AttributeData(strategy).Detach());

    NumberConverter::UIntNative memoryLimit = 0;
    if (!ParseSetting<NumberConverter::UIntNative>(TalvoSettingReader::GetMemoryLimit(), &NumberConverter::ConvertStringToUIntNative,
                                  memoryLimit) ||
        (0 == memoryLimit))
    {
        memoryLimit = 2048;
    }
    SetProperty(DSI_DRIVER_MEMORY_MANAGER_MEMORY_LIMIT,
                AttributeData::MakeNewUIntNativeAttributeData(static_cast<talvo_uintnative>(memoryLimit)).Detach());

    talvo_uint16 threshold = 0;
    if (!ParseSetting<talvo_uint16>(TalvoSettingReader::GetMemoryThresholdPercent(),
                                    &NumberConverter::ConvertStringToUInt16, threshold) ||
        (100 < threshold))
    {
        threshold = 80;
    }
    SetProperty(DSI_DRIVER_MEMORY_MANAGER_THRESHOLD_PERCENT, AttributeData::MakeNewUInt16AttributeData(threshold).Detach());

    NumberConverter::UIntNative swapDiskLimit = 0;
    if (!ParseSetting<NumberConverter::UIntNative>(TalvoSettingReader::GetSwapDiskLimit(), &NumberConverter::ConvertStringToUIntNative,
                                  swapDiskLimit))
    {
        swapDiskLimit = 0;
    }
    SetProperty(DSI_DRIVER_MEMORY_MANAGER_SWAP_DISK_LIMIT,
                AttributeData::MakeNewUIntNativeAttributeData(static_cast<talvo_uintnative>(swapDiskLimit)).Detach());
}

void DSIDriver::SetDefaultDriverVersion(talvo_int32 in_major, talvo_int32 in_minor, talvo_int32 /*in_hotfix*/,
                                        talvo_int32 in_build)
{
    char buffer[16];
    const int length = std::snprintf(buffer, sizeof(buffer), "%02d.%02d.%04d", in_major, in_minor, in_build);
    TALVO_ASSERT_MSG(10 == length, "SetDefaultDriverVersion: version %d.%d.%d is not 10 characters long", in_major,
                     in_minor, in_build);
    SetProperty(DSI_DRIVER_DRIVER_VER, AttributeData::MakeNewWStringAttributeData(talvo_wstring(buffer)).Detach());
}
}
}

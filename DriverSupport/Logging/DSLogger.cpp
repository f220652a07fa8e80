#include "DriverSupport/Logging/DSLogger.h"

#include "DSI/Core/DSIConnection.h"
#include "DSI/Core/DSIDriver.h"
#include "DSI/Core/DSIDriverSingleton.h"
#include "DSI/Core/IDriver.h"
#include "DriverSupport/Core/DSDriverSupportError.h"
#include "DriverSupport/GeneralUtils/DSStringUtils.h"
#include "DriverSupport/Product/DSProductHelper.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Messages/DSIMessageSource.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/PlatformAbstraction/Platform.h"
#include "Support/PlatformAbstraction/TalvoSettingReader.h"
#include "Support/PlatformAbstraction/Variant.h"

#include <cstring>

namespace Talvo
{
namespace DriverSupport
{
using Support::CriticalSectionLock;
using Support::talvo_wstring;

namespace
{
    constexpr talvo_uint32 DEFAULT_LOG_FILE_COUNT = 50;
    constexpr talvo_uint64 DEFAULT_LOG_FILE_SIZE = 20971520;

    const talvo_wstring* FindSetting(const DSI::DSIConnSettingRequestMap& in_settings, const wchar_t* in_key)
    {
        const Support::Variant* value = nullptr;
        return DSI::DSIConnection::GetOptionalSetting(talvo_wstring(in_key), in_settings, &value) ?
            &value->GetWStringValue() : nullptr;
    }
}

DSFileLogger::~DSFileLogger()
{
}

DSLogger::DSLogger(const talvo_wstring& in_fileName) :
    m_logName(in_fileName),
    m_logPrefix(DSI::DSIDriver::GetDriverLogPrefix()),
    m_fileLogger(new DSFileLogger(m_logPrefix + in_fileName))
{
}

DSLogger::~DSLogger()
{
}

void DSLogger::UpdateLoggingConfigs(const DSI::DSIConnSettingRequestMap& in_settings)
{
    const talvo_wstring* levelText = FindSetting(in_settings, L"LogLevel");
    if (nullptr == levelText)
    {
        return;
    }
    const Support::LogLevel level = ConvertStringToLogLevel(*levelText);

    CriticalSectionLock lock(m_loggerLock);
    SetLogLevel(level);

    const talvo_wstring* usePrefix = FindSetting(in_settings, L"UseLogPrefix");
    if ((nullptr != usePrefix) && DSIsTrue(*usePrefix))
    {
        if (m_logPrefix.GetLength() == 0)
        {
            m_logPrefix = Support::Platform::GetCurrentUserName();
            m_logPrefix += "_";
            m_logPrefix += Support::Platform::GetDriverProcessId();
            m_logPrefix += "_";
        }
    }
    else
    {
        m_logPrefix = talvo_wstring::Empty();
    }

    const talvo_wstring* logPath = FindSetting(in_settings, L"LogPath");
    std::string path = (nullptr == logPath) ? std::string() : DSToUTF8(*logPath);
    if (path.empty())
    {
        path = ".";
    }
    if ('/' != path.back())
    {
        path += "/";
    }
    const talvo_wstring fullPath = DSFromUTF8(path) + m_logPrefix + m_logName;

    talvo_uint32 count = DEFAULT_LOG_FILE_COUNT;
    const talvo_wstring* countText = FindSetting(in_settings, L"LogFileCount");
    if ((nullptr != countText) && (countText->GetLength() > 0))
    {
        try
        {
            count = Support::NumberConverter::ConvertWStringToUInt32(*countText, true);
        }
        catch (const Support::ErrorException&)
        {
            count = DEFAULT_LOG_FILE_COUNT;
        }
        if (0 == count)
        {
            count = DEFAULT_LOG_FILE_COUNT;
        }
    }

    talvo_uint64 size = DEFAULT_LOG_FILE_SIZE;
    const talvo_wstring* sizeText = FindSetting(in_settings, L"LogFileSize");
    if (nullptr != sizeText)
    {
        size = DSStringUtils::ConvertStringToMaxFileSize(DSToUTF8(*sizeText), DEFAULT_LOG_FILE_SIZE);
    }

    m_fileLogger = Support::AutoPtr<DSFileLogger>(
        new DSFileLogger(fullPath, level, Support::TalvoSettingReader::GetLogNamespace(), size, count));
    DSProductHelper::LogProductInfo(*this);
}

void DSLogger::LogLine(Support::LogLevel in_level, const char* in_namespace, const char* in_className,
                       const char* in_functionName, const char* in_format, va_list& in_arguments)
{
    if ((in_level < Support::LOG_FATAL) || (in_level > Support::LOG_TRACE))
    {
        return;
    }
    const std::string& ownNamespace = GetLogNamespace();
    if (0 != std::strncmp(in_namespace, ownNamespace.c_str(), ownNamespace.size()))
    {
        return;
    }
    CriticalSectionLock lock(m_loggerLock);
    m_fileLogger->LogLine(in_level, in_namespace, in_className, in_functionName, in_format, in_arguments);
}

std::string DSLogger::GetFilePath() const
{
    CriticalSectionLock lock(m_loggerLock);
    return m_fileLogger->GetFilePath();
}

DSLogger* DSLoggerFactory::CreateLogger(const talvo_wstring& in_fileName)
{
    return new DSLogger(in_fileName);
}

talvo_wstring DSLoggerFactory::GetErrorMessageEnUS(const Support::ErrorException& in_error)
{
    DSI::IDriver* driver = DSI::DSIDriverSingleton::GetDSIDriver();
    if (nullptr == driver)
    {
        return talvo_wstring();
    }
    Support::SharedPtr<DSI::DSIMessageSource> source = driver->GetMessageSource();
    return in_error.GetMessageText(source.Get(), "en-US");
}

void DSLoggerFactory::SetActivityId(const talvo_wstring& /*in_activityId*/, DSLogger& /*in_logger*/)
{
}
}
}

#include "DSI/Core/DSIDriverSingleton.h"

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Logging/ILogger.h"
#include "Support/Logging/LogHelpers.h"
#include "Support/PlatformAbstraction/CacheInfo.h"
#include "Support/PlatformAbstraction/FileSystemUtils.h"
#include "Support/PlatformAbstraction/TalvoSettingReader.h"
#include "Support/TypedDataWrapper/AttributeData.h"

using namespace Talvo::Support;

namespace Talvo
{
namespace DSI
{
namespace
{
    // Used when the platform cannot report its level-2 cache size.
    const talvo_int32 DEFAULT_L2_CACHE_SIZE = 262144;

    talvo_int32 ReadChunkSize(const IDriver& in_driver, DSIDriverPropertyKey in_key, const char* in_name)
    {
        const talvo_int32 size = in_driver.GetProperty(in_key)->GetInt32Value();
        TALVO_ASSERT_MSG(0 <= size, "DSI_DRIVER_MAXIMUM_%s was %d, must be non-negative.", in_name, size);
        return size;
    }
}

IDriver* DSIDriverSingleton::s_dsiDriver = nullptr;
talvo_int32 DSIDriverSingleton::m_maxRetrieveDataChunkSize = 0;
talvo_int32 DSIDriverSingleton::m_maxPushParamDataChunkSize = 0;
talvo_int32 DSIDriverSingleton::m_maxExtraRetrieveDataChunkSize = 0;
bool DSIDriverSingleton::m_encryptSwapFile = false;
talvo_wstring DSIDriverSingleton::m_vuziroriPath;
std::atomic<talvo_int32> DSIDriverSingleton::m_l2CacheSize(-1);

void DSIDriverSingleton::SetInstance(IDriver* in_driver, talvo_uint64 in_instanceId)
{
    ILogger* toUnregister = nullptr;
    if (nullptr != s_dsiDriver)
    {
        toUnregister = s_dsiDriver->GetDriverLog();
    }
    TALVO_ASSERT(!s_dsiDriver || toUnregister);

    ILogger* driverLog = nullptr;
    if (nullptr != in_driver)
    {
        in_driver->SetInstanceID(in_instanceId);

        // All three are checked before any is copied, so a refused driver changes nothing.
        const talvo_int32 retrieveChunk =
            ReadChunkSize(*in_driver, DSI_DRIVER_MAXIMUM_RETRIEVE_DATA_CHUNK_SIZE, "RETRIEVE_DATA_CHUNK_SIZE");
        const talvo_int32 pushChunk =
            ReadChunkSize(*in_driver, DSI_DRIVER_MAXIMUM_PUSH_PARAM_DATA_CHUNK_SIZE, "PUSH_PARAM_DATA_CHUNK_SIZE");
        const talvo_int32 extraChunk =
            ReadChunkSize(*in_driver, DSI_DRIVER_MAXIMUM_RETRIEVE_DATA_FOR_LENGTH, "RETRIEVE_DATA_FOR_LENGTH");
        m_maxRetrieveDataChunkSize = retrieveChunk;
        m_maxPushParamDataChunkSize = pushChunk;
        m_maxExtraRetrieveDataChunkSize = extraChunk;

        talvo_wstring path(TalvoSettingReader::GetSwapFilePath().c_str());
        const talvo_wstring separator = FileSystemUtils::GetFileSeparator();
        // The settings reader already ends the folder with a separator; do not double it.
        if ((path.GetLength() < separator.GetLength()) ||
            !(path.Substr(path.GetLength() - separator.GetLength()) == separator))
        {
            path += separator;
        }
        m_vuziroriPath = path;

        if (1 == in_driver->GetProperty(DSI_DRIVER_ENCRYPT_SWAP_FILE)->GetUInt32Value())
        {
            m_encryptSwapFile = true;
        }

        driverLog = in_driver->GetDriverLog();
        TALVO_ASSERT(driverLog);
        ILogger::RegisterGlobalLoggerSink(*driverLog);
    }

    // Registering the same driver again must keep its log as a sink.
    if ((nullptr != toUnregister) && (toUnregister != driverLog))
    {
        ILogger::UnregisterGlobalLoggerSink(*toUnregister);
    }
    s_dsiDriver = in_driver;
}

IDriver* DSIDriverSingleton::GetDSIDriver()
{
    return s_dsiDriver;
}

talvo_wstring DSIDriverSingleton::GetVuziroriFilePath()
{
    TALVO_ASSERT(s_dsiDriver);

    if (m_encryptSwapFile)
    {
        Impl::LogAndOrTr4ce(s_dsiDriver->GetDriverLog(), Impl::LAT_WARNING, true, __FILE__, "Talvo::DSI",
                            "DSIDriverSingleton", "GetVuziroriFilePath", __LINE__,
                            "Cannot create encrypted folder for Vuzirori on Non-Windows platform currently");
        return talvo_wstring();
    }

    // Row-list files pass through it: private to the process's user.
    if (FileSystemUtils::CreateDirectory(m_vuziroriPath, 0700))
    {
        s_dsiDriver->SetVuziroriFileFolder(m_vuziroriPath);
    }
    return m_vuziroriPath;
}

talvo_int32 DSIDriverSingleton::GetL2CacheSize()
{
    talvo_int32 size = m_l2CacheSize.load();
    if (0 <= size)
    {
        return size;
    }
    size = ::Talvo::GetL2CacheSize();
    if (size < 0)
    {
        size = DEFAULT_L2_CACHE_SIZE;
    }
    m_l2CacheSize.store(size);
    return size;
}
}
}

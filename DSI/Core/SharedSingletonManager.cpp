#include "DSI/Core/SharedSingletonManager.h"

#include "DSI/Core/DSIDriverFactory.h"
#include "DSI/Core/DSIDriverSingleton.h"
#include "DSI/Core/DSISecurityHooks.h"
#include "DSI/Core/IDriver.h"
#include "DSI/Core/UtilityFactory.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Logging/ILogger.h"
#include "Support/Logging/LogHelpers.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/CriticalSection.h"
#include "Support/PlatformAbstraction/DMCharacteristics.h"
#include "Support/PlatformAbstraction/DirectoryUtil.h"
#include "Support/PlatformAbstraction/SingletonWrapperT.h"
#include "Support/PlatformAbstraction/StepUtilities.h"
#include "Support/PlatformAbstraction/TalvoSettingReader.h"
#include "Support/PlatformAbstraction/ThreadPool.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"
#include "Support/TypedDataWrapper/AttributeData.h"
#include "Support/TypedDataWrapper/SqlCDataPool.h"
#include "Support/TypedDataWrapper/SqlCDataTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlCTypeMetadataFactory.h"
#include "Support/TypedDataWrapper/SqlConverterFactory.h"
#include "Support/TypedDataWrapper/SqlDataFactory.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"
#include "Tools/TalvoTrace.h"

#include <cstdint>
#include <string>

using namespace Talvo::Support;

namespace Talvo
{
namespace DSI
{
namespace
{
    const talvo_uint32 TALVO_UINT32_MAX = UINT32_MAX;

    const char* const LOG_NAMESPACE = "Talvo::DSI";
    const char* const LOG_CLASS = "SharedSingletonManager";
    const char* const LOG_FUNCTION = "LogVersionsAndLocation";

    // Version of this data-store interface layer, written at every start-up.
    const int SDK_VERSION_MAJOR = 10;
    const int SDK_VERSION_MINOR = 3;
    const int SDK_VERSION_PATCH = 4;
    const int SDK_VERSION_BUILD = 1003;

    /// Serialises every start-up and shut-down of the process.
    CriticalSection g_lock;

    /// Uses outstanding; changed only under g_lock.
    talvo_uint32 g_initCount = 0;

    typedef SingletonWrapperT<ThreadPool> AsyncThreadPoolSingleton;
    typedef SingletonWrapperT<SqlCDataPool> SqlCDataPoolSingleton;

    /// The trace level, or -1 while the trace has not been configured yet. Reading it must not
    /// configure the trace: start-up decides where the configuration comes from.
    int PeekTraceLevel()
    {
        const int mode = talvo_trace_mode.load();
        return (TALVO_TRACE_MODE_UNSET == mode) ? -1 : (mode & TALVO_TRACE_LEVEL_MASK);
    }

    /// Trace setting from the settings reader, unless a level other than 0 is already in force.
    void ApplyTraceSetting()
    {
        if (PeekTraceLevel() > 0)
        {
            return;
        }
        const std::string value = TalvoSettingReader::ReadSetting("TR4CE");
        // Reading the setting may itself have configured the trace; that level stays.
        if (PeekTraceLevel() <= 0)
        {
            _talvo_trace_check(value.c_str());
        }
    }

    /// Writes one version line; a failure to build or write it is logged and start-up goes on.
    template <typename LineWriter>
    void WriteVersionLine(ILogger* in_log, LineWriter in_writer)
    {
        try
        {
            in_writer();
        }
        catch (...)
        {
            try
            {
                ErrorException::LogCurrentException(
                    in_log, __FILE__, LOG_NAMESPACE, LOG_CLASS, LOG_FUNCTION, __LINE__);
            }
            catch (...)
            {
                TALVO_TRACE(1, "Exception thrown during %s", "INFO_LOG");
            }
        }
    }

    /// The three lines that tell which versions run and where the library was loaded from.
    void LogVersionsAndLocation(IDriver& in_driver)
    {
        ILogger* log = in_driver.GetDriverLog();
        TALVO_ASSERT(log);
        const LogLevel originalLevel = log->GetLogLevel();
        if ((LOG_OFF == originalLevel) && (0 == talvo_trace_level()))
        {
            return;
        }

        bool levelChanged = false;
        try
        {
            if (LOG_OFF != originalLevel)
            {
                log->SetLogLevel(LOG_INFO);
                levelChanged = true;
            }
            WriteVersionLine(log, [log]() {
                TALVO_LOG_INFO(log, LOG_NAMESPACE, LOG_CLASS, LOG_FUNCTION, "SDK Version: %02d.%02d.%02d.%02d",
                               SDK_VERSION_MAJOR, SDK_VERSION_MINOR, SDK_VERSION_PATCH, SDK_VERSION_BUILD);
            });
            WriteVersionLine(log, [log, &in_driver]() {
                const std::string version =
                    in_driver.GetProperty(DSI_DRIVER_DRIVER_VER)->GetWStringValue().GetAsAnsiString(ENC_UTF8);
                TALVO_LOG_INFO(log, LOG_NAMESPACE, LOG_CLASS, LOG_FUNCTION, "DSII Version: %s", version.c_str());
            });
            WriteVersionLine(log, [log]() {
                const std::string path = DirectoryUtil::GetBinaryPath().GetAsAnsiString(ENC_UTF8);
                TALVO_LOG_INFO(log, LOG_NAMESPACE, LOG_CLASS, LOG_FUNCTION, "Executing binary located at %s",
                               path.c_str());
            });
        }
        catch (...)
        {
            const char* const message = "Wasn't able to log versions and/or location.";
            TALVO_TRACE(1, "%s", message);
            if ((log->GetLogLevel() > LOG_FATAL) || (talvo_trace_level() > 0))
            {
                // Already traced above.
                Impl::LogAndOrTr4ce(log, Impl::LAT_ERROR, false, __FILE__, LOG_NAMESPACE, LOG_CLASS, LOG_FUNCTION,
                                    __LINE__, "%s", message);
            }
        }
        if (levelChanged)
        {
            log->SetLogLevel(originalLevel);
        }
    }

    /// The process-wide factories made by one start-up until their holders take them.
    struct TypeFactories
    {
        AutoPtr<SqlConverterFactory> m_converterFactory;
        AutoPtr<SqlDataFactory> m_dataFactory;
        AutoPtr<SqlDataTypeUtilities> m_dataTypeUtilities;
        AutoPtr<SqlTypeMetadataFactory> m_typeMetadataFactory;
        AutoPtr<SqlCDataTypeUtilities> m_cDataTypeUtilities;
        AutoPtr<SqlCTypeMetadataFactory> m_cTypeMetadataFactory;

        /// Deletes those not yet placed in their holders.
        void Clear()
        {
            m_converterFactory.Clear();
            m_dataFactory.Clear();
            m_dataTypeUtilities.Clear();
            m_typeMetadataFactory.Clear();
            m_cDataTypeUtilities.Clear();
            m_cTypeMetadataFactory.Clear();
        }
    };

    /// Steps from the driver registration on; what this builds is undone by DoCleanup.
    void BuildSharedObjects(IDriver& in_driver, TypeFactories& io_factories)
    {
        ApplyTraceSetting();
        LogVersionsAndLocation(in_driver);

        TALVO_ASSERT_MSG(nullptr != DMCharacteristicsSingleton::GetInstance(), "%s",
                         "DMCharacteristicsSingleton::GetInstance()");

        Platform::SetLogToStdErr(TalvoSettingReader::GetTraceToStdErr());

        // The holder owns the pool from here, so a failure below still stops it.
        ThreadPool* pool = new ThreadPool();
        AsyncThreadPoolSingleton::SetInstance(pool);
        pool->SetThreadEventHandler(in_driver.GetEventHandler());
        pool->Start();

        CreateSecurityObject();

        AutoPtr<UtilityFactory> utilityFactory(in_driver.CreateUtilityFactory());
        TALVO_ASSERT(utilityFactory.Get());

        talvo_wstring::SetDatabaseWCharEncoding(
            static_cast<EncodingType>(in_driver.GetProperty(DSI_DRIVER_WIDE_STRING_DATA_ENCODING)->GetInt16Value()));
        talvo_wstring::SetDatabaseCharEncoding(
            static_cast<EncodingType>(in_driver.GetProperty(DSI_DRIVER_STRING_DATA_ENCODING)->GetInt16Value()));
        talvo_wstring::SetDriverManagerEncoding(TalvoSettingReader::GetDriverManagerEncoding());
        talvo_wstring::InitializeAppCharEncoding();

        // The driver answers the conversion switches whenever a converter or a metadata needs
        // one, so nothing is read here.
        io_factories.m_converterFactory.Attach(utilityFactory->CreateSqlConverterFactory());
        if (nullptr != io_factories.m_converterFactory.Get())
        {
            io_factories.m_converterFactory->AssociateConversionFlagsSource(in_driver);
        }
        io_factories.m_dataFactory.Attach(utilityFactory->CreateSqlDataFactory());
        io_factories.m_dataTypeUtilities.Attach(utilityFactory->CreateSqlDataTypeUtilities());
        io_factories.m_typeMetadataFactory.Attach(utilityFactory->CreateSqlTypeMetadataFactory());
        if (nullptr != io_factories.m_typeMetadataFactory.Get())
        {
            io_factories.m_typeMetadataFactory->AssociateConversionFlagsSource(in_driver);
        }
        io_factories.m_cDataTypeUtilities.Attach(utilityFactory->CreateSqlCDataTypeUtilities());
        io_factories.m_cTypeMetadataFactory.Attach(utilityFactory->CreateSqlCTypeMetadataFactory());

        // Each holder asserts "in_instance" on a null object; those not yet placed stay with
        // io_factories and are deleted by the caller.
        SqlConverterFactorySingleton::SetInstance(io_factories.m_converterFactory.Get());
        io_factories.m_converterFactory.Detach();
        SqlDataFactorySingleton::SetInstance(io_factories.m_dataFactory.Get());
        io_factories.m_dataFactory.Detach();
        SqlDataTypeUtilitiesSingleton::SetInstance(io_factories.m_dataTypeUtilities.Get());
        io_factories.m_dataTypeUtilities.Detach();
        SqlTypeMetadataFactorySingleton::SetInstance(io_factories.m_typeMetadataFactory.Get());
        io_factories.m_typeMetadataFactory.Detach();
        SqlCDataTypeUtilitiesSingleton::SetInstance(io_factories.m_cDataTypeUtilities.Get());
        io_factories.m_cDataTypeUtilities.Detach();
        SqlCTypeMetadataFactorySingleton::SetInstance(io_factories.m_cTypeMetadataFactory.Get());
        io_factories.m_cTypeMetadataFactory.Detach();

        if (!SqlCDataPoolSingleton::HasInstance())
        {
            SqlCDataPoolSingleton::SetInstance(new SqlCDataPool());
        }
    }

    /// Destroys the shared objects in the reverse order of their dependencies. Only the driver's
    /// unloading-flag calls may fail; anything else failing here ends the process.
    void DoCleanup()
    {
        try
        {
            IDriver* driver = DSIDriverSingleton::GetDSIDriver();
            if (nullptr != driver)
            {
                DSIDriverSingleton::SetInstance(nullptr, 0);
                try
                {
                    if (!driver->IsDriverUnloading())
                    {
                        driver->SetDriverUnloadingFlag();
                    }
                }
                catch (...)
                {
                    TALVO_TRACE(1, "Setting the driver's unloading flag failed; clean-up goes on");
                }
            }

            DMCharacteristicsSingleton::DestroyInstance();

            SqlCDataTypeUtilitiesSingleton::DeleteInstance();
            SqlCTypeMetadataFactorySingleton::DeleteInstance();
            SqlConverterFactorySingleton::DeleteInstance();
            SqlDataFactorySingleton::DeleteInstance();
            SqlDataTypeUtilitiesSingleton::DeleteInstance();
            SqlTypeMetadataFactorySingleton::DeleteInstance();

            DestroySecurityObject();

            SqlCDataPoolSingleton::DeleteInstance();

            // Its destructor stops the driver's own threads and services.
            delete driver;

            TalvoSettingReader::Finalize();

            // Stopped last: the driver's destructor may still have waited on pooled tasks.
            if (AsyncThreadPoolSingleton::HasInstance())
            {
                ThreadPool* pool = AsyncThreadPoolSingleton::GetInstance();
                pool->Stop();
                if (pool->IsStopped())
                {
                    AsyncThreadPoolSingleton::DeleteInstance();
                }
            }
        }
        catch (...)
        {
            TALVO_ABORT_ON_UNEXPECTED_EXCEPTION();
        }
    }

    /// The first use: builds everything or, on failure, undoes it layer by layer.
    void InitializeFirstUse(Platform::DriverType in_driverType)
    {
        try
        {
            Platform::InitializePlatform(false, in_driverType);
        }
        catch (...)
        {
            g_initCount = 0;
            TALVO_RETHROW();
        }

        AutoPtr<IDriver> driver;
        unsigned long instanceId = 0;
        try
        {
            if (Platform::GetPlatform()->IsDriverType(Platform::SERVER))
            {
                TalvoSettingReader::InitializeInstance("talvoserver.ini", "TALVOINI", "Server");
            }
            else
            {
                TalvoSettingReader::InitializeInstance("talvo.ini", "TALVOINI", "Driver");
                StepUtilities::GetStepKey();
            }

            // May move the ini file, so it runs before every later settings read.
            IDriver* dsiDriver = DSIDriverFactory(instanceId);
            TALVO_ASSERT(dsiDriver);
            driver.Attach(dsiDriver);
        }
        catch (...)
        {
            // The factory may have pointed the reader elsewhere; a failed start leaves no settings.
            TalvoSettingReader::Finalize();
            Platform::UninitializePlatform();
            g_initCount = 0;
            TALVO_RETHROW();
        }

        TypeFactories factories;
        try
        {
            DSIDriverSingleton::SetInstance(driver.Get(), instanceId);
            // Registered: from here DoCleanup owns the driver.
            IDriver& registered = *driver.Detach();
            BuildSharedObjects(registered, factories);
        }
        catch (...)
        {
            factories.Clear();
            DoCleanup();
            // A driver the registration refused is not reached by DoCleanup.
            driver.Clear();
            Platform::UninitializePlatform();
            g_initCount = 0;
            TALVO_RETHROW();
        }
    }
}

    void SharedSingletonManager::Initialize(Platform::DriverType in_driverType)
    {
        CriticalSectionLock lock(g_lock);
        TALVO_ASSERT(g_initCount != TALVO_UINT32_MAX);
        ++g_initCount;
        try
        {
            if (1 != g_initCount)
            {
                Platform::GetPlatform()->AddDriverType(in_driverType);
                return;
            }
            InitializeFirstUse(in_driverType);
        }
        catch (...)
        {
            if (0 != talvo_trace_level())
            {
                TALVO_TRACE_ERROR(ErrorException::GetCurrentExceptionAsErrorException(DSI_ERROR));
            }
            // A refused driver type must not leave a use behind that no caller gives back.
            if (g_initCount > 1)
            {
                --g_initCount;
            }
            TALVO_RETHROW();
        }
    }

    void SharedSingletonManager::Uninitialize()
    {
        CriticalSectionLock lock(g_lock);
        TALVO_FATAL_ASSERT(g_initCount);
        --g_initCount;
        if (0 == g_initCount)
        {
            DoCleanup();
            Platform::UninitializePlatform();
        }
    }
}
}

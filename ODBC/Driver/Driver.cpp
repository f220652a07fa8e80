/*
 * Starts and stops the ODBC side of the driver and translates between ODBC handles and the objects
 * behind them. The singleton creates one Driver, whose constructor runs Initialize: shared
 * singletons, connection states, driver-wide switches and finally the handle maps. Environments
 * are created and freed here under the driver's lock, and freeing the last one gives the Driver
 * itself to the caller for destruction. Connections, statements and descriptors are only
 * registered, looked up and unregistered through their maps. DestroySingletons undoes the startup,
 * both in the destructor and after a failed start.
 */
#include "ODBC/Driver/Driver.h"

#include "DSI/Core/DSIDriverPropertyKey.h"
#include "DSI/Core/DSIDriverSingleton.h"
#include "DSI/Core/DSIEnvPropertyKey.h"
#include "DSI/Core/IDriver.h"
#include "DSI/Core/IEnvironment.h"
#include "DSI/Core/ODBCSemantics.h"
#include "DSI/Core/SharedSingletonManager.h"
#include "ODBC/Connection/Connection.h"
#include "ODBC/Connection/ConnectionState.h"
#include "Support/PlatformAbstraction/SingletonWrapperT.h"
#include "ODBC/Connection/ODBCIniReader.h"
#include "ODBC/Descriptor/AppDescriptor.h"
#include "ODBC/Driver/DriverSingleton.h"
#include "ODBC/Environment/Environment.h"
#include "ODBC/Statement/Statement.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Logging/LogHelpers.h"
#include "Support/PlatformAbstraction/DMCharacteristics.h"
#include "Support/PlatformAbstraction/EncodingInfo.h"
#include "Support/PlatformAbstraction/Platform.h"
#include "Support/PlatformAbstraction/TalvoSettingReader.h"
#include "Support/PlatformAbstraction/Variant.h"
#include "Support/TypedDataWrapper/AttributeData.h"

#include <sql.h>

#include <algorithm>

using namespace Talvo;
using namespace Talvo::ODBC;
using namespace Talvo::Support;
using Talvo::DSI::IDriver;

std::atomic<unsigned> HandleRetirements::s_lookupsInFlight(0);

// Logs the entry to a function. An exception from the logging itself becomes a trace line, so the
// function body runs regardless.
#define DRIVER_ENTRANCE(function)                                                  \
    try                                                                            \
    {                                                                              \
        TALVO_LOG_FUNCTION_ENTRANCE(m_log, "Talvo::ODBC", "Driver", function);     \
    }                                                                              \
    catch (...)                                                                    \
    {                                                                              \
        TALVO_TRACE(1, "Exception thrown during %s", function);                    \
    }

// Static, so they are shared by the whole process and readable without a Driver. Initialize
// assigns all three; destroying the Driver does not reset them.
bool Driver::s_allowIncreasedStmtConc = false;
bool Driver::s_allowSqlGetDataToBeCancelledOrRunAsynchronously = false;
bool Driver::s_disableOdbcAsyncExecution = false;

DriverSingleton DriverSingleton::s_driverSingleton;

Driver* DriverSingleton::DoCreateInstance()
{
    // The constructor does the whole startup, so this either yields a ready driver or throws and
    // leaves no object.
    return new Driver();
}

namespace
{
    /// A driver-wide switch: empty is false, else Variant::StringToBool.
    bool ReadSwitch(const char* in_key)
    {
        // The empty test comes first, so a missing setting means false and is not passed to
        // StringToBool.
        const std::string value = TalvoSettingReader::ReadSetting(in_key);
        return !value.empty() && Variant::StringToBool(value);
    }

    bool IsPropertyOne(IDriver& in_driver, DSI::DSIDriverPropertyKey in_key)
    {
        // Exactly 1 counts as on; any other number is off.
        return 1 == in_driver.GetProperty(in_key)->GetUInt32Value();
    }
}

Driver* Driver::GetDriver()
{
    return DriverSingleton::s_driverSingleton.GetInstance();
}

Driver* Driver::GetDriverUnchecked()
{
    return DriverSingleton::s_driverSingleton.GetInstanceUnlocked();
}

// Hands ownership of the singleton to the caller. An instance must exist and its environments must
// all be freed, since m_environments holds raw pointers that the Driver does not delete on
// destruction.
AutoPtr<Driver> Driver::TakeDriver()
{
    AutoPtr<Driver> result = DriverSingleton::s_driverSingleton.TakeInstance();
    TALVO_FATAL_ASSERT(result->m_environments.empty());
    return result;
}

// m_log starts as null because the error paths of the startup test it to see whether a log was
// obtained.
Driver::Driver() : m_log(nullptr), m_eventHandler(nullptr)
{
    Initialize();
}

// An exception leaving a destructor would end the process, so failures of the teardown are caught
// and traced.
Driver::~Driver()
{
    ODBCIniReader::UnloadODBCInstLib();
    try
    {
        DestroySingletons();
    }
    catch (const std::exception& e)
    {
        TALVO_TRACE(1, "~Driver: %s", e.what());
    }
    catch (...)
    {
        TALVO_TRACE(1, "~Driver: unknown exception");
    }
}

void Driver::Initialize()
{
    // Comes first, because the steps below use the data-store driver. It stands outside the try,
    // so if it throws, DestroySingletons and its Uninitialize are not run.
    DSI::SharedSingletonManager::Initialize(Platform::ODBC_DRIVER);
    try
    {
        InitializeSingletons();
    }
    catch (...)
    {
        // InitializeSingletons reported it already.
        DestroySingletons();
        // The exception leaves the constructor, so ~Driver does not run. That is why each failure
        // path calls DestroySingletons itself.
        throw;
    }
    try
    {
        IDriver* dsiDriver = DSI::DSIDriverSingleton::GetDSIDriver();
        TALVO_ASSERT(dsiDriver);
        // Owned by the Driver from here on and released first in DestroySingletons.
        m_odbcSemantics.Attach(dsiDriver->CreateODBCSemantics());
        m_eventHandler = dsiDriver->GetEventHandler();
        // The conversion switches (properties 17, 21, 25, 26, 27) are answered by the data-store
        // driver whenever a conversion asks, so only the concurrency switch is copied here.
        s_allowIncreasedStmtConc = IsPropertyOne(*dsiDriver, DSI::DSI_DRIVER_ALLOW_INCREASED_STMT_CONCURRENCY);

        s_allowSqlGetDataToBeCancelledOrRunAsynchronously = ReadSwitch("SqlGetDataCanBeCancelledOrRunAsynchronously");
        if (s_allowSqlGetDataToBeCancelledOrRunAsynchronously)
        {
            TALVO_LOG_INFO(m_log, "Talvo::ODBC", "Driver", "Initialize",
                           "SqlGetDataCanBeCancelledOrRunAsynchronously enabled by config.");
        }
        s_disableOdbcAsyncExecution = ReadSwitch("DisableOdbcAsyncExecution");
        if (s_disableOdbcAsyncExecution)
        {
            TALVO_LOG_INFO(m_log, "Talvo::ODBC", "Driver", "Initialize",
                           "DisableOdbcAsyncExecution enabled by config (async execution support disabled).");
        }
        LogStartupLines();
        // Must succeed before any handle is used: the Register, Get and Unregister methods
        // dereference the maps without a null test.
        InitializeHandleMaps(TalvoSettingReader::GetEnableODBCHandleValidation());
    }
    catch (...)
    {
        // Reports before the teardown, because the log belongs to the data-store driver and
        // DestroySingletons uninitializes the shared singletons.
        ReportInitializationError();
        DestroySingletons();
        throw;
    }
}

// Fetches the log and installs the connection state objects. A failure is logged here and rethrown
// to Initialize, which does the teardown.
void Driver::InitializeSingletons()
{
    try
    {
        // Fetched before the states are made, so a failure while making them can be logged.
        m_log = DSI::DSIDriverSingleton::GetDSIDriver()->GetDriverLog();
        // All five are made before any is stored, so a failure leaves the slots as they were.
        AutoPtr<ConnectionState2> state2(new ConnectionState2());
        AutoPtr<ConnectionState3> state3(new ConnectionState3());
        AutoPtr<ConnectionState4> state4(new ConnectionState4());
        AutoPtr<ConnectionState5> state5(new ConnectionState5());
        AutoPtr<ConnectionState6> state6(new ConnectionState6());
        // Detach passes ownership to the wrapper; DeleteInstance in DestroySingletons ends it.
        SingletonWrapperT<ConnectionState2>::SetInstance(state2.Detach());
        SingletonWrapperT<ConnectionState3>::SetInstance(state3.Detach());
        SingletonWrapperT<ConnectionState4>::SetInstance(state4.Detach());
        SingletonWrapperT<ConnectionState5>::SetInstance(state5.Detach());
        SingletonWrapperT<ConnectionState6>::SetInstance(state6.Detach());
    }
    catch (...)
    {
        if (nullptr != m_log)
        {
            ErrorException::LogCurrentException(m_log, __FILE__, "Talvo::ODBC", "Driver", "InitializeSingletons", __LINE__);
            // Cleared after its last use, as the caller tears down the singletons next.
            m_log = nullptr;
        }
        throw;
    }
}

// Must be called from a catch handler, since it reads the exception being handled. With a log it
// writes there and drops the pointer; without one the message goes to standard error.
void Driver::ReportInitializationError()
{
    if (nullptr != m_log)
    {
        ErrorException::LogCurrentException(m_log, __FILE__, "Talvo::ODBC", "Driver", "Initialize", __LINE__);
        m_log = nullptr;
        return;
    }
    Platform::SetLogToStdErr(true);
    const talvo_wstring message = ErrorException::GetCurrentExceptionMessage();
    // The application encoding may not be set yet when startup fails early. The message is then
    // converted to UTF-8 and says so, as a conversion to ENC_INVALID has no meaning.
    if (ENC_INVALID == talvo_wstring::s_appCharEncoding)
    {
        Platform::LogToStdErr(std::string("[ODBC] Driver initialization error: ") +
                              "Initialization failed before the ANSI character encoding was set. " +
                              "Therefore the driver cannot print the error message properly: " +
                              message.GetAsAnsiString(ENC_UTF8));
    }
    else
    {
        Platform::LogToStdErr("[ODBC] Driver initialization error: " +
                              message.GetAsAnsiString(talvo_wstring::s_appCharEncoding));
    }
}

// Writes the encodings, driver manager, locale and bitness for diagnosis. It is skipped only when
// the log is missing or below LOG_INFO and the trace level is below 3 as well, so either channel
// is enough.
void Driver::LogStartupLines()
{
    if ((nullptr == m_log) || (m_log->GetLogLevel() < LOG_INFO))
    {
        if (talvo_trace_level() < 3)
        {
            return;
        }
    }
    try
    {
        const char* ns = "Talvo::ODBC";
        TALVO_LOG_INFO(m_log, ns, "Driver", "Initialize", "Default Database CHAR Encoding: %s",
                       EncodingInfo::GetEncodingName(talvo_wstring::s_databaseCharEncoding));
        TALVO_LOG_INFO(m_log, ns, "Driver", "Initialize", "Default Database WCHAR Encoding: %s",
                       EncodingInfo::GetEncodingName(talvo_wstring::s_databaseWCharEncoding));
        TALVO_LOG_INFO(m_log, ns, "Driver", "Initialize", "Driver ANSI CHAR Encoding: %s",
                       EncodingInfo::GetEncodingName(talvo_wstring::s_appCharEncoding));
        TALVO_LOG_INFO(m_log, ns, "Driver", "Initialize", "Driver Manager WCHAR Encoding: %s",
                       EncodingInfo::GetEncodingName(talvo_wstring::s_driverManagerEncoding));
        const DMCharacteristics* manager = DMCharacteristicsSingleton::GetInstance();
        TALVO_LOG_INFO(m_log, ns, "Driver", "Initialize", "Detected Driver Manager: %s, %s",
                       manager->GetFamilyName().c_str(), manager->GetVersion().c_str());
        TALVO_LOG_INFO(m_log, ns, "Driver", "Initialize", "Locale name: %s",
                       Platform::GetPlatform()->GetLocaleName().GetAsAnsiString(ENC_UTF8).c_str());
        // The pointer size gives the bitness: 8 bytes print as 64-bit, 4 as 32-bit.
        TALVO_LOG_INFO(m_log, ns, "Driver", "Initialize", "Bitness: %d-bit", static_cast<int>(8 * sizeof(void*)));
    }
    catch (...)
    {
        // Not rethrown: a failure to describe the environment must not stop the driver from
        // starting.
        ErrorException::LogCurrentException(m_log, __FILE__, "Talvo::ODBC", "Driver", "Initialize", __LINE__);
    }
}

// Undoes the startup in reverse order, with the shared singletons last because the semantics
// object came from the data-store driver. It also runs after a partial start, so every step has to
// cope with something that was never set.
void Driver::DestroySingletons()
{
    m_odbcSemantics.Attach(nullptr);
    SingletonWrapperT<ConnectionState6>::DeleteInstance();
    SingletonWrapperT<ConnectionState5>::DeleteInstance();
    SingletonWrapperT<ConnectionState4>::DeleteInstance();
    SingletonWrapperT<ConnectionState3>::DeleteInstance();
    SingletonWrapperT<ConnectionState2>::DeleteInstance();
    DSI::SharedSingletonManager::Uninitialize();
}

// Chooses how handles are made for the life of this Driver. With validation the five maps draw on
// one shared generator; without it they are pointer maps that use no generator. All maps must be
// of the same kind.
void Driver::InitializeHandleMaps(bool in_validate)
{
    if (in_validate)
    {
        m_statementHandleMap.Attach(new GeneratedHandleMap<Statement>(&m_handleGenerator));
        // There is no pointer map in this mode, so code using m_statementPointerMap has to expect
        // null.
        m_statementPointerMap = nullptr;
        m_connectionHandleMap.Attach(new GeneratedHandleMap<Connection>(&m_handleGenerator));
        m_environmentHandleMap.Attach(new GeneratedHandleMap<Environment>(&m_handleGenerator));
        m_descriptorHandleMap.Attach(new GeneratedHandleMap<Descriptor>(&m_handleGenerator));
        m_appDescriptorHandleMap.Attach(new GeneratedHandleMap<AppDescriptor>(&m_handleGenerator));
    }
    else
    {
        PointerToHandleMap<Statement>* statementMap = new PointerToHandleMap<Statement>();
        m_statementHandleMap.Attach(statementMap);
        // A second, typed pointer to the map that m_statementHandleMap owns. The two must be
        // replaced together, or this one would dangle.
        m_statementPointerMap = statementMap;
        m_connectionHandleMap.Attach(new PointerToHandleMap<Connection>());
        m_environmentHandleMap.Attach(new PointerToHandleMap<Environment>());
        m_descriptorHandleMap.Attach(new PointerToHandleMap<Descriptor>());
        m_appDescriptorHandleMap.Attach(new PointerToHandleMap<AppDescriptor>());
    }
}

// Valid only between a successful Initialize and DestroySingletons; outside that the assertion
// fails.
DSI::ODBCSemantics* Driver::GetSemantics()
{
    TALVO_ASSERT(!m_odbcSemantics.IsNull());
    return m_odbcSemantics.Get();
}

// Returns SQL_SUCCESS or SQL_ERROR and lets no exception from the creation out. The handle is
// stored only after registration has succeeded, so on failure out_handle keeps its old value.
short Driver::CreateEnvironment(void** out_handle)
{
    DRIVER_ENTRANCE("CreateEnvironment");
    CriticalSectionLock lock(m_criticalSection);
    AutoPtr<Environment> environment;
    try
    {
        environment.Attach(new Environment(AutoPtr<DSI::IEnvironment>(
            DSI::DSIDriverSingleton::GetDSIDriver()->CreateEnvironment())));
        // Warnings from the data store's environment go to this environment's diagnostics, where
        // the application can fetch them.
        environment->GetDSIEnvironment()->RegisterWarningListener(environment->GetDiagManager());
        environment->GetDSIEnvironment()->SetProperty(DSI::DSI_ENV_DATA_ACCESS_API,
                                                      AttributeData::MakeNewInt32AttributeData(0).Detach());
        // Listed before it is registered, so a failing push_back leaves no handle behind.
        m_environments.push_back(environment.Get());
        try
        {
            *out_handle = RegisterEnvironment(environment.Get());
        }
        catch (...)
        {
            // Takes the pointer out again; otherwise the list would keep an environment that the
            // outer handler deletes.
            m_environments.pop_back();
            throw;
        }
    }
    catch (...)
    {
        environment.Attach(nullptr);
        ErrorException::LogCurrentException(m_log, __FILE__, "Talvo::ODBC", "Driver", "CreateEnvironment", __LINE__);
        return SQL_ERROR;
    }
    // From here the raw pointer in m_environments stands for ownership, and FreeEnvironment
    // deletes the object.
    environment.Detach();
    return SQL_SUCCESS;
}

// out_driver is filled only when the last environment goes; otherwise it is left as it was.
short Driver::FreeEnvironment(void* in_handle, AutoPtr<Driver>& out_driver)
{
    DRIVER_ENTRANCE("FreeEnvironment");
    CriticalSectionLock lock(m_criticalSection);
    Environment* environment = GetEnvironment(in_handle);
    if (nullptr == environment)
    {
        return SQL_INVALID_HANDLE;
    }
    // Relies on CreateEnvironment having put every registered environment in the list. The list
    // entry and the handle go before the object, so neither can lead to a deleted environment.
    m_environments.erase(std::find(m_environments.begin(), m_environments.end(), environment));
    UnregisterEnvironment(in_handle);
    delete environment;
    if (m_environments.empty())
    {
        // The Driver cannot be destroyed in here, because the lock above still uses its
        // m_criticalSection. The caller receives ownership and must let go of it only after this
        // method has returned.
        out_driver = DriverSingleton::s_driverSingleton.TakeInstance();
    }
    return SQL_SUCCESS;
}

Environment* Driver::GetEnvironment(void* in_handle)
{
    DRIVER_ENTRANCE("GetEnvironment");
    return m_environmentHandleMap->MapHandle(in_handle);
}

// Accepts both kinds of descriptor: the implementation map is asked first, then the application
// map. The result is null when neither knows the handle.
Descriptor* Driver::GetDescriptor(void* in_handle)
{
    DRIVER_ENTRANCE("GetDescriptor");
    Descriptor* result = m_descriptorHandleMap->MapHandle(in_handle);
    if (nullptr == result)
    {
        result = m_appDescriptorHandleMap->MapHandle(in_handle);
    }
    return result;
}

// For callers that need an application descriptor. The implementation map is not consulted.
AppDescriptor* Driver::GetAppDescriptor(void* in_handle)
{
    DRIVER_ENTRANCE("GetAppDescriptor");
    return m_appDescriptorHandleMap->MapHandle(in_handle);
}

// Takes no driver lock itself; CreateEnvironment calls it with m_criticalSection held.
void* Driver::RegisterEnvironment(Environment* in_environment)
{
    DRIVER_ENTRANCE("RegisterEnvironment");
    return m_environmentHandleMap->GenerateHandle(in_environment);
}

void* Driver::RegisterConnection(Connection* in_connection)
{
    DRIVER_ENTRANCE("RegisterConnection");
    return m_connectionHandleMap->GenerateHandle(in_connection);
}

void* Driver::RegisterStatement(Statement* in_statement)
{
    DRIVER_ENTRANCE("RegisterStatement");
    return m_statementHandleMap->GenerateHandle(in_statement);
}

// Implementation and application descriptors are kept in separate maps, so a handle has to be
// removed with the Unregister method that matches its registration.
void* Driver::RegisterImplDescriptor(Descriptor* in_descriptor)
{
    DRIVER_ENTRANCE("RegisterImplDescriptor");
    return m_descriptorHandleMap->GenerateHandle(in_descriptor);
}

void* Driver::RegisterAppDescriptor(AppDescriptor* in_descriptor)
{
    DRIVER_ENTRANCE("RegisterAppDescriptor");
    return m_appDescriptorHandleMap->GenerateHandle(in_descriptor);
}

// Ends only the mapping. The object stays alive, and FreeEnvironment deletes it afterwards.
void Driver::UnregisterEnvironment(void* in_handle)
{
    DRIVER_ENTRANCE("UnregisterEnvironment");
    m_environmentHandleMap->RemoveHandle(in_handle);
}

void Driver::UnregisterConnection(void* in_handle)
{
    DRIVER_ENTRANCE("UnregisterConnection");
    m_connectionHandleMap->RemoveHandle(in_handle);
}

void Driver::UnregisterStatement(void* in_handle)
{
    DRIVER_ENTRANCE("UnregisterStatement");
    m_statementHandleMap->RemoveHandle(in_handle);
}

void Driver::UnregisterImplDescriptor(void* in_handle)
{
    DRIVER_ENTRANCE("UnregisterImplDescriptor");
    m_descriptorHandleMap->RemoveHandle(in_handle);
}

// Removes from the application map alone; a handle made by RegisterImplDescriptor belongs to
// UnregisterImplDescriptor.
void Driver::UnregisterAppDescriptor(void* in_handle)
{
    DRIVER_ENTRANCE("UnregisterAppDescriptor");
    m_appDescriptorHandleMap->RemoveHandle(in_handle);
}

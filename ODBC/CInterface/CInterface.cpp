/*
 * Creates and destroys the driver behind SQLAllocHandle and SQLFreeHandle, and holds the handle
 * lookups, log records, floating-point guard and error reporting used at the ODBC boundary.
 * Allocating the first environment creates the Driver and, once the start-up steps have worked,
 * sets s_driverState to DRIVER_READY; freeing the last one sets it back, waits for the calls still
 * running and then destroys the Driver. Both paths hold the global environment lock. Frees of
 * connections and statements first turn new calls away and wait for the running ones. Exceptions
 * caught here become SQL_ERROR, with a diagnostic record where a handle can hold one.
 */
#include "ODBC/CInterface/CInterface.h"

#include "DSI/Core/IConnection.h"
#include "DSI/Core/IEnvironment.h"
#include "DSI/Core/IStatement.h"
#include "ODBC/CInterface/CInterfaceUtilities.h"
#include "ODBC/Connection/Connection.h"
#include "ODBC/Descriptor/Descriptor.h"
#include "ODBC/Driver/Driver.h"
#include "ODBC/Driver/Polling.h"
#include "ODBC/Environment/Environment.h"
#include "ODBC/ODBCDiagnostics/DiagManager.h"
#include "ODBC/Statement/Statement.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Logging/LogHelpers.h"
#include "Support/PlatformAbstraction/CriticalSection.h"
#include "Support/PlatformAbstraction/Platform.h"
#include "Support/PlatformAbstraction/TalvoSettingReader.h"
#include "Support/PlatformAbstraction/Variant.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <type_traits>

using namespace Talvo;
using namespace Talvo::ODBC;
using namespace Talvo::Support;

namespace
{
    const char* const CINTERFACE_FILE = "CInterface/CInterface";

    // The global environment lock: held around every environment allocation and free.
    CriticalSection s_criticalSection;

    // Read by SQLAllocHandle, which then refuses to start a driver again while the process is
    // being taken down. As a plain bool it has no destructor and can still be read after the
    // static destructors have run.
    bool s_staticDestructorsHaveRun = false;

    /// Its destructor runs with the static destructors, after MarkDriverDestroyed (registered
    /// later, so run earlier).
    class NoticeStaticDestructorsRunning
    {
    public:
        ~NoticeStaticDestructorsRunning() { s_staticDestructorsHaveRun = true; }
    };
    NoticeStaticDestructorsRunning s_noticeStaticDestructorsRunning;

    // Lets SQLFreeHandle_IMPL answer SQL_SUCCESS when the driver is not ready. It is set from a
    // setting when a driver starts and keeps its value after that driver is gone, which is when it
    // is read.
    std::atomic<bool> s_fakeCleanupDuringStaticDestruction(false);

    bool ReadBoolSetting(const char* in_key)
    {
        const std::string value = TalvoSettingReader::ReadSetting(in_key);
        return !value.empty() && Variant::StringToBool(value);
    }

    void SetFakeCleanupDuringStaticDestruction()
    {
        s_fakeCleanupDuringStaticDestruction = ReadBoolSetting("RelaxedErrorReportingDuringUnload");
    }

    void MarkDriverDestroyedAtExit()
    {
        MarkDriverDestroyed();
    }

    /// Destroys a driver object taken out of its holder (its exit records already written).
    void DestroyDriver()
    {
        AutoPtr<Driver> driver = Driver::TakeDriver();
        driver.Attach(nullptr);
    }
}

void Talvo::ODBC::MarkDriverDestroyed()
{
    s_driverState = DRIVER_DESTROYED;
}

// Writes to stderr because the log is reached through the Driver object, which may not exist in
// these states. A driver whose last environment was freed is also reported as not yet initialized,
// since that free sets DRIVER_NOT_INITIALIZED again. The constant false can serve a caller
// directly as the answer to whether the driver is ready.
bool Talvo::ODBC::ReportDriverNotReady(const char* in_function, int in_line)
{
    const talvo_int32 state = s_driverState.load();
    std::fprintf(stderr,
                 (DRIVER_DESTROYED == state) ? "%s:%s:%d: Driver already destroyed!\n"
                                             : "%s:%s:%d: Driver not yet initialized!\n",
                 CINTERFACE_FILE, in_function, in_line);
    std::fflush(stderr);
    return false;
}

// ---------------------------------------------------------------------------------------------
// Entry and exit records, floating-point guard.

std::atomic<talvo_uint8> FPExceptionDisabler::s_mode(FPExceptionDisabler::GUARD_ON_UNTRACED);
std::atomic<bool> FPExceptionDisabler::s_isEnabledTraced(false);

ILogger* Talvo::ODBC::GetDriverLogIfAny() noexcept
{
    try
    {
        return Driver::GetDriverUnchecked()->GetDSILog();
    }
    catch (...)
    {
        return nullptr;
    }
}

// The function is noexcept, so an exception leaving it would end the process; it is swallowed and
// traced, and the ODBC call goes on without its record.
void ProfileLogger::LogEntrance() noexcept
{
    try
    {
        Impl::LogAndOrTr4ce(m_log, Impl::LAT_FUNCTION_ENTRANCE, true, CINTERFACE_FILE, "", "CInterface", m_functionName,
                            __LINE__, "%s", "unused");
    }
    catch (...)
    {
        TALVO_TRACE(1, "Exception thrown during ENTRANCE_LOG_SWALLOW_EXCEPTIONS.");
    }
}

void ProfileLogger::LogExit() noexcept
{
    try
    {
        Impl::LogAndOrTr4ce(m_log, Impl::LAT_TRACE, true, CINTERFACE_FILE, "", "CInterface", m_functionName, __LINE__,
                            "%s", "----- exit -----");
    }
    catch (...)
    {
        TALVO_TRACE(1, "Exception thrown during %s", "TRACE_LOG");
    }
}

// Turning the guard on picks between two modes: GUARD_ON_UNTRACED until the message has been
// traced once, GUARD_ON after that. The traced flag outlives the driver, so a driver started later
// in the same process goes straight to GUARD_ON.
void FPExceptionDisabler::SetEnabled(bool in_isEnabled)
{
    s_mode.store(!in_isEnabled ? GUARD_OFF : (s_isEnabledTraced.load() ? GUARD_ON : GUARD_ON_UNTRACED));
}

void FPExceptionDisabler::TraceEnabled()
{
    if (!s_isEnabledTraced.exchange(true))
    {
        TALVO_TRACE(3, "FPExceptionDisabler: FPExceptionDisabler enabled.");
    }
}

// Serves a guard entered in GUARD_ON_UNTRACED: traces the message, moves the mode on so that later
// guards can skip this step, and saves the caller's floating-point state if a flag is already
// raised.
void FPExceptionDisabler::EnterFirst()
{
    TraceEnabled();
    // A setting that turned the guard off meanwhile stays off.
    talvo_uint8 expected = GUARD_ON_UNTRACED;
    s_mode.compare_exchange_strong(expected, GUARD_ON);
    if (0 != RaisedFloatingPointFlags())
    {
        KeepRaisedWords();
    }
}

// Records the caller's floating-point state and chooses how it is put back. If no trap is enabled
// the state is only remembered (m_isFlagsOnly); if one is, feholdexcept has to mask it for the
// time of the call (m_isHeld). m_isKept tells whether one of the two worked.
void FPExceptionDisabler::KeepRaisedWords()
{
    m_isHeld = false;
    m_isFlagsOnly = false;
#if defined(__x86_64__)
    // These words and the control word are read before the mask test, because PutBackRaisedWords
    // compares against them whenever m_isFlagsOnly is set, also when KeepRaisedFlags is the one
    // that set it.
    m_savedWords.m_x87Status = FloatingPointWords::ReadX87Status();
    m_savedWords.m_mxcsr = __builtin_ia32_stmxcsr();
    m_savedFlags = m_savedWords.Flags();
    m_savedWords.m_x87Control = FloatingPointWords::ReadX87Control();
    // A set mask bit keeps its trap off: x87 control bits 0-5, MXCSR bits 7-12.
    const unsigned int x87Masks = m_savedWords.m_x87Control & FE_ALL_EXCEPT;
    // Shifting by 7 brings the MXCSR masks onto the FE_* bit positions. The usual start value
    // 0x1F80 becomes 0x3F, so every bit of FE_ALL_EXCEPT is set and no SSE trap can fire. With the
    // divide-by-zero trap enabled the word is 0x1D80, which becomes 0x3B and lacks bit 2, so the
    // test below fails.
    const unsigned int sseMasks = (m_savedWords.m_mxcsr >> 7) & FE_ALL_EXCEPT;
    if ((FE_ALL_EXCEPT == x87Masks) && (FE_ALL_EXCEPT == sseMasks))
    {
        m_isFlagsOnly = true;
        m_isKept = true;
        return;
    }
#else
    m_savedFlags = RaisedFloatingPointFlags();
#endif
    KeepRaisedFlags();
    m_isKept = m_isFlagsOnly || m_isHeld;
}

// On x86-64 the flags-only case works on the processor words directly. It cannot go through
// Restore, which needs m_savedFlagBits and m_savedRounding: KeepRaisedWords may have returned
// before KeepRaisedFlags filled them.
void FPExceptionDisabler::PutBackRaisedWords() noexcept
{
#if defined(__x86_64__)
    if (m_isFlagsOnly)
    {
        // The SSE word holds flags, masks and rounding together: one compare, and one load only
        // when the call changed it.
        if (__builtin_ia32_stmxcsr() != m_savedWords.m_mxcsr)
        {
            __builtin_ia32_ldmxcsr(m_savedWords.m_mxcsr);
        }
        // The status word also holds the stack top and condition codes, which ordinary arithmetic
        // changes, so just its exception flags are compared. The control word is compared whole,
        // since it carries masks, precision and rounding.
        if (((FloatingPointWords::ReadX87Status() & FE_ALL_EXCEPT) != (m_savedWords.m_x87Status & FE_ALL_EXCEPT)) ||
            (FloatingPointWords::ReadX87Control() != m_savedWords.m_x87Control))
        {
            RestoreX87();
        }
        return;
    }
#endif
    Restore();
}

void FPExceptionDisabler::KeepRaisedFlags()
{
    std::memset(&m_savedEnvironment, 0, sizeof(m_savedEnvironment));
    // fegetexcept returns the enabled traps, so 0 means none. If the flags cannot be read even so,
    // the code goes on to feholdexcept, which saves the whole environment.
    if ((0 == ::fegetexcept()) && (0 == std::fegetexceptflag(&m_savedFlagBits, FE_ALL_EXCEPT)))
    {
        // No trap can fire, so nothing needs masking: only what the call changes is put back.
        m_isFlagsOnly = true;
        m_savedRounding = std::fegetround();
        return;
    }
    errno = 0;
    // feholdexcept saves the environment, clears the flags and masks the traps in one step. When
    // it fails, m_isHeld stays false so that Restore leaves the environment alone.
    m_isHeld = (0 == std::feholdexcept(&m_savedEnvironment));
    if (!m_isHeld)
    {
        TALVO_TRACE(1, "DisableFPExceptions: feholdexcept failed: %s", std::strerror(errno));
    }
}

#if defined(__x86_64__)
// No instruction loads the x87 status word alone, so the whole environment is stored, patched and
// loaded back. This keeps the register stack state of this moment, while the control word and the
// exception flags go back to the caller's.
void FPExceptionDisabler::RestoreX87() const
{
    // The x87 environment: control word at byte 0, status word at byte 4 (28 bytes in all).
    unsigned char environment[28];
    __asm__ volatile("fnstenv %0" : "=m"(environment));
    unsigned short status = 0;
    std::memcpy(&status, environment + 4, sizeof(status));
    // Swaps the exception flags and keeps the rest: with FE_ALL_EXCEPT as 0x3D, a current status
    // of 0x3821 and a saved flag 0x04 give 0x3800 | 0x04 = 0x3804.
    status = static_cast<unsigned short>((status & ~FE_ALL_EXCEPT) | (m_savedWords.m_x87Status & FE_ALL_EXCEPT));
    std::memcpy(environment, &m_savedWords.m_x87Control, sizeof(m_savedWords.m_x87Control));
    std::memcpy(environment + 4, &status, sizeof(status));
    __asm__ volatile("fldenv %0" : : "m"(environment));
}
#endif

// Has to follow the way KeepRaisedFlags chose: after a flags-only save m_savedEnvironment is all
// zero bytes, and handing it to feupdateenv would load that instead of the caller's environment.
void FPExceptionDisabler::Restore()
{
    if (m_isFlagsOnly)
    {
        // The same outcome as restoring the saved environment: the caller's flags exactly,
        // its rounding, and every trap still masked.
        if (std::fetestexcept(FE_ALL_EXCEPT) != m_savedFlags)
        {
            // fesetexceptflag writes the flags without raising the exceptions, so putting back a
            // raised flag cannot itself cause a trap.
            std::fesetexceptflag(&m_savedFlagBits, FE_ALL_EXCEPT);
        }
        if (std::fegetround() != m_savedRounding)
        {
            std::fesetround(m_savedRounding);
        }
        // No trap was enabled at entry in this case, so one found now was enabled during the call.
        if (0 != ::fegetexcept())
        {
            ::fedisableexcept(FE_ALL_EXCEPT);
        }
        return;
    }
    if (!m_isHeld)
    {
        return;
    }
    errno = 0;
    // feupdateenv restores the saved environment and then raises again whatever flags are set at
    // that time. Without this clearing, a divide by zero inside the driver could fire a trap the
    // application has enabled.
    if (0 != std::feclearexcept(FE_ALL_EXCEPT))
    {
        TALVO_TRACE(1, "RestoreFPExceptions: feclearexcept(FE_ALL_EXCEPT) failed: %s", std::strerror(errno));
    }
    errno = 0;
    if (0 != std::feupdateenv(&m_savedEnvironment))
    {
        TALVO_TRACE(1, "RestoreFPExceptions: feupdateenv() failed: %s", std::strerror(errno));
    }
}

// ---------------------------------------------------------------------------------------------
// Lookups and events.

const char* Talvo::ODBC::GetInvalidHandleMessage(SQLSMALLINT in_handleType)
{
    switch (in_handleType)
    {
        case SQL_HANDLE_ENV:
            return "Invalid environment handle.";
        case SQL_HANDLE_DBC:
            return "Invalid connection handle.";
        case SQL_HANDLE_STMT:
            return "Invalid statement handle.";
        case SQL_HANDLE_DESC:
            return "Invalid descriptor handle.";
        default:
            return "Invalid handle.";
    }
}

void Talvo::ODBC::LogCInterfaceError(const char* in_function, const char* in_message)
{
    ILogger* log = GetDriverLogIfAny();
    Impl::LogAndOrTr4ce(log, Impl::LAT_ERROR, false, CINTERFACE_FILE, "", "CInterface", in_function, __LINE__, "%s",
                        in_message);
}

// Returns null for an unknown handle after logging it. No diagnostic record is possible then, as
// there is no object to hold it; SQLAllocHandle answers with SQL_INVALID_HANDLE.
Environment* Talvo::ODBC::LookUpEnvironment(void* in_handle, const char* in_function)
{
    Environment* result = Driver::GetDriverUnchecked()->GetEnvironment(in_handle);
    if (nullptr == result)
    {
        LogCInterfaceError(in_function, GetInvalidHandleMessage(SQL_HANDLE_ENV));
    }
    return result;
}

Connection* Talvo::ODBC::LookUpConnection(void* in_handle, const char* in_function)
{
    Connection* result = Driver::GetDriverUnchecked()->GetConnection(in_handle);
    if (nullptr == result)
    {
        LogCInterfaceError(in_function, GetInvalidHandleMessage(SQL_HANDLE_DBC));
    }
    return result;
}

void Talvo::ODBC::LogInvalidStatementHandle(const char* in_function)
{
    LogCInterfaceError(in_function, GetInvalidHandleMessage(SQL_HANDLE_STMT));
}

Statement* Talvo::ODBC::LookUpStatement(void* in_handle, const char* in_function)
{
    return LookUpHandle(static_cast<Statement*>(nullptr), in_handle, in_function);
}

Descriptor* Talvo::ODBC::GetHandleObject(void* in_handle, const char* in_function)
{
    Driver* driver = Driver::GetDriverUnchecked();
    TALVO_LOG_FUNCTION_ENTRANCE(driver->GetDSILog(), "", "CInterface", in_function);
    Descriptor* result = driver->GetDescriptor(in_handle);
    if (nullptr == result)
    {
        LogCInterfaceError(in_function, GetInvalidHandleMessage(SQL_HANDLE_DESC));
    }
    return result;
}

void Talvo::ODBC::StartEvent(EventHandlerHelper& io_events, Environment& in_environment)
{
    io_events.StartEnvironmentFunction(in_environment.GetDSIEnvironment());
}

void Talvo::ODBC::StartEvent(EventHandlerHelper& io_events, Connection& in_connection)
{
    io_events.StartConnectionFunction(in_connection.GetDSIConnection());
}

void Talvo::ODBC::StartEvent(EventHandlerHelper& io_events, Statement& in_statement)
{
    // Once per cell with SQLGetData, and the handler is fixed when the driver starts: without
    // one there is nothing to announce.
    if (nullptr != Driver::GetDriverUnchecked()->GetEventHandler())
    {
        io_events.StartStatementFunction(in_statement.GetDSIStatement());
    }
}

void Talvo::ODBC::StartEvent(EventHandlerHelper& io_events, Descriptor& in_descriptor)
{
    Connection* conn = in_descriptor.GetParentConnection();
    TALVO_ASSERT_MSG(nullptr != conn, "conn");
    io_events.StartConnectionFunction(conn->GetDSIConnection());
}

// ---------------------------------------------------------------------------------------------
// Errors at the boundary.

void Talvo::ODBC::LogErrorMessage(SQLSMALLINT in_handleType, void* in_handle, const ErrorException& in_error,
                                  const char* in_function) noexcept
{
    // The log comes first, since it needs no valid handle; a handle that is not found costs only
    // the diagnostic record. Otherwise the old records are cleared, so the application does not
    // read errors of an earlier call.
    try
    {
        Driver* driver = Driver::GetDriverUnchecked();
        Impl::LogAndOrTr4ce(driver->GetDSILog(), Impl::LAT_ERROR, false, CINTERFACE_FILE, "", "CInterface",
                            in_function, __LINE__, in_error);
        EnteredDiagnostics entered(in_handleType, in_handle);
        DiagManager* diagnostics = entered.Get();
        if (nullptr == diagnostics)
        {
            if (SQL_HANDLE_DESC != in_handleType)
            {
                LogCInterfaceError(in_function, GetInvalidHandleMessage(in_handleType));
            }
            return;
        }
        diagnostics->Clear();
        diagnostics->PostError(in_error);
    }
    catch (...)
    {
        // The trace level is checked first because turning the current exception into an
        // ErrorException is work that can throw again. The inner try is needed since the function
        // is noexcept.
        if (talvo_trace_level() > 0)
        {
            try
            {
                TALVO_TRACE_ERROR(ErrorException::GetCurrentExceptionAsErrorException());
            }
            catch (...)
            {
                TALVO_TRACE(1, "TALVO_ERROR_TRACE(ErrorException::GetCurrentExceptionAsErrorException()) threw!");
            }
        }
    }
}

void Talvo::ODBC::LogErrorMessage(SQLSMALLINT in_handleType, void* in_handle, DiagState in_state,
                                  const char* in_messageKey, const char* in_function) noexcept
{
    try
    {
        const ErrorException error(in_state, ODBC_ERROR, talvo_wstring(in_messageKey));
        LogErrorMessage(in_handleType, in_handle, error, in_function);
    }
    catch (...)
    {
        TALVO_TRACE(1, "LogErrorMessage: could not build the error %s", in_messageKey);
    }
}

// Must be called from a catch block: the bare throw below brings back the exception being handled,
// and with none active it would end the process. An ErrorException keeps its own state and text;
// anything else becomes a general error with its message as the parameter of GenErr1.
void Talvo::ODBC::LogODBCApiException(SQLSMALLINT in_handleType, void* in_handle, const char* in_function) noexcept
{
    try
    {
        try
        {
            throw;
        }
        catch (const ErrorException& e)
        {
            LogErrorMessage(in_handleType, in_handle, e, in_function);
        }
        catch (...)
        {
            std::vector<talvo_wstring> parameters;
            parameters.push_back(ErrorException::GetCurrentExceptionMessage());
            const ErrorException error(DIAG_GENERAL_ERROR, ODBC_ERROR, talvo_wstring("GenErr1"), parameters);
            LogErrorMessage(in_handleType, in_handle, error, in_function);
        }
    }
    catch (...)
    {
        ErrorException::LogCurrentException(GetDriverLogIfAny(), __FILE__, "", "CInterface", in_function, __LINE__);
        LogErrorMessage(in_handleType, in_handle, DIAG_GENERAL_ERROR, "GenErr", in_function);
    }
}

// Unknown handles, types without a case here and descriptors without a parent connection get the
// default application encoding, so callers need no error path.
EncodingType Talvo::ODBC::GetAppCharEncodingFromHandle(SQLSMALLINT in_handleType, void* in_handle,
                                                      const char* in_function)
{
    // Entered (never refused) for the read, so a free under way waits for it.
    switch (in_handleType)
    {
        case SQL_HANDLE_DBC:
        {
            CallOnHandle<Connection> call(in_handle, in_function);
            return (nullptr != call.Get()) ? call.Get()->GetSqlCCharEncoding() : talvo_wstring::s_appCharEncoding;
        }
        case SQL_HANDLE_STMT:
        {
            CallOnHandle<Statement> call(in_handle, in_function);
            return (nullptr != call.Get()) ? call.Get()->GetParentConnection().GetSqlCCharEncoding()
                                           : talvo_wstring::s_appCharEncoding;
        }
        case SQL_HANDLE_DESC:
        {
            Descriptor* descriptor = GetHandleObject(in_handle, in_function);
            Connection* connection = (nullptr != descriptor) ? descriptor->GetParentConnection() : nullptr;
            if (nullptr != connection)
            {
                return connection->GetSqlCCharEncoding();
            }
            break;
        }
        default:
            break;
    }
    return talvo_wstring::s_appCharEncoding;
}

// ---------------------------------------------------------------------------------------------
// SQLAllocHandle and SQLFreeHandle own the driver's lifetime.

namespace
{
    /// Leaves the global environment lock, when it was taken, on every way out.
    class EnvironmentLockScope
    {
    public:
        explicit EnvironmentLockScope(bool in_take) : m_taken(in_take)
        {
            if (m_taken)
            {
                s_criticalSection.Enter();
            }
        }
        ~EnvironmentLockScope()
        {
            if (m_taken)
            {
                s_criticalSection.Leave();
            }
        }

    private:
        bool m_taken;
    };

    /// Destroys a driver object created by this call unless the call settles it.
    class NewDriverGuard
    {
    public:
        NewDriverGuard() : m_created(false), m_settled(false) {}
        // Runs on early returns, failed results and exceptions alike. An exception from the
        // destruction is swallowed, since one leaving a destructor would end the process.
        ~NewDriverGuard()
        {
            if (m_created && !m_settled)
            {
                try
                {
                    DestroyDriver();
                }
                catch (...)
                {
                    TALVO_TRACE(1, "SQLAllocHandle: destroying the new driver failed");
                }
            }
        }
        void SetCreated() { m_created = true; }
        void Settle() { m_settled = true; }

    private:
        bool m_created;
        bool m_settled;
    };

    // Creates an environment and, for the first one of a driver, completes the start-up.
    // DRIVER_READY is stored last, after the setting is read and the exit handler registered,
    // because it opens the driver to the other calls. If either step fails, the new environment is
    // freed again and the driver goes with it.
    SQLRETURN AllocEnvironment(SQLHANDLE in_inputHandle, SQLHANDLE* out_outputHandle, ILogger* in_log,
                               talvo_int32 in_snapshot, NewDriverGuard& io_guard)
    {
        TALVO_LOG_INFO(in_log, "", "CInterface", "SQLAllocHandle", "Allocating environment handle.");
        if (nullptr != in_inputHandle)
        {
            LogCInterfaceError("SQLAllocHandle", "Invalid non-null handle.");
            return SQL_INVALID_HANDLE;
        }
        SQLHANDLE ignored = nullptr;
        // A caller without an output pointer still needs a place for the handle, because the undo
        // below frees the environment by it.
        SQLHANDLE* output = (nullptr != out_outputHandle) ? out_outputHandle : &ignored;
        const SQLRETURN result = Driver::GetDriverUnchecked()->CreateEnvironment(output);
        if (!SQL_SUCCEEDED(result))
        {
            return result;
        }
        // From here an exception leaves the environment (and so the driver) in place.
        io_guard.Settle();
        // Only a call that found the driver not initialized goes further; a later environment
        // finds the start-up done.
        if (DRIVER_NOT_INITIALIZED != in_snapshot || DRIVER_NOT_INITIALIZED != s_driverState.load())
        {
            return result;
        }
        bool ready = true;
        try
        {
            SetFakeCleanupDuringStaticDestruction();
        }
        catch (...)
        {
            ErrorException::LogCurrentException(in_log, CINTERFACE_FILE, "<ANONYMOUS NAMESPACE>", "<NAMESPACE SCOPE>",
                                                "SetFakeCleanupDuringStaticDestruction", __LINE__);
            ready = false;
        }
        // Registered anew each time a driver starts. Several registrations change nothing, as the
        // handler only stores DRIVER_DESTROYED.
        if (ready && (0 != std::atexit(&MarkDriverDestroyedAtExit)))
        {
            TALVO_LOG_ERROR(in_log, "<GLOBAL NAMESPACE>", "<NAMESPACE SCOPE>", "SQLAllocHandle", "atexit() failed:");
            ready = false;
        }
        if (ready)
        {
            s_driverState = DRIVER_READY;
            return result;
        }
        // Undo: the only environment goes, and with it the driver.
        const SQLRETURN undo = DoSQLFreeHandle(SQL_HANDLE_ENV, *output);
        // The undo goes to DoSQLFreeHandle and not to SQLFreeHandle_IMPL, which would refuse it:
        // the state is not DRIVER_READY yet.
        TALVO_ASSERT_MSG(SQL_SUCCEEDED(undo), "SQL_SUCCEEDED(DoSQLFreeHandle(SQL_HANDLE_ENV, *OutputHandle))");
        *output = nullptr;
        return SQL_ERROR;
    }

    /// Reports an exception of SQLAllocHandle once the driver is ready; else nothing.
    void ReportAllocException(SQLSMALLINT in_handleType, SQLHANDLE in_inputHandle) noexcept
    {
        // A driver created by the failed call may already be destroyed at this point, since
        // NewDriverGuard runs during unwinding, so its log and handles cannot be relied on.
        if (DRIVER_READY != s_driverState.load())
        {
            return;
        }
        try
        {
            const ErrorException error = ErrorException::GetCurrentExceptionAsErrorException();
            TALVO_TRACE_ERROR(error);
            Impl::LogAndOrTr4ce(GetDriverLogIfAny(), Impl::LAT_ERROR, false, CINTERFACE_FILE, "", "CInterface",
                                "SQLAllocHandle", __LINE__, error);
            // A handle that was not created cannot hold a diagnostic, so the error is posted on
            // its parent: the environment for a connection, the connection for a statement or
            // descriptor. A failed environment has no parent and goes to stderr.
            switch (in_handleType)
            {
                case SQL_HANDLE_DBC:
                    LogErrorMessage(SQL_HANDLE_ENV, in_inputHandle, error, "SQLAllocHandle");
                    break;
                case SQL_HANDLE_STMT:
                case SQL_HANDLE_DESC:
                    LogErrorMessage(SQL_HANDLE_DBC, in_inputHandle, error, "SQLAllocHandle");
                    break;
                case SQL_HANDLE_ENV:
                    Platform::LogToStdErr("[ODBC] Failed to allocate environment handle: " +
                                          error.GetMessageKeyOrText().GetAsAnsiString(ENC_UTF8));
                    break;
                default:
                    break;
            }
        }
        catch (...)
        {
            try
            {
                Platform::LogToStdErr("[ODBC] Unknown error.");
            }
            catch (...)
            {
            }
        }
    }
}

TALVO_ODBC_EXPORT SQLRETURN SQL_API SQLAllocHandle(SQLSMALLINT HandleType, SQLHANDLE InputHandle,
                                                   SQLHANDLE* OutputHandle)
{
    // A ready driver admits every handle type. Otherwise only an environment may be allocated,
    // since that starts the driver, and not once the process is shutting down. For example,
    // SQL_HANDLE_DBC in state DRIVER_NOT_INITIALIZED is refused with a stderr line and SQL_ERROR.
    const talvo_int32 state = s_driverState.load();
    const bool open = (DRIVER_READY == state) ||
        ((SQL_HANDLE_ENV == HandleType) && (DRIVER_DESTROYED != state) && !s_staticDestructorsHaveRun);
    if (!open)
    {
        CheckDriverReady("SQLAllocHandle", __LINE__);
        return SQL_ERROR;
    }
    FPExceptionDisabler fpGuard;
    if (nullptr != OutputHandle)
    {
        *OutputHandle = nullptr;
    }
    // Taken before the state is read again below: two threads that allocate the first environment
    // together are put in line, and the second finds DRIVER_READY and does not create another
    // driver.
    EnvironmentLockScope lock(SQL_HANDLE_ENV == HandleType);
    SQLRETURN result = SQL_ERROR;
    try
    {
        // Declared ahead of profile and events, so it is destroyed after them and the exit record
        // is written while the driver still exists. When an exception unwinds the block, it is
        // also gone before the catch block runs.
        NewDriverGuard newDriver;
        const talvo_int32 snapshot = s_driverState.load();
        if (DRIVER_NOT_INITIALIZED == snapshot)
        {
            if (SQL_HANDLE_ENV != HandleType)
            {
                // Another thread freed the last environment meanwhile.
                CheckDriverReady("SQLAllocHandle", __LINE__);
                return SQL_ERROR;
            }
            Driver::GetDriver();
            newDriver.SetCreated();
        }
        ILogger* log = Driver::GetDriverUnchecked()->GetDSILog();
        if (nullptr == log)
        {
            Platform::LogToStdErr("[ODBC] Failed to initialize IDriver log, check that a non-null log is being "
                                  "returned for your IDriver instance.");
            return SQL_ERROR;
        }
        if (DRIVER_NOT_INITIALIZED == snapshot)
        {
            // Read just when a driver is created, so a changed setting takes effect with the next
            // driver. fpGuard above was built earlier and so still under the previous mode.
            const bool skip = ReadBoolSetting("SkipFPExceptionDisable");
            FPExceptionDisabler::SetEnabled(!skip);
            if (skip)
            {
                TALVO_LOG_INFO(log, "", "CInterface", "SQLAllocHandle", "FPExceptionDisabler disabled by config.");
            }
        }
        {
            ProfileLogger profile("SQLAllocHandle");
            EventHandlerHelper events(SQL_API_SQLALLOCHANDLE);
            switch (HandleType)
            {
                case SQL_HANDLE_ENV:
                    result = AllocEnvironment(InputHandle, OutputHandle, log, snapshot, newDriver);
                    break;
                case SQL_HANDLE_DBC:
                {
                    TALVO_LOG_INFO(log, "", "CInterface", "SQLAllocHandle", "Allocating connection handle.");
                    Environment* environment = LookUpEnvironment(InputHandle, "SQLAllocHandle");
                    if (nullptr == environment)
                    {
                        result = SQL_INVALID_HANDLE;
                        break;
                    }
                    StartEvent(events, *environment);
                    result = environment->SQLAllocHandle(SQL_HANDLE_DBC, InputHandle, OutputHandle);
                    break;
                }
                case SQL_HANDLE_STMT:
                case SQL_HANDLE_DESC:
                {
                    if (SQL_HANDLE_STMT == HandleType)
                    {
                        TALVO_LOG_INFO(log, "", "CInterface", "SQLAllocHandle", "Allocating statement handle.");
                    }
                    // Stays in scope until the end of the case, so a free of the connection on
                    // another thread waits for this allocation. If that free began first, the call
                    // is refused instead.
                    CallOnHandle<Connection> call(InputHandle, "SQLAllocHandle");
                    Connection* connection = call.Get();
                    if (nullptr == connection)
                    {
                        result = SQL_INVALID_HANDLE;
                        break;
                    }
                    if (call.IsRefused())
                    {
                        result = RefuseCallDuringTeardown(*connection->GetDiagManager(), "SQLAllocHandle");
                        break;
                    }
                    StartEvent(events, *connection);
                    result = connection->SQLAllocHandle(HandleType, InputHandle, OutputHandle);
                    break;
                }
                default:
                    result = SQL_ERROR;
                    break;
            }
            if ((nullptr != OutputHandle) && (SQL_ERROR == result))
            {
                *OutputHandle = nullptr;
            }
        }
    }
    catch (...)
    {
        // An environment may have been created before the exception and is then kept, so its
        // handle is not taken from the caller.
        if (nullptr != OutputHandle && SQL_HANDLE_ENV != HandleType)
        {
            *OutputHandle = nullptr;
        }
        ReportAllocException(HandleType, InputHandle);
        result = SQL_ERROR;
    }
    return result;
}

namespace
{
    SQLRETURN ReportFreeOfUnknownHandle(SQLSMALLINT in_handleType)
    {
        TALVO_TRACE(1, "DoSQLFreeHandle: %s", GetInvalidHandleMessage(in_handleType));
        LogCInterfaceError("SQLFreeHandle", GetInvalidHandleMessage(in_handleType));
        return SQL_INVALID_HANDLE;
    }

    /// A connection goes with its statements: none may still run work.
    void WaitForStatementsOf(Connection& in_connection)
    {
        // The list is copied under its lock and the waiting done without it, since work still
        // running may need that lock to finish. The connection's own work is waited for last.
        std::vector<Statement*> statements;
        {
            CriticalSectionLock lock(in_connection.GetStatementListLock());
            statements = in_connection.GetStatements();
        }
        for (Statement* statement : statements)
        {
            statement->WaitForRunningWork();
        }
        in_connection.WaitForRunningWork();
    }

    /// Runs in_free once the handle's calls have ended; calls that come meanwhile are refused.
    /// The free retires the handle and waits out the last lookups before it deletes; when it
    /// fails and the object stays, calls are admitted again.
    template <class H, class Free>
    SQLRETURN FreeWithoutCalls(H& io_object, void* in_handle, H* (Driver::*in_find)(void*), Free in_free)
    {
        // Teardown begins before the waits; otherwise new calls could keep arriving and the waits
        // might not end.
        io_object.BeginTeardown();
        // Cancelling a statement's running call can shorten the waits below. if constexpr keeps
        // the line from being compiled for a Connection.
        if constexpr (std::is_same<H, Statement>::value)
        {
            io_object.CancelCallForTeardown();
        }
        SQLRETURN result = SQL_ERROR;
        try
        {
            // No lock is held: the calls waited for may need any of them to finish.
            io_object.WaitForRunningWork();
            io_object.WaitForCalls();
            result = in_free();
        }
        catch (...)
        {
            // The free may have deleted the object before it failed. The check compares addresses
            // without touching the object, and calls are admitted again only if the handle still
            // leads to it.
            if (&io_object == (Driver::GetDriverUnchecked()->*in_find)(in_handle))
            {
                io_object.CancelTeardown();
            }
            throw;
        }
        if (!SQL_SUCCEEDED(result) && (&io_object == (Driver::GetDriverUnchecked()->*in_find)(in_handle)))
        {
            io_object.CancelTeardown();
        }
        return result;
    }
}

// The calling thread may itself be inside a counted call, as it is in SQLFreeHandle_IMPL, so
// waiting for zero would never end. With 3 calls counted in all and 1 of them its own, the wait
// lasts until the total is 1.
void DriverCall::WaitForOtherCalls()
{
    WaitWhile([] { return t_calls != s_calls.load(); });
}

// Answers with a function sequence error as the sole diagnostic. A failure to post it is logged
// and does not change the return value.
SQLRETURN Talvo::ODBC::RefuseCallDuringTeardown(DiagManager& io_diagnostics, const char* in_function) noexcept
{
    TALVO_TRACE(1, "%s: the handle is being freed", in_function);
    try
    {
        io_diagnostics.Clear();
        io_diagnostics.PostError(ErrorException(DIAG_FUNC_SQNCE_ERR, ODBC_ERROR, "FuncSeqErr"));
    }
    catch (...)
    {
        ErrorException::LogCurrentException(GetDriverLogIfAny(), __FILE__, "", "CInterface", in_function, __LINE__);
    }
    return SQL_ERROR;
}

// Frees a handle without checking that the driver is ready; that is left to the caller, and so is
// the environment lock for SQL_HANDLE_ENV. A driver let go with its last environment is held in
// takenDriver, declared outside the inner block so that it outlives profile and events.
SQLRETURN Talvo::ODBC::DoSQLFreeHandle(SQLSMALLINT in_handleType, SQLHANDLE in_handle)
{
    AutoPtr<Driver> takenDriver;
    SQLRETURN result = SQL_ERROR;
    {
        ProfileLogger profile("SQLFreeHandle");
        EventHandlerHelper events(SQL_API_SQLFREEHANDLE);
        try
        {
            Driver* driver = Driver::GetDriverUnchecked();
            ILogger* log = driver->GetDSILog();
            switch (in_handleType)
            {
                case SQL_HANDLE_ENV:
                    TALVO_LOG_INFO(log, "", "CInterface", "SQLFreeHandle", "Freeing environment handle.");
                    result = driver->FreeEnvironment(in_handle, takenDriver);
                    if (!takenDriver.IsNull())
                    {
                        // Set before the wait at the end of the function, so no new call is
                        // admitted while the remaining ones run out.
                        s_driverState = DRIVER_NOT_INITIALIZED;
                    }
                    break;
                case SQL_HANDLE_DBC:
                {
                    TALVO_LOG_INFO(log, "", "CInterface", "SQLFreeHandle", "Freeing connection handle.");
                    Connection* connection = driver->GetConnection(in_handle);
                    if (nullptr == connection)
                    {
                        result = ReportFreeOfUnknownHandle(SQL_HANDLE_DBC);
                        break;
                    }
                    StartEvent(events, *connection);
                    result = FreeWithoutCalls(*connection, in_handle, &Driver::GetConnection, [&] {
                        // The connection's own calls have ended by now, but work started through
                        // its statements may still be running.
                        WaitForStatementsOf(*connection);
                        return connection->GetParentEnvironment()->SQLFreeHandle(SQL_HANDLE_DBC, in_handle);
                    });
                    break;
                }
                case SQL_HANDLE_STMT:
                {
                    TALVO_LOG_INFO(log, "", "CInterface", "SQLFreeHandle", "Freeing statement handle.");
                    Statement* statement = driver->GetStatement(in_handle);
                    if (nullptr == statement)
                    {
                        result = ReportFreeOfUnknownHandle(SQL_HANDLE_STMT);
                        break;
                    }
                    StartEvent(events, *statement);
                    // The statement owns its task: never destroy it under running work.
                    result = FreeWithoutCalls(*statement, in_handle, &Driver::GetStatement, [&] {
                        return statement->GetParentConnection().SQLFreeHandle(SQL_HANDLE_STMT, in_handle);
                    });
                    break;
                }
                case SQL_HANDLE_DESC:
                {
                    TALVO_LOG_INFO(log, "", "CInterface", "SQLFreeHandle", "Freeing descriptor handle.");
                    Descriptor* descriptor = driver->GetDescriptor(in_handle);
                    if (nullptr == descriptor)
                    {
                        result = ReportFreeOfUnknownHandle(SQL_HANDLE_DESC);
                        break;
                    }
                    Connection* conn = descriptor->GetParentConnection();
                    TALVO_ASSERT_MSG(nullptr != conn, "conn");
                    events.StartConnectionFunction(conn->GetDSIConnection());
                    result = conn->SQLFreeHandle(SQL_HANDLE_DESC, in_handle);
                    break;
                }
                default:
                    result = SQL_ERROR;
                    break;
            }
        }
        catch (...)
        {
            ErrorException::LogCurrentException(GetDriverLogIfAny(), __FILE__, "", "CInterface", "SQLFreeHandle",
                                                __LINE__);
            // LogODBCApiException rethrows the current exception, so it has to be called inside
            // this catch block. The bounds rely on the four ODBC handle types having the
            // consecutive values 1 to 4; another type has no object to post on.
            if ((SQL_HANDLE_ENV <= in_handleType) && (in_handleType <= SQL_HANDLE_DESC))
            {
                LogODBCApiException(in_handleType, in_handle, "SQLFreeHandle");
            }
            result = SQL_ERROR;
        }
    }
    // After the exit record, which so goes to the log of the driver about to go, and after the
    // calls that were admitted before the driver stopped being ready.
    if (!takenDriver.IsNull())
    {
        DriverCall::WaitForOtherCalls();
    }
    takenDriver.Attach(nullptr);
    return result;
}

SQLRETURN Talvo::ODBC::SQLFreeHandle_IMPL(SQLSMALLINT in_handleType, SQLHANDLE in_handle)
{
    if (DRIVER_READY != s_driverState.load())
    {
        // With the setting on, an application that frees its handles after the driver has gone
        // gets SQL_SUCCESS, though nothing is freed. Otherwise the call ends with a stderr line
        // and SQL_ERROR.
        if (s_fakeCleanupDuringStaticDestruction.load())
        {
            return SQL_SUCCESS;
        }
        CheckDriverReady("SQLFreeHandle_IMPL", __LINE__);
        return SQL_ERROR;
    }
    FPExceptionDisabler fpGuard;
    // Counted once it holds the environment lock, since the free of the last environment waits
    // for the counted calls under that lock; then the state is read again (the driver may have
    // gone meanwhile).
    EnvironmentLockScope lock(SQL_HANDLE_ENV == in_handleType);
    DriverCall driverCall("SQLFreeHandle_IMPL", __LINE__);
    if (!driverCall.IsAdmitted())
    {
        return SQL_ERROR;
    }
    // On return the scopes above close in reverse order: the call stops being counted first, then
    // the environment lock is released, so the next holder of the lock does not wait for this
    // call.
    return DoSQLFreeHandle(in_handleType, in_handle);
}

TALVO_ODBC_EXPORT SQLRETURN SQL_API SQLFreeHandle(SQLSMALLINT HandleType, SQLHANDLE Handle)
{
    return SQLFreeHandle_IMPL(HandleType, Handle);
}

#pragma once
// The frame every exported ODBC function runs in: the driver-lifetime gate, the floating-point
// guard, the entry and exit records, the handle lookup with its event scope, and the handlers
// that turn an escaping exception into one diagnostic record on the handle and SQL_ERROR.

#include "ODBC/CInterface/EventHandlerHelper.h"
#include "ODBC/Driver/Driver.h"
#include "ODBC/Driver/HandleMap.h"
#include "Support/Exceptions/DiagState.h"
#include "Support/Logging/LogHelpers.h"
#include "Support/PlatformAbstraction/EncodingType.h"

#include <sqlext.h>

#include <atomic>
#include <cfenv>
#include <new>

// The exports keep default visibility; the linker script keeps every other symbol local.
#define TALVO_ODBC_EXPORT extern "C" __attribute__((visibility("default")))

namespace Talvo
{
namespace Support
{
    class ErrorException;
    class ILogger;
}
namespace ODBC
{
    class Connection;
    class Descriptor;
    class DiagManager;
    class Environment;
    class Statement;

    /// Where the driver object is in its life; read by every export's gate.
    enum DriverState : talvo_int32
    {
        DRIVER_NOT_INITIALIZED = 0,
        DRIVER_READY = 1,
        DRIVER_DESTROYED = 2
    };
    inline std::atomic<talvo_int32> s_driverState{DRIVER_NOT_INITIALIZED};

    /// The gate's message for in_function and in_line on standard error; false.
    bool ReportDriverNotReady(const char* in_function, int in_line);

    /// Whether the driver object is ready (state 1). Otherwise writes the gate message for
    /// in_function and in_line to standard error and answers false; the export returns
    /// SQL_ERROR and touches nothing. The ready case is inline: SQLGetData passes here per cell.
    inline bool CheckDriverReady(const char* in_function, int in_line)
    {
        return (DRIVER_READY == s_driverState.load()) || ReportDriverNotReady(in_function, in_line);
    }

    /// An exported call inside the driver. Counted before the driver's state is read, so freeing
    /// the last environment destroys the driver object only once every other admitted call has
    /// left: a driver manager may pass a call on while it frees the driver's environment.
    class DriverCall
    {
    public:
        /// Counted, then admitted when the driver is ready (CheckDriverReady).
        DriverCall(const char* in_function, int in_line) : m_isAdmitted(false)
        {
            Count(1);
            m_isAdmitted = CheckDriverReady(in_function, in_line);
        }
        ~DriverCall() { Count(-1); }

        bool IsAdmitted() const { return m_isAdmitted; }

        /// Waits until no call but the calling thread's own is inside the driver.
        static void WaitForOtherCalls();

        DriverCall(const DriverCall&) = delete;
        DriverCall& operator=(const DriverCall&) = delete;

    private:
        static void Count(int in_step)
        {
            t_calls += in_step;
            s_calls.fetch_add(static_cast<unsigned>(in_step));
        }

        friend class LeafDriverCall;

        static inline std::atomic<unsigned> s_calls{0};
        static inline thread_local unsigned t_calls = 0;
        bool m_isAdmitted;
    };

    /// A DriverCall for an export that reaches neither the application nor another export
    /// (SQLGetData). It is never on the stack of the thread that waits for the other calls, so
    /// the process-wide count alone is enough; the thread's own count would cost a call into the
    /// loader on every entry, the driver being loaded with dlopen.
    class LeafDriverCall
    {
    public:
        LeafDriverCall(const char* in_function, int in_line) : m_isAdmitted(false)
        {
            DriverCall::s_calls.fetch_add(1);
            m_isAdmitted = CheckDriverReady(in_function, in_line);
        }
        ~LeafDriverCall() { DriverCall::s_calls.fetch_sub(1); }

        bool IsAdmitted() const { return m_isAdmitted; }

        LeafDriverCall(const LeafDriverCall&) = delete;
        LeafDriverCall& operator=(const LeafDriverCall&) = delete;

    private:
        bool m_isAdmitted;
    };

    /// The driver log when a driver object exists, else null; never throws.
    Support::ILogger* GetDriverLogIfAny() noexcept;

    /// The entry and exit records of one exported call. The level checks are inline: with
    /// logging off a call costs a few compares.
    class ProfileLogger
    {
    public:
        explicit ProfileLogger(const char* in_functionName) :
            m_functionName(in_functionName),
            m_log(GetDriverLogIfAny())
        {
            if (Support::Impl::IsFunctionEntranceOn(m_log))
            {
                LogEntrance();
            }
        }
        ~ProfileLogger()
        {
            if (Support::Impl::IsFunctionEntranceOn(m_log))
            {
                LogExit();
            }
        }

    private:
        void LogEntrance() noexcept;
        void LogExit() noexcept;

        const char* m_functionName;
        Support::ILogger* m_log;

        ProfileLogger(const ProfileLogger&) = delete;
        ProfileLogger& operator=(const ProfileLogger&) = delete;
    };

#if defined(__x86_64__)
    /// The x87 and SSE control and status words, read without library calls.
    struct FloatingPointWords
    {
        unsigned short m_x87Status = 0;
        unsigned short m_x87Control = 0;
        unsigned int m_mxcsr = 0;

        /// The flags raised, as fetestexcept(FE_ALL_EXCEPT) reads them.
        int Flags() const { return static_cast<int>(m_x87Status | m_mxcsr) & FE_ALL_EXCEPT; }

        static unsigned short ReadX87Status()
        {
            // Into AX: read through memory it takes two more instructions a call.
            unsigned short status;
            __asm__ volatile("fnstsw %0" : "=a"(status));
            return status;
        }

        static unsigned short ReadX87Control()
        {
            unsigned short control = 0;
            __asm__ volatile("fnstcw %0" : "=m"(control));
            return control;
        }
    };
#endif

    /// The flags raised in the floating-point environment, as fetestexcept(FE_ALL_EXCEPT) reads
    /// them, without the library call on x86-64.
    inline int RaisedFloatingPointFlags()
    {
#if defined(__x86_64__)
        FloatingPointWords words;
        words.m_x87Status = FloatingPointWords::ReadX87Status();
        words.m_mxcsr = __builtin_ia32_stmxcsr();
        return words.Flags();
#else
        return std::fetestexcept(FE_ALL_EXCEPT);
#endif
    }

    /// Gives the caller back its floating-point environment: a raised flag at entry is held
    /// and restored, and exceptions the driver raises are dropped. Every export passes here, so
    /// only the usual case is inline: one load of the guard's mode and the two flag words read
    /// into registers; a raised flag costs a call at entry and one at exit. On x86-64 with every
    /// trap masked the control and status words are compared at exit and only a changed one is
    /// written back.
    class FPExceptionDisabler
    {
    public:
        __attribute__((always_inline)) FPExceptionDisabler() : m_isKept(false)
        {
            const talvo_uint8 mode = s_mode.load(std::memory_order_relaxed);
            if (__builtin_expect(GUARD_ON == mode, 1))
            {
                if (0 != RaisedFloatingPointFlags())
                {
                    KeepRaisedWords();
                }
            }
            else if (GUARD_ON_UNTRACED == mode)
            {
                EnterFirst();
            }
        }
        __attribute__((always_inline)) ~FPExceptionDisabler()
        {
            if (m_isKept)
            {
                PutBackRaisedWords();
            }
        }

        /// Off when the setting "SkipFPExceptionDisable" says so (read at the first environment).
        static void SetEnabled(bool in_isEnabled);

    private:
        enum GuardMode : talvo_uint8
        {
            GUARD_OFF = 0,
            GUARD_ON = 1,
            /// On, and "FPExceptionDisabler enabled." not traced yet.
            GUARD_ON_UNTRACED = 2
        };

        /// The first guard while on: the trace once per process, then as GUARD_ON.
        __attribute__((noinline)) void EnterFirst();
        /// "FPExceptionDisabler enabled." once per process.
        static void TraceEnabled();
        /// With a flag raised at entry: reads the words again (nothing ran since), notes the
        /// masks and keeps what the destructor restores.
        __attribute__((noinline)) void KeepRaisedWords();
        /// At exit, after a flag was raised at entry: gives the caller its words back.
        __attribute__((noinline)) void PutBackRaisedWords() noexcept;
        /// Saves what the destructor restores when a trap may fire.
        void KeepRaisedFlags();
        void Restore();
#if defined(__x86_64__)
        /// Puts the x87 flags and control word back as they were at entry (long double
        /// arithmetic inside the call changed them); the rest of the x87 state is kept.
        void RestoreX87() const;

        FloatingPointWords m_savedWords;
#endif

        static std::atomic<talvo_uint8> s_mode;
        static std::atomic<bool> s_isEnabledTraced;

        fenv_t m_savedEnvironment;
        /// Something was kept at entry: the destructor puts it back.
        bool m_isKept;
        bool m_isHeld;
        // With every trap masked at entry only the flags and the rounding need to come back;
        // saving and loading the whole environment on every call is far dearer.
        bool m_isFlagsOnly;
        int m_savedFlags;
        int m_savedRounding;
        fexcept_t m_savedFlagBits;

        FPExceptionDisabler(const FPExceptionDisabler&) = delete;
        FPExceptionDisabler& operator=(const FPExceptionDisabler&) = delete;
    };

    /// Handle kinds of the lookups and error handlers, by the ODBC handle-type code.
    template <class H>
    struct HandleKindOf;
    template <>
    struct HandleKindOf<Environment>
    {
        static const SQLSMALLINT value = SQL_HANDLE_ENV;
    };
    template <>
    struct HandleKindOf<Connection>
    {
        static const SQLSMALLINT value = SQL_HANDLE_DBC;
    };
    template <>
    struct HandleKindOf<Statement>
    {
        static const SQLSMALLINT value = SQL_HANDLE_STMT;
    };
    template <>
    struct HandleKindOf<Descriptor>
    {
        static const SQLSMALLINT value = SQL_HANDLE_DESC;
    };

    /// "Invalid environment handle." and the others.
    const char* GetInvalidHandleMessage(SQLSMALLINT in_handleType);

    /// Writes in_message at ERROR (namespace empty, class "CInterface") to the driver's log.
    void LogCInterfaceError(const char* in_function, const char* in_message);

    /// The handle object, or null after logging the kind's invalid-handle message.
    Environment* LookUpEnvironment(void* in_handle, const char* in_function);
    Connection* LookUpConnection(void* in_handle, const char* in_function);
    Statement* LookUpStatement(void* in_handle, const char* in_function);
    /// Writes an entrance record under in_function first.
    Descriptor* GetHandleObject(void* in_handle, const char* in_function);

    inline Environment* LookUpHandle(Environment*, void* in_handle, const char* in_function)
    {
        return LookUpEnvironment(in_handle, in_function);
    }
    inline Connection* LookUpHandle(Connection*, void* in_handle, const char* in_function)
    {
        return LookUpConnection(in_handle, in_function);
    }
    /// Logs the statement kind's invalid-handle message, off the lookup's road.
    __attribute__((noinline, cold)) void LogInvalidStatementHandle(const char* in_function);

    /// LookUpStatement inline: SQLGetData looks its statement up once per cell.
    inline Statement* LookUpHandle(Driver& in_driver, Statement*, void* in_handle, const char* in_function)
    {
        Statement* result = in_driver.GetStatement(in_handle);
        if (nullptr == result)
        {
            LogInvalidStatementHandle(in_function);
        }
        return result;
    }
    inline Statement* LookUpHandle(Statement*, void* in_handle, const char* in_function)
    {
        return LookUpHandle(*Driver::GetDriverUnchecked(), static_cast<Statement*>(nullptr), in_handle, in_function);
    }
    inline Descriptor* LookUpHandle(Descriptor*, void* in_handle, const char* in_function)
    {
        return GetHandleObject(in_handle, in_function);
    }

    /// An exported call's hold on its handle object. Looking the object up and entering it are
    /// one step, a window that a teardown waits out once it has retired the handle: a call either
    /// entered before the teardown began, which then waits for it to leave, or it is refused
    /// (HY010 while the object lives, an unknown handle once it is retired).
    template <class H>
    class CallOnHandle
    {
    public:
        CallOnHandle(void* in_handle, const char* in_function) : m_object(nullptr), m_isRefused(false)
        {
            Enter([&] { return LookUpHandle(static_cast<H*>(nullptr), in_handle, in_function); });
        }
        /// The same through a driver the caller has read already (SQLGetData, once per cell):
        /// inline whole, so the lookup's arguments stay in registers.
        __attribute__((always_inline)) CallOnHandle(Driver& in_driver, void* in_handle, const char* in_function) :
            m_object(nullptr),
            m_isRefused(false)
        {
            Enter([&]() __attribute__((always_inline)) {
                return LookUpHandle(in_driver, static_cast<H*>(nullptr), in_handle, in_function);
            });
        }
        ~CallOnHandle()
        {
            if (nullptr != m_object)
            {
                static_cast<ObjectWithHandle*>(m_object)->LeaveCall();
            }
        }

        /// Null for an unknown handle.
        H* Get() const { return m_object; }
        /// The object's teardown has begun: the call must not touch anything but its records.
        bool IsRefused() const { return m_isRefused; }

        CallOnHandle(const CallOnHandle&) = delete;
        CallOnHandle& operator=(const CallOnHandle&) = delete;

    private:
        template <class LookUp>
        __attribute__((always_inline)) void Enter(LookUp in_lookUp)
        {
            HandleRetirements::s_lookupsInFlight.fetch_add(1);
            try
            {
                m_object = in_lookUp();
            }
            catch (...)
            {
                HandleRetirements::s_lookupsInFlight.fetch_sub(1);
                throw;
            }
            m_isRefused = (nullptr != m_object) && !static_cast<ObjectWithHandle*>(m_object)->EnterCall();
            HandleRetirements::s_lookupsInFlight.fetch_sub(1);
        }

        H* m_object;
        bool m_isRefused;
    };

    /// A call that came while its handle is being freed: HY010 "FuncSeqErr" as the handle's only
    /// record, and SQL_ERROR.
    SQLRETURN RefuseCallDuringTeardown(DiagManager& io_diagnostics, const char* in_function) noexcept;

    /// The start event for the handle's kind (a descriptor announces its parent connection).
    void StartEvent(EventHandlerHelper& io_events, Environment& in_environment);
    void StartEvent(EventHandlerHelper& io_events, Connection& in_connection);
    void StartEvent(EventHandlerHelper& io_events, Statement& in_statement);
    void StartEvent(EventHandlerHelper& io_events, Descriptor& in_descriptor);

    /// Logs in_error and makes it the handle's only diagnostic record. Never throws.
    void LogErrorMessage(SQLSMALLINT in_handleType, void* in_handle, const Support::ErrorException& in_error,
                         const char* in_function) noexcept;
    /// The same for a keyed error of component ODBC_ERROR.
    void LogErrorMessage(SQLSMALLINT in_handleType, void* in_handle, Support::DiagState in_state,
                         const char* in_messageKey, const char* in_function) noexcept;
    /// Only inside a handler: an ErrorException as it is, anything else as "GenErr1" with the
    /// exception's text. Never throws.
    void LogODBCApiException(SQLSMALLINT in_handleType, void* in_handle, const char* in_function) noexcept;

    /// The encoding of the application's narrow text on this handle.
    Support::EncodingType GetAppCharEncodingFromHandle(SQLSMALLINT in_handleType, void* in_handle,
                                                       const char* in_function);

    /// Which failures a direct export reports as HY001 rather than as a general error.
    enum AllocationReport
    {
        ALLOCATION_AS_GENERAL_ERROR,
        ALLOCATION_AS_MEM_ALLOC_ERR
    };

    /// The road of a direct export on a handle of kind H: gate, guard, records, lookup, event,
    /// in_body(H&) and the handlers. in_onInvalid runs before SQL_INVALID_HANDLE is returned.
    template <class H, class Body, class OnInvalid>
    SQLRETURN RunExport(const char* in_function, int in_line, talvo_uint16 in_functionId, void* in_handle,
                        AllocationReport in_allocation, Body in_body, OnInvalid in_onInvalid)
    {
        DriverCall driverCall(in_function, in_line);
        if (!driverCall.IsAdmitted())
        {
            return SQL_ERROR;
        }
        FPExceptionDisabler fpGuard;
        ProfileLogger profile(in_function);
        EventHandlerHelper events(in_functionId);
        try
        {
            CallOnHandle<H> call(in_handle, in_function);
            H* object = call.Get();
            if (nullptr == object)
            {
                in_onInvalid();
                return SQL_INVALID_HANDLE;
            }
            // SQLCancel goes on: it may be what frees the call the teardown waits for.
            if (call.IsRefused() && (SQL_API_SQLCANCEL != in_functionId))
            {
                return RefuseCallDuringTeardown(*object->GetDiagManager(), in_function);
            }
            StartEvent(events, *object);
            return in_body(*object);
        }
        catch (const std::bad_alloc&)
        {
            if (ALLOCATION_AS_MEM_ALLOC_ERR == in_allocation)
            {
                LogErrorMessage(HandleKindOf<H>::value, in_handle, Support::DIAG_MEM_ALLOC_ERR, "MemAllocErr",
                                in_function);
            }
            else
            {
                LogODBCApiException(HandleKindOf<H>::value, in_handle, in_function);
            }
        }
        catch (...)
        {
            LogODBCApiException(HandleKindOf<H>::value, in_handle, in_function);
        }
        return SQL_ERROR;
    }

    template <class H, class Body>
    SQLRETURN RunExport(const char* in_function, int in_line, talvo_uint16 in_functionId, void* in_handle,
                        AllocationReport in_allocation, Body in_body)
    {
        return RunExport<H>(in_function, in_line, in_functionId, in_handle, in_allocation, in_body, [] {});
    }

    /// Frees one handle of any kind; the caller holds the global environment lock for
    /// SQL_HANDLE_ENV.
    SQLRETURN DoSQLFreeHandle(SQLSMALLINT in_handleType, SQLHANDLE in_handle);
    /// SQLFreeHandle's gate, lock and free; SQLFreeStmt(SQL_DROP) comes here too.
    SQLRETURN SQLFreeHandle_IMPL(SQLSMALLINT in_handleType, SQLHANDLE in_handle);
    /// Sets the driver state to 2 (process exit has begun).
    void MarkDriverDestroyed();
}
}

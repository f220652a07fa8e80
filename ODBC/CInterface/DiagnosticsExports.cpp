// The diagnostic exports. They read the records of any handle kind and must not disturb them:
// no event, nothing posted (not even a truncation), and their handlers only log.

#include "DSI/Core/DSIDriverSingleton.h"
#include "Support/Messages/DSIMessageSource.h"
#include "DSI/Core/IDriver.h"
#include "ODBC/CInterface/CInterface.h"
#include "ODBC/CInterface/CInterfaceUtilities.h"
#include "ODBC/CInterface/NarrowText.h"
#include "ODBC/Driver/Driver.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Logging/LogHelpers.h"
#include "Support/PlatformAbstraction/IODBCStringConverter.h"
#include "Support/PlatformAbstraction/Platform.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"

#include <cstring>

using namespace Talvo::ODBC;
using namespace Talvo::Support;

namespace
{
    // The largest value a signed 16-bit length can hold, 32767.
    const SQLSMALLINT MAX_DIAG_MESSAGE_UNITS = INT16_MAX;

    // Tells which fields hold text. SQLGetDiagField sends these through a wide buffer and back,
    // and gives the others straight to the wide operation with the application's own pointer. An
    // identifier missing from the list therefore gets no narrow conversion, so a new text field
    // has to be added here.
    bool IsStringDiagField(SQLSMALLINT in_identifier)
    {
        switch (in_identifier)
        {
            case SQL_DIAG_SQLSTATE:
            case SQL_DIAG_MESSAGE_TEXT:
            case SQL_DIAG_DYNAMIC_FUNCTION:
            case SQL_DIAG_CLASS_ORIGIN:
            case SQL_DIAG_SUBCLASS_ORIGIN:
            case SQL_DIAG_CONNECTION_NAME:
            case SQL_DIAG_SERVER_NAME:
                return true;
            default:
                return false;
        }
    }

    // Looks the log up afresh at each use. The result can be null, which LogTruncation allows for
    // when it picks a locale.
    ILogger* GetLog()
    {
        return Driver::GetDriverUnchecked()->GetDSILog();
    }

    /// The truncation of a diagnostic read is only logged: posting would change the records.
    void LogTruncation(const char* in_function)
    {
        ILogger* log = GetLog();
        talvo_wstring message;
        talvo_int32 nativeError = 0;
        // The text is loaded in the log's locale, or in en-US without a log. LoadMessage also
        // fills in a native error, which is dropped here because no record is built from it.
        Talvo::DSI::DSIDriverSingleton::GetDSIDriver()->GetMessageSource()->LoadMessage(
            (nullptr != log) ? log->GetLocale() : std::string("en-US"), talvo_wstring("StrRightTruncWarn"), ODBC_ERROR,
            message, nativeError);
        TALVO_LOG_WARNING(log, "", "CInterface", in_function, "%s", message.GetAsAnsiString(ENC_UTF8).c_str());
    }

    /// The handlers of the narrow diagnostic exports: log, never post.
    void LogDiagnosticException(const char* in_function) noexcept
    {
        // Call this only from inside a catch block: the bare throw below raises the current
        // exception again to sort it by type, and with none in flight it would end the process.
        // The outer try is needed because looking up the log or formatting the message may throw
        // too, and nothing may leave a noexcept function.
        try
        {
            try
            {
                throw;
            }
            catch (const std::bad_alloc&)
            {
                // A std::bad_alloc carries no driver message, so it is logged as the driver's own
                // memory allocation error.
                const ErrorException error(DIAG_MEM_ALLOC_ERR, ODBC_ERROR, talvo_wstring("MemAllocErr"));
                Impl::LogAndOrTr4ce(GetLog(), Impl::LAT_ERROR, false, __FILE__, "", "CInterface", in_function,
                                    __LINE__, error);
            }
            catch (...)
            {
                ErrorException::LogCurrentException(GetLog(), __FILE__, "", "CInterface", in_function, __LINE__);
            }
        }
        catch (...)
        {
            // The last resort does not go through GetLog, which may be what failed.
            TALVO_TRACE(1, "%s: logging the failure failed", in_function);
        }
    }
}

TALVO_ODBC_EXPORT SQLRETURN SQL_API SQLGetDiagRecW(SQLSMALLINT HandleType, SQLHANDLE Handle, SQLSMALLINT RecNumber,
                                                   SQLWCHAR* Sqlstate, SQLINTEGER* NativeError, SQLWCHAR* MessageText,
                                                   SQLSMALLINT BufferLength, SQLSMALLINT* TextLength)
{
    // The gate comes before any use of the driver or the handle; a call that is not admitted ends
    // here without a log entry or a record.
    DriverCall driverCall("SQLGetDiagRecW", __LINE__);
    if (!driverCall.IsAdmitted())
    {
        return SQL_ERROR;
    }
    FPExceptionDisabler fpGuard;
    ProfileLogger profile("SQLGetDiagRecW");
    // This check precedes the handle lookup, so a negative length together with a bad handle gives
    // SQL_ERROR, not SQL_INVALID_HANDLE.
    if (BufferLength < 0)
    {
        return SQL_ERROR;
    }
    try
    {
        // A null manager means that type and handle lead to no diagnostics. With no place for a
        // record, the log and the return code are all that report it.
        if (nullptr == CInterfaceUtilities::GetDiagManager(Driver::GetDriverUnchecked(), HandleType, Handle))
        {
            LogCInterfaceError("SQLGetDiagRecW", "Invalid handle.");
            return SQL_INVALID_HANDLE;
        }
        return CInterfaceUtilities::DoGetDiagRecW(HandleType, Handle, RecNumber, Sqlstate, NativeError, MessageText,
                                                  BufferLength, TextLength);
    }
    catch (...)
    {
        // No exception may cross the C interface, so whatever was thrown ends here in the log and
        // the call falls through to SQL_ERROR.
        ErrorException::LogCurrentException(GetLog(), __FILE__, "", "CInterface", "SQLGetDiagRecW", __LINE__);
    }
    return SQL_ERROR;
}

TALVO_ODBC_EXPORT SQLRETURN SQL_API SQLGetDiagFieldW(SQLSMALLINT HandleType, SQLHANDLE Handle, SQLSMALLINT RecNumber,
                                                     SQLSMALLINT DiagIdentifier, SQLPOINTER DiagInfo,
                                                     SQLSMALLINT BufferLength, SQLSMALLINT* StringLength)
{
    DriverCall driverCall("SQLGetDiagFieldW", __LINE__);
    if (!driverCall.IsAdmitted())
    {
        return SQL_ERROR;
    }
    FPExceptionDisabler fpGuard;
    ProfileLogger profile("SQLGetDiagFieldW");
    try
    {
        // BufferLength is not checked in this function, unlike in SQLGetDiagRecW: ODBC lets it
        // carry negative type codes for fields that are not text, such as SQL_IS_INTEGER (-6).
        if (nullptr == CInterfaceUtilities::GetDiagManager(Driver::GetDriverUnchecked(), HandleType, Handle))
        {
            LogCInterfaceError("SQLGetDiagFieldW", "Invalid handle.");
            return SQL_INVALID_HANDLE;
        }
        return CInterfaceUtilities::DoGetDiagFieldW(HandleType, Handle, RecNumber, DiagIdentifier, DiagInfo,
                                                    BufferLength, StringLength);
    }
    catch (...)
    {
        ErrorException::LogCurrentException(GetLog(), __FILE__, "", "CInterface", "SQLGetDiagFieldW", __LINE__);
    }
    return SQL_ERROR;
}

// Runs the wide operation on temporary buffers for state and message, then converts both back.
// NativeError and TextLength need no conversion and go to the wide operation directly.
TALVO_ODBC_EXPORT SQLRETURN SQL_API SQLGetDiagRec(SQLSMALLINT HandleType, SQLHANDLE Handle, SQLSMALLINT RecNumber,
                                                  SQLCHAR* Sqlstate, SQLINTEGER* NativeError, SQLCHAR* MessageText,
                                                  SQLSMALLINT BufferLength, SQLSMALLINT* TextLength)
{
    DriverCall driverCall("SQLGetDiagRec", __LINE__);
    if (!driverCall.IsAdmitted())
    {
        return SQL_ERROR;
    }
    FPExceptionDisabler fpGuard;
    ProfileLogger profile("SQLGetDiagRec");
    if (BufferLength < 0)
    {
        return SQL_ERROR;
    }
    try
    {
        // Code units are 4 bytes at most; the state is 5 characters and a NUL.
        AutoArrayPtr<unsigned char> wideState((nullptr != Sqlstate) ? 6 * 4 : 0);
        // The 16-bit cap keeps the wide length within SQLSMALLINT, so the cast below loses
        // nothing. With a null MessageText the length is BufferLength itself, which fits as well.
        NarrowOutput message(MessageText, BufferLength, LENGTH_IN_CHARACTERS, WIDE_SIZE_CAPPED_16);
        SQLRETURN result = CInterfaceUtilities::DoGetDiagRecW(
            HandleType, Handle, RecNumber, reinterpret_cast<SQLWCHAR*>(wideState.Get()), NativeError,
            static_cast<SQLWCHAR*>(message.GetWideBuffer()), static_cast<SQLSMALLINT>(message.GetWideLength()),
            TextLength);
        // SQL_NO_DATA, the normal end of a loop over the records, leaves here too. The temporary
        // buffers then hold nothing to convert, and Sqlstate and MessageText stay as the
        // application left them.
        if (!SQL_SUCCEEDED(result))
        {
            return result;
        }
        if (nullptr != Sqlstate)
        {
            talvo_wstring state;
            Platform::GetODBCStringConverter()->ConvertSQLWCHARCharsToWString(wideState.Get(), 5, false, state, false);
            const std::string narrow = state.GetAsAnsiString(talvo_wstring::s_appCharEncoding);
            // Both lengths count: five characters could still take more than five bytes in the
            // application's encoding, and a shorter string would make the copy below read past its
            // end.
            if (5 != state.GetLength() || 5 != narrow.size())
            {
                return SQL_ERROR;
            }
            // Six bytes take the five characters and the NUL that c_str() supplies.
            std::memcpy(Sqlstate, narrow.c_str(), 6);
        }
        // TextLength already holds the wide length and is only ever raised: if the wide operation
        // reports 10 and the narrow text takes 12 bytes, it ends as 12; if the narrow text takes
        // 8, it stays 10.
        if (message.ConvertBack(GetAppCharEncodingFromHandle(HandleType, Handle, "SQLGetDiagRec"), TextLength))
        {
            LogTruncation("SQLGetDiagRec");
            result = SQL_SUCCESS_WITH_INFO;
        }
        return result;
    }
    catch (...)
    {
        LogDiagnosticException("SQLGetDiagRec");
    }
    return SQL_ERROR;
}

TALVO_ODBC_EXPORT SQLRETURN SQL_API SQLGetDiagField(SQLSMALLINT HandleType, SQLHANDLE Handle, SQLSMALLINT RecNumber,
                                                    SQLSMALLINT DiagIdentifier, SQLPOINTER DiagInfo,
                                                    SQLSMALLINT BufferLength, SQLSMALLINT* StringLength)
{
    DriverCall driverCall("SQLGetDiagField", __LINE__);
    if (!driverCall.IsAdmitted())
    {
        return SQL_ERROR;
    }
    FPExceptionDisabler fpGuard;
    ProfileLogger profile("SQLGetDiagField");
    try
    {
        // Values that are not text look the same in both interfaces, so the application's buffer
        // and lengths pass through untouched.
        if (!IsStringDiagField(DiagIdentifier))
        {
            return CInterfaceUtilities::DoGetDiagFieldW(HandleType, Handle, RecNumber, DiagIdentifier, DiagInfo,
                                                        BufferLength, StringLength);
        }
        // Refused for text only, after the branch above, because the other fields may come with a
        // negative type code as their length.
        if (BufferLength < 0)
        {
            return SQL_ERROR;
        }
        NarrowOutput text(DiagInfo, BufferLength, LENGTH_IN_BYTES, WIDE_SIZE_CAPPED_16);
        // -1 marks "no length written". If it is still there after the call, the result is
        // returned as it is, with no conversion and StringLength untouched.
        SQLSMALLINT wideLength = -1;
        SQLRETURN result =
            CInterfaceUtilities::DoGetDiagFieldW(HandleType, Handle, RecNumber, DiagIdentifier, text.GetWideBuffer(),
                                                 static_cast<SQLSMALLINT>(text.GetWideLength()), &wideLength);
        if (!SQL_SUCCEEDED(result) || (-1 == wideLength))
        {
            return result;
        }
        // The wide length counts bytes and has to become a count of units before it is compared
        // with the narrow length. With 2-byte units, 20 bytes become 10; a narrow text of 12 bytes
        // then raises that to 12. Without the division the application would be told 20.
        SQLSMALLINT length = static_cast<SQLSMALLINT>(wideLength / GetUnitSize());
        if (text.ConvertBack(GetAppCharEncodingFromHandle(HandleType, Handle, "SQLGetDiagField"), &length))
        {
            LogTruncation("SQLGetDiagField");
            result = SQL_SUCCESS_WITH_INFO;
        }
        // The length is kept in a local until now, so the application sees only the final value.
        // ConvertBack needs it even when StringLength is null.
        if (nullptr != StringLength)
        {
            *StringLength = length;
        }
        return result;
    }
    catch (...)
    {
        LogDiagnosticException("SQLGetDiagField");
    }
    return SQL_ERROR;
}

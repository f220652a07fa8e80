/*
 * Builds errors that carry a state, a message reference and a position, and turns whatever
 * exception is in flight into such an error, a diagnostic or plain text. The constructors funnel
 * into one that fills the members. Message text is resolved on request and then kept in mutable
 * members, separately for what() and for localized lookups. The static functions rethrow the
 * current exception to learn its type, so they must run inside a handler; with no exception in
 * flight, the bare throw would end the process through std::terminate.
 */
#include "Support/Exceptions/ErrorException.h"

#include "Support/Exceptions/IMessageSource.h"
#include "Support/Logging/ILogger.h"
#include "Tools/TalvoTrace.h"

#include <new>
#include <string>

namespace Talvo
{
namespace Support
{
namespace
{
    // Shared by the diagnostic and the plain-text paths, so an unrecognised exception reads the
    // same in both.
    const char* const UNKNOWN_EXCEPTION_TEXT = "Unknown exception";

    std::vector<LocalizableString> ToParameters(const std::vector<talvo_wstring>& in_params)
    {
        // Order is kept, so element 0 fills "%1%" and element 1 fills "%2%"; an empty list gives
        // an empty list.
        return std::vector<LocalizableString>(in_params.begin(), in_params.end());
    }

    LocalizableDiagnostic MakeDiagnostic(bool in_isPreformatted, talvo_int32 in_componentId, const talvo_wstring& in_keyOrText)
    {
        // For finished text the component number is passed twice, first as the native error code
        // and then as the component: -1 gives native code -1 and component -1. A keyed diagnostic
        // gets no native code here, because that comes with the message lookup.
        return in_isPreformatted
            ? LocalizableDiagnostic::CreatePreformatted(in_keyOrText, in_componentId, in_componentId)
            : LocalizableDiagnostic(in_componentId, in_keyOrText);
    }

    // The exception in flight, as text, when it is one of the kinds that carry text. The
    // order of the handlers matters: ErrorException before std::exception.
    bool GetCurrentExceptionText(talvo_wstring& out_text)
    {
        try
        {
            throw;
        }
        catch (const ErrorException& e)
        {
            // ErrorException derives from std::exception, so with the handlers swapped this branch
            // would never run and the text would come through what() instead.
            out_text = e.GetDiagnostic().ToString();
        }
        catch (const std::exception& e)
        {
            // The bytes of what() are read as UTF-8, the same encoding ErrorException::what()
            // produces.
            out_text = talvo_wstring(static_cast<const void*>(e.what()), -3, ENC_UTF8);
        }
        catch (const char* text)
        {
            out_text = talvo_wstring(text);
        }
        catch (const std::string& text)
        {
            out_text = talvo_wstring(text);
        }
        catch (const wchar_t* text)
        {
            out_text = talvo_wstring(text);
        }
        catch (const std::wstring& text)
        {
            out_text = talvo_wstring(text.c_str());
        }
        catch (const talvo_wstring& text)
        {
            out_text = text;
        }
        catch (...)
        {
            // A thrown int, for example, ends here: out_text is left untouched and the caller
            // supplies the fallback text.
            return false;
        }
        return true;
    }
}

    ErrorException::ErrorException(
        DiagState in_diagState,
        talvo_int32 in_componentId,
        const talvo_wstring& in_messageKey,
        talvo_int64 in_rowNumber,
        talvo_int32 in_columnNumber) :
        ErrorException(in_diagState, LocalizableDiagnostic(in_componentId, in_messageKey), in_rowNumber, in_columnNumber)
    {
    }

    ErrorException::ErrorException(
        DiagState in_diagState,
        talvo_int32 in_componentId,
        const talvo_wstring& in_messageKey,
        const std::vector<talvo_wstring>& in_messageParams,
        talvo_int64 in_rowNumber,
        talvo_int32 in_columnNumber) :
        ErrorException(
            in_diagState,
            LocalizableDiagnostic(in_componentId, in_messageKey, ToParameters(in_messageParams)),
            in_rowNumber,
            in_columnNumber)
    {
    }

    // The other constructors end up here, directly or through the one that adds a custom SQLSTATE.
    // The custom state starts out default-constructed, and the message cache starts out marked as
    // empty.
    ErrorException::ErrorException(
        DiagState in_diagState,
        const LocalizableDiagnostic& in_diagnostic,
        talvo_int64 in_rowNumber,
        talvo_int32 in_columnNumber) :
        m_diagState(in_diagState),
        m_diagnostic(in_diagnostic),
        m_rowNumber(in_rowNumber),
        m_columnNumber(in_columnNumber),
        m_cachedSource(nullptr),
        m_cachedNativeErrorCode(0),
        m_hasCachedMessage(false)
    {
    }

    ErrorException::ErrorException(
        const SQLState& in_customState,
        talvo_int32 in_componentId,
        const talvo_wstring& in_messageKey,
        talvo_int64 in_rowNumber,
        talvo_int32 in_columnNumber) :
        ErrorException(
            DIAG_GENERAL_ERROR,
            in_customState,
            LocalizableDiagnostic(in_componentId, in_messageKey),
            in_rowNumber,
            in_columnNumber)
    {
    }

    ErrorException::ErrorException(
        const SQLState& in_customState,
        talvo_int32 in_componentId,
        const talvo_wstring& in_messageKey,
        const std::vector<talvo_wstring>& in_messageParams,
        talvo_int64 in_rowNumber,
        talvo_int32 in_columnNumber) :
        ErrorException(
            DIAG_GENERAL_ERROR,
            in_customState,
            LocalizableDiagnostic(in_componentId, in_messageKey, ToParameters(in_messageParams)),
            in_rowNumber,
            in_columnNumber)
    {
    }

    ErrorException::ErrorException(
        DiagState in_diagState,
        const SQLState& in_customState,
        const LocalizableDiagnostic& in_diagnostic,
        talvo_int64 in_rowNumber,
        talvo_int32 in_columnNumber) :
        ErrorException(in_diagState, in_diagnostic, in_rowNumber, in_columnNumber)
    {
        // A delegating constructor cannot also initialise members, so the custom state is assigned
        // once the target constructor has finished.
        m_customState = in_customState;
    }

    ErrorException::ErrorException(
        bool in_isPreformatted,
        DiagState in_diagState,
        talvo_int32 in_componentId,
        const talvo_wstring& in_keyOrText,
        talvo_int64 in_rowNumber,
        talvo_int32 in_columnNumber) :
        ErrorException(
            in_diagState,
            MakeDiagnostic(in_isPreformatted, in_componentId, in_keyOrText),
            in_rowNumber,
            in_columnNumber)
    {
    }

    ErrorException::ErrorException(
        bool in_isPreformatted,
        const SQLState& in_customState,
        talvo_int32 in_componentId,
        const talvo_wstring& in_keyOrText,
        talvo_int64 in_rowNumber,
        talvo_int32 in_columnNumber) :
        ErrorException(
            DIAG_GENERAL_ERROR,
            in_customState,
            MakeDiagnostic(in_isPreformatted, in_componentId, in_keyOrText),
            in_rowNumber,
            in_columnNumber)
    {
    }

    // A copy also takes over the cached message and the what() text, so text already resolved is
    // not looked up again for the copy.
    ErrorException::ErrorException(const ErrorException& in_other) = default;

    ErrorException& ErrorException::operator=(const ErrorException& in_other) = default;

    ErrorException::~ErrorException() = default;

    const char* ErrorException::what() const noexcept
    {
        // Empty means not built yet. The text comes from the diagnostic alone, so later changes to
        // the row or column do not make it stale.
        if (m_whatText.empty())
        {
            try
            {
                m_whatText = m_diagnostic.ToString().GetAsAnsiString(ENC_UTF8);
            }
            catch (...)
            {
                // what() must not throw; the key form could not be built (out of memory).
                return "ErrorException";
            }
        }
        // The pointer refers to this object's own buffer, so it must not be used after the
        // exception is destroyed or assigned to.
        return m_whatText.c_str();
    }

    void ErrorException::SetRowNumber(talvo_int64 in_rowNumber, bool in_overwrite)
    {
        // Example: with row 5 already set, a call with 9 keeps 5 unless in_overwrite is true; with
        // -1 or -2 stored, 9 is taken either way.
        if (in_overwrite || (NO_ROW_NUMBER == m_rowNumber) || (ROW_NUMBER_UNKNOWN == m_rowNumber))
        {
            m_rowNumber = in_rowNumber;
        }
    }

    void ErrorException::SetColumnNumber(talvo_int32 in_columnNumber, bool in_overwrite)
    {
        if (in_overwrite || (NO_COLUMN_NUMBER == m_columnNumber))
        {
            m_columnNumber = in_columnNumber;
        }
    }

    void ErrorException::GetMessageKeyOrText(talvo_wstring& out_keyOrText) const
    {
        out_keyOrText = m_diagnostic.GetMessageKeyOrText();
    }

    // Returns a reference to the cached member, so a later call with another source or locale
    // changes the text the caller sees. Copy it if it must outlive that call.
    const talvo_wstring& ErrorException::GetMessageText(
        IMessageSource* in_source,
        const std::string& in_locale,
        talvo_int32& out_nativeErrorCode) const
    {
        // The flag is needed because a new error holds a null source and an empty locale: a first
        // call with exactly those values would otherwise match and return an empty message.
        // Sources are compared by address.
        if (!m_hasCachedMessage || (m_cachedSource != in_source) || (m_cachedLocale != in_locale))
        {
            talvo_int32 nativeErrorCode = 0;
            // Resolved into locals first, so a lookup that throws leaves the previous cache entry
            // whole.
            talvo_wstring message(m_diagnostic.GetLocalizedString(in_source, in_locale, nativeErrorCode));
            m_cachedLocale = in_locale;
            m_cachedMessage.Swap(message);
            m_cachedNativeErrorCode = nativeErrorCode;
            m_cachedSource = in_source;
            m_hasCachedMessage = true;
        }
        out_nativeErrorCode = m_cachedNativeErrorCode;
        return m_cachedMessage;
    }

    const talvo_wstring& ErrorException::GetMessageText(IMessageSource* in_source, const std::string& in_locale) const
    {
        talvo_int32 nativeErrorCode = 0;
        return GetMessageText(in_source, in_locale, nativeErrorCode);
    }

    ErrorException ErrorException::GetCurrentExceptionAsErrorException(talvo_int32 in_componentId)
    {
        try
        {
            throw;
        }
        catch (const ErrorException& e)
        {
            // Returned by value as the base type: a caught InvalidArgumentException comes back as
            // a plain ErrorException with its state, diagnostic, row and column intact.
            return e;
        }
        catch (const std::bad_alloc&)
        {
            return ErrorException(DIAG_MEM_ALLOC_ERR, in_componentId, talvo_wstring(L"MemAllocErr"));
        }
        catch (...)
        {
            // The same exception is still being handled here, so the nested call can rethrow it
            // and examine it again.
            return ErrorException(DIAG_GENERAL_ERROR, GetCurrentExceptionLocalizableDiagnostic(in_componentId));
        }
    }

    LocalizableDiagnostic ErrorException::GetCurrentExceptionLocalizableDiagnostic(talvo_int32 in_componentId)
    {
        try
        {
            throw;
        }
        catch (const ErrorException& e)
        {
            return e.GetDiagnostic();
        }
        catch (const std::bad_alloc&)
        {
            return LocalizableDiagnostic(in_componentId, talvo_wstring(L"MemAllocErr"));
        }
        catch (...)
        {
            talvo_wstring text;
            if (!GetCurrentExceptionText(text))
            {
                text = UNKNOWN_EXCEPTION_TEXT;
            }
            // Example: std::runtime_error("disk full") becomes the finished text "disk full" with
            // native error code -1, under the caller's component.
            return LocalizableDiagnostic::CreatePreformatted(text, -1, in_componentId);
        }
    }

    // Unlike the diagnostic form, this does not single out an allocation failure: std::bad_alloc
    // gives its own what() text, not the "MemAllocErr" key.
    talvo_wstring ErrorException::GetCurrentExceptionMessage()
    {
        talvo_wstring text;
        if (!GetCurrentExceptionText(text))
        {
            text = UNKNOWN_EXCEPTION_TEXT;
        }
        return text;
    }

    void ErrorException::LogCurrentException(
        ILogger* in_logger,
        const char* in_file,
        const char* in_namespace,
        const char* in_className,
        const char* in_function,
        int in_line)
    {
        // The whole body is guarded, so a failure while logging ends in the inner handler.
        // Afterwards the caller's exception is current again, and the caller can still rethrow it.
        try
        {
            const bool toLog = (nullptr != in_logger) && (LOG_ERROR <= in_logger->GetLogLevel());
            const bool toTrace = (0 < talvo_trace_level());
            // Leaves before the error is copied or any text is built, so the call costs little
            // when both outputs are off.
            if (!toLog && !toTrace)
            {
                return;
            }
            const ErrorException error(GetCurrentExceptionAsErrorException());
            talvo_trace(1, in_function, in_file, in_line, "Exception: %s", error.what());
            if (toLog)
            {
                in_logger->LogError(in_namespace, in_className, in_function, error);
            }
        }
        catch (...)
        {
            // Uses only literals and the caller's arguments, since building the error's text may
            // be what failed.
            talvo_trace(1, in_function, in_file, in_line, "Exception thrown during %s", "LogCurrentException");
        }
    }
}
}

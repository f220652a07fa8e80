#pragma once
// The root of every error the system throws.

#include "Support/Exceptions/DiagState.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/LocalizableDiagnostic.h"
#include "Support/Exceptions/SQLState.h"

#include <exception>
#include <string>
#include <vector>

namespace Talvo
{
namespace Support
{
    class ILogger;
    class IMessageSource;

    /// Row number of an error that names no row.
    constexpr talvo_int64 NO_ROW_NUMBER = -1;
    /// Row number of an error whose row cannot be told.
    constexpr talvo_int64 ROW_NUMBER_UNKNOWN = -2;
    /// Column number of an error that names no column.
    constexpr talvo_int32 NO_COLUMN_NUMBER = -1;

    /// An error with a diagnostic state (which fixes the SQLSTATE), an optional custom
    /// SQLSTATE, a shared message reference (component, key, parameters or a finished text) and
    /// row and column numbers. Copyable: errors are kept in lists and rethrown.
    class ErrorException : public std::exception
    {
    public:
        /// A keyed error without parameters.
        ErrorException(
            DiagState in_diagState,
            talvo_int32 in_componentId,
            const talvo_wstring& in_messageKey,
            talvo_int64 in_rowNumber = NO_ROW_NUMBER,
            talvo_int32 in_columnNumber = NO_COLUMN_NUMBER);

        /// A keyed error whose parameters fill the message's numbered places in order.
        ErrorException(
            DiagState in_diagState,
            talvo_int32 in_componentId,
            const talvo_wstring& in_messageKey,
            const std::vector<talvo_wstring>& in_messageParams,
            talvo_int64 in_rowNumber = NO_ROW_NUMBER,
            talvo_int32 in_columnNumber = NO_COLUMN_NUMBER);

        /// An error over a prepared diagnostic; also re-raises a caught error under another state.
        ErrorException(
            DiagState in_diagState,
            const LocalizableDiagnostic& in_diagnostic,
            talvo_int64 in_rowNumber = NO_ROW_NUMBER,
            talvo_int32 in_columnNumber = NO_COLUMN_NUMBER);

        /// A general error (DIAG_GENERAL_ERROR) reported under a custom SQLSTATE.
        ErrorException(
            const SQLState& in_customState,
            talvo_int32 in_componentId,
            const talvo_wstring& in_messageKey,
            talvo_int64 in_rowNumber = NO_ROW_NUMBER,
            talvo_int32 in_columnNumber = NO_COLUMN_NUMBER);

        ErrorException(
            const SQLState& in_customState,
            talvo_int32 in_componentId,
            const talvo_wstring& in_messageKey,
            const std::vector<talvo_wstring>& in_messageParams,
            talvo_int64 in_rowNumber = NO_ROW_NUMBER,
            talvo_int32 in_columnNumber = NO_COLUMN_NUMBER);

        /// Both a diagnostic state and a custom SQLSTATE.
        ErrorException(
            DiagState in_diagState,
            const SQLState& in_customState,
            const LocalizableDiagnostic& in_diagnostic,
            talvo_int64 in_rowNumber = NO_ROW_NUMBER,
            talvo_int32 in_columnNumber = NO_COLUMN_NUMBER);

        /// With in_isPreformatted set, in_keyOrText is the finished message text and
        /// in_componentId (-1 for text outside any message file) is also its native error code;
        /// otherwise this is the keyed form.
        ErrorException(
            bool in_isPreformatted,
            DiagState in_diagState,
            talvo_int32 in_componentId,
            const talvo_wstring& in_keyOrText,
            talvo_int64 in_rowNumber,
            talvo_int32 in_columnNumber);

        /// The same under a custom SQLSTATE (state DIAG_GENERAL_ERROR).
        ErrorException(
            bool in_isPreformatted,
            const SQLState& in_customState,
            talvo_int32 in_componentId,
            const talvo_wstring& in_keyOrText,
            talvo_int64 in_rowNumber,
            talvo_int32 in_columnNumber);

        ErrorException(const ErrorException& in_other);
        ErrorException& operator=(const ErrorException& in_other);
        ~ErrorException() override;

        /// The error's text for logs and traces (UTF-8), without a message source.
        const char* what() const noexcept override;

        DiagState GetStateKey() const { return m_diagState; }

        /// The custom SQLSTATE; unset when the state's own SQLSTATE applies.
        const SQLState& GetCustomState() const { return m_customState; }
        bool HasCustomState() const { return m_customState.IsSet(); }

        talvo_int64 GetRowNumber() const { return m_rowNumber; }
        talvo_int32 GetColumnNumber() const { return m_columnNumber; }

        /// Sets the row number. Without in_overwrite a number already given is kept: only
        /// NO_ROW_NUMBER and ROW_NUMBER_UNKNOWN are replaced.
        void SetRowNumber(talvo_int64 in_rowNumber, bool in_overwrite = false);

        /// Sets the column number. Without in_overwrite only NO_COLUMN_NUMBER is replaced.
        void SetColumnNumber(talvo_int32 in_columnNumber, bool in_overwrite = false);

        talvo_int32 GetComponentId() const { return m_diagnostic.GetComponentId(); }

        /// The message key, or the finished text of a preformatted error.
        const talvo_wstring& GetMessageKeyOrText() const { return m_diagnostic.GetMessageKeyOrText(); }
        void GetMessageKeyOrText(talvo_wstring& out_keyOrText) const;

        bool HasPreformattedMessage() const { return m_diagnostic.IsPreformatted(); }
        bool HasMessageParams() const { return m_diagnostic.HasParameters(); }

        /// The message parameters in order.
        const std::vector<LocalizableString>& GetMessageParams() const { return m_diagnostic.GetParameters(); }

        /// The shared message reference.
        const LocalizableDiagnostic& GetDiagnostic() const { return m_diagnostic; }

        /// The message text in in_locale from in_source, with its native error code. The text of
        /// the last (source, locale) pair is kept, so repeated calls do not look it up again.
        const talvo_wstring& GetMessageText(
            IMessageSource* in_source,
            const std::string& in_locale,
            talvo_int32& out_nativeErrorCode) const;
        const talvo_wstring& GetMessageText(IMessageSource* in_source, const std::string& in_locale) const;

        /// Only inside a handler: the exception in flight as an ErrorException. An ErrorException
        /// is copied; an allocation failure becomes DIAG_MEM_ALLOC_ERR with "MemAllocErr";
        /// anything else becomes DIAG_GENERAL_ERROR over GetCurrentExceptionLocalizableDiagnostic,
        /// with no row and no column.
        static ErrorException GetCurrentExceptionAsErrorException(talvo_int32 in_componentId = SUPPORT_ERROR);

        /// Only inside a handler: a diagnostic describing the exception in flight: an
        /// ErrorException's own; "MemAllocErr" of in_componentId for an allocation failure; the
        /// what() text of a standard exception, or the text of a thrown narrow or wide string, as
        /// a preformatted diagnostic; a fixed text for anything else.
        static LocalizableDiagnostic GetCurrentExceptionLocalizableDiagnostic(
            talvo_int32 in_componentId = SUPPORT_ERROR);

        /// Only inside a handler: the text of the exception in flight, without a message source.
        static talvo_wstring GetCurrentExceptionMessage();

        /// Only inside a handler: when in_logger's level is ERROR or more, or the trace is on,
        /// traces "Exception: %s" with the exception's text and passes it to the logger's
        /// LogError. Never throws: a failure while logging is traced and dropped, so callers in
        /// handlers cannot lose the exception they are handling.
        static void LogCurrentException(
            ILogger* in_logger,
            const char* in_file,
            const char* in_namespace,
            const char* in_className,
            const char* in_function,
            int in_line);

    private:
        DiagState m_diagState;
        SQLState m_customState;
        LocalizableDiagnostic m_diagnostic;
        talvo_int64 m_rowNumber;
        talvo_int32 m_columnNumber;

        // Resolved text of the last GetMessageText call.
        mutable IMessageSource* m_cachedSource;
        mutable std::string m_cachedLocale;
        mutable talvo_wstring m_cachedMessage;
        mutable talvo_int32 m_cachedNativeErrorCode;
        mutable bool m_hasCachedMessage;

        // UTF-8 text of what(), built on first use.
        mutable std::string m_whatText;
    };
}
}

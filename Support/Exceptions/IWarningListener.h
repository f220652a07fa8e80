#pragma once
// The interface through which any part of the driver posts diagnostics to a handle.

#include "Support/Exceptions/DiagState.h"
#include "Support/Exceptions/SQLState.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"
#include "Tools/TalvoTypes.h"

#include <string>
#include <vector>

namespace Talvo
{
namespace Support
{
    class ErrorException;

    /// Receives errors and warnings for one handle (the diagnostics managers implement it).
    /// A post records the diagnostic or throws, as the listener decides. Rows and columns are
    /// -1 when the diagnostic concerns none. The operations keep this order: implementations
    /// elsewhere rely on it.
    class IWarningListener
    {
    public:
        virtual ~IWarningListener() {}

        /// Locale in which message texts are resolved.
        virtual std::string GetLocale() = 0;

        virtual void PostError(
            DiagState in_diagState,
            talvo_int32 in_componentId,
            const talvo_wstring& in_messageKey,
            const std::vector<talvo_wstring>& in_messageParams,
            talvo_int64 in_rowNumber,
            talvo_int32 in_columnNumber) = 0;

        virtual void PostError(
            DiagState in_diagState,
            talvo_int32 in_componentId,
            const talvo_wstring& in_messageKey,
            talvo_int64 in_rowNumber,
            talvo_int32 in_columnNumber) = 0;

        virtual void PostError(
            const SQLState& in_sqlState,
            talvo_int32 in_componentId,
            const talvo_wstring& in_messageKey,
            const std::vector<talvo_wstring>& in_messageParams,
            talvo_int64 in_rowNumber,
            talvo_int32 in_columnNumber) = 0;

        virtual void PostError(
            const SQLState& in_sqlState,
            talvo_int32 in_componentId,
            const talvo_wstring& in_messageKey,
            talvo_int64 in_rowNumber,
            talvo_int32 in_columnNumber) = 0;

        virtual void PostError(const ErrorException& in_errorException) = 0;

        /// A finished text with its native error code; no message lookup.
        virtual void PostPreformattedError(
            DiagState in_diagState,
            talvo_int32 in_nativeErrorCode,
            const talvo_wstring& in_messageText,
            talvo_int64 in_rowNumber,
            talvo_int32 in_columnNumber) = 0;

        virtual void PostPreformattedError(
            const SQLState& in_sqlState,
            talvo_int32 in_nativeErrorCode,
            const talvo_wstring& in_messageText,
            talvo_int64 in_rowNumber,
            talvo_int32 in_columnNumber) = 0;

        virtual void PostPreformattedWarning(
            DiagState in_diagState,
            talvo_int32 in_nativeErrorCode,
            const talvo_wstring& in_messageText,
            talvo_int64 in_rowNumber,
            talvo_int32 in_columnNumber) = 0;

        virtual void PostPreformattedWarning(
            const SQLState& in_sqlState,
            talvo_int32 in_nativeErrorCode,
            const talvo_wstring& in_messageText,
            talvo_int64 in_rowNumber,
            talvo_int32 in_columnNumber) = 0;

        virtual void PostWarning(
            DiagState in_diagState,
            talvo_int32 in_componentId,
            const talvo_wstring& in_messageKey,
            talvo_int64 in_rowNumber,
            talvo_int32 in_columnNumber) = 0;

        virtual void PostWarning(
            const SQLState& in_sqlState,
            talvo_int32 in_componentId,
            const talvo_wstring& in_messageKey,
            talvo_int64 in_rowNumber,
            talvo_int32 in_columnNumber) = 0;

        virtual void PostWarning(
            DiagState in_diagState,
            talvo_int32 in_componentId,
            const talvo_wstring& in_messageKey,
            const std::vector<talvo_wstring>& in_messageParams,
            talvo_int64 in_rowNumber,
            talvo_int32 in_columnNumber) = 0;

        virtual void PostWarning(
            const SQLState& in_sqlState,
            talvo_int32 in_componentId,
            const talvo_wstring& in_messageKey,
            const std::vector<talvo_wstring>& in_messageParams,
            talvo_int64 in_rowNumber,
            talvo_int32 in_columnNumber) = 0;

        /// The error as a warning with in_diagState.
        virtual void PostWarning(const ErrorException& in_errorException, DiagState in_diagState) = 0;

        /// The error as a warning reported with in_sqlState.
        virtual void PostWarning(const ErrorException& in_errorException, const SQLState& in_sqlState) = 0;

        virtual void SetLocale(const std::string& in_locale) = 0;
    };
}
}

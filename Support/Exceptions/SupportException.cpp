/*
 * Turns a SupportError into a throwable ErrorException. The derived classes add no data and
 * forward to SupportException, so the diagnostic is built in one constructor; their types let a
 * handler choose how wide a group of errors it catches.
 */
#include "Support/Exceptions/SupportException.h"

namespace Talvo
{
namespace Support
{
    SupportException::SupportException(const SupportError& in_error) :
        SupportException(in_error, std::vector<LocalizableString>())
    {
    }

    // For code 5 this passes on DIAG_DIVISION_BY_ZERO, a diagnostic with the key "DivisionByZero",
    // and -1 for both row and column.
    SupportException::SupportException(const SupportError& in_error, std::vector<LocalizableString> in_messageParams) :
        ErrorException(
            in_error.GetDiagState(),
            LocalizableDiagnostic(SUPPORT_ERROR, in_error.GetMessageKey(), std::move(in_messageParams)),
            in_error.GetRowNumber(),
            in_error.GetColumnNumber())
    {
    }

    InvalidTypeConversionException::InvalidTypeConversionException(
        const SupportError& in_error,
        std::vector<LocalizableString> in_messageParams) :
        SupportException(in_error, std::move(in_messageParams))
    {
    }

    BadTypeMetadataException::BadTypeMetadataException(const SupportError& in_error) : SupportException(in_error)
    {
    }

    BadTypeMetadataException::BadTypeMetadataException(
        const SupportError& in_error,
        std::vector<LocalizableString> in_messageParams) :
        SupportException(in_error, std::move(in_messageParams))
    {
    }

    // A handler for BadTypeMetadataException also catches this type, so a handler for precision
    // alone must stand before it.
    BadPrecisionException::BadPrecisionException(const SupportError& in_error) : BadTypeMetadataException(in_error)
    {
    }

    BadPrecisionException::BadPrecisionException(
        const SupportError& in_error,
        std::vector<LocalizableString> in_messageParams) :
        BadTypeMetadataException(in_error, std::move(in_messageParams))
    {
    }

    BadScaleException::BadScaleException(const SupportError& in_error) : BadTypeMetadataException(in_error)
    {
    }
}
}

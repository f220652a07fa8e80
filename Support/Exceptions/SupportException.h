#pragma once
// Errors of the support library identified by a support error code.

#include "Support/Exceptions/ErrorException.h"
#include "Support/Exceptions/SupportError.h"

#include <vector>

namespace Talvo
{
namespace Support
{
    /// A support-library error (component SUPPORT_ERROR); state, key, row and column come from
    /// the SupportError.
    class SupportException : public ErrorException
    {
    public:
        explicit SupportException(const SupportError& in_error);
        SupportException(const SupportError& in_error, std::vector<LocalizableString> in_messageParams);
    };

    /// No converter exists for a pair of types (QV_ERR_DATA_CONV_ALG_NOT_SUPPORTED).
    class InvalidTypeConversionException : public SupportException
    {
    public:
        InvalidTypeConversionException(const SupportError& in_error, std::vector<LocalizableString> in_messageParams);
    };

    /// Base of the errors about bad type metadata.
    class BadTypeMetadataException : public SupportException
    {
    public:
        explicit BadTypeMetadataException(const SupportError& in_error);
        BadTypeMetadataException(const SupportError& in_error, std::vector<LocalizableString> in_messageParams);
    };

    /// A precision outside what the type allows.
    class BadPrecisionException : public BadTypeMetadataException
    {
    public:
        explicit BadPrecisionException(const SupportError& in_error);
        BadPrecisionException(const SupportError& in_error, std::vector<LocalizableString> in_messageParams);
    };

    /// A scale outside what the type allows.
    class BadScaleException : public BadTypeMetadataException
    {
    public:
        explicit BadScaleException(const SupportError& in_error);
    };
}
}

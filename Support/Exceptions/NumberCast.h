#pragma once
// Checked conversion between integer types.

#include "Tools/TalvoTypes.h"

#include <limits>
#include <string>
#include <type_traits>

namespace Talvo
{
namespace Support
{
namespace Impl
{
    /// Failed-check texts of a number cast.
    extern const char* const NUMBER_CAST_NEGATIVE_TO_UNSIGNED; // "trying to assign a negative number to an unsigned type."
    extern const char* const NUMBER_CAST_OUTSIDE_BOUND;        // "due to being outside the bound of the new type."
    extern const char* const NUMBER_CAST_OUTSIDE_MAX_BOUND;    // "due to being outside the maximum bound of the new type."

    /// Traces "The cast failed: source value: (%s), source type: (%s), destination type: (%s).
    /// Failed Check: (%s)." and throws ErrorException (DIAG_GENERAL_ERROR, SUPPORT_ERROR,
    /// "NumberCastError") with the parameters value, source type, destination type, check,
    /// function, line and file.
    [[noreturn]] void ThrowNumberCastException(
        const char* in_function,
        long in_line,
        const char* in_value,
        const char* in_sourceType,
        const char* in_destinationType,
        const char* in_file,
        const char* in_check);

    /// For code that must not throw: when in_ok is false, writes the same text as
    /// ThrowNumberCastException and ends the process.
    void ReleaseErrorBehavior(
        bool in_ok,
        const char* in_function,
        long in_line,
        const char* in_value,
        const char* in_sourceType,
        const char* in_destinationType,
        const char* in_file,
        const char* in_check);

    /// The C++ name of an integer type, for the cast error's text.
    template <typename T> const char* NumberTypeName();
    template <> inline const char* NumberTypeName<bool>() { return "bool"; }
    template <> inline const char* NumberTypeName<char>() { return "char"; }
    template <> inline const char* NumberTypeName<signed char>() { return "signed char"; }
    template <> inline const char* NumberTypeName<unsigned char>() { return "unsigned char"; }
    template <> inline const char* NumberTypeName<short>() { return "short"; }
    template <> inline const char* NumberTypeName<unsigned short>() { return "unsigned short"; }
    template <> inline const char* NumberTypeName<int>() { return "int"; }
    template <> inline const char* NumberTypeName<unsigned int>() { return "unsigned int"; }
    template <> inline const char* NumberTypeName<long>() { return "long"; }
    template <> inline const char* NumberTypeName<unsigned long>() { return "unsigned long"; }
    template <> inline const char* NumberTypeName<long long>() { return "long long"; }
    template <> inline const char* NumberTypeName<unsigned long long>() { return "unsigned long long"; }

    /// The failed check of converting in_value to To, or null when it fits. A negative value
    /// into an unsigned type fails the sign check; an unsigned value into a signed type can only
    /// pass the maximum; any other narrowing fails "the bound".
    template <typename To, typename From>
    const char* NumberCastFailedCheck(From in_value)
    {
        static_assert(std::is_integral<To>::value && std::is_integral<From>::value,
                      "number casts are between integer types");
        static_assert(!std::is_same<From, bool>::value, "a bool always fits");
        typedef std::numeric_limits<To> ToLimits;
        typedef typename std::make_unsigned<From>::type UnsignedFrom;
        // Comparisons run only where the range can be exceeded, so none is always true or false.
        if constexpr (std::is_signed<From>::value && !std::is_signed<To>::value)
        {
            if (in_value < 0)
            {
                return NUMBER_CAST_NEGATIVE_TO_UNSIGNED;
            }
            if constexpr (sizeof(From) > sizeof(To))
            {
                if (static_cast<UnsignedFrom>(in_value) > ToLimits::max())
                {
                    return NUMBER_CAST_OUTSIDE_BOUND;
                }
            }
        }
        else if constexpr (!std::is_signed<From>::value && std::is_signed<To>::value)
        {
            if constexpr (sizeof(From) >= sizeof(To))
            {
                if (in_value > static_cast<UnsignedFrom>(ToLimits::max()))
                {
                    return NUMBER_CAST_OUTSIDE_MAX_BOUND;
                }
            }
        }
        else if constexpr (sizeof(From) > sizeof(To))
        {
            if constexpr (std::is_signed<From>::value)
            {
                if (in_value < ToLimits::min())
                {
                    return NUMBER_CAST_OUTSIDE_BOUND;
                }
            }
            if (in_value > ToLimits::max())
            {
                return NUMBER_CAST_OUTSIDE_BOUND;
            }
        }
        return nullptr;
    }

    template <typename From>
    std::string NumberCastValueText(From in_value)
    {
        if constexpr (std::is_signed<From>::value)
        {
            return std::to_string(static_cast<long long>(in_value));
        }
        else
        {
            return std::to_string(static_cast<unsigned long long>(in_value));
        }
    }

    /// The range test of talvo_number_cast.
    template <typename To, typename From>
    struct talvo_number_cast_Impl
    {
        /// Returns when in_value fits To; otherwise ThrowNumberCastException.
        static void Check(From in_value, const char* in_function, const char* in_file, int in_line)
        {
            const char* failedCheck = NumberCastFailedCheck<To, From>(in_value);
            if (nullptr != failedCheck)
            {
                ThrowNumberCastException(
                    in_function,
                    in_line,
                    NumberCastValueText(in_value).c_str(),
                    NumberTypeName<From>(),
                    NumberTypeName<To>(),
                    in_file,
                    failedCheck);
            }
        }
    };

    /// For code that must not throw: ends the process when in_value does not fit To.
    template <typename To, typename From>
    void ReleaseErrorBehavior(From in_value, const char* in_function, const char* in_file, int in_line)
    {
        const char* failedCheck = NumberCastFailedCheck<To, From>(in_value);
        if (nullptr != failedCheck)
        {
            ReleaseErrorBehavior(
                false,
                in_function,
                in_line,
                NumberCastValueText(in_value).c_str(),
                NumberTypeName<From>(),
                NumberTypeName<To>(),
                in_file,
                failedCheck);
        }
    }
}

    /// in_value as To when it fits; otherwise throws the "NumberCastError" ErrorException naming
    /// the caller's function, file and line (filled in at the call site).
    template <typename To, typename From>
    To talvo_number_cast(
        From in_value,
        const char* in_function = __builtin_FUNCTION(),
        const char* in_file = __builtin_FILE(),
        int in_line = __builtin_LINE())
    {
        Impl::talvo_number_cast_Impl<To, From>::Check(in_value, in_function, in_file, in_line);
        return static_cast<To>(in_value);
    }
}
}

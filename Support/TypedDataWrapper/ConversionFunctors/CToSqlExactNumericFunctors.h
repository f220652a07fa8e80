/*
 * Converts one C number into the SQL value chosen at compile time by a pair of type constants. The
 * constructor copies what it needs from the metadata and settles the target length, which
 * PrepareTargetLength reports. The call operator then copies the source out of the caller's buffer
 * and takes one branch by target: text, interval or number. Integer sources and the numeric struct
 * share the class but reach number targets by separate paths, ConvertNumber and ConvertExact.
 * Out-of-range values are reported through the listener, not by a return value, so a caller has to
 * look there.
 */
#pragma once
// Integer and SQL_NUMERIC_STRUCT parameters (and SQL_C_FLOAT widened to a double) into the SQL
// integer, NUMERIC, DECIMAL, REAL, FLOAT, DOUBLE and BIT values. A value the target cannot hold
// is 22003; nothing is thrown.

#include "Support/TypedDataWrapper/ConversionFunctors/CToSqlFunctor.h"
#include "Support/TypedDataWrapper/ConversionFunctors/NumericTypesConversion.h"
#include "Support/TypedDataWrapper/ConversionFunctors/ConversionBufferFill.h"
#include "Support/TypedDataWrapper/Conversions/KivCToSqlConverter.h"
#include "Support/TypedDataWrapper/Conversions/KivSqlToCConverter.h"
#include "Support/TypedDataWrapper/IConversionFlagsSource.h"
#include "Support/TypedDataWrapper/ConversionResult.h"
#include "Support/TypedDataWrapper/IConversionListener.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"

#include <sqltypes.h>

#include <cstring>
#include <limits>
#include <type_traits>

namespace Talvo
{
namespace Support
{
    /// The C++ type of a number-valued C source.
    template <TDWType C> struct CToSqlSourceType;
    // The primary template is only declared, so using a C type without an entry here fails to
    // compile. The size of the entry is also the number of bytes read from the application's
    // buffer.
    template <> struct CToSqlSourceType<TDW_C_STINYINT> { typedef signed char Type; };
    template <> struct CToSqlSourceType<TDW_C_UTINYINT> { typedef unsigned char Type; };
    template <> struct CToSqlSourceType<TDW_C_TINYINT> { typedef signed char Type; };
    template <> struct CToSqlSourceType<TDW_C_SBIGINT> { typedef long long Type; };
    template <> struct CToSqlSourceType<TDW_C_UBIGINT> { typedef unsigned long long Type; };
    template <> struct CToSqlSourceType<TDW_C_SSHORT> { typedef short Type; };
    template <> struct CToSqlSourceType<TDW_C_USHORT> { typedef unsigned short Type; };
    template <> struct CToSqlSourceType<TDW_C_SHORT> { typedef short Type; };
    // The LONG identifiers map to int, not long, because their ODBC buffers hold 32 bits; where
    // long has 64 bits, it would make the copy read past the value.
    template <> struct CToSqlSourceType<TDW_C_SLONG> { typedef int Type; };
    template <> struct CToSqlSourceType<TDW_C_ULONG> { typedef unsigned int Type; };
    template <> struct CToSqlSourceType<TDW_C_LONG> { typedef int Type; };
    template <> struct CToSqlSourceType<TDW_C_FLOAT> { typedef float Type; };
    template <> struct CToSqlSourceType<TDW_C_NUMERIC> { typedef SQL_NUMERIC_STRUCT Type; };

    /// The longest text of a C source at scale 0 (for SQL_C_NUMERIC the longest of any value),
    /// which bounds the text a character parameter receives.
    template <TDWType C> constexpr talvo_uint64 CToSqlTextCap();
    template <> constexpr talvo_uint64 CToSqlTextCap<TDW_C_NUMERIC>() { return 136; }
    // The integer caps count the sign: -128 takes 4 characters, while the unsigned 255 takes 3.
    template <> constexpr talvo_uint64 CToSqlTextCap<TDW_C_STINYINT>() { return 4; }
    template <> constexpr talvo_uint64 CToSqlTextCap<TDW_C_TINYINT>() { return 4; }
    template <> constexpr talvo_uint64 CToSqlTextCap<TDW_C_UTINYINT>() { return 3; }
    // The longest is -9223372036854775808, 19 digits and a sign; the unsigned maximum
    // 18446744073709551615 reaches the same 20 with digits alone.
    template <> constexpr talvo_uint64 CToSqlTextCap<TDW_C_SBIGINT>() { return 20; }
    template <> constexpr talvo_uint64 CToSqlTextCap<TDW_C_UBIGINT>() { return 20; }
    template <> constexpr talvo_uint64 CToSqlTextCap<TDW_C_SSHORT>() { return 6; }
    template <> constexpr talvo_uint64 CToSqlTextCap<TDW_C_SHORT>() { return 6; }
    template <> constexpr talvo_uint64 CToSqlTextCap<TDW_C_USHORT>() { return 5; }
    template <> constexpr talvo_uint64 CToSqlTextCap<TDW_C_SLONG>() { return 11; }
    template <> constexpr talvo_uint64 CToSqlTextCap<TDW_C_LONG>() { return 11; }
    template <> constexpr talvo_uint64 CToSqlTextCap<TDW_C_ULONG>() { return 10; }
    template <> constexpr talvo_uint64 CToSqlTextCap<TDW_C_FLOAT>() { return 14; }

    namespace Impl
    {
        /// Posts 22003 too large for a positive value (zero included), too small otherwise.
        void PostOutOfRangeBySign(bool in_isPositive, IConversionListener& in_listener);

        /// An exact numeric brought to the column's scale (and, for a column narrower than the
        /// application's declared precision, checked against its precision). Digits lost either
        /// way are 22003 by sign.
        void FitExactNumeric(TDWExactNumericType& io_value, talvo_int16 in_sourcePrecision, talvo_int16 in_targetPrecision,
                             talvo_int16 in_targetScale, IConversionListener& in_listener);
    }

    /// The body shared by the number-valued C sources C and target S.
    template <TDWType C, TDWType S>
    class CToSqlNumberSourceFunctor
    {
    public:
        typedef typename CToSqlSourceType<C>::Type Source;

        static constexpr bool IS_TEXT_TARGET = IsNarrowCharacterTarget(S) || IsWideCharacterTarget(S);

        // Neither metadata object nor the flags source is kept, so they need to live only as long
        // as this call. The length starts as the fixed size of S, which is 0 for character targets
        // and is replaced in the body.
        CToSqlNumberSourceFunctor(const SqlCTypeMetadata& in_cMetadata, const SqlTypeMetadata& in_sqlMetadata, IConversionFlagsSource* in_flagsSource) :
            m_sourceScale(in_cMetadata.GetScale()),
            m_sourcePrecision(in_cMetadata.GetPrecision()),
            m_targetPrecision(in_sqlMetadata.GetPrecision()),
            m_targetScale(in_sqlMetadata.GetScale()),
            m_targetLeadingPrecision(in_sqlMetadata.GetIntervalPrecision()),
            m_targetEncoding(in_sqlMetadata.GetEncoding()),
            m_targetLength(FixedSqlValueSize(S)),
            m_keepLeadingZero(false),
            m_truncateZero(false)
        {
            if constexpr (IS_TEXT_TARGET)
            {
                // Wide text may take one character more than narrow text.
                const talvo_uint64 cap = CToSqlTextCap<C>() + (IsWideCharacterTarget(S) ? 1 : 0);
                // The column size limits the text only when it is stated and smaller than the cap.
                // An int source has cap 11, or 12 for wide text: a column of 5 gives 5 characters,
                // a column of 0 gives the full cap.
                const talvo_uint64 characters = TextTargetCharacters(in_sqlMetadata.GetColumnSize(), cap);
                // The length is in bytes, so wide text is scaled by the encoding's unit width: 5
                // characters of 2-byte units give 10.
                m_targetLength = IsWideCharacterTarget(S) ? characters * static_cast<talvo_uint64>(ConversionBufferFill::UnitWidth(m_targetEncoding)) : characters;
                m_keepLeadingZero = ResolveConversionSwitch(in_sqlMetadata, in_flagsSource, &IConversionFlagsSource::ShouldNumericToStringKeepLeadingZero);
                m_truncateZero = ResolveConversionSwitch(in_sqlMetadata, in_flagsSource, &IConversionFlagsSource::ShouldNumericToStringTruncateZero);
            }
        }

        // The source length is ignored because the bound depends on the types and the column
        // alone, so a buffer sized once fits each value.
        talvo_uint64 PrepareTargetLength(talvo_int64) const { return m_targetLength; }

        void operator()(const void* in_source, talvo_int64 in_sourceLength, void* in_target, talvo_int64& io_targetLength, IConversionListener& in_listener)
        {
            // Set before any branch runs, so the length is in place even when a conversion posts a
            // result and stops early. The text and interval converters are handed the same
            // variable.
            io_targetLength = static_cast<talvo_int64>(m_targetLength);
            Source value;
            // Copying the bytes avoids any demand on the alignment of the application's buffer.
            // in_source must point to at least sizeof(Source) readable bytes.
            std::memcpy(&value, in_source, sizeof(Source));
            if constexpr (IS_TEXT_TARGET)
            {
                const TDWExactNumericType exact = ExactForText(value);
                if constexpr (IsNarrowCharacterTarget(S))
                {
                    NumericTypesConversion::ConvertExactNumericToChar(
                        &exact, in_sourceLength, static_cast<char*>(in_target), io_targetLength, in_listener, m_keepLeadingZero, m_truncateZero, false);
                }
                else
                {
                    NumericTypesConversion::ConvertExactNumericToWChar(
                        &exact, in_sourceLength, static_cast<char*>(in_target), io_targetLength, m_targetEncoding, in_listener, m_keepLeadingZero, m_truncateZero, false);
                }
            }
            else if constexpr (IsSingleFieldIntervalTarget(S))
            {
                // The exact value is built as for text, so 8- and 16-bit sources bring the
                // application's scale along here too.
                NumericTypesConversion::ConvertCNumToSqlSingleFieldInterval(ExactForText(value), in_target, io_targetLength, m_targetLeadingPrecision, in_listener);
            }
            else if constexpr ((TDW_SQL_INTERVAL_SECOND == S) && (TDW_C_NUMERIC == C))
            {
                NumericTypesConversion::ConvertCNumToSqlSecondInterval(
                    &value, m_sourcePrecision, m_sourceScale, in_target, io_targetLength, m_targetLeadingPrecision, m_targetPrecision, in_listener);
            }
            else if constexpr (TDW_SQL_INTERVAL_SECOND == S)
            {
                // The NUMERIC case has to be tested before this one: this condition looks only at
                // S, and the struct could not be compared with 0 or cast to an integer in the
                // function called here.
                ConvertIntegerToSeconds(value, in_target, in_listener);
            }
            else if constexpr (TDW_C_NUMERIC == C)
            {
                ConvertExact(TDWExactNumericType(value, m_sourceScale), in_target, in_listener);
            }
            else
            {
                ConvertNumber(value, in_target, in_listener);
            }
        }

    private:
        /// The exact value written as text: the 8- and 16-bit sources and NUMERIC carry the
        /// application's scale, the wider integers are written as they are.
        TDWExactNumericType ExactForText(const Source& in_value) const
        {
            if constexpr (TDW_C_NUMERIC == C)
            {
                return TDWExactNumericType(in_value, m_sourceScale);
            }
            else if constexpr ((sizeof(Source) <= 2) && std::is_signed<Source>::value)
            {
                // The casts settle which constructor overload is chosen; signed and unsigned small
                // sources use different ones.
                return TDWExactNumericType(in_value, static_cast<int>(m_sourceScale));
            }
            else if constexpr (sizeof(Source) <= 2)
            {
                return TDWExactNumericType(in_value, static_cast<int>(m_sourceScale), static_cast<short>(1));
            }
            else
            {
                return TDWExactNumericType(in_value);
            }
        }

        /// Whole seconds from an integer (the application's scale is not applied here).
        void ConvertIntegerToSeconds(Source in_value, void* in_target, IConversionListener& in_listener)
        {
            // Built only to obtain the precision for the test below. With a leading precision of
            // 2, the value 99 passes and 100, with precision 3, is an overflow.
            const TDWExactNumericType exact(in_value);
            const bool isNegative = (in_value < 0);
            // A non-negative value of 1000000000 or more overflows whatever the leading precision.
            // The sign is tested before the cast because -5 as an unsigned 64-bit number would be
            // 18446744073709551611.
            if ((static_cast<talvo_int64>(exact.GetPrecision()) > m_targetLeadingPrecision) || (!isNegative && (static_cast<unsigned long long>(in_value) >= 1000000000ULL)))
            {
                in_listener.Post(ConversionResult::MAKE_INTERVAL_FIELD_OVERFLOW(isNegative ? CONV_OVERFLOW_TOO_SMALL : CONV_OVERFLOW_TOO_LARGE));
                return;
            }
            // Widened before the sign is changed, since -2147483648 has no positive counterpart in
            // a 32-bit int.
            const long long value = static_cast<long long>(in_value);
            const talvo_uint32 seconds = static_cast<talvo_uint32>(isNegative ? -value : value);
            const talvo_uint32 fraction = 0;
            unsigned char* target = static_cast<unsigned char*>(in_target);
            // The value is laid out as seconds at byte 0, fraction at byte 4 and the sign flag at
            // byte 8. The magnitude and the sign are stored apart: -7 becomes 7, 0 and true.
            std::memcpy(target, &seconds, 4);
            std::memcpy(target + 4, &fraction, 4);
            std::memcpy(target + 8, &isNegative, sizeof(bool));
        }

        // Handles the integer sources. A target S that is neither BIT, exact numeric nor listed in
        // CToSqlNumberType has the type void there and does not compile.
        void ConvertNumber(Source in_value, void* in_target, IConversionListener& in_listener)
        {
            if constexpr (TDW_SQL_BIT == S)
            {
                // Only 0 and 1 are stored. A 2 is posted as too large and a -1 as too small, and
                // the target byte is left as it was.
                if ((0 == in_value) || (1 == in_value))
                {
                    *static_cast<unsigned char*>(in_target) = static_cast<unsigned char>(in_value);
                }
                else
                {
                    in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE((in_value < 0) ? CONV_OVERFLOW_TOO_SMALL : CONV_OVERFLOW_TOO_LARGE));
                }
            }
            else if constexpr (IsExactNumericTarget(S))
            {
                TDWExactNumericType& target = *static_cast<TDWExactNumericType*>(in_target);
                // This is an assignment, so in_target must already hold a constructed
                // TDWExactNumericType, not raw memory.
                target = in_value;
                // The precision is taken from the target after the assignment, so the value is
                // already stored when the result is posted. For a column of precision 4, 12345 is
                // reported.
                if (static_cast<talvo_int32>(target.GetPrecision()) > m_targetPrecision)
                {
                    in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(CONV_OVERFLOW_INVALID));
                }
            }
            else
            {
                typedef typename CToSqlNumberType<S>::Type Target;
                // No range test is needed, as even the largest 64-bit integer lies within the
                // range of float. Precision can still be lost: 16777217 becomes 16777216 in a
                // REAL.
                if constexpr (std::is_floating_point<Target>::value)
                {
                    *static_cast<Target*>(in_target) = static_cast<Target>(in_value);
                }
                else if constexpr (TDW_C_TINYINT == C)
                {
                    // The plain TINYINT identifier is copied or sign-extended, never tested.
                    *static_cast<Target*>(in_target) = static_cast<Target>(in_value);
                }
                else
                {
                    // Both tests come before the store, so a rejected value leaves the target
                    // untouched and the cast below cannot change the number. For an unsigned char
                    // target, -1 stops here and 300 stops at the next test.
                    if (IsBelow<Target>(in_value))
                    {
                        in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(CONV_OVERFLOW_TOO_SMALL));
                        return;
                    }
                    if (IsAbove<Target>(in_value))
                    {
                        in_listener.Post(ConversionResult::MAKE_NUMERIC_OUT_OF_RANGE(CONV_OVERFLOW_TOO_LARGE));
                        return;
                    }
                    *static_cast<Target*>(in_target) = static_cast<Target>(in_value);
                }
            }
        }

        template <typename Target>
        static bool IsBelow(Source in_value)
        {
            if constexpr (std::is_signed<Source>::value)
            {
                // Both sides are widened to long long so that the comparison is signed; the
                // minimum of an unsigned target is 0, which fits.
                return static_cast<long long>(in_value) < static_cast<long long>(std::numeric_limits<Target>::min());
            }
            else
            {
                // An unsigned source is at least 0, and no integer target has a minimum above 0.
                return false;
            }
        }

        template <typename Target>
        static bool IsAbove(Source in_value)
        {
            if constexpr (std::is_signed<Source>::value)
            {
                // The test for a positive value must come first: cast to unsigned, -1 would become
                // 18446744073709551615 and seem too large for nearly every target.
                return (in_value > 0) && (static_cast<unsigned long long>(in_value) > static_cast<unsigned long long>(std::numeric_limits<Target>::max()));
            }
            else
            {
                // Comparing as unsigned 64-bit covers the full range of the largest source; a
                // maximum is never negative, so its cast keeps the value.
                return static_cast<unsigned long long>(in_value) > static_cast<unsigned long long>(std::numeric_limits<Target>::max());
            }
        }

        // Handles the NUMERIC source, whose scale was applied when in_value was built.
        void ConvertExact(const TDWExactNumericType& in_value, void* in_target, IConversionListener& in_listener)
        {
            if constexpr (TDW_SQL_BIT == S)
            {
                NumericTypesConversion::ConvertNumToBit(in_value, *static_cast<unsigned char*>(in_target), in_listener);
            }
            else if constexpr (IsExactNumericTarget(S))
            {
                TDWExactNumericType& target = *static_cast<TDWExactNumericType*>(in_target);
                target = in_value;
                // The copy in the target is adjusted in place, so the scale change does not touch
                // in_value.
                Impl::FitExactNumeric(target, m_sourcePrecision, m_targetPrecision, m_targetScale, in_listener);
            }
            else
            {
                typedef typename CToSqlNumberType<S>::Type Target;
                bool outOfRange = false;
                Target result = 0;
                if constexpr (TDW_SQL_REAL == S)
                {
                    // REAL has its own getter, so the range is judged for a float; a value such as
                    // 1e300 fits a double but not a float.
                    result = in_value.GetSingle(outOfRange);
                }
                else if constexpr (std::is_floating_point<Target>::value)
                {
                    result = in_value.GetDouble(outOfRange);
                }
                else
                {
                    result = GetIntegerPart<Target>(in_value, outOfRange);
                }
                *static_cast<Target*>(in_target) = result;
                // The target has been written by now, so an out-of-range value still stores what
                // the getter returned. ConvertNumber differs for integer targets, where it returns
                // before storing.
                if (outOfRange)
                {
                    Impl::PostOutOfRangeBySign(in_value.IsPositive(), in_listener);
                }
            }
        }

        // No code in this class assigns these members after construction, so one functor can
        // convert row after row for the same parameter.
        talvo_int16 m_sourceScale;
        talvo_int16 m_sourcePrecision;
        talvo_int16 m_targetPrecision;
        talvo_int16 m_targetScale;
        talvo_int32 m_targetLeadingPrecision;
        EncodingType m_targetEncoding;
        // Counted in bytes, for wide text as well.
        talvo_uint64 m_targetLength;
        bool m_keepLeadingZero;
        bool m_truncateZero;
    };

// Fixes C and leaves S open, so one line covers all targets of a source. The inherited constructor
// keeps the base's three arguments, and the base template must be defined above this point.
#define TALVO_NUMBER_SOURCE(C) \
    template <TDWType S> \
    class CToSqlFunctor<C, S> : public CToSqlNumberSourceFunctor<C, S> \
    { \
    public: \
        using CToSqlNumberSourceFunctor<C, S>::CToSqlNumberSourceFunctor; \
    };
    TALVO_NUMBER_SOURCE(TDW_C_STINYINT)
    TALVO_NUMBER_SOURCE(TDW_C_UTINYINT)
    TALVO_NUMBER_SOURCE(TDW_C_TINYINT)
    TALVO_NUMBER_SOURCE(TDW_C_SBIGINT)
    TALVO_NUMBER_SOURCE(TDW_C_UBIGINT)
    TALVO_NUMBER_SOURCE(TDW_C_SSHORT)
    TALVO_NUMBER_SOURCE(TDW_C_USHORT)
    TALVO_NUMBER_SOURCE(TDW_C_SHORT)
    TALVO_NUMBER_SOURCE(TDW_C_SLONG)
    TALVO_NUMBER_SOURCE(TDW_C_ULONG)
    TALVO_NUMBER_SOURCE(TDW_C_LONG)
    TALVO_NUMBER_SOURCE(TDW_C_NUMERIC)
#undef TALVO_NUMBER_SOURCE
    // SQL_C_FLOAT: CToSqlApproxNumericFunctors.h.
}
}

#pragma once
// The code the multi-field interval classes share, written once for every class T. Each class
// befriends FieldOps<T> and keeps only its own members, constructors and the few rules that are
// its alone; the definitions and the explicit instantiations live in TDWIntervalFields.cpp, so
// only that file compiles the templates. Internal: included by the interval .cpp files only.

#include "Support/TypedDataWrapper/TDWIntervalSupport.h"
#include "Tools/TalvoTypes.h"

#include <cstddef>
#include <string>

namespace Talvo
{
namespace Support
{
class talvo_wstring;
class TDWExactNumericType;

namespace IntervalImpl
{
/// Access to the fields of T and the operations of every multi-field interval class.
template <class T>
struct FieldOps
{
    typedef talvo_uint32 T::*Member;

    /// What sets one class apart: its layout, its name in division-by-zero messages and its
    /// members, whole fields leading first and then the fraction.
    struct Shape
    {
        Layout layout;
        const char* name;
        Member members[5];
    };

    static const Shape SHAPE;

    static Parts ToParts(const T& in_value);
    static void FromParts(const Parts& in_parts, T& io_value);

    /// A copy of in_value holding in_parts.
    static T WithParts(const T& in_value, const Parts& in_parts);

    /// A copy of in_value with the sign flipped.
    static T Negated(const T& in_value);

    static void FlipSign(T& io_value);

    /// After a failed parse: every field 0xFFFFFFFF, the parsed sign kept.
    static void MarkInvalid(T& io_value, bool in_isNegative);

    /// What the field constructors do after storing the fields.
    static void CheckAndNormalize(T& io_value);

    /// The text constructors: the text as UTF-8 through Set.
    static void SetFromText(T& io_value, const talvo_wstring& in_value,
                            unsigned int in_leadingPrecision, unsigned int in_fractionalPrecision,
                            bool in_throwOnError);

    /// Parses interval text, the fraction scaled to in_fractionalPrecision; with
    /// in_throwOnError clear a failure leaves every field 0xFFFFFFFF and keeps the sign.
    static void Set(T& io_value, const char* in_value, size_t in_length,
                    unsigned int in_leadingPrecision, unsigned int in_fractionalPrecision,
                    bool in_throwOnError);

    /// Parses text that carries every separator and a fraction in nanoseconds, without
    /// precision tests.
    static void SetNanoseconds(T& io_value, const char* in_value, size_t in_length,
                               bool in_throwOnError);

    /// Decodes a sort key; with in_validate a value out of range throws the invalid-value error.
    static void ReadSortKey(T& io_value, const unsigned char* in_sortkeyBuffer, size_t in_length,
                            bool in_validate);

    static size_t GetSortKey(const T& in_value, unsigned char* io_buffer, size_t in_length);

    static talvo_uint64 Hash(const void* in_data, unsigned int in_seed);

    /// The whole fields in range; the fraction is not looked at.
    static bool IsValid(const T& in_value);

    /// The whole fields, leading first, in range, and a fraction, where the class has one,
    /// below 1,000,000,000.
    static bool Validate(const talvo_uint32* in_fields);

    /// Copies the stored fields, the fraction last, and returns their number.
    static size_t GetFields(const T& in_value, talvo_uint32* out_fields);

    static bool IsEqual(const T& in_left, const T& in_right);
    static bool IsLess(const T& in_left, const T& in_right);
};

/// Operations of the classes without a fraction.
template <class T>
struct WholeOps
{
    typedef FieldOps<T> Fields;

    static std::string ToString(const T& in_value);

    /// Checked sum: a result out of range throws the invalid-value error; a zero is positive.
    static T Add(const T& in_left, const T& in_right);
    static T Subtract(const T& in_left, const T& in_right);

    /// Unchecked sum in place.
    static void AddInPlace(T& io_left, const T& in_right);

    static T Multiply(const T& in_value, const TDWExactNumericType& in_factor);
    static T Divide(const T& in_value, const TDWExactNumericType& in_divisor);
    static T Multiply(const T& in_value, long long in_factor);
    static T Multiply(const T& in_value, unsigned long long in_factor);
    static T Multiply(const T& in_value, double in_factor);
    static T Divide(const T& in_value, long long in_divisor);
    static T Divide(const T& in_value, unsigned long long in_divisor);
    static T Divide(const T& in_value, double in_divisor);
};

/// Operations of the classes with a fraction of a second, given the fractional precision.
template <class T>
struct FractionOps
{
    typedef FieldOps<T> Fields;

    static std::string ToString(const T& in_value, unsigned short in_fractionalPrecision,
                                bool in_showZeroFraction);

    static T Add(const T& in_left, const T& in_right, short in_precision);
    static T Subtract(const T& in_left, const T& in_right, short in_precision);

    /// With in_secondsIn32Bits the whole seconds of the result are read as a 32-bit number.
    static T Multiply(const T& in_value, const TDWExactNumericType& in_factor, short in_precision,
                      bool in_secondsIn32Bits);
    static T Divide(const T& in_value, const TDWExactNumericType& in_divisor, short in_precision,
                    bool in_secondsIn32Bits);

    static T DoMultiply(const T& in_value, unsigned long long in_factor, short in_precision);
    static T DoDivide(const T& in_value, long long in_divisor, short in_precision);
    static T DoDivide(const T& in_value, unsigned long long in_divisor, short in_precision);
    static T DoDivide(const T& in_value, double in_divisor, short in_precision);
};
}  // namespace IntervalImpl
}  // namespace Support
}  // namespace Talvo

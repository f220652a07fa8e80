/*
 * Holds the shared implementation behind the interval classes. Each class is described by a SHAPE
 * giving its units, separators, error code and member pointers, so one set of templates can serve
 * them all. An operation usually copies the fields into Parts, lets a layout-driven helper compute
 * on them, and writes the result into a copy of the operand. FieldOps does the copying, parsing,
 * checking, comparing and encoding; WholeOps and FractionOps build the arithmetic and text output
 * on it. The explicit instantiations at the end make the templates usable from the class files, so
 * a new class needs both a SHAPE and its entries there.
 */
#include "Support/TypedDataWrapper/TDWIntervalFields.h"

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"
#include "Support/TypedDataWrapper/MurmurHashUtility.h"
#include "Support/TypedDataWrapper/TDWDayHourInterval.h"
#include "Support/TypedDataWrapper/TDWDayMinuteInterval.h"
#include "Support/TypedDataWrapper/TDWDaySecondInterval.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"
#include "Support/TypedDataWrapper/TDWHourMinuteInterval.h"
#include "Support/TypedDataWrapper/TDWHourSecondInterval.h"
#include "Support/TypedDataWrapper/TDWMinuteSecondInterval.h"
#include "Support/TypedDataWrapper/TDWSecondInterval.h"
#include "Support/TypedDataWrapper/TDWValueErrors.h"
#include "Support/TypedDataWrapper/TDWYearMonthInterval.h"

namespace Talvo
{
namespace Support
{
namespace IntervalImpl
{
// The shape of each class. Units are in the smallest whole unit: months, hours, minutes, or
// seconds for the classes with a fraction.
template <>
const FieldOps<TDWYearMonthInterval>::Shape FieldOps<TDWYearMonthInterval>::SHAPE = {
    {2, {12, 1}, {'-'}, false, QV_ERR_INVALID_YEARMONTH_INTERVAL_VALUE},
    "TDWYearMonthInterval",
    {&TDWYearMonthInterval::m_year, &TDWYearMonthInterval::m_month}};

// Each unit entry is the size of that field in the smallest whole unit: 1 day 5 hours is 1 * 24 +
// 5 * 1 = 29 hours. Entries and member pointers pair up by index.
template <>
const FieldOps<TDWDayHourInterval>::Shape FieldOps<TDWDayHourInterval>::SHAPE = {
    {2, {24, 1}, {' '}, false, QV_ERR_INVALID_DAYHOUR_INTERVAL_VALUE},
    "TDWDayHourInterval",
    {&TDWDayHourInterval::m_day, &TDWDayHourInterval::m_hour}};

// 2 days 3:15 is 2 * 1440 + 3 * 60 + 15 = 3075 minutes. There is one separator fewer than there
// are whole fields, each standing between two neighbours.
template <>
const FieldOps<TDWDayMinuteInterval>::Shape FieldOps<TDWDayMinuteInterval>::SHAPE = {
    {3, {1440, 60, 1}, {' ', ':'}, false, QV_ERR_INVALID_DAYMINUTE_INTERVAL_VALUE},
    "TDWDayMinuteInterval",
    {&TDWDayMinuteInterval::m_day, &TDWDayMinuteInterval::m_hour, &TDWDayMinuteInterval::m_minute}};

template <>
const FieldOps<TDWHourMinuteInterval>::Shape FieldOps<TDWHourMinuteInterval>::SHAPE = {
    {2, {60, 1}, {':'}, false, QV_ERR_INVALID_HOURMINUTE_INTERVAL_VALUE},
    "TDWHourMinuteInterval",
    {&TDWHourMinuteInterval::m_hour, &TDWHourMinuteInterval::m_minute}};

// The member list has one entry more than the whole count, the fraction at index 4. These five
// members are the most of any shape here and set the size of the local arrays of 5 below; a longer
// shape would overrun them.
template <>
const FieldOps<TDWDaySecondInterval>::Shape FieldOps<TDWDaySecondInterval>::SHAPE = {
    {4, {86400, 3600, 60, 1}, {' ', ':', ':'}, true, QV_ERR_INVALID_DAYSECOND_INTERVAL_VALUE},
    "TDWDaySecondInterval",
    {&TDWDaySecondInterval::m_day, &TDWDaySecondInterval::m_hour, &TDWDaySecondInterval::m_minute,
     &TDWDaySecondInterval::m_second, &TDWDaySecondInterval::m_fraction}};

template <>
const FieldOps<TDWHourSecondInterval>::Shape FieldOps<TDWHourSecondInterval>::SHAPE = {
    {3, {3600, 60, 1}, {':', ':'}, true, QV_ERR_INVALID_HOURSECOND_INTERVAL_VALUE},
    "TDWHourSecondInterval",
    {&TDWHourSecondInterval::m_hour, &TDWHourSecondInterval::m_minute,
     &TDWHourSecondInterval::m_second, &TDWHourSecondInterval::m_fraction}};

// Minutes lead here, so they are not folded into hours: 90 minutes 5 seconds is 90 * 60 + 5 = 5405
// seconds.
template <>
const FieldOps<TDWMinuteSecondInterval>::Shape FieldOps<TDWMinuteSecondInterval>::SHAPE = {
    {2, {60, 1}, {':'}, true, QV_ERR_INVALID_MINUTESECOND_INTERVAL_VALUE},
    "TDWMinuteSecondInterval",
    {&TDWMinuteSecondInterval::m_minute, &TDWMinuteSecondInterval::m_second,
     &TDWMinuteSecondInterval::m_fraction}};

// With a single whole field nothing has to be separated, hence the empty separator list.
template <>
const FieldOps<TDWSecondInterval>::Shape FieldOps<TDWSecondInterval>::SHAPE = {
    {1, {1}, {}, true, QV_ERR_INVALID_SECOND_INTERVAL_VALUE},
    "TDWSecondInterval",
    {&TDWSecondInterval::m_second, &TDWSecondInterval::m_fraction}};

namespace
{
/// Number of stored fields: the whole fields and the fraction, if any.
size_t FieldCount(const Layout& in_layout)
{
    // Day to second gives 4 + 1 = 5, hour to minute gives 2.
    return in_layout.wholeCount + (in_layout.hasFraction ? 1 : 0);
}

/// The magnitude of a signed factor or divisor, also of the most negative one.
unsigned long long Magnitude(long long in_value)
{
    // Negating in unsigned arithmetic avoids signed overflow: the lowest value,
    // -9223372036854775808, has no positive counterpart in long long but yields
    // 9223372036854775808 here. For -5 the cast gives 2^64 - 5, and 0 minus that wraps to 5.
    return (in_value < 0) ? 0 - static_cast<unsigned long long>(in_value)
                          : static_cast<unsigned long long>(in_value);
}

/// Division by zero names the class and the method, as "TDWDayHourInterval::Divide(talvo_int64)".
[[noreturn]] void ThrowDivisionByZeroIn(const char* in_className, const char* in_method)
{
    ThrowDivisionByZero((std::string(in_className) + "::" + in_method).c_str());
}
}  // namespace

// ---- FieldOps ----

template <class T>
Parts FieldOps<T>::ToParts(const T& in_value)
{
    const Layout& layout = SHAPE.layout;
    // Value-initialised so that whole fields the class lacks, and the fraction of a class without
    // one, are 0 for the helpers.
    Parts parts = Parts();
    for (size_t i = 0; i < layout.wholeCount; ++i)
    {
        parts.whole[i] = in_value.*SHAPE.members[i];
    }
    if (layout.hasFraction)
    {
        // The fraction's member pointer follows the whole ones, so its index equals wholeCount,
        // for example 3 for hour to second.
        parts.fraction = in_value.*SHAPE.members[layout.wholeCount];
    }
    parts.isNegative = in_value.m_isNegative;
    return parts;
}

// Writes back what ToParts reads, field for field. The casts keep only the low 32 bits, so a
// computed result has to fit before it gets here.
template <class T>
void FieldOps<T>::FromParts(const Parts& in_parts, T& io_value)
{
    const Layout& layout = SHAPE.layout;
    for (size_t i = 0; i < layout.wholeCount; ++i)
    {
        io_value.*SHAPE.members[i] = static_cast<talvo_uint32>(in_parts.whole[i]);
    }
    if (layout.hasFraction)
    {
        io_value.*SHAPE.members[layout.wholeCount] = static_cast<talvo_uint32>(in_parts.fraction);
    }
    io_value.m_isNegative = in_parts.isNegative;
}

template <class T>
T FieldOps<T>::WithParts(const T& in_value, const Parts& in_parts)
{
    // Starts from a copy because the operand is const; fields and sign are then all overwritten,
    // so in_value supplies only what the shape does not list.
    T result(in_value);
    FromParts(in_parts, result);
    return result;
}

template <class T>
T FieldOps<T>::Negated(const T& in_value)
{
    // The copy keeps the operand unchanged, unlike the unary minus of the classes, which flips the
    // object itself.
    T negated(in_value);
    FlipSign(negated);
    return negated;
}

template <class T>
void FieldOps<T>::FlipSign(T& io_value)
{
    io_value.m_isNegative = !io_value.m_isNegative;
}

// Puts INVALID_FIELD in every stored field, the fraction included, so that a failed parse leaves
// no half-read value behind. The sign is kept as given.
template <class T>
void FieldOps<T>::MarkInvalid(T& io_value, bool in_isNegative)
{
    for (size_t i = 0; i < FieldCount(SHAPE.layout); ++i)
    {
        io_value.*SHAPE.members[i] = INVALID_FIELD;
    }
    io_value.m_isNegative = in_isNegative;
}

template <class T>
void FieldOps<T>::CheckAndNormalize(T& io_value)
{
    Parts parts = ToParts(io_value);
    CheckFieldsAndNormalize(SHAPE.layout, parts);
    // Only the sign is copied back. The magnitudes stay exactly as the constructor stored them.
    io_value.m_isNegative = parts.isNegative;
}

template <class T>
void FieldOps<T>::SetFromText(T& io_value, const talvo_wstring& in_value,
                              unsigned int in_leadingPrecision, unsigned int in_fractionalPrecision,
                              bool in_throwOnError)
{
    // The UTF-8 copy must be a named local: Set reads through its pointer, and the error text is
    // taken from it too.
    const std::string text = in_value.GetAsAnsiString(ENC_UTF8);
    Set(io_value, text.c_str(), text.size(), in_leadingPrecision, in_fractionalPrecision,
        in_throwOnError);
}

// Parses text into the fields. A syntax error throws or, when in_throwOnError is false, marks the
// value invalid and returns; callers in that mode have to ask IsValid afterwards.
template <class T>
void FieldOps<T>::Set(T& io_value, const char* in_value, size_t in_length,
                      unsigned int in_leadingPrecision, unsigned int in_fractionalPrecision,
                      bool in_throwOnError)
{
    const Layout& layout = SHAPE.layout;
    io_value.m_isNegative = false;
    Parts parts;
    const ParseStatus status = Parse(layout, in_value, in_length, in_leadingPrecision,
                                     in_fractionalPrecision, FractionMode::SCALED, parts);
    if (ParseStatus::OK != status)
    {
        if (in_throwOnError)
        {
            ThrowParseError(layout, status, TextAfterSign(in_value, in_length), in_leadingPrecision,
                            in_fractionalPrecision);
        }
        // The sign is taken from parts even though parsing failed, so Parse has to set isNegative
        // on its failure paths as well.
        MarkInvalid(io_value, parts.isNegative);
        return;
    }
    // The range is tested here only in throwing mode. Otherwise the parsed fields are stored as
    // they are, and IsValid is the place where range is judged.
    if (in_throwOnError && !IsInRange(layout, parts))
    {
        TDWErrors::ThrowError(layout.invalidError, TextAfterSign(in_value, in_length));
    }
    // "-0:00" becomes plain zero. IsEqual compares the sign flags, so a zero that kept its minus
    // would differ from one parsed without it.
    if (IsZero(layout, parts))
    {
        parts.isNegative = false;
    }
    FromParts(parts, io_value);
}

// Variant of Set that takes no precisions and has the fraction read in NANOSECONDS mode. Syntax
// and range errors are reported alike, with the invalid-value error of the class.
template <class T>
void FieldOps<T>::SetNanoseconds(T& io_value, const char* in_value, size_t in_length,
                                 bool in_throwOnError)
{
    const Layout& layout = SHAPE.layout;
    io_value.m_isNegative = false;
    Parts parts;
    const ParseStatus status =
        Parse(layout, in_value, in_length, 0, 0, FractionMode::NANOSECONDS, parts);
    // A range failure counts only when throwing, so the branch that marks the value invalid is
    // reached for parse failures alone.
    if ((ParseStatus::OK != status) || (in_throwOnError && !IsInRange(layout, parts)))
    {
        if (in_throwOnError)
        {
            TDWErrors::ThrowError(layout.invalidError, TextAfterSign(in_value, in_length));
        }
        MarkInvalid(io_value, parts.isNegative);
        return;
    }
    if (IsZero(layout, parts))
    {
        parts.isNegative = false;
    }
    FromParts(parts, io_value);
}

// Decodes what GetSortKey wrote. Both walk the members in SHAPE order, so reordering a member list
// changes the keys, and keys made earlier would decode into the wrong fields.
template <class T>
void FieldOps<T>::ReadSortKey(T& io_value, const unsigned char* in_sortkeyBuffer, size_t in_length,
                              bool in_validate)
{
    TALVO_ASSERT(in_sortkeyBuffer);
    // Reading demands the exact key length, while GetSortKey accepts any buffer that is at least
    // that long.
    TALVO_ASSERT(in_length == T::SORTKEY_LENGTH);
    const Layout& layout = SHAPE.layout;
    talvo_uint32 fields[5];
    // The qualification is needed: inside this member the plain name would find
    // FieldOps::ReadSortKey instead of the namespace function.
    io_value.m_isNegative = IntervalImpl::ReadSortKey(in_sortkeyBuffer, FieldCount(layout), fields);
    for (size_t i = 0; i < FieldCount(layout); ++i)
    {
        io_value.*SHAPE.members[i] = fields[i];
    }
    // Runs after the fields are stored, because both the test and the error text are built from
    // the object.
    if (in_validate && !IsValid(io_value))
    {
        TDWErrors::ThrowError(layout.invalidError, FormatForError(layout, ToParts(io_value)));
    }
}

template <class T>
size_t FieldOps<T>::GetSortKey(const T& in_value, unsigned char* io_buffer, size_t in_length)
{
    TALVO_ASSERT(in_length >= T::SORTKEY_LENGTH);
    TALVO_ASSERT(io_buffer);
    talvo_uint32 fields[5];
    const size_t count = GetFields(in_value, fields);
    WriteSortKey(fields, count, in_value.m_isNegative, io_buffer);
    // The result is the fixed key length, not the size of the buffer passed in.
    return T::SORTKEY_LENGTH;
}

template <class T>
talvo_uint64 FieldOps<T>::Hash(const void* in_data, unsigned int in_seed)
{
    // Hashes the raw bytes at in_data, so at least SORTKEY_LENGTH bytes must be readable there.
    return MurmurHashUtility::Hash(static_cast<const unsigned char*>(in_data), T::SORTKEY_LENGTH,
                                   in_seed);
}

template <class T>
bool FieldOps<T>::IsValid(const T& in_value)
{
    return IsInRange(SHAPE.layout, ToParts(in_value));
}

// Checks loose field values without building an object. in_fields must hold the whole fields in
// SHAPE order and, for a class with a fraction, one more entry.
template <class T>
bool FieldOps<T>::Validate(const talvo_uint32* in_fields)
{
    const Layout& layout = SHAPE.layout;
    Parts parts = Parts();
    for (size_t i = 0; i < layout.wholeCount; ++i)
    {
        parts.whole[i] = in_fields[i];
    }
    // The fraction in parts is left at 0 and tested on its own against one second in nanoseconds:
    // 999999999 passes, 1000000000 does not. The order of the tests keeps a class without a
    // fraction from reading past its array.
    return IsInRange(layout, parts) &&
           (!layout.hasFraction || (in_fields[layout.wholeCount] < 1000000000u));
}

// Flattens the fields, fraction last, into out_fields, which needs room for FieldCount entries,
// and returns how many were written. Comparison and sort key share it and so see the same order.
template <class T>
size_t FieldOps<T>::GetFields(const T& in_value, talvo_uint32* out_fields)
{
    const size_t count = FieldCount(SHAPE.layout);
    for (size_t i = 0; i < count; ++i)
    {
        out_fields[i] = in_value.*SHAPE.members[i];
    }
    return count;
}

template <class T>
bool FieldOps<T>::IsEqual(const T& in_left, const T& in_right)
{
    talvo_uint32 left[5];
    talvo_uint32 right[5];
    const size_t count = GetFields(in_left, left);
    GetFields(in_right, right);
    // The signs have to match as well, so a zero flagged negative is not equal to one that is not.
    return (in_left.m_isNegative == in_right.m_isNegative) &&
           (0 == Compare(left, in_left.m_isNegative, right, in_right.m_isNegative, count));
}

template <class T>
bool FieldOps<T>::IsLess(const T& in_left, const T& in_right)
{
    talvo_uint32 left[5];
    talvo_uint32 right[5];
    const size_t count = GetFields(in_left, left);
    GetFields(in_right, right);
    // The signs go along with the magnitudes because they reverse the order: -2:00 is less than
    // -1:00 although its hour field is larger.
    return Compare(left, in_left.m_isNegative, right, in_right.m_isNegative, count) < 0;
}

// ---- WholeOps ----

template <class T>
std::string WholeOps<T>::ToString(const T& in_value)
{
    if (!in_value.IsValid())
    {
        TDWErrors::ThrowInvalidOperation("ToString", __FILE__, __LINE__);
    }
    // Precision 0, as there is no fraction to print.
    return Format(Fields::SHAPE.layout, Fields::ToParts(in_value), 0);
}

template <class T>
T WholeOps<T>::Add(const T& in_left, const T& in_right)
{
    const Layout& layout = Fields::SHAPE.layout;
    Parts parts = AddWhole(layout, Fields::ToParts(in_left), Fields::ToParts(in_right));
    // The sum is checked before it is put into an object, so a rejected sum never reaches the
    // caller as a value.
    CheckFieldsAndNormalize(layout, parts);
    return Fields::WithParts(in_left, parts);
}

template <class T>
T WholeOps<T>::Subtract(const T& in_left, const T& in_right)
{
    // a - b is computed as a + (-b): 1:00 - 0:45 becomes 1:00 + (-0:45) = 0:15. Range checks and
    // sign handling thus live in Add alone.
    return Add(in_left, Fields::Negated(in_right));
}

template <class T>
void WholeOps<T>::AddInPlace(T& io_left, const T& in_right)
{
    // Both operands are copied into Parts before anything is written, so adding a value to itself
    // works.
    Fields::FromParts(
        AddWhole(Fields::SHAPE.layout, Fields::ToParts(io_left), Fields::ToParts(in_right)),
        io_left);
}

template <class T>
T WholeOps<T>::Multiply(const T& in_value, const TDWExactNumericType& in_factor)
{
    // An invalid operand is reported as an overflow of "*", whereas the Divide methods assert
    // validity.
    if (!in_value.IsValid())
    {
        ThrowOverflow("*");
    }
    return Fields::WithParts(
        in_value, MultiplyWholeExact(Fields::SHAPE.layout, Fields::ToParts(in_value), in_factor));
}

template <class T>
T WholeOps<T>::Divide(const T& in_value, const TDWExactNumericType& in_divisor)
{
    TALVO_ASSERT(in_value.IsValid());
    // Tested before the division so that the error can name the class and this operator.
    if (in_divisor.IsZero())
    {
        ThrowDivisionByZeroIn(Fields::SHAPE.name, "operator/(const TDWExactNumericType&)");
    }
    return Fields::WithParts(
        in_value, DivideWholeExact(Fields::SHAPE.layout, Fields::ToParts(in_value), in_divisor));
}

template <class T>
T WholeOps<T>::Multiply(const T& in_value, long long in_factor)
{
    // Magnitude returns unsigned long long, which selects the unsigned overload; a signed argument
    // would call this method again without end.
    T result = Multiply(in_value, Magnitude(in_factor));
    // -0:30 times -2 is first -0:30 * 2 = -1:00, then flipped to 1:00.
    if (in_factor < 0)
    {
        Fields::FlipSign(result);
    }
    return result;
}

template <class T>
T WholeOps<T>::Multiply(const T& in_value, unsigned long long in_factor)
{
    if (!in_value.IsValid())
    {
        ThrowOverflow("*");
    }
    return Fields::WithParts(
        in_value, MultiplyWhole(Fields::SHAPE.layout, Fields::ToParts(in_value), in_factor));
}

template <class T>
T WholeOps<T>::Multiply(const T& in_value, double in_factor)
{
    if (!in_value.IsValid())
    {
        ThrowOverflow("*");
    }
    return Fields::WithParts(
        in_value, MultiplyWholeDouble(Fields::SHAPE.layout, Fields::ToParts(in_value), in_factor));
}

template <class T>
T WholeOps<T>::Divide(const T& in_value, long long in_divisor)
{
    TALVO_ASSERT(in_value.IsValid());
    // Tested here although the unsigned overload tests too, so that the error names the signed
    // method the caller used.
    if (0 == in_divisor)
    {
        ThrowDivisionByZeroIn(Fields::SHAPE.name, "Divide(talvo_int64)");
    }
    // The magnitude selects the unsigned overload, which does the division; only the sign is left
    // to handle.
    T result = Divide(in_value, Magnitude(in_divisor));
    if (in_divisor < 0)
    {
        Fields::FlipSign(result);
    }
    return result;
}

template <class T>
T WholeOps<T>::Divide(const T& in_value, unsigned long long in_divisor)
{
    TALVO_ASSERT(in_value.IsValid());
    if (0 == in_divisor)
    {
        ThrowDivisionByZeroIn(Fields::SHAPE.name, "Divide(talvo_uint64)");
    }
    return Fields::WithParts(
        in_value, DivideWhole(Fields::SHAPE.layout, Fields::ToParts(in_value), in_divisor));
}

template <class T>
T WholeOps<T>::Divide(const T& in_value, double in_divisor)
{
    TALVO_ASSERT(in_value.IsValid());
    // The comparison is done in double, so -0.0 is rejected like 0.0, while a tiny nonzero divisor
    // passes.
    if (0 == in_divisor)
    {
        ThrowDivisionByZeroIn(Fields::SHAPE.name, "Divide(talvo_double64)");
    }
    return Fields::WithParts(
        in_value, DivideWholeDouble(Fields::SHAPE.layout, Fields::ToParts(in_value), in_divisor));
}

// ---- FractionOps ----

template <class T>
std::string FractionOps<T>::ToString(const T& in_value, unsigned short in_fractionalPrecision,
                                     bool in_showZeroFraction)
{
    if (!in_value.IsValid())
    {
        TDWErrors::ThrowInvalidOperation("ToString", __FILE__, __LINE__);
    }
    const Parts parts = Fields::ToParts(in_value);
    // A fraction of 250 has three digits and throws at precision 2 but passes at 3. Zero is
    // exempt, so an interval without a fraction can be printed at precision 0.
    if ((0 != parts.fraction) && (DigitCount(parts.fraction) > in_fractionalPrecision))
    {
        TDWErrors::ThrowInvalidArgument(__FILE__, __LINE__);
    }
    // At precision 0 the fraction is known to be zero here, since any other has at least one digit
    // and has thrown above. A zero fraction appears only when asked for and when the precision is
    // not 0.
    const bool showFraction =
        (0 != in_fractionalPrecision) && ((0 != parts.fraction) || in_showZeroFraction);
    return Format(Fields::SHAPE.layout, parts, showFraction ? in_fractionalPrecision : 0);
}

template <class T>
T FractionOps<T>::Add(const T& in_left, const T& in_right, short in_precision)
{
    const Layout& layout = Fields::SHAPE.layout;
    Parts parts =
        AddWithFraction(layout, Fields::ToParts(in_left), Fields::ToParts(in_right), in_precision);
    // Same sequence as in WholeOps::Add: compute on Parts, check, and only then build the result.
    CheckFieldsAndNormalize(layout, parts);
    return Fields::WithParts(in_left, parts);
}

template <class T>
T FractionOps<T>::Subtract(const T& in_left, const T& in_right, short in_precision)
{
    // Adds a negated copy at the same precision, so Add and Subtract treat the fraction alike.
    return Add(in_left, Fields::Negated(in_right), in_precision);
}

template <class T>
T FractionOps<T>::Multiply(const T& in_value, const TDWExactNumericType& in_factor,
                           short in_precision, bool in_secondsIn32Bits)
{
    // The precision and the 32-bit flag are passed through untouched; each class chooses the flag
    // for itself.
    return Fields::WithParts(
        in_value, MultiplyWithFractionExact(Fields::SHAPE.layout, Fields::ToParts(in_value),
                                            in_factor, in_precision, in_secondsIn32Bits));
}

template <class T>
T FractionOps<T>::Divide(const T& in_value, const TDWExactNumericType& in_divisor,
                         short in_precision, bool in_secondsIn32Bits)
{
    TALVO_ASSERT(in_value.IsValid());
    if (in_divisor.IsZero())
    {
        ThrowDivisionByZeroIn(Fields::SHAPE.name, "Divide(const TDWExactNumericType&)");
    }
    return Fields::WithParts(
        in_value, DivideWithFractionExact(Fields::SHAPE.layout, Fields::ToParts(in_value),
                                          in_divisor, in_precision, in_secondsIn32Bits));
}

template <class T>
T FractionOps<T>::DoMultiply(const T& in_value, unsigned long long in_factor, short in_precision)
{
    if (!in_value.IsValid())
    {
        ThrowOverflow("*");
    }
    return Fields::WithParts(
        in_value, MultiplyWithFraction(Fields::SHAPE.layout, Fields::ToParts(in_value), in_factor,
                                       in_precision));
}

template <class T>
T FractionOps<T>::DoDivide(const T& in_value, long long in_divisor, short in_precision)
{
    TALVO_ASSERT(in_value.IsValid());
    if (0 == in_divisor)
    {
        ThrowDivisionByZeroIn(Fields::SHAPE.name, "DoDivide(talvo_int64)");
    }
    // Resolves to the unsigned overload through the return type of Magnitude. Its own zero test
    // cannot fire on this path, as zero has been rejected above.
    T result = DoDivide(in_value, Magnitude(in_divisor), in_precision);
    if (in_divisor < 0)
    {
        Fields::FlipSign(result);
    }
    return result;
}

template <class T>
T FractionOps<T>::DoDivide(const T& in_value, unsigned long long in_divisor, short in_precision)
{
    TALVO_ASSERT(in_value.IsValid());
    if (0 == in_divisor)
    {
        ThrowDivisionByZeroIn(Fields::SHAPE.name, "DoDivide(talvo_uint64)");
    }
    return Fields::WithParts(
        in_value, DivideWithFraction(Fields::SHAPE.layout, Fields::ToParts(in_value), in_divisor,
                                     in_precision));
}

template <class T>
T FractionOps<T>::DoDivide(const T& in_value, double in_divisor, short in_precision)
{
    TALVO_ASSERT(in_value.IsValid());
    if (0 == in_divisor)
    {
        ThrowDivisionByZeroIn(Fields::SHAPE.name, "DoDivide(talvo_double64)");
    }
    return Fields::WithParts(
        in_value, DivideWithFractionDouble(Fields::SHAPE.layout, Fields::ToParts(in_value),
                                           in_divisor, in_precision));
}

// The template bodies are visible only in this file, so every class has to be instantiated here or
// its callers will not link. These lines must stay below the SHAPE specialisations and the
// definitions they instantiate.
template struct FieldOps<TDWYearMonthInterval>;
template struct FieldOps<TDWDayHourInterval>;
template struct FieldOps<TDWDayMinuteInterval>;
template struct FieldOps<TDWHourMinuteInterval>;
template struct FieldOps<TDWDaySecondInterval>;
template struct FieldOps<TDWHourSecondInterval>;
template struct FieldOps<TDWMinuteSecondInterval>;
template struct FieldOps<TDWSecondInterval>;

// The classes whose layout has hasFraction false; their methods take no precision.
template struct WholeOps<TDWYearMonthInterval>;
template struct WholeOps<TDWDayHourInterval>;
template struct WholeOps<TDWDayMinuteInterval>;
template struct WholeOps<TDWHourMinuteInterval>;

// The classes whose layout has hasFraction true. A class belongs in one of the two lists, matching
// that flag.
template struct FractionOps<TDWDaySecondInterval>;
template struct FractionOps<TDWHourSecondInterval>;
template struct FractionOps<TDWMinuteSecondInterval>;
template struct FractionOps<TDWSecondInterval>;
}  // namespace IntervalImpl
}  // namespace Support
}  // namespace Talvo

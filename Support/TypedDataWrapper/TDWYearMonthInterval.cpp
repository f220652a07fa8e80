/*
 * Implements an interval of years and months as two unsigned fields and a separate sign flag.
 * Nearly all work is forwarded to two shared templates instantiated for this class: Fields handles
 * checking, parsing, sort keys, hashing and comparison, while Ops handles text output and
 * arithmetic. A change to those templates therefore changes this class too; what is decided here
 * is the order of the fields, the default precision and how the sign is flipped.
 */
#include "Support/TypedDataWrapper/TDWYearMonthInterval.h"

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/TypedDataWrapper/TDWIntervalFields.h"

namespace Talvo
{
namespace Support
{
namespace
{
typedef IntervalImpl::FieldOps<TDWYearMonthInterval> Fields;
typedef IntervalImpl::WholeOps<TDWYearMonthInterval> Ops;
}  // namespace

TDWYearMonthInterval::TDWYearMonthInterval(talvo_uint32 in_year, talvo_uint32 in_month,
                                           bool in_isNegative)
    : m_year(in_year), m_month(in_month), m_isNegative(in_isNegative)
{
    // Works on the stored members, so it has to run after the initialiser list has set all three.
    Fields::CheckAndNormalize(*this);
}

TDWYearMonthInterval::TDWYearMonthInterval(const talvo_wstring& in_value,
                                           unsigned int in_leadingFieldPrecision,
                                           bool in_throwOnError)
    : m_year(0), m_month(0), m_isNegative(false)
{
    // The parser receives an object whose members are already zero and positive, so none is read
    // before it has a value.
    Fields::SetFromText(*this, in_value, in_leadingFieldPrecision, 0, in_throwOnError);
}

TDWYearMonthInterval::TDWYearMonthInterval(const unsigned char* in_sortkeyBuffer, size_t in_length,
                                           bool)
{
    // Every caller asks for validation; a decoded key is checked regardless.
    Fields::ReadSortKey(*this, in_sortkeyBuffer, in_length, true);
}

void TDWYearMonthInterval::Set(const char* in_value, size_t in_length,
                               unsigned int in_leadingFieldPrecision, bool in_throwOnError)
{
    Fields::Set(*this, in_value, in_length, in_leadingFieldPrecision, 0, in_throwOnError);
}

void TDWYearMonthInterval::Set(const char* in_value, size_t in_length, bool in_throwOnError)
{
    TALVO_ASSERT(in_value);
    // Forwards to the longer overload with 9 as the precision of the leading field, for callers
    // that have no precision of their own.
    Set(in_value, in_length, 9, in_throwOnError);
}

size_t TDWYearMonthInterval::GetSortKey(unsigned char* io_buffer, size_t in_length) const
{
    return Fields::GetSortKey(*this, io_buffer, in_length);
}

talvo_uint64 TDWYearMonthInterval::Hash(const void* in_data, unsigned int in_seed)
{
    // The data is untyped here: in_data must point to a stored TDWYearMonthInterval. Hashes can be
    // compared only if they were made with the same seed.
    return Fields::Hash(in_data, in_seed);
}

bool TDWYearMonthInterval::IsValid() const
{
    return Fields::IsValid(*this);
}

bool TDWYearMonthInterval::Validate(talvo_uint32 in_year, talvo_uint32 in_month)
{
    // The leading field comes first. The sign is not passed, as it has no bearing on whether the
    // fields are valid.
    const talvo_uint32 fields[] = {in_year, in_month};
    return Fields::Validate(fields);
}

std::string TDWYearMonthInterval::ToString() const
{
    return Ops::ToString(*this);
}

bool TDWYearMonthInterval::operator==(const TDWYearMonthInterval& in_other) const
{
    return Fields::IsEqual(*this, in_other);
}

bool TDWYearMonthInterval::operator<(const TDWYearMonthInterval& in_other) const
{
    return Fields::IsLess(*this, in_other);
}

TDWYearMonthInterval& TDWYearMonthInterval::operator-()
{
    // Unlike the built-in minus, this changes the operand itself: after -x, x holds the opposite
    // sign, and a second -x restores it. The flag flips for an interval of zero as well, and the
    // fields stay as they are.
    m_isNegative = !m_isNegative;
    return *this;
}

TDWYearMonthInterval TDWYearMonthInterval::operator+(const TDWYearMonthInterval& in_other) const
{
    return Ops::Add(*this, in_other);
}

TDWYearMonthInterval TDWYearMonthInterval::operator-(const TDWYearMonthInterval& in_other) const
{
    return Ops::Subtract(*this, in_other);
}

TDWYearMonthInterval& TDWYearMonthInterval::operator+=(const TDWYearMonthInterval& in_other)
{
    // Changes this object, whereas operator+ is const and returns a new interval.
    Ops::AddInPlace(*this, in_other);
    return *this;
}

TDWYearMonthInterval TDWYearMonthInterval::operator*(const TDWExactNumericType& in_factor) const
{
    return Ops::Multiply(*this, in_factor);
}

TDWYearMonthInterval TDWYearMonthInterval::operator/(const TDWExactNumericType& in_divisor) const
{
    return Ops::Divide(*this, in_divisor);
}

TDWYearMonthInterval TDWYearMonthInterval::Multiply(long long in_factor) const
{
    // The overloads keep the factor in its own type up to Ops. Among the long long, unsigned long
    // long and double versions a plain int matches none better than the others, so write 3LL and
    // not 3.
    return Ops::Multiply(*this, in_factor);
}

TDWYearMonthInterval TDWYearMonthInterval::Multiply(unsigned long long in_factor) const
{
    return Ops::Multiply(*this, in_factor);
}

TDWYearMonthInterval TDWYearMonthInterval::Multiply(double in_factor) const
{
    return Ops::Multiply(*this, in_factor);
}

TDWYearMonthInterval TDWYearMonthInterval::Divide(long long in_divisor) const
{
    // The divisor goes on as it is; a zero is left for Ops::Divide to deal with.
    return Ops::Divide(*this, in_divisor);
}

TDWYearMonthInterval TDWYearMonthInterval::Divide(unsigned long long in_divisor) const
{
    return Ops::Divide(*this, in_divisor);
}

TDWYearMonthInterval TDWYearMonthInterval::Divide(double in_divisor) const
{
    return Ops::Divide(*this, in_divisor);
}
}  // namespace Support
}  // namespace Talvo

/*
 * Picks and fills the buffer that holds one key value of a column. CreateBuffer maps the SQL type
 * to a fixed-size record or to a variable-length holder, and SetValue then replaces the value as
 * often as needed. All buffers share one convention: the data pointer alone tells NULL from a
 * value, so an empty string has length 0 but a non-null pointer. Clone always ends in an owning
 * buffer, even when the source only points at foreign bytes.
 */
#include "SQLEngine/DSIExt/DSIExtKeyBuffer.h"

#include "SQLEngine/Core/SESqlEngineException.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/TDWDate.h"
#include "Support/TypedDataWrapper/TDWDayHourInterval.h"
#include "Support/TypedDataWrapper/TDWDayMinuteInterval.h"
#include "Support/TypedDataWrapper/TDWDaySecondInterval.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"
#include "Support/TypedDataWrapper/TDWGuid.h"
#include "Support/TypedDataWrapper/TDWHourMinuteInterval.h"
#include "Support/TypedDataWrapper/TDWHourSecondInterval.h"
#include "Support/TypedDataWrapper/TDWMinuteSecondInterval.h"
#include "Support/TypedDataWrapper/TDWSecondInterval.h"
#include "Support/TypedDataWrapper/TDWSingleFieldInterval.h"
#include "Support/TypedDataWrapper/TDWTime.h"
#include "Support/TypedDataWrapper/TDWTimestamp.h"
#include "Support/TypedDataWrapper/TDWYearMonthInterval.h"
#include "Support/TypedDataWrapper/TypeFrameworkErrors.h"

#include <sqlext.h>

#include <cstring>

using namespace Talvo::Support;

namespace Talvo
{
namespace SQLEngine
{
namespace
{
    // Takes no copy flag, since a fixed-size record is stored inside the buffer object itself.
    template <typename T>
    AutoPtr<DSIExtKeyBuffer> NewFixed()
    {
        return AutoPtr<DSIExtKeyBuffer>(new DSIExtFixedLengthKeyBuffer<T>());
    }

    // Without in_copy the buffer only points at the caller's bytes, which saves a copy but ties it
    // to their lifetime.
    AutoPtr<DSIExtKeyBuffer> NewVariable(bool in_copy)
    {
        return in_copy ? AutoPtr<DSIExtKeyBuffer>(new DSIExtVarLengthKeyBuffer())
                       : AutoPtr<DSIExtKeyBuffer>(new DSIExtAttachedKeyBuffer());
    }
}

// The type only chooses the class; the buffer comes back as NULL and takes its first value through
// SetValue.
AutoPtr<DSIExtKeyBuffer> DSIExtKeyBuffer::CreateBuffer(const SqlTypeMetadata& in_metadata, bool in_copy)
{
    // A data store's own type is opaque bytes, whatever SQL type it reports.
    if (0 != in_metadata.GetUserDataType())
    {
        return NewVariable(in_copy);
    }
    // Matters only for the integer cases below; the other types have a single record each.
    const bool isUnsigned = in_metadata.IsUnsigned();
    switch (in_metadata.GetSqlType())
    {
        case SQL_CHAR:
        case SQL_VARCHAR:
        case SQL_LONGVARCHAR:
        case SQL_WCHAR:
        case SQL_WVARCHAR:
        case SQL_WLONGVARCHAR:
        case SQL_BINARY:
        case SQL_VARBINARY:
        case SQL_LONGVARBINARY:
            return NewVariable(in_copy);
        case SQL_NUMERIC:
        case SQL_DECIMAL:
            // One record type serves every precision and scale, so exact numerics need no
            // variable-length buffer.
            return NewFixed<TDWExactNumericType>();
        case SQL_INTEGER:
            return isUnsigned ? NewFixed<unsigned int>() : NewFixed<int>();
        case SQL_SMALLINT:
            return isUnsigned ? NewFixed<unsigned short>() : NewFixed<short>();
        case SQL_TINYINT:
            return isUnsigned ? NewFixed<unsigned char>() : NewFixed<signed char>();
        case SQL_BIGINT:
            return isUnsigned ? NewFixed<unsigned long long>() : NewFixed<long long>();
        case SQL_BIT:
            // A bit takes a whole byte, so its segments must have length 1.
            return NewFixed<unsigned char>();
        case SQL_REAL:
            return NewFixed<float>();
        // SQL_FLOAT is double precision in ODBC; only SQL_REAL uses the 4-byte float.
        case SQL_FLOAT:
        case SQL_DOUBLE:
            return NewFixed<double>();
        // The ODBC 2 and ODBC 3 codes of a date share one record, as do those of time and
        // timestamp below.
        case SQL_DATE:
        case SQL_TYPE_DATE:
            return NewFixed<TDWDate>();
        case SQL_TIME:
        case SQL_TYPE_TIME:
            return NewFixed<TDWTime>();
        case SQL_TIMESTAMP:
        case SQL_TYPE_TIMESTAMP:
            return NewFixed<TDWTimestamp>();
        case SQL_GUID:
            return NewFixed<TDWGuid>();
        case SQL_INTERVAL_YEAR:
        case SQL_INTERVAL_MONTH:
        case SQL_INTERVAL_DAY:
        case SQL_INTERVAL_HOUR:
        case SQL_INTERVAL_MINUTE:
            return NewFixed<TDWSingleFieldInterval>();
        case SQL_INTERVAL_SECOND:
            return NewFixed<TDWSecondInterval>();
        case SQL_INTERVAL_YEAR_TO_MONTH:
            return NewFixed<TDWYearMonthInterval>();
        case SQL_INTERVAL_DAY_TO_HOUR:
            return NewFixed<TDWDayHourInterval>();
        case SQL_INTERVAL_DAY_TO_MINUTE:
            return NewFixed<TDWDayMinuteInterval>();
        case SQL_INTERVAL_DAY_TO_SECOND:
            return NewFixed<TDWDaySecondInterval>();
        case SQL_INTERVAL_HOUR_TO_MINUTE:
            return NewFixed<TDWHourMinuteInterval>();
        case SQL_INTERVAL_HOUR_TO_SECOND:
            return NewFixed<TDWHourSecondInterval>();
        case SQL_INTERVAL_MINUTE_TO_SECOND:
            return NewFixed<TDWMinuteSecondInterval>();
        // This branch has no return value, so the call must leave by throwing.
        default:
        {
            const talvo_int16 sqlType = in_metadata.GetSqlType();
            TypeFrameworkErrors::ThrowInvalidSqlType(
                SqlDataTypeUtilitiesSingleton::GetInstance()->GetStringForSqlType(sqlType), sqlType);
        }
    }
}

// The copy detaches the value from the caller's bytes. A NULL buffer passes a null pointer on and
// so clones to NULL.
AutoPtr<DSIExtKeyBuffer> DSIExtAttachedKeyBuffer::Clone() const
{
    return AutoPtr<DSIExtKeyBuffer>(new DSIExtVarLengthKeyBuffer(m_data, m_length));
}

void DSIExtAttachedKeyBuffer::SetValue(const DSIExtKeySegment& in_segment)
{
    m_data = in_segment.m_data;
    // Forces the length to 0 for NULL, whatever length the segment carries.
    m_length = in_segment.IsNull() ? 0 : in_segment.m_length;
}

// Starts as NULL with no array, then goes through SetValue so that the NULL and empty cases are
// handled in one place.
DSIExtVarLengthKeyBuffer::DSIExtVarLengthKeyBuffer(const void* in_data, talvo_uint32 in_length) : DSIExtKeyBuffer(true)
{
    SetValue(DSIExtKeySegment(in_data, in_length));
}

AutoPtr<DSIExtKeyBuffer> DSIExtVarLengthKeyBuffer::Clone() const
{
    return AutoPtr<DSIExtKeyBuffer>(new DSIExtVarLengthKeyBuffer(m_data, m_length));
}

void DSIExtVarLengthKeyBuffer::SetValue(const DSIExtKeySegment& in_segment)
{
    if (in_segment.IsNull())
    {
        // The array stays for the next value.
        m_data = nullptr;
        m_length = 0;
        return;
    }
    // The array never shrinks: after a 10-byte value, a 4-byte one reuses it, while a 12-byte one
    // gets a new array of exactly 12 bytes. The null test is needed because an empty first value
    // does not exceed the initial capacity of 0.
    if (m_buffer.IsNull() || (m_capacity < in_segment.m_length))
    {
        // Allocated before the old array goes, so a failure keeps the previous value. An empty
        // value still gets an array: a non-NULL value needs a non-null data pointer.
        AutoArrayPtr<talvo_uint8> buffer((0 == in_segment.m_length) ? 1 : in_segment.m_length);
        m_buffer = std::move(buffer);
        // Stays 0 for the one-byte array of an empty value, so the next non-empty value allocates.
        m_capacity = in_segment.m_length;
    }
    if (0 != in_segment.m_length)
    {
        // The segment may point into this very array, for example when it came from GetSegment of
        // the same buffer, so the copy must tolerate overlap.
        std::memmove(m_buffer.Get(), in_segment.m_data, in_segment.m_length);
    }
    m_data = m_buffer.Get();
    m_length = in_segment.m_length;
}

template <typename T>
DSIExtFixedLengthKeyBuffer<T>::DSIExtFixedLengthKeyBuffer() : DSIExtKeyBuffer(true), m_value()
{
}

// The base class cannot be copied, so it is initialised afresh and the new buffer starts as NULL.
template <typename T>
DSIExtFixedLengthKeyBuffer<T>::DSIExtFixedLengthKeyBuffer(const DSIExtFixedLengthKeyBuffer& in_other) :
    DSIExtKeyBuffer(true), m_value()
{
    std::memcpy(m_value, in_other.m_value, sizeof(T));
    if (!in_other.IsNull())
    {
        // Must point at this object's own record; taking over the other buffer's pointer would
        // leave it dangling once that buffer is gone.
        m_data = m_value;
        m_length = sizeof(T);
    }
}

template <typename T>
AutoPtr<DSIExtKeyBuffer> DSIExtFixedLengthKeyBuffer<T>::Clone() const
{
    return AutoPtr<DSIExtKeyBuffer>(new DSIExtFixedLengthKeyBuffer<T>(*this));
}

template <typename T>
void DSIExtFixedLengthKeyBuffer<T>::SetValue(const DSIExtKeySegment& in_segment)
{
    if (in_segment.IsNull())
    {
        // The old record bytes stay in place, but the null pointer keeps GetSegment from exposing
        // them.
        m_data = nullptr;
        m_length = 0;
        return;
    }
    // Reading a record's size from a shorter value would read past it.
    if (sizeof(T) != in_segment.m_length)
    {
        SE_THROW_INVALID_ARG();
    }
    // Works bytewise, so the source needs no alignment for T and may be this buffer's own record.
    std::memmove(m_value, in_segment.m_data, sizeof(T));
    m_data = m_value;
    m_length = sizeof(T);
}

// The member definitions live in this source file, so other source files can link only against the
// record types listed here.
template class DSIExtFixedLengthKeyBuffer<signed char>;
template class DSIExtFixedLengthKeyBuffer<unsigned char>;
template class DSIExtFixedLengthKeyBuffer<short>;
template class DSIExtFixedLengthKeyBuffer<unsigned short>;
template class DSIExtFixedLengthKeyBuffer<int>;
template class DSIExtFixedLengthKeyBuffer<unsigned int>;
template class DSIExtFixedLengthKeyBuffer<long long>;
template class DSIExtFixedLengthKeyBuffer<unsigned long long>;
template class DSIExtFixedLengthKeyBuffer<float>;
template class DSIExtFixedLengthKeyBuffer<double>;
template class DSIExtFixedLengthKeyBuffer<TDWExactNumericType>;
template class DSIExtFixedLengthKeyBuffer<TDWDate>;
template class DSIExtFixedLengthKeyBuffer<TDWTime>;
template class DSIExtFixedLengthKeyBuffer<TDWTimestamp>;
template class DSIExtFixedLengthKeyBuffer<TDWGuid>;
template class DSIExtFixedLengthKeyBuffer<TDWSingleFieldInterval>;
template class DSIExtFixedLengthKeyBuffer<TDWSecondInterval>;
template class DSIExtFixedLengthKeyBuffer<TDWYearMonthInterval>;
template class DSIExtFixedLengthKeyBuffer<TDWDayHourInterval>;
template class DSIExtFixedLengthKeyBuffer<TDWDayMinuteInterval>;
template class DSIExtFixedLengthKeyBuffer<TDWDaySecondInterval>;
template class DSIExtFixedLengthKeyBuffer<TDWHourMinuteInterval>;
template class DSIExtFixedLengthKeyBuffer<TDWHourSecondInterval>;
template class DSIExtFixedLengthKeyBuffer<TDWMinuteSecondInterval>;
}
}

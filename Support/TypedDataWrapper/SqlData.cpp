/*
 * Holds the storage behind typed SQL values: default values for the date, time and interval
 * classes, the shared value state, and the two kinds of variable-length buffer. The owned kind
 * does all its work through a pointer to the buffer in use, which is its own array or one lent by
 * another value, so growing, adopting and taking act on whichever is current. Each change of
 * buffer must also refresh the data pointer and the length, because readers see only those two.
 * The attached kind just records a foreign pointer and refuses to resize it.
 */
#include "Support/TypedDataWrapper/SqlData.h"

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/TDWDate.h"
#include "Support/TypedDataWrapper/TDWDayHourInterval.h"
#include "Support/TypedDataWrapper/TDWDayMinuteInterval.h"
#include "Support/TypedDataWrapper/TDWDaySecondInterval.h"
#include "Support/TypedDataWrapper/TDWHourMinuteInterval.h"
#include "Support/TypedDataWrapper/TDWHourSecondInterval.h"
#include "Support/TypedDataWrapper/TDWMinuteSecondInterval.h"
#include "Support/TypedDataWrapper/TDWSecondInterval.h"
#include "Support/TypedDataWrapper/TDWSingleFieldInterval.h"
#include "Support/TypedDataWrapper/TDWTime.h"
#include "Support/TypedDataWrapper/TDWTimestamp.h"
#include "Support/TypedDataWrapper/TDWYearMonthInterval.h"
#include "Support/TypedDataWrapper/TypeFrameworkErrors.h"

#include <cstring>

namespace Talvo
{
namespace Support
{
    namespace
    {
        const char* const UNIT_NAME = "TypedDataWrapper/SqlData";

        // A new owned buffer never starts larger than this, whatever the declared length.
        const talvo_uint64 MAX_INITIAL_CAPACITY = 256;

        // Below this size growth keeps the bytes and leaves head room; above it a buffer is
        // sized exactly and refilled by the caller.
        const talvo_uint32 MAX_GROWN_LENGTH = 65535;

        // A typed zero: a literal 0 would also match the sort-key constructors' pointer.
        const talvo_uint32 ZERO = 0;
    }

    // These are full specialisations, hence ordinary functions that may be defined only once in
    // the program; the header merely declares them so that no user instantiates the generic T()
    // instead. Month and day start at 1 because zero names no calendar date.
    template <> TDWDate MakeDefaultSqlValue<TDWDate>() { return TDWDate(1900, 1, 1); }
    template <> TDWTime MakeDefaultSqlValue<TDWTime>() { return TDWTime(0, 0, 0, 0); }
    template <> TDWTimestamp MakeDefaultSqlValue<TDWTimestamp>() { return TDWTimestamp(1900, 1, 1, 0, 0, 0, 0); }
    template <> TDWSingleFieldInterval MakeDefaultSqlValue<TDWSingleFieldInterval>() { return TDWSingleFieldInterval(ZERO, false); }
    template <> TDWYearMonthInterval MakeDefaultSqlValue<TDWYearMonthInterval>() { return TDWYearMonthInterval(ZERO, ZERO, false); }
    template <> TDWDayHourInterval MakeDefaultSqlValue<TDWDayHourInterval>() { return TDWDayHourInterval(ZERO, ZERO, false); }
    template <> TDWDayMinuteInterval MakeDefaultSqlValue<TDWDayMinuteInterval>() { return TDWDayMinuteInterval(ZERO, ZERO, ZERO, false); }
    template <> TDWHourMinuteInterval MakeDefaultSqlValue<TDWHourMinuteInterval>() { return TDWHourMinuteInterval(ZERO, ZERO, false); }
    template <> TDWDaySecondInterval MakeDefaultSqlValue<TDWDaySecondInterval>() { return TDWDaySecondInterval(ZERO, ZERO, ZERO, ZERO, ZERO, false); }
    template <> TDWHourSecondInterval MakeDefaultSqlValue<TDWHourSecondInterval>() { return TDWHourSecondInterval(ZERO, ZERO, ZERO, ZERO, false); }
    template <> TDWMinuteSecondInterval MakeDefaultSqlValue<TDWMinuteSecondInterval>() { return TDWMinuteSecondInterval(ZERO, ZERO, ZERO, false); }
    template <> TDWSecondInterval MakeDefaultSqlValue<TDWSecondInterval>() { return TDWSecondInterval(ZERO, ZERO, false); }

    // A new value is not null, so it reads as its default until a writer sets the flag.
    SqlData::SqlData(const SqlTypeMetadata& in_metadata, talvo_uint32 in_length) :
        m_metadata(&in_metadata),
        m_length(in_length),
        m_convertedLength(0),
        m_isNull(false)
    {
    }

    SqlData::~SqlData() = default;

    void SqlData::SetLength(talvo_uint32 /*in_length*/)
    {
    }

    void SqlData::AttachBuffer(talvo_uint8* /*in_buffer*/, talvo_uint32 /*in_length*/)
    {
        TypeFrameworkErrors::ThrowInvalidOperation("AttachBuffer", UNIT_NAME, __LINE__);
    }

    SqlVarLengthOwnedType::SqlVarLengthOwnedType(const SqlTypeMetadata& in_metadata) :
        SqlDataTrivalGetBufferBase(in_metadata),
        m_activeBuffer(&m_ownBuffer)
    {
        TALVO_ASSERT(TDW_BUFFER_OWNED == in_metadata.GetBufferOwnership());
        const talvo_uint64 octetLength = in_metadata.GetOctetLength();
        // The limit is applied in 64 bits before narrowing, so a huge declared length cannot wrap
        // to a small one. A length of 40 gives 40 bytes, a length of 5000 gives 256.
        const talvo_uint32 capacity =
            static_cast<talvo_uint32>((octetLength <= MAX_INITIAL_CAPACITY) ? octetLength : MAX_INITIAL_CAPACITY);
        m_ownBuffer = AutoArrayPtr<unsigned char>(capacity);
        m_data = m_ownBuffer.Get();
        StoreLength(capacity);
    }

    SqlVarLengthOwnedType::~SqlVarLengthOwnedType() = default;

    // Capacity never shrinks here: a request that fits changes only the length. Otherwise the
    // buffer in use is replaced, either by 1.5-fold steps or by an exact reallocation.
    void SqlVarLengthOwnedType::SetLength(talvo_uint32 in_length)
    {
        AutoArrayPtr<unsigned char>& active = *m_activeBuffer;
        const talvo_size_t capacity = active.GetLength();
        if (capacity < in_length)
        {
            // A capacity of 0, as after TakeBuffer, must take the exact path, since multiplying
            // zero would never end the loop below.
            if ((in_length <= MAX_GROWN_LENGTH) && (0 != capacity))
            {
                // C x 1.5^k in double precision, truncated, for the first k that fits.
                double grown = static_cast<double>(capacity);
                talvo_size_t newCapacity = capacity;
                while (newCapacity < in_length)
                {
                    // The fraction is carried in the double: from 1 the steps are 1.5 and 2.25, so
                    // the capacity reaches 2, where truncating each step would stay at 1 forever.
                    // From 256, a request for 1000 passes 384, 576 and 864 and stops at 1296.
                    grown *= 1.5;
                    newCapacity = static_cast<talvo_size_t>(grown);
                }
                AutoArrayPtr<unsigned char> buffer(newCapacity);
                if (0 != GetLength())
                {
                    // Copies the whole old capacity, not just the current length; the new array is
                    // larger, so it fits. With length 0 there is nothing to keep.
                    std::memcpy(buffer.Get(), active.Get(), capacity);
                }
                // Assigns through the reference, so while a lent buffer is in use its lender ends
                // up owning the larger array.
                active = std::move(buffer);
            }
            else
            {
                active.Reallocate(in_length);
            }
        }
        // Refreshed even without growth, because the owner of a lent buffer may have replaced the
        // array since the last call.
        m_data = active.Get();
        StoreLength(in_length);
    }

    void SqlVarLengthOwnedType::SetBuffer(AutoArrayPtr<unsigned char> in_buffer, talvo_uint32 in_length)
    {
        AutoArrayPtr<unsigned char>& active = *m_activeBuffer;
        if (in_buffer.Get() == active.Get())
        {
            // The same bytes already in use: keep one owner.
            in_buffer.Detach();
            return;
        }
        active = std::move(in_buffer);
        m_data = active.Get();
        // Must follow the move, as the limit is the capacity of the adopted array. A stated length
        // of 500 with 300 bytes of room is stored as 300. The cast loses nothing: it is reached
        // only when the capacity does not exceed the 32-bit length.
        StoreLength((in_length < active.GetLength()) ? in_length : static_cast<talvo_uint32>(active.GetLength()));
    }

    AutoArrayPtr<unsigned char> SqlVarLengthOwnedType::TakeBuffer()
    {
        // While a lent buffer is in use, this empties the lender's array and leaves the own buffer
        // untouched.
        AutoArrayPtr<unsigned char> buffer(std::move(*m_activeBuffer));
        m_data = nullptr;
        StoreLength(0);
        return buffer;
    }

    void SqlVarLengthOwnedType::OverrideDataBuffer(AutoArrayPtr<unsigned char>& io_buffer)
    {
        // Only the address is kept, so io_buffer must stay alive until StopOverridingDataBuffer.
        // The own buffer keeps its array meanwhile.
        m_activeBuffer = &io_buffer;
        m_data = io_buffer.Get();
        StoreLength(0);
    }

    void SqlVarLengthOwnedType::StopOverridingDataBuffer()
    {
        m_activeBuffer = &m_ownBuffer;
        m_data = m_ownBuffer.Get();
        StoreLength(0);
    }

    SqlVarLengthAttachedType::SqlVarLengthAttachedType(const SqlTypeMetadata& in_metadata) :
        SqlDataTrivalGetBufferBase(in_metadata)
    {
        TALVO_ASSERT(TDW_BUFFER_ATTACHED == in_metadata.GetBufferOwnership());
    }

    void SqlVarLengthAttachedType::AttachBuffer(talvo_uint8* in_buffer, talvo_uint32 in_length)
    {
        // No bytes are copied, so they must outlive their use here. The null flag is left as it
        // was.
        m_data = in_buffer;
        StoreLength(in_length);
    }

    void SqlVarLengthAttachedType::SetLength(talvo_uint32 /*in_length*/)
    {
        TypeFrameworkErrors::ThrowInvalidOperation("SetLength", UNIT_NAME, __LINE__);
    }
}
}

#pragma once
// Holders of one key value for a column of one SQL type: an owning copy of the bytes, or a
// pointer to bytes that stay the caller's. Every buffer starts as NULL.

#include "SQLEngine/DSIExt/DSIExtKeySegment.h"
#include "Support/PlatformAbstraction/AutoArrayPtr.h"
#include "Support/PlatformAbstraction/AutoPtr.h"

namespace Talvo
{
namespace Support
{
    class SqlTypeMetadata;
}

namespace SQLEngine
{
    class DSIExtKeyBuffer
    {
    public:
        virtual ~DSIExtKeyBuffer() = default;

        /// A new NULL buffer for the column type. in_copy asks for an owning buffer; fixed-size
        /// types always get one. A type it does not know raises QV_ERR_INVALID_SQL_TYPE.
        static Support::AutoPtr<DSIExtKeyBuffer> CreateBuffer(const Support::SqlTypeMetadata& in_metadata, bool in_copy);

        /// A new owning buffer holding a value equal to this one's.
        virtual Support::AutoPtr<DSIExtKeyBuffer> Clone() const = 0;

        /// Replaces the value; a segment with null data makes the buffer NULL.
        virtual void SetValue(const DSIExtKeySegment& in_segment) = 0;

        /// Whether the value outlives the bytes it was set from.
        bool IsOwning() const { return m_isOwning; }

        /// The current value; NULL has length 0.
        DSIExtKeySegment GetSegment() const { return DSIExtKeySegment(m_data, (nullptr == m_data) ? 0 : m_length); }

        bool IsNull() const { return nullptr == m_data; }

    protected:
        explicit DSIExtKeyBuffer(bool in_isOwning) : m_isOwning(in_isOwning) {}

        DSIExtKeyBuffer(const DSIExtKeyBuffer&) = delete;
        DSIExtKeyBuffer& operator=(const DSIExtKeyBuffer&) = delete;

        const void* m_data = nullptr;
        talvo_uint32 m_length = 0;
        const bool m_isOwning;
    };

    /// Points at the bytes of the last segment given; they must outlive the buffer's use.
    class DSIExtAttachedKeyBuffer : public DSIExtKeyBuffer
    {
    public:
        DSIExtAttachedKeyBuffer() : DSIExtKeyBuffer(false) {}

        Support::AutoPtr<DSIExtKeyBuffer> Clone() const override;

        void SetValue(const DSIExtKeySegment& in_segment) override;
    };

    /// Its own copy of a character, binary or opaque value. The array grows as needed and is
    /// kept across NULL values.
    class DSIExtVarLengthKeyBuffer : public DSIExtKeyBuffer
    {
    public:
        DSIExtVarLengthKeyBuffer() : DSIExtKeyBuffer(true) {}

        /// A copy of in_length bytes; null data gives a NULL buffer.
        DSIExtVarLengthKeyBuffer(const void* in_data, talvo_uint32 in_length);

        Support::AutoPtr<DSIExtKeyBuffer> Clone() const override;

        void SetValue(const DSIExtKeySegment& in_segment) override;

        /// Bytes the array holds.
        talvo_uint32 GetCapacity() const { return m_capacity; }

    private:
        Support::AutoArrayPtr<talvo_uint8> m_buffer;
        talvo_uint32 m_capacity = 0;
    };

    /// One value record of type T inside the buffer. Defined for the integer and floating types
    /// and the typed value records (exact numeric, date-time, GUID, intervals).
    template <typename T>
    class DSIExtFixedLengthKeyBuffer : public DSIExtKeyBuffer
    {
    public:
        DSIExtFixedLengthKeyBuffer();

        DSIExtFixedLengthKeyBuffer(const DSIExtFixedLengthKeyBuffer& in_other);

        Support::AutoPtr<DSIExtKeyBuffer> Clone() const override;

        /// A value must be exactly one record long; another length raises the invalid-argument
        /// error and keeps the previous value.
        void SetValue(const DSIExtKeySegment& in_segment) override;

    private:
        /// The record's bytes; the buffer never constructs a T.
        alignas(T) talvo_uint8 m_value[sizeof(T)];
    };
}
}

#pragma once
// Typed data buffers: one SQL-typed value, embedded or as bytes.

#include "Support/PlatformAbstraction/AutoArrayPtr.h"
#include "Tools/TalvoTypes.h"

namespace Talvo
{
namespace Support
{
    class SqlTypeMetadata;
    class TDWDate;
    class TDWDayHourInterval;
    class TDWDayMinuteInterval;
    class TDWDaySecondInterval;
    class TDWExactNumericType;
    class TDWGuid;
    class TDWHourMinuteInterval;
    class TDWHourSecondInterval;
    class TDWMinuteSecondInterval;
    class TDWSecondInterval;
    class TDWSingleFieldInterval;
    class TDWTime;
    class TDWTimestamp;
    class TDWYearMonthInterval;

    /// One SQL-typed value described by its metadata (not owned, must outlive it). Null is a flag
    /// beside the value: writers set or clear it explicitly.
    class SqlData
    {
    public:
        virtual ~SqlData();

        /// Address of the value (fixed-size kinds) or of the data bytes (character and binary).
        virtual void* GetBuffer() = 0;

        /// Sets the number of data bytes; the base ignores it (fixed sizes never change).
        virtual void SetLength(talvo_uint32 in_length);

        /// Attaches bytes that belong to someone else; only the attached kind accepts them, the
        /// base throws InvalidOperationException.
        virtual void AttachBuffer(talvo_uint8* in_buffer, talvo_uint32 in_length);

        const SqlTypeMetadata* GetMetadata() const { return m_metadata; }

        /// Size of a fixed-size value, or the number of data bytes.
        talvo_uint32 GetLength() const { return m_length; }

        /// Bytes produced by the last conversion into this value.
        talvo_int64 GetConvertedLength() const { return m_convertedLength; }
        void SetConvertedLength(talvo_int64 in_length) { m_convertedLength = in_length; }

        bool IsNull() const { return m_isNull; }
        void SetNull(bool in_isNull) { m_isNull = in_isNull; }

    protected:
        SqlData(const SqlTypeMetadata& in_metadata, talvo_uint32 in_length);

        void StoreLength(talvo_uint32 in_length) { m_length = in_length; }

    private:
        SqlData(const SqlData&) = delete;
        SqlData& operator=(const SqlData&) = delete;

        const SqlTypeMetadata* m_metadata;
        talvo_uint32 m_length;
        talvo_int64 m_convertedLength;
        bool m_isNull;
    };

    /// Base of the kinds that embed a value of fixed size.
    class SqlFixedLengthTypeBase : public SqlData
    {
    protected:
        SqlFixedLengthTypeBase(talvo_uint32 in_valueSize, const SqlTypeMetadata& in_metadata) :
            SqlData(in_metadata, in_valueSize)
        {
        }
    };

    /// The value a fixed-size kind starts with: T() for the numbers; the value classes name theirs.
    template <typename T>
    T MakeDefaultSqlValue()
    {
        return T();
    }

    template <> TDWDate MakeDefaultSqlValue<TDWDate>();
    template <> TDWTime MakeDefaultSqlValue<TDWTime>();
    template <> TDWTimestamp MakeDefaultSqlValue<TDWTimestamp>();
    template <> TDWSingleFieldInterval MakeDefaultSqlValue<TDWSingleFieldInterval>();
    template <> TDWYearMonthInterval MakeDefaultSqlValue<TDWYearMonthInterval>();
    template <> TDWDayHourInterval MakeDefaultSqlValue<TDWDayHourInterval>();
    template <> TDWDayMinuteInterval MakeDefaultSqlValue<TDWDayMinuteInterval>();
    template <> TDWHourMinuteInterval MakeDefaultSqlValue<TDWHourMinuteInterval>();
    template <> TDWDaySecondInterval MakeDefaultSqlValue<TDWDaySecondInterval>();
    template <> TDWHourSecondInterval MakeDefaultSqlValue<TDWHourSecondInterval>();
    template <> TDWMinuteSecondInterval MakeDefaultSqlValue<TDWMinuteSecondInterval>();
    template <> TDWSecondInterval MakeDefaultSqlValue<TDWSecondInterval>();

    /// Embeds one T; the length is sizeof(T) and never changes (converters rely on it).
    template <typename T>
    class SqlFixedLengthType : public SqlFixedLengthTypeBase
    {
    public:
        typedef T ValueType;

        explicit SqlFixedLengthType(const SqlTypeMetadata& in_metadata) :
            SqlFixedLengthTypeBase(sizeof(T), in_metadata),
            m_value(MakeDefaultSqlValue<T>())
        {
        }

        void* GetBuffer() override { return &m_value; }

        T& GetValue() { return m_value; }
        const T& GetValue() const { return m_value; }

    private:
        T m_value;
    };

    /// Base of the character and binary kinds: the buffer is the current data pointer.
    class SqlDataTrivalGetBufferBase : public SqlData
    {
    public:
        void* GetBuffer() override { return m_data; }

    protected:
        explicit SqlDataTrivalGetBufferBase(const SqlTypeMetadata& in_metadata) :
            SqlData(in_metadata, 0),
            m_data(nullptr)
        {
        }

        talvo_uint8* m_data;
    };

    /// Character or binary bytes in a buffer of its own. The bytes in use may be another owner's
    /// buffer for a while (OverrideDataBuffer), which is never freed here.
    class SqlVarLengthOwnedType : public SqlDataTrivalGetBufferBase
    {
    public:
        /// Starts with a buffer of the metadata's octet length, at most 256 bytes, all in use.
        /// The metadata must have TDW_BUFFER_OWNED.
        explicit SqlVarLengthOwnedType(const SqlTypeMetadata& in_metadata);

        ~SqlVarLengthOwnedType() override;

        /// Makes room for in_length bytes and uses them. Growth keeps the bytes only below 64 KiB;
        /// beyond that the caller must write the whole content again.
        void SetLength(talvo_uint32 in_length) override;

        /// Adopts in_buffer as the buffer in use (its old bytes are freed); the length becomes the
        /// smaller of in_length and the new capacity.
        virtual void SetBuffer(AutoArrayPtr<unsigned char> in_buffer, talvo_uint32 in_length);

        /// Hands the buffer in use to the caller; afterwards capacity and length are 0.
        virtual AutoArrayPtr<unsigned char> TakeBuffer();

        /// The buffer in use (a reference another value may work on in place of its own).
        AutoArrayPtr<unsigned char>& GetOwnedBuffer() { return *m_activeBuffer; }

        /// Works on io_buffer (not owned) from now on; the length becomes 0.
        void OverrideDataBuffer(AutoArrayPtr<unsigned char>& io_buffer);

        /// Works on its own buffer again; the length becomes 0.
        void StopOverridingDataBuffer();

        /// Refreshes the data pointer after someone else resized the buffer in use.
        void UpdateBufferInUse() { m_data = m_activeBuffer->Get(); }

    private:
        AutoArrayPtr<unsigned char> m_ownBuffer;
        AutoArrayPtr<unsigned char>* m_activeBuffer;
    };

    /// Character or binary bytes that belong to someone else.
    class SqlVarLengthAttachedType : public SqlDataTrivalGetBufferBase
    {
    public:
        /// Starts without bytes. The metadata must have TDW_BUFFER_ATTACHED.
        explicit SqlVarLengthAttachedType(const SqlTypeMetadata& in_metadata);

        void AttachBuffer(talvo_uint8* in_buffer, talvo_uint32 in_length) override;

        /// Attached bytes cannot be resized here: throws InvalidOperationException.
        void SetLength(talvo_uint32 in_length) override;
    };
}
}

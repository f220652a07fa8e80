#pragma once
// One application (C) buffer as a converter sees it.

#include "Tools/TalvoTypes.h"

namespace Talvo
{
namespace Support
{
    class SqlCTypeMetadata;
    class SqlCTypeMetadataFactory;

    /// The C type description, the application's buffer (not owned), the offset to write at, the
    /// length of incoming data and the length reported back, and the null and buffer-valid marks.
    class SqlCData
    {
    public:
        /// Creates and owns a description of in_cType through in_factory.
        SqlCData(SqlCTypeMetadataFactory& in_factory, talvo_int16 in_cType);

        /// Uses the caller's description without owning it.
        SqlCData(SqlCTypeMetadataFactory& in_factory, SqlCTypeMetadata& in_metadata);

        ~SqlCData();

        SqlCTypeMetadata* GetMetadata() const { return m_metadata; }

        /// Readies the object for in_cType: no buffer, offset and result length 0, not null, buffer
        /// valid. The description is reset in place when the C type stays, else replaced by a new
        /// owned one. The data length is kept.
        void SetSqlCType(talvo_int16 in_cType);

        /// The application's buffer (not owned).
        void* GetDataPointer() const { return m_data; }
        void SetDataPointer(void* in_data) { m_data = in_data; }

        /// Forgets the application's buffer.
        void DetachBuffer() { m_data = nullptr; }

        /// The buffer at the current offset, where a converter writes.
        talvo_uint8* GetBufferAtOffset() const { return static_cast<talvo_uint8*>(m_data) + m_offset; }

        /// Length of the application's data when a value comes in from its buffer.
        talvo_int64 GetDataLength() const { return m_dataLength; }
        void SetDataLength(talvo_int64 in_length) { m_dataLength = in_length; }

        talvo_int64 GetOffset() const { return m_offset; }
        void SetOffset(talvo_int64 in_offset) { m_offset = in_offset; }

        /// The length a converter reports back (for the length/indicator).
        talvo_int64 GetResultLength() const { return m_resultLength; }
        void SetResultLength(talvo_int64 in_length) { m_resultLength = in_length; }

        /// Outgoing: the source value was null and nothing was written. Incoming: a null parameter.
        bool IsNull() const { return m_isNull; }
        void SetNull(bool in_isNull) { m_isNull = in_isNull; }

        /// When false a converter only computes the result length and writes nothing.
        bool IsBufferValid() const { return m_isBufferValid; }
        void SetBufferValid(bool in_isValid) { m_isBufferValid = in_isValid; }

        SqlCTypeMetadataFactory& GetFactory() const { return m_factory; }

    private:
        SqlCData(const SqlCData&) = delete;
        SqlCData& operator=(const SqlCData&) = delete;

        SqlCTypeMetadataFactory& m_factory;
        SqlCTypeMetadata* m_metadata;
        void* m_data;
        talvo_int64 m_dataLength;
        talvo_int64 m_offset;
        talvo_int64 m_resultLength;
        bool m_isNull;
        bool m_isBufferValid;
        bool m_ownsMetadata;
    };
}
}

#pragma once
// Description of one C (application buffer) type.

#include "Support/TypedDataWrapper/TypeMetadata.h"

namespace Talvo
{
namespace Support
{
    /// The SQL_C type code, value size, buffer length, precision and scale of an application
    /// buffer. Converters writing into a C buffer take its capacity from the octet length when the
    /// type is fixed length and from the buffer length otherwise.
    class SqlCTypeMetadata : public TypeMetadata
    {
    public:
        /// Zero sizes, precision and scale, not fixed length; the factory fills the defaults.
        explicit SqlCTypeMetadata(talvo_int16 in_cType);

        ~SqlCTypeMetadata() override;

        /// SQL_C_NUMERIC needs a precision of at least 0; every other type is accepted.
        void CheckValidity() const override;

        talvo_int16 GetCType() const { return m_cType; }

        /// Size of the C value for fixed-size types, 0 for the variable-length ones.
        talvo_int64 GetOctetLength() const { return m_octetLength; }
        void SetOctetLength(talvo_int64 in_octetLength) { m_octetLength = in_octetLength; }

        /// Size of the application's buffer for the variable-length types; set by whoever binds it.
        talvo_int64 GetBufferLength() const { return m_bufferLength; }
        void SetBufferLength(talvo_int64 in_bufferLength) { m_bufferLength = in_bufferLength; }

        talvo_int16 GetPrecision() const { return m_precision; }
        void SetPrecision(talvo_int16 in_precision) { m_precision = in_precision; }

        talvo_int16 GetScale() const { return m_scale; }
        void SetScale(talvo_int16 in_scale) { m_scale = in_scale; }

        bool IsFixedLengthType() const { return m_isFixedLength; }
        void SetFixedLengthType(bool in_isFixedLength) { m_isFixedLength = in_isFixedLength; }

    private:
        SqlCTypeMetadata(const SqlCTypeMetadata&) = delete;
        SqlCTypeMetadata& operator=(const SqlCTypeMetadata&) = delete;

        talvo_int16 m_cType;
        talvo_int64 m_octetLength;
        talvo_int64 m_bufferLength;
        talvo_int16 m_precision;
        talvo_int16 m_scale;
        bool m_isFixedLength;
    };
}
}

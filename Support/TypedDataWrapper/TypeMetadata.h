#pragma once
// What every type description shares, on the SQL side and the C side.

#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/EncodingType.h"
#include "Support/TypedDataWrapper/AttributeType.h"
#include "Support/TypedDataWrapper/TDWType.h"

#include <map>

namespace Talvo
{
namespace Support
{
    /// Type identifier, sizes, encoding and type-class flags of a value. Abstract: see
    /// SqlTypeMetadata and SqlCTypeMetadata.
    class TypeMetadata
    {
    public:
        virtual ~TypeMetadata();

        /// Throws when the description is not usable (negative precision and the like).
        virtual void CheckValidity() const = 0;

        /// Sets a data store's own metadata field; the base has none and throws
        /// InvalidOperationException.
        virtual void SetField(talvo_int16 in_fieldId, AutoPtr<AttributeData> in_value);

        /// A data store's own metadata field, owned by the metadata; the base has none and throws
        /// InvalidOperationException.
        virtual const AttributeData* GetField(talvo_int16 in_fieldId) const;

        /// The custom fields by identifier and kind; the base has none (a shared empty map).
        virtual const std::map<talvo_int16, AttributeType>& GetCustomFields() const;

        TDWType GetTDWType() const { return m_tdwType; }
        void SetTDWType(TDWType in_tdwType) { m_tdwType = in_tdwType; }

        /// 10 for exact numeric and integer types, 2 for approximate ones, else 0.
        talvo_int32 GetNumPrecRadix() const { return m_numPrecRadix; }
        void SetNumPrecRadix(talvo_int32 in_radix) { m_numPrecRadix = in_radix; }

        /// Declared length in characters or bytes of a character or binary type.
        talvo_uint64 GetLength() const { return m_length; }
        void SetLength(talvo_uint64 in_length) { m_length = in_length; }

        /// Digits of the leading field of an interval.
        talvo_int32 GetIntervalPrecision() const { return m_intervalPrecision; }
        void SetIntervalPrecision(talvo_int32 in_precision) { m_intervalPrecision = in_precision; }

        EncodingType GetEncoding() const { return m_encoding; }
        void SetEncoding(EncodingType in_encoding) { m_encoding = in_encoding; }

        bool IsApproximateNumericType() const { return m_isApproximateNumeric; }
        bool IsBinaryType() const { return m_isBinary; }
        bool IsCharacterType() const { return m_isCharacter; }
        /// DATE, TIME and TIMESTAMP.
        bool IsDatetimeType() const { return m_isDatetime; }
        /// NUMERIC and DECIMAL.
        bool IsExactNumericType() const { return m_isExactNumeric; }
        bool IsIntegerType() const { return m_isInteger; }
        bool IsIntervalType() const { return m_isInterval; }
        bool IsLOBType() const { return m_isLOB; }
        /// TIME and TIMESTAMP: the types with a fraction of a second.
        bool IsTimeType() const { return m_isTime; }
        bool IsWideCharacterType() const { return m_isWideCharacter; }

        bool IsAnyCharacterType() const { return m_isCharacter || m_isWideCharacter; }
        bool IsCharacterOrBinaryType() const { return m_isCharacter || m_isWideCharacter || m_isBinary; }

        void SetApproximateNumericType(bool in_value) { m_isApproximateNumeric = in_value; }
        void SetBinaryType(bool in_value) { m_isBinary = in_value; }
        void SetCharacterType(bool in_value) { m_isCharacter = in_value; }
        void SetDatetimeType(bool in_value) { m_isDatetime = in_value; }
        void SetExactNumericType(bool in_value) { m_isExactNumeric = in_value; }
        void SetIntegerType(bool in_value) { m_isInteger = in_value; }
        void SetIntervalType(bool in_value) { m_isInterval = in_value; }
        void SetLOBType(bool in_value) { m_isLOB = in_value; }
        void SetTimeType(bool in_value) { m_isTime = in_value; }
        void SetWideCharacterType(bool in_value) { m_isWideCharacter = in_value; }

        /// Sets all ten type-class flags to false.
        void ClearTypeFlags();

    protected:
        TypeMetadata();
        TypeMetadata(const TypeMetadata& in_other) = default;
        TypeMetadata& operator=(const TypeMetadata&) = delete;

    private:
        TDWType m_tdwType;
        talvo_int32 m_numPrecRadix;
        talvo_uint64 m_length;
        talvo_int32 m_intervalPrecision;
        EncodingType m_encoding;
        bool m_isApproximateNumeric;
        bool m_isBinary;
        bool m_isCharacter;
        bool m_isDatetime;
        bool m_isExactNumeric;
        bool m_isInteger;
        bool m_isInterval;
        bool m_isLOB;
        bool m_isTime;
        bool m_isWideCharacter;
    };
}
}

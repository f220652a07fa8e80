#pragma once
// Description of one SQL-typed column, parameter or intermediate value.

#include "Support/PlatformAbstraction/talvo_wstring.h"
#include "Support/TypedDataWrapper/TypeMetadata.h"

namespace Talvo
{
namespace Support
{
    class IConversionFlagsSource;
    class SqlTypeMetadataFactory;

    /// How the octet length of a character type follows from its length.
    enum CharacterLengthUnit : talvo_int32
    {
        /// The stored octet length is reported as it is.
        CHARACTER_LENGTH_STORED_OCTETS = 0,
        /// The length counts code units of the encoding.
        CHARACTER_LENGTH_CODE_UNITS = 1,
        /// The length counts code points.
        CHARACTER_LENGTH_CODE_POINTS = 2
    };

    /// How the octet length of a binary type follows from its length.
    enum BinaryLengthUnit : talvo_int32
    {
        /// The stored octet length is reported as it is.
        BINARY_LENGTH_STORED_OCTETS = 0,
        /// The length counts bytes.
        BINARY_LENGTH_BYTES = 1
    };

    /// Type identifier, ODBC codes, precision, scale, sizes, encoding, sign, literal affixes and
    /// names of an SQL type. Made by a SqlTypeMetadataFactory, which must outlive it: sign changes
    /// and the conversion switches go through the factory.
    class SqlTypeMetadata : public TypeMetadata
    {
    public:
        /// An empty description bound to in_factory; the factory fills it.
        explicit SqlTypeMetadata(SqlTypeMetadataFactory& in_factory);

        /// Copies every field; the factory reference is shared.
        SqlTypeMetadata(const SqlTypeMetadata& in_other);

        ~SqlTypeMetadata() override;

        /// Exact numerics need a precision and scale of at least 0; intervals a leading precision
        /// of 0 to 9.
        void CheckValidity() const override;

        /// Characters or digits needed for a value: the length of character and binary types, the
        /// precision of exact numerics, computed for times and intervals, else the stored size.
        virtual talvo_uint64 GetColumnSize() const;

        /// Characters needed to show a value as text.
        virtual talvo_uint64 GetDisplaySize() const;

        /// Byte alignment a value of the type needs in a row buffer.
        virtual talvo_uint32 GetAlignment() const;

        virtual void SetScale(talvo_int16 in_scale);

        /// Checks the precision against the type (0..9 for intervals, times and timestamps, not
        /// negative for exact numerics) and stores it; exact numerics also update the octet length.
        virtual void SetPrecision(talvo_int16 in_precision);

        /// A new owned copy.
        virtual AutoPtr<SqlTypeMetadata> Clone() const;

        /// Bytes needed for a value of the type (capped at the largest signed 64-bit value).
        talvo_uint64 GetOctetLength() const;

        void SetColumnSize(talvo_uint64 in_columnSize) { m_columnSize = in_columnSize; }
        void SetDisplaySize(talvo_uint64 in_displaySize) { m_displaySize = in_displaySize; }
        void SetOctetLength(talvo_uint64 in_octetLength) { m_octetLength = in_octetLength; }

        talvo_int16 GetSqlType() const { return m_sqlType; }
        void SetSqlType(talvo_int16 in_sqlType) { m_sqlType = in_sqlType; }

        /// 0 for the standard types; non-zero marks a data store's variant of a type.
        talvo_uint16 GetUserDataType() const { return m_userDataType; }
        void SetUserDataType(talvo_uint16 in_userDataType) { m_userDataType = in_userDataType; }

        /// SQL_DATETIME or SQL_INTERVAL for the date-time and interval codes, else the concise code.
        talvo_int16 GetVerboseType() const { return m_verboseType; }
        void SetVerboseType(talvo_int16 in_verboseType) { m_verboseType = in_verboseType; }

        talvo_int16 GetDataTypeVersion() const { return m_dataTypeVersion; }
        void SetDataTypeVersion(talvo_int16 in_version) { m_dataTypeVersion = in_version; }

        /// The SQL_CODE_ subcode of a date-time or interval type.
        talvo_int16 GetIntervalCode() const { return m_intervalCode; }
        void SetIntervalCode(talvo_int16 in_intervalCode) { m_intervalCode = in_intervalCode; }

        talvo_int16 GetScale() const { return m_scale; }
        talvo_int16 GetPrecision() const { return m_precision; }

        const talvo_wstring& GetLiteralPrefix() const { return m_literalPrefix; }
        void SetLiteralPrefix(const talvo_wstring& in_prefix) { m_literalPrefix = in_prefix; }
        const talvo_wstring& GetLiteralSuffix() const { return m_literalSuffix; }
        void SetLiteralSuffix(const talvo_wstring& in_suffix) { m_literalSuffix = in_suffix; }
        const talvo_wstring& GetLocalTypeName() const { return m_localTypeName; }
        void SetLocalTypeName(const talvo_wstring& in_name) { m_localTypeName = in_name; }
        const talvo_wstring& GetTypeName() const { return m_typeName; }
        void SetTypeName(const talvo_wstring& in_name) { m_typeName = in_name; }

        TDWBufferOwnership GetBufferOwnership() const { return m_bufferOwnership; }
        void SetBufferOwnership(TDWBufferOwnership in_ownership) { m_bufferOwnership = in_ownership; }

        CharacterLengthUnit GetCharacterLengthUnit() const { return m_characterLengthUnit; }
        void SetCharacterLengthUnit(CharacterLengthUnit in_unit) { m_characterLengthUnit = in_unit; }
        BinaryLengthUnit GetBinaryLengthUnit() const { return m_binaryLengthUnit; }
        void SetBinaryLengthUnit(BinaryLengthUnit in_unit) { m_binaryLengthUnit = in_unit; }

        bool IsFixedPrecisionScale() const { return m_isFixedPrecisionScale; }
        void SetIsFixedPrecisionScale(bool in_value) { m_isFixedPrecisionScale = in_value; }

        bool IsWideType() const { return m_isWideType; }
        void SetIsWideType(bool in_value) { m_isWideType = in_value; }

        bool IsUnsigned() const { return m_isUnsigned; }

        /// Changes the sign through the factory: integer types switch their identifier, local
        /// name and sizes with it. Nothing happens when the sign is already in_isUnsigned.
        void SetIsUnsigned(bool in_isUnsigned);

        /// Stores the sign flag alone; for factories applying a sign switch.
        void SetUnsignedFlag(bool in_isUnsigned) { m_isUnsigned = in_isUnsigned; }

        /// False when the data store cannot tell the value's length (lengths then read unknown).
        bool HasDefinedLength() const { return m_hasDefinedLength; }
        void SetHasDefinedLength(bool in_value) { m_hasDefinedLength = in_value; }

        /// The data store's own type code (SQL_DESC_DATA_SOURCE_TYPE); 0 unless it sets one.
        talvo_int16 GetDataSourceType() const { return m_dataSourceType; }
        void SetDataSourceType(talvo_int16 in_type) { m_dataSourceType = in_type; }

        SqlTypeMetadataFactory& GetFactory() const { return m_factory; }

        /// The conversion switches of the factory's owner; null until one is associated.
        IConversionFlagsSource* GetConversionFlagsSource() const;

    private:
        SqlTypeMetadata& operator=(const SqlTypeMetadata&) = delete;

        SqlTypeMetadataFactory& m_factory;
        talvo_uint64 m_columnSize;
        talvo_uint64 m_displaySize;
        talvo_uint64 m_octetLength;
        talvo_int16 m_sqlType;
        talvo_uint16 m_userDataType;
        talvo_int16 m_verboseType;
        talvo_int16 m_dataTypeVersion;
        talvo_int16 m_intervalCode;
        talvo_int16 m_scale;
        talvo_int16 m_precision;
        talvo_wstring m_literalPrefix;
        talvo_wstring m_literalSuffix;
        talvo_wstring m_localTypeName;
        talvo_wstring m_typeName;
        TDWBufferOwnership m_bufferOwnership;
        CharacterLengthUnit m_characterLengthUnit;
        BinaryLengthUnit m_binaryLengthUnit;
        bool m_isFixedPrecisionScale;
        bool m_isUnsigned;
        bool m_isWideType;
        bool m_hasDefinedLength;
        talvo_int16 m_dataSourceType;
    };
}
}

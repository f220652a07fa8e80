#pragma once
// Classification, names and sizes of ODBC SQL type codes.

#include "Support/PlatformAbstraction/SingletonWrapperT.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"
#include "Support/TypedDataWrapper/AttributeType.h"
#include "Support/TypedDataWrapper/TDWType.h"

#include <map>

namespace Talvo
{
namespace Support
{
    /// Answers questions about SQL type codes. Every classification is virtual so that a data store
    /// can add its own types; the composite predicates go through the simple ones, so overriding a
    /// simple predicate changes the composites too. Immutable after construction.
    class SqlDataTypeUtilities
    {
    public:
        SqlDataTypeUtilities();
        virtual ~SqlDataTypeUtilities();

        /// Character or wide character.
        virtual bool IsAnyCharacterType(talvo_int16 in_sqlType) const;
        /// REAL, FLOAT, DOUBLE.
        virtual bool IsApproximateNumericType(talvo_int16 in_sqlType) const;
        /// BINARY, VARBINARY, LONGVARBINARY.
        virtual bool IsBinaryType(talvo_int16 in_sqlType) const;
        /// CHAR, VARCHAR, LONGVARCHAR.
        virtual bool IsCharacterType(talvo_int16 in_sqlType) const;
        /// Binary, character or wide character.
        virtual bool IsCharacterOrBinaryType(talvo_int16 in_sqlType) const;
        /// DATE (both codes) or a time type.
        virtual bool IsDatetimeType(talvo_int16 in_sqlType) const;
        /// NUMERIC, DECIMAL.
        virtual bool IsExactNumericType(talvo_int16 in_sqlType) const;
        /// TINYINT, BIGINT, INTEGER, SMALLINT.
        virtual bool IsIntegerType(talvo_int16 in_sqlType) const;
        /// The thirteen interval codes.
        virtual bool IsIntervalType(talvo_int16 in_sqlType) const;
        /// The three long types.
        virtual bool IsLOBType(talvo_int16 in_sqlType) const;
        /// Approximate, exact or integer.
        virtual bool IsNumericType(talvo_int16 in_sqlType) const;
        /// A data store's own type; none in the base.
        virtual bool IsSupportedCustomType(talvo_int16 in_sqlType) const;
        /// Character or binary, numeric, date-time, interval, GUID or a supported custom type. BIT
        /// is not among them.
        virtual bool IsSupportedType(talvo_int16 in_sqlType) const;
        /// TIME and TIMESTAMP (both codes each): the types with a fraction of a second.
        virtual bool IsTimeType(talvo_int16 in_sqlType) const;
        virtual bool IsGUIDType(talvo_int16 in_sqlType) const;
        /// WCHAR, WVARCHAR, WLONGVARCHAR.
        virtual bool IsWideCharacterType(talvo_int16 in_sqlType) const;
        /// Whether a custom metadata field exists for the type; none in the base.
        virtual bool IsSupportedCustomMetadataField(talvo_int16 in_sqlType, talvo_int16 in_fieldId) const;
        /// The kind of a custom metadata field's value.
        virtual AttributeType GetCustomMetadataFieldType(talvo_int16 in_fieldId) const;
        /// The fixed column size of the type, 0 where it depends on the column.
        virtual talvo_uint64 GetColumnSizeForSqlType(talvo_int16 in_sqlType, bool in_isUnsigned) const;
        /// "SQL_..." name of the code, "UNKNOWN" for codes without one.
        virtual talvo_wstring GetStringForSqlType(talvo_int16 in_sqlType) const;
        /// Enumerator name of an SQL TDWType; "TDW_SQL_NOTYPE" for anything outside 39..80.
        virtual talvo_wstring GetStringForTDWType(TDWType in_tdwType) const;

        /// SQL_INTERVAL (10) for the interval codes, SQL_DATETIME (9) for the date-time codes,
        /// otherwise the code itself.
        static talvo_int16 GetVerboseTypeFromConciseType(talvo_int16 in_sqlType);

        /// The SQL_CODE_ subcode of a date-time or interval code, 0 for others.
        static talvo_int16 GetIntervalCodeFromConciseType(talvo_int16 in_sqlType);

        /// The OLE DB type code for schema rowsets; in_isSigned is true unless the column is
        /// known to be unsigned. 0 for codes without one.
        static talvo_uint16 GetDBTYPEForSQLType(talvo_int16 in_sqlType, bool in_isSigned);

        /// The map from type name to SQL type code.
        const std::map<talvo_wstring, talvo_int16>& GetSqlTypeMap() const { return m_sqlTypeMap; }

    private:
        void InitializeSqlTypeMap();

        std::map<talvo_wstring, talvo_int16> m_sqlTypeMap;
    };

    /// The process-wide instance, filled at driver start-up.
    typedef SingletonWrapperT<SqlDataTypeUtilities> SqlDataTypeUtilitiesSingleton;
}
}

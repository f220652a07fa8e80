#pragma once
// Classification and names of ODBC SQL_C type codes.

#include "Support/PlatformAbstraction/SingletonWrapperT.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"
#include "Support/TypedDataWrapper/AttributeType.h"

namespace Talvo
{
namespace Support
{
    class SqlCTypeMetadata;
    class SqlTypeMetadata;

    /// Answers questions about SQL_C type codes. Every operation is virtual so that a data store
    /// can add its own C types (codes from 16384 up).
    class SqlCDataTypeUtilities
    {
    public:
        SqlCDataTypeUtilities();
        virtual ~SqlCDataTypeUtilities();

        /// SQL_C_CHAR, SQL_C_WCHAR, SQL_C_BINARY.
        virtual bool IsCharacterOrBinaryType(talvo_int16 in_cType) const;
        /// SQL_C_FLOAT, SQL_C_DOUBLE.
        virtual bool IsApproximateNumericType(talvo_int16 in_cType) const;
        /// SQL_C_NUMERIC.
        virtual bool IsExactNumericType(talvo_int16 in_cType) const;
        /// SQL_C_TYPE_DATE, SQL_C_TYPE_TIME and the time types; not the ODBC 2 SQL_C_DATE.
        virtual bool IsDatetimeType(talvo_int16 in_cType) const;
        /// The eleven integer C codes.
        virtual bool IsIntegerType(talvo_int16 in_cType) const;
        /// The thirteen interval C codes.
        virtual bool IsIntervalType(talvo_int16 in_cType) const;
        /// A data store's own C type; none in the base.
        virtual bool IsSupportedCustomType(talvo_int16 in_cType) const;
        /// Whether a custom metadata field exists for the C type; none in the base.
        virtual bool IsSupportedCustomMetadataField(talvo_int16 in_cType, talvo_int16 in_fieldId) const;
        /// The kind of a custom metadata field's value.
        virtual AttributeType GetCustomMetadataFieldType(talvo_int16 in_fieldId) const;
        /// SQL_C_TIME, SQL_C_TIMESTAMP and their ODBC 3 codes.
        virtual bool IsTimeType(talvo_int16 in_cType) const;
        /// "SQL_C_..." name of the code, or the code in decimal when it has none here.
        virtual talvo_wstring GetStringForCType(talvo_int16 in_cType) const;
        /// Whether the C type carries a precision of its own.
        virtual bool RequiresPrecision(talvo_int16 in_cType) const;
        /// SQL_C_UTINYINT, SQL_C_UBIGINT, SQL_C_ULONG, SQL_C_USHORT.
        virtual bool IsUnsigned(talvo_int16 in_cType) const;

        /// Whether an SQL parameter or column of in_sqlMetadata's type takes its sign from the
        /// bound C type; when it does, returns true and sets io_isUnsigned.
        virtual bool ChangeSignedness(
            const SqlCTypeMetadata& in_cMetadata,
            const SqlTypeMetadata& in_sqlMetadata,
            bool& io_isUnsigned) const;
    };

    /// The process-wide instance, filled at driver start-up.
    typedef SingletonWrapperT<SqlCDataTypeUtilities> SqlCDataTypeUtilitiesSingleton;
}
}

#pragma once
// Which SQL and C type codes the driver supports, their type identifiers, the default C type of
// every SQL type, and the names used in conversion error messages.

#include "Support/PlatformAbstraction/talvo_wstring.h"
#include "Support/TypedDataWrapper/TDWType.h"

namespace Talvo
{
namespace Support
{
    class SqlCDataTypeUtilities;
    class SqlConverterFactory;
    class SqlDataTypeUtilities;
    class TypeMetadata;

    /// Maps SQL and SQL_C codes to TDWType. Immutable after construction, so any thread may ask.
    class TypeConversionInfo
    {
    public:
        /// Uses the process-wide type utilities.
        TypeConversionInfo();

        /// Any argument may be null; null utilities mean the process-wide instances. Nothing is owned.
        TypeConversionInfo(
            SqlCDataTypeUtilities* in_cTypeUtilities,
            SqlDataTypeUtilities* in_sqlTypeUtilities,
            SqlConverterFactory* in_converterFactory);

        /// Codes -11..113 by the SQL table; others by the SQL utilities' custom-type hook.
        bool IsSupportedSQLType(talvo_int16 in_sqlType) const;

        /// Codes below 16384 by the C table (false outside -28..113); from 16384 up by the C
        /// utilities' custom-type hook.
        bool IsSupportedCType(talvo_int16 in_cType) const;

        /// The identifier of an SQL code; TDW_SQL_NOTYPE when unsupported or out of the table.
        TDWType GetTDWTypeForSqlType(talvo_int16 in_sqlType) const;

        /// The identifier of an SQL_C code; TDW_SQL_NOTYPE when unsupported or out of the table.
        TDWType GetTDWTypeForCType(talvo_int16 in_cType) const;

        /// Whether in_tdwType is an SQL type (above 38).
        static bool IsSqlType(TDWType in_tdwType);

        /// The default C type of an SQL type; throws InvalidArgumentException
        /// (QV_ERR_INVALID_ARG_PARAM) for a type without one (TDW_SQL_NOTYPE, C types).
        static TDWType GetCDefaultType(TDWType in_sqlTDWType);

        /// The ODBC code a TDWType stands for; 0 for the SQL intervals and the types without one.
        static talvo_int16 GetSqlTypeForTDWType(TDWType in_tdwType);

        /// The name of a metadata's type for conversion error messages.
        talvo_wstring GetNameStringForTypeMetadata(const TypeMetadata* in_typeMetadata) const;

        /// Whether any table of the converter factory (the one given at construction, else the
        /// driver-wide one) has a builder for the pair; false for types from TDW_SQL_NOTYPE on.
        bool CanConvert(TDWType in_source, TDWType in_target) const;

        /// The converter factory given at construction (may be null).
        SqlConverterFactory* GetSqlConverterFactory() const { return m_converterFactory; }

    private:
        static constexpr talvo_int16 MIN_CODE = -28;
        static constexpr talvo_int16 MAX_CODE = 113;
        static constexpr talvo_int32 TABLE_SIZE = MAX_CODE - MIN_CODE + 1;

        void InitializeTables();
        SqlCDataTypeUtilities& GetCTypeUtilities() const;
        SqlDataTypeUtilities& GetSqlTypeUtilities() const;

        TDWType m_sqlTypes[TABLE_SIZE];
        TDWType m_cTypes[TABLE_SIZE];
        SqlCDataTypeUtilities* m_cTypeUtilities;
        SqlDataTypeUtilities* m_sqlTypeUtilities;
        SqlConverterFactory* m_converterFactory;
    };

    /// The process-wide default-constructed instance, built at load time.
    const TypeConversionInfo& GetDefaultTypeConversionInfo();
}
}

/*
 * Translates between ODBC type codes and TDWType values, names types for messages and tells
 * whether a conversion between two types exists. The constructor spreads the constant list
 * CODE_MAPPINGS over two arrays, one reading a code as an SQL type and one as a C type, and the
 * lookups then index them by code minus MIN_CODE. Codes outside the standard ones are handed to
 * the type utilities, and CanConvert asks a converter factory. Each of these helpers may be given
 * to the constructor; where it is null, the shared singleton is used at the time of the call.
 */
#include "Support/TypedDataWrapper/TypeConversionInfo.h"

#include "Support/TypedDataWrapper/SqlConverterFactory.h"

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/TypedDataWrapper/SqlCDataTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlCTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/TDWTypeInfo.h"
#include "Support/TypedDataWrapper/TypeFrameworkErrors.h"
#include "Support/TypedDataWrapper/TypeNames.h"

#include <sqlext.h>

#include <string>

namespace Talvo
{
namespace Support
{
    namespace
    {
        // Passed with __LINE__ to the error helper as the place of the failure.
        const char* const UNIT_NAME = "TypedDataWrapper/TypeConversionInfo";

        // Data stores number their own C types from here.
        const talvo_int16 FIRST_CUSTOM_C_TYPE = 0x4000;

        // What one ODBC code means on each side. Both sides are needed because a number can be
        // valid as one kind only: SQL_BIGINT (-5) has no C type here, and SQL_C_SBIGINT (-25) has
        // no SQL type.
        struct CodeMapping
        {
            // Has to lie within MIN_CODE and MAX_CODE, as InitializeTables uses it as an index
            // without checking. The listed codes run from -28 (SQL_C_UTINYINT) to 113
            // (SQL_INTERVAL_MINUTE_TO_SECOND).
            talvo_int16 m_code;
            TDWType m_sqlType;
            // A missing C type is marked with TDW_SQL_NOTYPE and not TDW_C_NOTYPE, since
            // IsSupportedCType compares with the former.
            TDWType m_cType;
        };

        // Codes not listed map to TDW_SQL_NOTYPE on both sides. TINYINT maps to the unsigned
        // identifiers here (the C metadata factory gives SQL_C_TINYINT the signed one).
        constexpr CodeMapping CODE_MAPPINGS[] = {
            {SQL_C_UTINYINT, TDW_SQL_NOTYPE, TDW_C_UTINYINT},
            {SQL_C_UBIGINT, TDW_SQL_NOTYPE, TDW_C_UBIGINT},
            {SQL_C_STINYINT, TDW_SQL_NOTYPE, TDW_C_STINYINT},
            {SQL_C_SBIGINT, TDW_SQL_NOTYPE, TDW_C_SBIGINT},
            {SQL_C_ULONG, TDW_SQL_NOTYPE, TDW_C_ULONG},
            {SQL_C_USHORT, TDW_SQL_NOTYPE, TDW_C_USHORT},
            {SQL_C_SLONG, TDW_SQL_NOTYPE, TDW_C_SLONG},
            {SQL_C_SSHORT, TDW_SQL_NOTYPE, TDW_C_SSHORT},
            {SQL_GUID, TDW_SQL_GUID, TDW_C_GUID},
            {SQL_WLONGVARCHAR, TDW_SQL_WLONGVARCHAR, TDW_SQL_NOTYPE},
            {SQL_WVARCHAR, TDW_SQL_WVARCHAR, TDW_SQL_NOTYPE},
            {SQL_WCHAR, TDW_SQL_WCHAR, TDW_C_WCHAR},
            {SQL_BIT, TDW_SQL_BIT, TDW_C_BIT},
            {SQL_TINYINT, TDW_SQL_UTINYINT, TDW_C_UTINYINT},
            {SQL_BIGINT, TDW_SQL_SBIGINT, TDW_SQL_NOTYPE},
            {SQL_LONGVARBINARY, TDW_SQL_LONGVARBINARY, TDW_SQL_NOTYPE},
            {SQL_VARBINARY, TDW_SQL_VARBINARY, TDW_SQL_NOTYPE},
            {SQL_BINARY, TDW_SQL_BINARY, TDW_C_BINARY},
            {SQL_LONGVARCHAR, TDW_SQL_LONGVARCHAR, TDW_SQL_NOTYPE},
            {SQL_CHAR, TDW_SQL_CHAR, TDW_C_CHAR},
            {SQL_NUMERIC, TDW_SQL_NUMERIC, TDW_C_NUMERIC},
            {SQL_DECIMAL, TDW_SQL_DECIMAL, TDW_SQL_NOTYPE},
            {SQL_INTEGER, TDW_SQL_SINTEGER, TDW_C_SLONG},
            {SQL_SMALLINT, TDW_SQL_SSMALLINT, TDW_C_SSHORT},
            {SQL_FLOAT, TDW_SQL_FLOAT, TDW_SQL_NOTYPE},
            {SQL_REAL, TDW_SQL_REAL, TDW_C_FLOAT},
            {SQL_DOUBLE, TDW_SQL_DOUBLE, TDW_C_DOUBLE},
            {SQL_DATE, TDW_SQL_TYPE_DATE, TDW_C_TYPE_DATE},
            {SQL_TIME, TDW_SQL_TYPE_TIME, TDW_C_TYPE_TIME},
            {SQL_TIMESTAMP, TDW_SQL_TYPE_TIMESTAMP, TDW_C_TYPE_TIMESTAMP},
            {SQL_VARCHAR, TDW_SQL_VARCHAR, TDW_SQL_NOTYPE},
            {SQL_TYPE_DATE, TDW_SQL_TYPE_DATE, TDW_C_TYPE_DATE},
            {SQL_TYPE_TIME, TDW_SQL_TYPE_TIME, TDW_C_TYPE_TIME},
            {SQL_TYPE_TIMESTAMP, TDW_SQL_TYPE_TIMESTAMP, TDW_C_TYPE_TIMESTAMP},
            {SQL_C_DEFAULT, TDW_SQL_NOTYPE, TDW_C_DEFAULT},
            {SQL_INTERVAL_YEAR, TDW_SQL_INTERVAL_YEAR, TDW_C_INTERVAL_YEAR},
            {SQL_INTERVAL_MONTH, TDW_SQL_INTERVAL_MONTH, TDW_C_INTERVAL_MONTH},
            {SQL_INTERVAL_DAY, TDW_SQL_INTERVAL_DAY, TDW_C_INTERVAL_DAY},
            {SQL_INTERVAL_HOUR, TDW_SQL_INTERVAL_HOUR, TDW_C_INTERVAL_HOUR},
            {SQL_INTERVAL_MINUTE, TDW_SQL_INTERVAL_MINUTE, TDW_C_INTERVAL_MINUTE},
            {SQL_INTERVAL_SECOND, TDW_SQL_INTERVAL_SECOND, TDW_C_INTERVAL_SECOND},
            {SQL_INTERVAL_YEAR_TO_MONTH, TDW_SQL_INTERVAL_YEAR_TO_MONTH, TDW_C_INTERVAL_YEAR_TO_MONTH},
            {SQL_INTERVAL_DAY_TO_HOUR, TDW_SQL_INTERVAL_DAY_TO_HOUR, TDW_C_INTERVAL_DAY_TO_HOUR},
            {SQL_INTERVAL_DAY_TO_MINUTE, TDW_SQL_INTERVAL_DAY_TO_MINUTE, TDW_C_INTERVAL_DAY_TO_MINUTE},
            {SQL_INTERVAL_DAY_TO_SECOND, TDW_SQL_INTERVAL_DAY_TO_SECOND, TDW_C_INTERVAL_DAY_TO_SECOND},
            {SQL_INTERVAL_HOUR_TO_MINUTE, TDW_SQL_INTERVAL_HOUR_TO_MINUTE, TDW_C_INTERVAL_HOUR_TO_MINUTE},
            {SQL_INTERVAL_HOUR_TO_SECOND, TDW_SQL_INTERVAL_HOUR_TO_SECOND, TDW_C_INTERVAL_HOUR_TO_SECOND},
            {SQL_INTERVAL_MINUTE_TO_SECOND, TDW_SQL_INTERVAL_MINUTE_TO_SECOND, TDW_C_INTERVAL_MINUTE_TO_SECOND},
        };

        // Default C type of each SQL type, indexed by TDWType - TDW_FIRST_SQL_TYPE; TDW_C_NOTYPE marks
        // a type without one. NUMERIC and DECIMAL default to character; custom types to binary.
        constexpr TDWType DEFAULT_C_TYPES[] = {
            TDW_C_CHAR,                      // TDW_SQL_CHAR
            TDW_C_CHAR,                      // TDW_SQL_VARCHAR
            TDW_C_CHAR,                      // TDW_SQL_LONGVARCHAR
            TDW_C_WCHAR,                     // TDW_SQL_WCHAR
            TDW_C_WCHAR,                     // TDW_SQL_WVARCHAR
            TDW_C_WCHAR,                     // TDW_SQL_WLONGVARCHAR
            TDW_C_BIT,                       // TDW_SQL_BIT
            TDW_C_BINARY,                    // TDW_SQL_BINARY
            TDW_C_BINARY,                    // TDW_SQL_VARBINARY
            TDW_C_BINARY,                    // TDW_SQL_LONGVARBINARY
            TDW_C_CHAR,                      // TDW_SQL_NUMERIC
            TDW_C_CHAR,                      // TDW_SQL_DECIMAL
            TDW_C_STINYINT,                  // TDW_SQL_STINYINT
            TDW_C_UTINYINT,                  // TDW_SQL_UTINYINT
            TDW_C_SSHORT,                    // TDW_SQL_SSMALLINT
            TDW_C_USHORT,                    // TDW_SQL_USMALLINT
            TDW_C_SLONG,                     // TDW_SQL_SINTEGER
            TDW_C_ULONG,                     // TDW_SQL_UINTEGER
            TDW_C_SBIGINT,                   // TDW_SQL_SBIGINT
            TDW_C_UBIGINT,                   // TDW_SQL_UBIGINT
            TDW_C_FLOAT,                     // TDW_SQL_REAL
            TDW_C_DOUBLE,                    // TDW_SQL_FLOAT
            TDW_C_DOUBLE,                    // TDW_SQL_DOUBLE
            TDW_C_TYPE_DATE,                 // TDW_SQL_TYPE_DATE
            TDW_C_TYPE_TIME,                 // TDW_SQL_TYPE_TIME
            TDW_C_TYPE_TIMESTAMP,            // TDW_SQL_TYPE_TIMESTAMP
            TDW_C_INTERVAL_DAY,              // TDW_SQL_INTERVAL_DAY
            TDW_C_INTERVAL_DAY_TO_HOUR,      // TDW_SQL_INTERVAL_DAY_TO_HOUR
            TDW_C_INTERVAL_DAY_TO_MINUTE,    // TDW_SQL_INTERVAL_DAY_TO_MINUTE
            TDW_C_INTERVAL_DAY_TO_SECOND,    // TDW_SQL_INTERVAL_DAY_TO_SECOND
            TDW_C_INTERVAL_HOUR,             // TDW_SQL_INTERVAL_HOUR
            TDW_C_INTERVAL_HOUR_TO_MINUTE,   // TDW_SQL_INTERVAL_HOUR_TO_MINUTE
            TDW_C_INTERVAL_HOUR_TO_SECOND,   // TDW_SQL_INTERVAL_HOUR_TO_SECOND
            TDW_C_INTERVAL_MINUTE,           // TDW_SQL_INTERVAL_MINUTE
            TDW_C_INTERVAL_MINUTE_TO_SECOND, // TDW_SQL_INTERVAL_MINUTE_TO_SECOND
            TDW_C_INTERVAL_MONTH,            // TDW_SQL_INTERVAL_MONTH
            TDW_C_INTERVAL_SECOND,           // TDW_SQL_INTERVAL_SECOND
            TDW_C_INTERVAL_YEAR,             // TDW_SQL_INTERVAL_YEAR
            TDW_C_INTERVAL_YEAR_TO_MONTH,    // TDW_SQL_INTERVAL_YEAR_TO_MONTH
            TDW_C_GUID,                      // TDW_SQL_GUID
            TDW_C_NOTYPE,                    // TDW_SQL_NOTYPE: no default
            TDW_C_BINARY,                    // TDW_SQL_CUSTOM
        };
        // Checks the number of entries, not their order, so a new SQL type must be inserted at the
        // same position as in TDWType; the comment beside each entry shows which type it belongs
        // to.
        static_assert(sizeof(DEFAULT_C_TYPES) / sizeof(DEFAULT_C_TYPES[0]) == TDW_TYPE_COUNT - TDW_FIRST_SQL_TYPE,
                      "one default per SQL TDWType");

        // Its constructor reads only CODE_MAPPINGS, which is constexpr and therefore ready before
        // any dynamic initialisation.
        const TypeConversionInfo s_defaultTypeConversionInfo;
    }

    const TypeConversionInfo& GetDefaultTypeConversionInfo()
    {
        // Every caller gets the same constant object, which has no helpers of its own and so
        // relies on the singletons.
        return s_defaultTypeConversionInfo;
    }

    TypeConversionInfo::TypeConversionInfo() : TypeConversionInfo(nullptr, nullptr, nullptr)
    {
    }

    // Null is allowed for each pointer. Those that are given must stay alive while this object is
    // in use, because later calls dereference them.
    TypeConversionInfo::TypeConversionInfo(
        SqlCDataTypeUtilities* in_cTypeUtilities,
        SqlDataTypeUtilities* in_sqlTypeUtilities,
        SqlConverterFactory* in_converterFactory) :
        m_cTypeUtilities(in_cTypeUtilities),
        m_sqlTypeUtilities(in_sqlTypeUtilities),
        m_converterFactory(in_converterFactory)
    {
        InitializeTables();
    }

    void TypeConversionInfo::InitializeTables()
    {
        // The whole range is marked as unmapped first, so that gaps between the listed codes read
        // as unsupported. Done after the second loop, this would wipe out the mappings.
        for (talvo_int32 i = 0; i < TABLE_SIZE; ++i)
        {
            m_sqlTypes[i] = TDW_SQL_NOTYPE;
            m_cTypes[i] = TDW_SQL_NOTYPE;
        }
        for (const CodeMapping& mapping : CODE_MAPPINGS)
        {
            // Codes can be negative, so they are shifted: MIN_CODE lands at index 0. If a code
            // were listed twice, the later row would win.
            m_sqlTypes[mapping.m_code - MIN_CODE] = mapping.m_sqlType;
            m_cTypes[mapping.m_code - MIN_CODE] = mapping.m_cType;
        }
    }

    bool TypeConversionInfo::IsSupportedSQLType(talvo_int16 in_sqlType) const
    {
        // The lower bound is SQL_GUID (-11) and not MIN_CODE, because the mapped codes below it
        // are C types only. SQL_WVARCHAR (-9) is found in the table and supported; 50 is in range
        // but unmapped, so the answer is false without asking the utilities.
        if ((SQL_GUID <= in_sqlType) && (in_sqlType <= MAX_CODE))
        {
            return TDW_SQL_NOTYPE != m_sqlTypes[in_sqlType - MIN_CODE];
        }
        // Reached for codes on either side of the range, for example -16 or one above MAX_CODE.
        return GetSqlTypeUtilities().IsSupportedCustomType(in_sqlType);
    }

    bool TypeConversionInfo::IsSupportedCType(talvo_int16 in_cType) const
    {
        // Custom codes start at 0x4000 (16384) and are decided by the utilities alone; they never
        // reach the table.
        if (in_cType >= FIRST_CUSTOM_C_TYPE)
        {
            return GetCTypeUtilities().IsSupportedCustomType(in_cType);
        }
        if ((in_cType < MIN_CODE) || (in_cType > MAX_CODE))
        {
            return false;
        }
        // SQL_INTEGER (4) maps to TDW_C_SLONG and is supported, while SQL_BIGINT (-5) has an SQL
        // side only and is not.
        return TDW_SQL_NOTYPE != m_cTypes[in_cType - MIN_CODE];
    }

    TDWType TypeConversionInfo::GetTDWTypeForSqlType(talvo_int16 in_sqlType) const
    {
        // Custom types are not looked up here: a code outside the table gives TDW_SQL_NOTYPE even
        // where IsSupportedSQLType accepts it.
        if ((in_sqlType < MIN_CODE) || (in_sqlType > MAX_CODE))
        {
            return TDW_SQL_NOTYPE;
        }
        // Several codes can share a result: SQL_DATE (9) and SQL_TYPE_DATE (91) both give
        // TDW_SQL_TYPE_DATE. Signedness does not survive a round trip, as TDW_SQL_STINYINT has
        // code -6, which comes back as TDW_SQL_UTINYINT.
        return m_sqlTypes[in_sqlType - MIN_CODE];
    }

    TDWType TypeConversionInfo::GetTDWTypeForCType(talvo_int16 in_cType) const
    {
        if ((in_cType < MIN_CODE) || (in_cType > MAX_CODE))
        {
            // The SQL marker is returned for C codes too, so callers must test for TDW_SQL_NOTYPE.
            return TDW_SQL_NOTYPE;
        }
        return m_cTypes[in_cType - MIN_CODE];
    }

    bool TypeConversionInfo::IsSqlType(TDWType in_tdwType)
    {
        // Relies on the C types standing before the SQL types in TDWType, with TDW_C_NOTYPE the
        // last of them. TDW_SQL_NOTYPE and TDW_SQL_CUSTOM count as SQL types.
        return in_tdwType > TDW_C_NOTYPE;
    }

    TDWType TypeConversionInfo::GetCDefaultType(TDWType in_sqlTDWType)
    {
        // Keeps the index below within the array. The first SQL type has the value 39, so
        // TDW_SQL_WCHAR (42) reads entry 3, TDW_C_WCHAR.
        if ((in_sqlTDWType >= TDW_FIRST_SQL_TYPE) && (in_sqlTDWType < TDW_TYPE_COUNT))
        {
            const TDWType cType = DEFAULT_C_TYPES[in_sqlTDWType - TDW_FIRST_SQL_TYPE];
            if (TDW_C_NOTYPE != cType)
            {
                return cType;
            }
        }
        // Both a value that is not an SQL type and TDW_SQL_NOTYPE, whose entry is TDW_C_NOTYPE,
        // end here. No return follows, so the helper must leave by an exception.
        TypeFrameworkErrors::ThrowInvalidArgumentParam("in_srcTDWType", UNIT_NAME, __LINE__);
    }

    talvo_int16 TypeConversionInfo::GetSqlTypeForTDWType(TDWType in_tdwType)
    {
        // The SQL interval identifiers give 0 here: callers treat their codes separately.
        if ((in_tdwType < 0) || (in_tdwType > TDW_SQL_NOTYPE) ||
            ((TDW_SQL_INTERVAL_DAY <= in_tdwType) && (in_tdwType <= TDW_SQL_INTERVAL_YEAR_TO_MONTH)))
        {
            return 0;
        }
        return TDW_TYPE_INFO[in_tdwType].m_odbcCode;
    }

    talvo_wstring TypeConversionInfo::GetNameStringForTypeMetadata(const TypeMetadata* in_typeMetadata) const
    {
        TALVO_ASSERT(in_typeMetadata);
        const TDWType tdwType = in_typeMetadata->GetTDWType();
        // Must come before the table is indexed below, as the metadata could report a value
        // outside it.
        if ((tdwType < 0) || (TDW_C_NOTYPE == tdwType) || (tdwType >= TDW_TYPE_COUNT))
        {
            return TN_UNKNOWN;
        }
        // Takes in every C type ahead of TDW_C_CUSTOM, including TDW_C_DEFAULT and TDW_C_XML,
        // which becomes "SQL_C_XML".
        if (tdwType < TDW_C_CUSTOM)
        {
            // "TDW_C_..." becomes "SQL_C_...".
            return talvo_wstring((std::string("SQL_") + (TDW_TYPE_INFO[tdwType].m_name + 4)).c_str());
        }
        if (TDW_C_CUSTOM == tdwType)
        {
            // The table has only code 0 for custom types, so the real code must come from the
            // metadata, which therefore has to be a SqlCTypeMetadata.
            const SqlCTypeMetadata* cMetadata = dynamic_cast<const SqlCTypeMetadata*>(in_typeMetadata);
            TALVO_ASSERT(cMetadata);
            return GetCTypeUtilities().GetStringForCType(cMetadata->GetCType());
        }
        if (TDW_SQL_NOTYPE == tdwType)
        {
            const SqlTypeMetadata* sqlMetadata = dynamic_cast<const SqlTypeMetadata*>(in_typeMetadata);
            // A failed cast is tolerated here, unlike in the custom branches: without SQL
            // metadata, or with a user data type of 0, the fixed name below is used.
            if ((nullptr != sqlMetadata) && (0 != sqlMetadata->GetUserDataType()))
            {
                return sqlMetadata->GetTypeName();
            }
            return talvo_wstring(L"SQL_NOTYPE");
        }
        if (TDW_SQL_CUSTOM == tdwType)
        {
            const SqlTypeMetadata* sqlMetadata = dynamic_cast<const SqlTypeMetadata*>(in_typeMetadata);
            TALVO_ASSERT(sqlMetadata);
            return GetSqlTypeUtilities().GetStringForSqlType(sqlMetadata->GetSqlType());
        }
        // Reads the code from the table and not through GetSqlTypeForTDWType, which would give 0
        // for intervals; TDW_SQL_INTERVAL_DAY is thus named by 103. Signed and unsigned variants
        // share a code and so get the same name.
        return GetSqlTypeUtilities().GetStringForSqlType(TDW_TYPE_INFO[tdwType].m_odbcCode);
    }

    SqlCDataTypeUtilities& TypeConversionInfo::GetCTypeUtilities() const
    {
        // Chosen anew on each call, so the singleton is touched only when no utilities were
        // supplied.
        return (nullptr != m_cTypeUtilities) ? *m_cTypeUtilities : *SqlCDataTypeUtilitiesSingleton::GetInstance();
    }

    SqlDataTypeUtilities& TypeConversionInfo::GetSqlTypeUtilities() const
    {
        return (nullptr != m_sqlTypeUtilities) ? *m_sqlTypeUtilities : *SqlDataTypeUtilitiesSingleton::GetInstance();
    }

    bool TypeConversionInfo::CanConvert(TDWType in_source, TDWType in_target) const
    {
        // The upper bound also shuts out TDW_SQL_CUSTOM, which follows TDW_SQL_NOTYPE. Custom and
        // no-type C identifiers pass and are left to the factory.
        if ((in_source < 0) || (in_source >= TDW_SQL_NOTYPE) || (in_target < 0) || (in_target >= TDW_SQL_NOTYPE))
        {
            return false;
        }
        const SqlConverterFactory* factory = m_converterFactory;
        // A factory given to the constructor takes precedence. HasInstance is asked first, so
        // having no factory at all leads to the answer false below.
        if ((nullptr == factory) && SqlConverterFactorySingleton::HasInstance())
        {
            factory = SqlConverterFactorySingleton::GetInstance();
        }
        if (nullptr == factory)
        {
            return false;
        }
        // The direction is not known from the arguments, so each kind of builder is tried until
        // one is found. There is no lookup from C type to C type.
        return (nullptr != factory->GetSqlToCBuilder(in_source, in_target)) ||
            (nullptr != factory->GetSqlToSqlBuilder(in_source, in_target)) ||
            (nullptr != factory->GetCToSqlBuilder(in_source, in_target));
    }
}
}

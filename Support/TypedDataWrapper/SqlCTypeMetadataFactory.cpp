/*
 * Builds and resets descriptions of ODBC C types from a constant table with one row for each
 * standard code. CreateNewSqlCTypeMetadata first offers codes in the custom range to a virtual
 * creation hook; otherwise it makes an empty description, offers it to ResetCustomTypeDefaults,
 * and falls back to the table. ResetTypeDefaults runs the same filling steps on an existing
 * description. The factory's own state is the encoding for SQL_C_CHAR and an optional utilities
 * pointer; a new encoding affects later fills, not descriptions already filled.
 */
#include "Support/TypedDataWrapper/SqlCTypeMetadataFactory.h"

#include "Support/PlatformAbstraction/talvo_wstring.h"
#include "Support/TypedDataWrapper/SqlCDataTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlCTypeMetadata.h"
#include "Support/TypedDataWrapper/TypeFrameworkErrors.h"

#include <sqlext.h>

namespace Talvo
{
namespace Support
{
    namespace
    {
        const char* const UNIT_NAME = "TypedDataWrapper/SqlCTypeMetadataFactory";

        // Data stores number their own C types from here.
        const talvo_int16 FIRST_CUSTOM_C_TYPE = 0x4000;

        // Bits for m_flags, which can be combined: the timestamp rows hold F_DATETIME | F_TIME, 8
        // + 128 = 136. F_WIDE is 256, so eight bits would not hold them.
        enum TypeFlag : talvo_uint16
        {
            F_NONE = 0,
            F_APPROXIMATE = 1 << 0,
            F_BINARY = 1 << 1,
            F_CHARACTER = 1 << 2,
            F_DATETIME = 1 << 3,
            F_EXACT = 1 << 4,
            F_INTEGER = 1 << 5,
            F_INTERVAL = 1 << 6,
            F_TIME = 1 << 7,
            F_WIDE = 1 << 8
        };

        // One row of defaults. The table fills it by position, so adding or moving a field means
        // changing every row in step.
        struct StandardCType
        {
            talvo_int16 m_cType;
            // Codes may share a value: SQL_C_DATE and SQL_C_TYPE_DATE both have TDW_C_TYPE_DATE,
            // so a converter table indexed by this type treats them alike.
            TDWType m_tdwType;
            bool m_isFixedLength;
            talvo_int64 m_octetLength; // the size of the ODBC C structure
            talvo_int16 m_precision;
            talvo_int16 m_scale;
            talvo_int32 m_radix;
            // Where this is not zero it equals the precision, as with 38 for SQL_C_NUMERIC and 53
            // for SQL_C_DOUBLE.
            talvo_uint64 m_length;
            talvo_int32 m_intervalPrecision;
            talvo_uint16 m_flags;
        };

        // The plain SQL_C_TINYINT, SQL_C_SHORT and SQL_C_LONG take the signed identifiers.
        constexpr StandardCType STANDARD_C_TYPES[] = {
            {SQL_C_CHAR, TDW_C_CHAR, false, 0, 1, 0, 0, 1, 0, F_CHARACTER},
            {SQL_C_WCHAR, TDW_C_WCHAR, false, 0, 0, 0, 0, 0, 0, F_WIDE},
            {SQL_C_BINARY, TDW_C_BINARY, false, 0, 1, 0, 0, 1, 0, F_BINARY},
            {SQL_C_BIT, TDW_C_BIT, true, 1, 0, 0, 0, 0, 0, F_NONE},
            {SQL_C_NUMERIC, TDW_C_NUMERIC, true, 19, 38, 0, 10, 38, 0, F_EXACT},
            {SQL_C_STINYINT, TDW_C_STINYINT, true, 1, 0, 0, 0, 0, 0, F_INTEGER},
            {SQL_C_TINYINT, TDW_C_STINYINT, true, 1, 0, 0, 0, 0, 0, F_INTEGER},
            {SQL_C_UTINYINT, TDW_C_UTINYINT, true, 1, 0, 0, 0, 0, 0, F_INTEGER},
            {SQL_C_SBIGINT, TDW_C_SBIGINT, true, 8, 0, 0, 0, 0, 0, F_INTEGER},
            {SQL_C_UBIGINT, TDW_C_UBIGINT, true, 8, 0, 0, 0, 0, 0, F_INTEGER},
            {SQL_C_SSHORT, TDW_C_SSHORT, true, 2, 0, 0, 0, 0, 0, F_INTEGER},
            {SQL_C_SHORT, TDW_C_SSHORT, true, 2, 0, 0, 0, 0, 0, F_INTEGER},
            {SQL_C_USHORT, TDW_C_USHORT, true, 2, 0, 0, 0, 0, 0, F_INTEGER},
            {SQL_C_SLONG, TDW_C_SLONG, true, 4, 0, 0, 0, 0, 0, F_INTEGER},
            {SQL_C_LONG, TDW_C_SLONG, true, 4, 0, 0, 0, 0, 0, F_INTEGER},
            {SQL_C_ULONG, TDW_C_ULONG, true, 4, 0, 0, 0, 0, 0, F_INTEGER},
            {SQL_C_FLOAT, TDW_C_FLOAT, true, 4, 24, 0, 2, 24, 0, F_APPROXIMATE},
            {SQL_C_DOUBLE, TDW_C_DOUBLE, true, 8, 53, 0, 2, 53, 0, F_APPROXIMATE},
            {SQL_C_DATE, TDW_C_TYPE_DATE, true, 6, 0, 0, 0, 0, 0, F_DATETIME},
            {SQL_C_TYPE_DATE, TDW_C_TYPE_DATE, true, 6, 0, 0, 0, 0, 0, F_DATETIME},
            {SQL_C_TIME, TDW_C_TYPE_TIME, true, 6, 0, 0, 0, 0, 0, F_DATETIME | F_TIME},
            {SQL_C_TYPE_TIME, TDW_C_TYPE_TIME, true, 6, 0, 0, 0, 0, 0, F_DATETIME | F_TIME},
            {SQL_C_TIMESTAMP, TDW_C_TYPE_TIMESTAMP, true, 16, 6, 6, 0, 0, 0, F_DATETIME | F_TIME},
            {SQL_C_TYPE_TIMESTAMP, TDW_C_TYPE_TIMESTAMP, true, 16, 6, 6, 0, 0, 0, F_DATETIME | F_TIME},
            {SQL_C_INTERVAL_YEAR, TDW_C_INTERVAL_YEAR, true, 28, 0, 0, 0, 0, 2, F_INTERVAL},
            {SQL_C_INTERVAL_MONTH, TDW_C_INTERVAL_MONTH, true, 28, 0, 0, 0, 0, 2, F_INTERVAL},
            {SQL_C_INTERVAL_DAY, TDW_C_INTERVAL_DAY, true, 28, 0, 0, 0, 0, 2, F_INTERVAL},
            {SQL_C_INTERVAL_HOUR, TDW_C_INTERVAL_HOUR, true, 28, 0, 0, 0, 0, 2, F_INTERVAL},
            {SQL_C_INTERVAL_MINUTE, TDW_C_INTERVAL_MINUTE, true, 28, 0, 0, 0, 0, 2, F_INTERVAL},
            {SQL_C_INTERVAL_SECOND, TDW_C_INTERVAL_SECOND, true, 28, 6, 6, 0, 0, 2, F_INTERVAL},
            {SQL_C_INTERVAL_YEAR_TO_MONTH, TDW_C_INTERVAL_YEAR_TO_MONTH, true, 28, 0, 0, 0, 0, 2, F_INTERVAL},
            {SQL_C_INTERVAL_DAY_TO_HOUR, TDW_C_INTERVAL_DAY_TO_HOUR, true, 28, 0, 0, 0, 0, 2, F_INTERVAL},
            {SQL_C_INTERVAL_DAY_TO_MINUTE, TDW_C_INTERVAL_DAY_TO_MINUTE, true, 28, 0, 0, 0, 0, 2, F_INTERVAL},
            {SQL_C_INTERVAL_DAY_TO_SECOND, TDW_C_INTERVAL_DAY_TO_SECOND, true, 28, 6, 6, 0, 0, 2, F_INTERVAL},
            {SQL_C_INTERVAL_HOUR_TO_MINUTE, TDW_C_INTERVAL_HOUR_TO_MINUTE, true, 28, 0, 0, 0, 0, 2, F_INTERVAL},
            {SQL_C_INTERVAL_HOUR_TO_SECOND, TDW_C_INTERVAL_HOUR_TO_SECOND, true, 28, 6, 6, 0, 0, 2, F_INTERVAL},
            {SQL_C_INTERVAL_MINUTE_TO_SECOND, TDW_C_INTERVAL_MINUTE_TO_SECOND, true, 28, 6, 6, 0, 0, 2, F_INTERVAL},
            {SQL_C_GUID, TDW_C_GUID, true, 16, 16, 0, 0, 16, 0, F_NONE},
            {SQL_C_DEFAULT, TDW_C_DEFAULT, false, 0, 0, 0, 0, 0, 0, F_NONE},
        };
    }

    // Takes the application encoding as it is at this moment; a later change of s_appCharEncoding
    // reaches this factory only through SetCCharEncoding.
    SqlCTypeMetadataFactory::SqlCTypeMetadataFactory() :
        m_cCharEncoding(talvo_wstring::s_appCharEncoding),
        m_utilities(nullptr)
    {
    }

    SqlCTypeMetadataFactory::~SqlCTypeMetadataFactory() = default;

    bool SqlCTypeMetadataFactory::ShouldCallCreateNewCustomSqlCTypeMetadata(talvo_int16 in_cType)
    {
        // The range test comes first, so a standard code such as SQL_C_SLONG (-16) never reaches
        // the utilities. 0x4000 is 16384, the lowest code that does.
        return (in_cType >= FIRST_CUSTOM_C_TYPE) && GetSqlCDataTypeUtilities().IsSupportedCustomType(in_cType);
    }

    // False sends the caller on to the standard table. An override that returns true must have set
    // all the defaults itself, as the table is then skipped.
    bool SqlCTypeMetadataFactory::ResetCustomTypeDefaults(SqlCTypeMetadata* /*io_metadata*/)
    {
        return false;
    }

    // Called once ShouldCallCreateNewCustomSqlCTypeMetadata accepts a code, so utilities that
    // support custom types need a factory that overrides this method.
    AutoPtr<SqlCTypeMetadata> SqlCTypeMetadataFactory::CreateNewCustomSqlCTypeMetadata(talvo_int16 /*in_cType*/)
    {
        TypeFrameworkErrors::ThrowInvalidOperation("CreateNewCustomSqlCTypeMetadata", UNIT_NAME, __LINE__);
    }

    AutoPtr<SqlCTypeMetadata> SqlCTypeMetadataFactory::CreateNewSqlCTypeMetadata(talvo_int16 in_cType)
    {
        if (ShouldCallCreateNewCustomSqlCTypeMetadata(in_cType))
        {
            return CreateNewCustomSqlCTypeMetadata(in_cType);
        }
        // A custom-range code that the utilities do not support also comes this way. Unless
        // ResetCustomTypeDefaults accepts it, the table has no row for it and the call throws,
        // with the AutoPtr destroying the description.
        AutoPtr<SqlCTypeMetadata> metadata(new SqlCTypeMetadata(in_cType));
        metadata->ClearTypeFlags();
        if (!ResetCustomTypeDefaults(metadata.Get()))
        {
            SetupStandardTypeDefaults(*metadata);
        }
        return metadata;
    }

    // io_metadata must not be null. The description keeps its C type, and the standard defaults
    // leave its buffer length as the binder set it.
    void SqlCTypeMetadataFactory::ResetTypeDefaults(SqlCTypeMetadata* io_metadata)
    {
        io_metadata->ClearTypeFlags();
        if (!ResetCustomTypeDefaults(io_metadata))
        {
            SetupStandardTypeDefaults(*io_metadata);
        }
    }

    void SqlCTypeMetadataFactory::SetupStandardTypeDefaults(SqlCTypeMetadata& io_metadata)
    {
        const talvo_int16 cType = io_metadata.GetCType();
        // Only SQL_C_CHAR follows the configurable encoding. This runs before the lookup, so a
        // code without a row has its encoding set before the exception.
        io_metadata.SetEncoding((SQL_C_CHAR == cType) ? m_cCharEncoding : talvo_wstring::s_driverManagerEncoding);

        const StandardCType* row = nullptr;
        for (const StandardCType& candidate : STANDARD_C_TYPES)
        {
            if (candidate.m_cType == cType)
            {
                row = &candidate;
                break;
            }
        }
        if (nullptr == row)
        {
            TypeFrameworkErrors::ThrowInvalidArgumentParam("io_typeMetadata", UNIT_NAME, __LINE__);
        }

        io_metadata.SetTDWType(row->m_tdwType);
        io_metadata.SetFixedLengthType(row->m_isFixedLength);
        io_metadata.SetOctetLength(row->m_octetLength);
        io_metadata.SetPrecision(row->m_precision);
        io_metadata.SetScale(row->m_scale);
        io_metadata.SetNumPrecRadix(row->m_radix);
        io_metadata.SetLength(row->m_length);
        io_metadata.SetIntervalPrecision(row->m_intervalPrecision);
        const talvo_uint16 flags = row->m_flags;
        // Each flag is assigned, false as well as true, so a value set since the last fill does
        // not survive a reset. For SQL_C_TYPE_TIMESTAMP, 136 & F_DATETIME is 8, which gives true,
        // and 136 & F_INTEGER is 0, which gives false.
        io_metadata.SetApproximateNumericType(0 != (flags & F_APPROXIMATE));
        io_metadata.SetBinaryType(0 != (flags & F_BINARY));
        io_metadata.SetCharacterType(0 != (flags & F_CHARACTER));
        io_metadata.SetDatetimeType(0 != (flags & F_DATETIME));
        io_metadata.SetExactNumericType(0 != (flags & F_EXACT));
        io_metadata.SetIntegerType(0 != (flags & F_INTEGER));
        io_metadata.SetIntervalType(0 != (flags & F_INTERVAL));
        io_metadata.SetLOBType(false);
        io_metadata.SetTimeType(0 != (flags & F_TIME));
        io_metadata.SetWideCharacterType(0 != (flags & F_WIDE));
    }

    SqlCDataTypeUtilities& SqlCTypeMetadataFactory::GetSqlCDataTypeUtilities() const
    {
        // Chosen anew on each call, so a factory without utilities of its own needs the singleton
        // filled before the first custom-range code is checked.
        return (nullptr != m_utilities) ? *m_utilities : *SqlCDataTypeUtilitiesSingleton::GetInstance();
    }
}
}

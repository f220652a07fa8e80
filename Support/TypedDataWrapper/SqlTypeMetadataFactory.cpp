/*
 * Builds SQL type descriptions from one constant table that holds a row of defaults per ODBC type
 * code. Creation and type changes first ask a virtual hook; when the hook declines, the table row
 * is copied into the metadata field by field. The four integer types then get a second step that
 * picks identifier, local name and sizes by sign, and this has to come after the row has been
 * copied. A type change also reads some old fields before the copy and puts them back afterwards.
 * The texts of the table are decoded once into static storage and shared by all factories.
 */
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"

#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/TypeFrameworkErrors.h"

#include <sql.h>
#include <sqlext.h>

#include <vector>

namespace Talvo
{
namespace Support
{
    namespace
    {
        // Category bits of a row. SetupStandardMetadata turns each bit into one setter call, and
        // also uses them to choose the encoding and the buffer ownership.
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
            F_LOB = 1 << 7,
            F_TIME = 1 << 8,
            // The wide types carry this bit without F_CHARACTER, so a test for any text type has
            // to check both, as the buffer ownership choice in SetupStandardMetadata does.
            F_WIDE = 1 << 9
        };

        // Sign of a new description: fixed by the type, or the caller's.
        enum SignDefault : talvo_int8
        {
            SIGNED = 0,
            UNSIGNED = 1,
            // Used by TINYINT, SMALLINT, INTEGER and BIGINT. For the other rows the caller's sign
            // is ignored: asking for a signed VARCHAR still gives UNSIGNED.
            SIGN_FROM_ARGUMENT = 2
        };

        // A size the type computes (or, for code 0, keeps): the stored value is left as it is.
        const talvo_int64 KEEP = -1;

        // One row of defaults. It holds plain values and literal pointers so that the table can be
        // constexpr. Rows are filled by position, so adding or moving a field means editing each
        // row in the same way.
        struct StandardSqlType
        {
            // The lookup key. Old and new date codes have rows of their own, so SQL_DATE and
            // SQL_TYPE_DATE share a TDW type but keep different type names.
            talvo_int16 m_sqlType;
            // For the integer types this is the signed identifier; SetStandardTypeSign replaces it
            // when the description is unsigned.
            TDWType m_tdwType;
            const wchar_t* m_typeName;
            const wchar_t* m_literalPrefix;
            const wchar_t* m_literalSuffix;
            SignDefault m_sign;
            talvo_uint16 m_flags;
            // Stored without a test for KEEP, so a row must give a real length here: 1 for the
            // character and binary types and code 0, 0 for the rest.
            talvo_int64 m_length;
            // In decimal digits for numbers, so REAL has 7 here while its precision is 24.
            talvo_int64 m_columnSize;
            talvo_int64 m_displaySize;
            talvo_int64 m_octetLength;
            // Counted in digits of m_radix: INTEGER has 10 decimal digits, DOUBLE 53 binary ones.
            // For TIMESTAMP and the intervals that end in seconds it is 6, the digits of the
            // fraction.
            talvo_int16 m_precision;
            talvo_int16 m_scale;
            // Digits of the leading interval field: 2 in the interval rows, 0 elsewhere.
            talvo_int32 m_intervalPrecision;
            // 10 for exact and integer types, 2 for approximate ones, 0 where the type is not a
            // number.
            talvo_int32 m_radix;
        };

        // Integer display sizes and BIGINT's column size and precision follow the sign and are set
        // by the sign switch; NUMERIC and DECIMAL get their octet length from the precision.
        constexpr StandardSqlType STANDARD_SQL_TYPES[] = {
            {0, TDW_SQL_NOTYPE, L"", L"", L"", UNSIGNED, F_NONE, 1, KEEP, KEEP, KEEP, 1, 0, 0, 0},
            {SQL_CHAR, TDW_SQL_CHAR, L"CHAR", L"'", L"'", UNSIGNED, F_CHARACTER, 1, KEEP, KEEP, KEEP, 0, 0, 0, 0},
            {SQL_VARCHAR, TDW_SQL_VARCHAR, L"VARCHAR", L"'", L"'", UNSIGNED, F_CHARACTER, 1, KEEP, KEEP, KEEP, 0, 0, 0, 0},
            {SQL_LONGVARCHAR, TDW_SQL_LONGVARCHAR, L"LONGVARCHAR", L"'", L"'", UNSIGNED, F_CHARACTER | F_LOB, 1, KEEP, KEEP, KEEP, 0, 0, 0, 0},
            {SQL_WCHAR, TDW_SQL_WCHAR, L"WCHAR", L"'", L"'", UNSIGNED, F_WIDE, 1, KEEP, KEEP, KEEP, 0, 0, 0, 0},
            {SQL_WVARCHAR, TDW_SQL_WVARCHAR, L"WVARCHAR", L"'", L"'", UNSIGNED, F_WIDE, 1, KEEP, KEEP, KEEP, 0, 0, 0, 0},
            {SQL_WLONGVARCHAR, TDW_SQL_WLONGVARCHAR, L"WLONGVARCHAR", L"'", L"'", UNSIGNED, F_WIDE | F_LOB, 1, KEEP, KEEP, KEEP, 0, 0, 0, 0},
            {SQL_BIT, TDW_SQL_BIT, L"BIT", L"", L"", UNSIGNED, F_NONE, 0, 1, 1, 1, 1, 0, 0, 0},
            {SQL_BINARY, TDW_SQL_BINARY, L"BINARY", L"0x", L"", UNSIGNED, F_BINARY, 1, KEEP, KEEP, KEEP, 0, 0, 0, 0},
            {SQL_VARBINARY, TDW_SQL_VARBINARY, L"VARBINARY", L"0x", L"", UNSIGNED, F_BINARY, 1, KEEP, KEEP, KEEP, 0, 0, 0, 0},
            {SQL_LONGVARBINARY, TDW_SQL_LONGVARBINARY, L"LONGVARBINARY", L"0x", L"", UNSIGNED, F_BINARY | F_LOB, 1, KEEP, KEEP, KEEP, 0, 0, 0, 0},
            {SQL_NUMERIC, TDW_SQL_NUMERIC, L"NUMERIC", L"", L"", SIGNED, F_EXACT, 0, KEEP, KEEP, KEEP, 38, 0, 0, 10},
            {SQL_DECIMAL, TDW_SQL_DECIMAL, L"DECIMAL", L"", L"", SIGNED, F_EXACT, 0, KEEP, KEEP, KEEP, 38, 0, 0, 10},
            {SQL_TINYINT, TDW_SQL_STINYINT, L"TINYINT", L"", L"", SIGN_FROM_ARGUMENT, F_INTEGER, 0, 3, KEEP, 1, 3, 0, 0, 10},
            {SQL_SMALLINT, TDW_SQL_SSMALLINT, L"SMALLINT", L"", L"", SIGN_FROM_ARGUMENT, F_INTEGER, 0, 5, KEEP, 2, 5, 0, 0, 10},
            {SQL_INTEGER, TDW_SQL_SINTEGER, L"INTEGER", L"", L"", SIGN_FROM_ARGUMENT, F_INTEGER, 0, 10, KEEP, 4, 10, 0, 0, 10},
            {SQL_BIGINT, TDW_SQL_SBIGINT, L"BIGINT", L"", L"", SIGN_FROM_ARGUMENT, F_INTEGER, 0, KEEP, 20, 20, 19, 0, 0, 10},
            {SQL_REAL, TDW_SQL_REAL, L"REAL", L"", L"", SIGNED, F_APPROXIMATE, 0, 7, 14, 4, 24, 0, 0, 2},
            {SQL_FLOAT, TDW_SQL_FLOAT, L"FLOAT", L"", L"", SIGNED, F_APPROXIMATE, 0, 15, 24, 8, 53, 0, 0, 2},
            {SQL_DOUBLE, TDW_SQL_DOUBLE, L"DOUBLE", L"", L"", SIGNED, F_APPROXIMATE, 0, 15, 24, 8, 53, 0, 0, 2},
            {SQL_DATE, TDW_SQL_TYPE_DATE, L"DATE", L"'", L"'", UNSIGNED, F_DATETIME, 0, 10, 10, 6, 0, 0, 0, 0},
            {SQL_TYPE_DATE, TDW_SQL_TYPE_DATE, L"TYPE_DATE", L"'", L"'", UNSIGNED, F_DATETIME, 0, 10, 10, 6, 0, 0, 0, 0},
            {SQL_TIME, TDW_SQL_TYPE_TIME, L"TIME", L"'", L"'", UNSIGNED, F_DATETIME | F_TIME, 0, KEEP, KEEP, 6, 0, 0, 0, 0},
            {SQL_TYPE_TIME, TDW_SQL_TYPE_TIME, L"TYPE_TIME", L"'", L"'", UNSIGNED, F_DATETIME | F_TIME, 0, KEEP, KEEP, 6, 0, 0, 0, 0},
            {SQL_TIMESTAMP, TDW_SQL_TYPE_TIMESTAMP, L"TIMESTAMP", L"'", L"'", UNSIGNED, F_DATETIME | F_TIME, 0, KEEP, KEEP, 16, 6, 0, 0, 0},
            {SQL_TYPE_TIMESTAMP, TDW_SQL_TYPE_TIMESTAMP, L"TYPE_TIMESTAMP", L"'", L"'", UNSIGNED, F_DATETIME | F_TIME, 0, KEEP, KEEP, 16, 6, 0, 0, 0},
            {SQL_INTERVAL_YEAR, TDW_SQL_INTERVAL_YEAR, L"INTERVAL_YEAR", L"", L"", UNSIGNED, F_INTERVAL, 0, KEEP, KEEP, 34, 0, 0, 2, 0},
            {SQL_INTERVAL_MONTH, TDW_SQL_INTERVAL_MONTH, L"INTERVAL_MONTH", L"", L"", UNSIGNED, F_INTERVAL, 0, KEEP, KEEP, 34, 0, 0, 2, 0},
            {SQL_INTERVAL_DAY, TDW_SQL_INTERVAL_DAY, L"INTERVAL_DAY", L"", L"", UNSIGNED, F_INTERVAL, 0, KEEP, KEEP, 34, 0, 0, 2, 0},
            {SQL_INTERVAL_HOUR, TDW_SQL_INTERVAL_HOUR, L"INTERVAL_HOUR", L"", L"", UNSIGNED, F_INTERVAL, 0, KEEP, KEEP, 34, 0, 0, 2, 0},
            {SQL_INTERVAL_MINUTE, TDW_SQL_INTERVAL_MINUTE, L"INTERVAL_MINUTE", L"", L"", UNSIGNED, F_INTERVAL, 0, KEEP, KEEP, 34, 0, 0, 2, 0},
            {SQL_INTERVAL_SECOND, TDW_SQL_INTERVAL_SECOND, L"INTERVAL_SECOND", L"", L"", UNSIGNED, F_INTERVAL, 0, KEEP, KEEP, 34, 6, 0, 2, 0},
            {SQL_INTERVAL_YEAR_TO_MONTH, TDW_SQL_INTERVAL_YEAR_TO_MONTH, L"INTERVAL_YEAR_TO_MONTH", L"", L"", UNSIGNED, F_INTERVAL, 0, KEEP, KEEP, 34, 0, 0, 2, 0},
            {SQL_INTERVAL_DAY_TO_HOUR, TDW_SQL_INTERVAL_DAY_TO_HOUR, L"INTERVAL_DAY_TO_HOUR", L"", L"", UNSIGNED, F_INTERVAL, 0, KEEP, KEEP, 34, 0, 0, 2, 0},
            {SQL_INTERVAL_DAY_TO_MINUTE, TDW_SQL_INTERVAL_DAY_TO_MINUTE, L"INTERVAL_DAY_TO_MINUTE", L"", L"", UNSIGNED, F_INTERVAL, 0, KEEP, KEEP, 34, 0, 0, 2, 0},
            {SQL_INTERVAL_DAY_TO_SECOND, TDW_SQL_INTERVAL_DAY_TO_SECOND, L"INTERVAL_DAY_TO_SECOND", L"", L"", UNSIGNED, F_INTERVAL, 0, KEEP, KEEP, 34, 6, 0, 2, 0},
            {SQL_INTERVAL_HOUR_TO_MINUTE, TDW_SQL_INTERVAL_HOUR_TO_MINUTE, L"INTERVAL_HOUR_TO_MINUTE", L"", L"", UNSIGNED, F_INTERVAL, 0, KEEP, KEEP, 34, 0, 0, 2, 0},
            {SQL_INTERVAL_HOUR_TO_SECOND, TDW_SQL_INTERVAL_HOUR_TO_SECOND, L"INTERVAL_HOUR_TO_SECOND", L"", L"", UNSIGNED, F_INTERVAL, 0, KEEP, KEEP, 34, 6, 0, 2, 0},
            {SQL_INTERVAL_MINUTE_TO_SECOND, TDW_SQL_INTERVAL_MINUTE_TO_SECOND, L"INTERVAL_MINUTE_TO_SECOND", L"", L"", UNSIGNED, F_INTERVAL, 0, KEEP, KEEP, 34, 6, 0, 2, 0},
            {SQL_GUID, TDW_SQL_GUID, L"GUID", L"", L"", UNSIGNED, F_NONE, 0, 36, 36, 16, 0, 0, 0, 0},
        };

        // Returns a pointer into STANDARD_SQL_TYPES itself, not to a copy, because TextsOf works
        // out the row's index from its address. Null means that the code has no standard defaults.
        const StandardSqlType* FindStandardSqlType(talvo_int16 in_sqlType)
        {
            for (const StandardSqlType& row : STANDARD_SQL_TYPES)
            {
                if (row.m_sqlType == in_sqlType)
                {
                    return &row;
                }
            }
            return nullptr;
        }

        // The three texts of a row as talvo_wstring, the form handed to the metadata setters, so
        // that the literals are not converted again for each new description.
        struct StandardTexts
        {
            talvo_wstring m_typeName;
            talvo_wstring m_literalPrefix;
            talvo_wstring m_literalSuffix;
        };

        // The texts of a row of STANDARD_SQL_TYPES, decoded once: every new metadata copies them.
        const StandardTexts& TextsOf(const StandardSqlType& in_row)
        {
            // A local static is initialised on first use, and the language makes concurrent first
            // callers wait until it is done, so no lock is needed here.
            static const std::vector<StandardTexts> s_texts = [] {
                std::vector<StandardTexts> texts;
                // Walks the table in its own order; the index taken from a row's address below
                // relies on both sequences matching.
                for (const StandardSqlType& row : STANDARD_SQL_TYPES)
                {
                    texts.push_back({talvo_wstring(row.m_typeName), talvo_wstring(row.m_literalPrefix),
                                     talvo_wstring(row.m_literalSuffix)});
                }
                return texts;
            }();
            // The distance from the start of the table is the index: the SQL_CHAR row is the
            // second, so it yields 1. in_row must therefore be an element of STANDARD_SQL_TYPES; a
            // copied row would give a meaningless offset.
            return s_texts[static_cast<size_t>(&in_row - STANDARD_SQL_TYPES)];
        }

        // The local type names of TINYINT, SMALLINT, INTEGER and BIGINT, signed and unsigned,
        // decoded once.
        const talvo_wstring& LocalIntegerTypeName(size_t in_type, bool in_isUnsigned)
        {
            // The first index follows the order TINYINT, SMALLINT, INTEGER, BIGINT and is not
            // range-checked, so SetStandardTypeSign must pass 0 to 3 in that same order.
            static const talvo_wstring s_names[4][2] = {{L"STINYINT", L"UTINYINT"},
                                                        {L"SSMALLINT", L"USMALLINT"},
                                                        {L"SINTEGER", L"UINTEGER"},
                                                        {L"SBIGINT", L"UBIGINT"}};
            return s_names[in_type][in_isUnsigned ? 1 : 0];
        }

        // What SetTypeDefaults keeps of a description when a descriptor changes its type.
        enum KeptFields
        {
            KEEP_LENGTH_PRECISION_SCALE,
            KEEP_SCALE,
            KEEP_LENGTH,
            KEEP_NOTHING,
            // No rule exists for the code; SetStandardTypeDefaults answers it with an exception.
            KEEP_INVALID
        };

        // Chooses by type code which old values outlive a type change. A type added to
        // STANDARD_SQL_TYPES needs a case here too, otherwise creating it works but changing a
        // descriptor to it throws.
        KeptFields GetKeptFields(talvo_int16 in_sqlType)
        {
            switch (in_sqlType)
            {
                case SQL_WLONGVARCHAR:
                case SQL_WVARCHAR:
                case SQL_WCHAR:
                case SQL_BIT:
                case SQL_TINYINT:
                case SQL_BIGINT:
                case SQL_LONGVARCHAR:
                case SQL_INTEGER:
                case SQL_SMALLINT: return KEEP_LENGTH_PRECISION_SCALE;
                case SQL_GUID:
                case SQL_LONGVARBINARY:
                case SQL_VARBINARY:
                case SQL_BINARY:
                case SQL_CHAR:
                case SQL_FLOAT:
                case SQL_REAL:
                case SQL_DOUBLE:
                case SQL_VARCHAR: return KEEP_SCALE;
                case SQL_DATE:
                case SQL_TIME:
                case SQL_TIMESTAMP:
                case SQL_TYPE_DATE:
                case SQL_TYPE_TIME:
                case SQL_TYPE_TIMESTAMP: return KEEP_LENGTH;
                case SQL_NUMERIC:
                case SQL_DECIMAL: return KEEP_NOTHING;
                default:
                    // ODBC numbers the thirteen interval codes without a gap, from
                    // SQL_INTERVAL_YEAR to SQL_INTERVAL_MINUTE_TO_SECOND, so one range test covers
                    // them all.
                    if ((SQL_INTERVAL_YEAR <= in_sqlType) && (in_sqlType <= SQL_INTERVAL_MINUTE_TO_SECOND))
                    {
                        return KEEP_SCALE;
                    }
                    return KEEP_INVALID;
            }
        }
    }

    SqlTypeMetadataFactory::SqlTypeMetadataFactory(EncodingType in_sqlCharEncoding, EncodingType in_sqlWCharEncoding) :
        SqlTypeMetadataFactory(nullptr, in_sqlCharEncoding, in_sqlWCharEncoding)
    {
    }

    SqlTypeMetadataFactory::SqlTypeMetadataFactory(
        SqlDataTypeUtilities* in_utilities,
        EncodingType in_sqlCharEncoding,
        EncodingType in_sqlWCharEncoding) :
        m_utilities(in_utilities),
        m_sqlCharEncoding(in_sqlCharEncoding),
        m_sqlWCharEncoding(in_sqlWCharEncoding),
        m_conversionFlagsSource(nullptr)
    {
    }

    SqlTypeMetadataFactory::~SqlTypeMetadataFactory() = default;

    // The null result tells CreateNewSqlTypeMetadata to go on with the table. An override that
    // returns an object has to fill it completely, since no standard defaults are applied to it
    // afterwards.
    AutoPtr<SqlTypeMetadata> SqlTypeMetadataFactory::CreateNewCustomSqlTypeMetadata(
        talvo_int16 /*in_sqlType*/,
        bool /*in_isUnsigned*/,
        TDWBufferOwnership /*in_ownership*/)
    {
        return AutoPtr<SqlTypeMetadata>();
    }

    // False sends SetTypeDefaults on to the standard path. An override that returns true replaces
    // that path as a whole, including the saving and restoring of length, precision and scale.
    bool SqlTypeMetadataFactory::SetCustomTypeDefaults(talvo_int16 /*in_sqlType*/, SqlTypeMetadata& /*io_metadata*/)
    {
        return false;
    }

    // An override that returns true must store the sign itself as well, because the call to
    // SetUnsignedFlag is part of the standard path that is then skipped.
    bool SqlTypeMetadataFactory::SetCustomTypeSign(SqlTypeMetadata& /*io_metadata*/, bool /*in_isUnsigned*/)
    {
        return false;
    }

    // Consulted on a type change, where no caller states a sign. It differs from creation, whose
    // sign argument defaults to signed: a TINYINT created without a sign is signed, while a
    // descriptor changed to TINYINT becomes unsigned.
    bool SqlTypeMetadataFactory::GetStandardSignednessDefaults(talvo_int16 in_sqlType)
    {
        return SQL_TINYINT == in_sqlType;
    }

    // The custom hook is asked first, so a data store can also replace the description of a
    // standard type code.
    AutoPtr<SqlTypeMetadata> SqlTypeMetadataFactory::CreateNewSqlTypeMetadata(
        talvo_int16 in_sqlType,
        bool in_isUnsigned,
        TDWBufferOwnership in_ownership)
    {
        AutoPtr<SqlTypeMetadata> metadata = CreateNewCustomSqlTypeMetadata(in_sqlType, in_isUnsigned, in_ownership);
        if (metadata.IsNull())
        {
            metadata = AutoPtr<SqlTypeMetadata>(new SqlTypeMetadata(*this));
            // Throws for a code without a row, so a partly filled description is not returned to
            // the caller.
            SetupStandardMetadata(*metadata, in_sqlType, in_isUnsigned, in_ownership);
        }
        return metadata;
    }

    // The hook sees io_metadata with its old values still in place, so an override can read what
    // it wants to carry over before writing.
    void SqlTypeMetadataFactory::SetTypeDefaults(talvo_int16 in_sqlType, SqlTypeMetadata& io_metadata)
    {
        if (!SetCustomTypeDefaults(in_sqlType, io_metadata))
        {
            SetStandardTypeDefaults(in_sqlType, io_metadata);
        }
    }

    void SqlTypeMetadataFactory::SetTypeSign(SqlTypeMetadata& io_metadata, bool in_isUnsigned)
    {
        // Hooks and sizes are left alone when nothing changes, so SetCustomTypeSign is called from
        // here just for a real change of sign.
        if (io_metadata.IsUnsigned() == in_isUnsigned)
        {
            return;
        }
        if (!SetCustomTypeSign(io_metadata, in_isUnsigned))
        {
            SetStandardTypeSign(io_metadata, in_isUnsigned);
        }
    }

    SqlDataTypeUtilities& SqlTypeMetadataFactory::GetSqlDataTypeUtilities() const
    {
        // Decided on each call, so utilities set later take effect at once and the process-wide
        // instance is not fetched until it is needed.
        return (nullptr != m_utilities) ? *m_utilities : *SqlDataTypeUtilitiesSingleton::GetInstance();
    }

    // Serves new objects as well as ones that described another type before. That is why flags are
    // cleared and each category is written as true or false, rather than just setting those that
    // apply.
    void SqlTypeMetadataFactory::SetupStandardMetadata(
        SqlTypeMetadata& io_metadata,
        talvo_int16 in_sqlType,
        bool in_isUnsigned,
        TDWBufferOwnership in_ownership)
    {
        io_metadata.SetSqlType(in_sqlType);
        io_metadata.SetUserDataType(0);
        io_metadata.ClearTypeFlags();
        // A provisional sign; the switch on m_sign at the end of the method decides the final one.
        io_metadata.SetUnsignedFlag(true);
        io_metadata.SetIntervalCode(SqlDataTypeUtilities::GetIntervalCodeFromConciseType(in_sqlType));
        io_metadata.SetVerboseType(SqlDataTypeUtilities::GetVerboseTypeFromConciseType(in_sqlType));

        const StandardSqlType* row = FindStandardSqlType(in_sqlType);
        // A code without a row ends here with an exception. The type, interval and verbose codes
        // above have been written to io_metadata by then.
        if (nullptr == row)
        {
            TypeFrameworkErrors::ThrowInvalidSqlType(GetSqlDataTypeUtilities().GetStringForSqlType(in_sqlType), in_sqlType);
        }

        const talvo_uint16 flags = row->m_flags;
        io_metadata.SetTDWType(row->m_tdwType);
        const StandardTexts& texts = TextsOf(*row);
        io_metadata.SetTypeName(texts.m_typeName);
        if (SIGN_FROM_ARGUMENT != row->m_sign)
        {
            // The sign below names the integer types.
            io_metadata.SetLocalTypeName(texts.m_typeName);
        }
        io_metadata.SetLiteralPrefix(texts.m_literalPrefix);
        io_metadata.SetLiteralSuffix(texts.m_literalSuffix);
        io_metadata.SetApproximateNumericType(0 != (flags & F_APPROXIMATE));
        io_metadata.SetBinaryType(0 != (flags & F_BINARY));
        io_metadata.SetCharacterType(0 != (flags & F_CHARACTER));
        io_metadata.SetDatetimeType(0 != (flags & F_DATETIME));
        io_metadata.SetExactNumericType(0 != (flags & F_EXACT));
        io_metadata.SetIntegerType(0 != (flags & F_INTEGER));
        io_metadata.SetIntervalType(0 != (flags & F_INTERVAL));
        io_metadata.SetLOBType(0 != (flags & F_LOB));
        io_metadata.SetTimeType(0 != (flags & F_TIME));
        io_metadata.SetWideCharacterType(0 != (flags & F_WIDE));

        const bool isWide = (0 != (flags & F_WIDE));
        // Each type without F_WIDE gets the narrow encoding, numbers and dates included.
        io_metadata.SetEncoding(isWide ? m_sqlWCharEncoding : m_sqlCharEncoding);
        io_metadata.SetIsWideType(isWide);
        // The caller's ownership counts for character, wide and binary data. Other types get
        // TDW_BUFFER_OWNED, so a descriptor changed from VARCHAR to INTEGER and back does not
        // regain its earlier setting.
        io_metadata.SetBufferOwnership(((flags & (F_CHARACTER | F_WIDE | F_BINARY)) != 0) ? in_ownership : TDW_BUFFER_OWNED);
        io_metadata.SetIsFixedPrecisionScale(false);

        io_metadata.SetLength(static_cast<talvo_uint64>(row->m_length));
        // KEEP must be filtered out before the cast, which would turn -1 into the largest unsigned
        // value. REAL writes 7, 14 and 4 in these three steps, VARCHAR writes none of them, and
        // BIGINT leaves its column size to the sign step.
        if (KEEP != row->m_columnSize)
        {
            io_metadata.SetColumnSize(static_cast<talvo_uint64>(row->m_columnSize));
        }
        if (KEEP != row->m_displaySize)
        {
            io_metadata.SetDisplaySize(static_cast<talvo_uint64>(row->m_displaySize));
        }
        if (KEEP != row->m_octetLength)
        {
            io_metadata.SetOctetLength(static_cast<talvo_uint64>(row->m_octetLength));
        }
        io_metadata.SetNumPrecRadix(row->m_radix);
        io_metadata.SetIntervalPrecision(row->m_intervalPrecision);
        io_metadata.SetPrecision(row->m_precision);
        io_metadata.SetScale(row->m_scale);

        // Has to come last, because the sign step overwrites values copied from the row: for an
        // unsigned BIGINT the precision goes from 19 to 20 and the identifier from TDW_SQL_SBIGINT
        // to TDW_SQL_UBIGINT.
        switch (row->m_sign)
        {
            // Calls the standard step directly instead of SetTypeSign. The provisional sign is
            // unsigned, so for an unsigned integer SetTypeSign would see no change and leave the
            // signed identifier and no new local name.
            case SIGN_FROM_ARGUMENT: SetStandardTypeSign(io_metadata, in_isUnsigned); break;
            case SIGNED: io_metadata.SetIsUnsigned(false); break;
            case UNSIGNED: io_metadata.SetIsUnsigned(true); break;
        }
    }

    void SqlTypeMetadataFactory::SetStandardTypeDefaults(talvo_int16 in_sqlType, SqlTypeMetadata& io_metadata)
    {
        // Read before the setup call, which overwrites all three.
        const talvo_uint64 length = io_metadata.GetLength();
        const talvo_int16 scale = io_metadata.GetScale();
        const talvo_int16 precision = io_metadata.GetPrecision();

        // The present ownership is passed back in, so a change from one character or binary type
        // to another keeps it.
        SetupStandardMetadata(
            io_metadata, in_sqlType, GetStandardSignednessDefaults(in_sqlType), io_metadata.GetBufferOwnership());

        switch (GetKeptFields(in_sqlType))
        {
            case KEEP_LENGTH_PRECISION_SCALE:
                io_metadata.SetLength(length);
                // For BIGINT this puts the previous precision back over the 19 or 20 that the sign
                // step has just written; the column size from that step stays.
                io_metadata.SetPrecision(precision);
                io_metadata.SetScale(scale);
                break;
            case KEEP_SCALE: io_metadata.SetScale(scale); break;
            case KEEP_LENGTH: io_metadata.SetLength(length); break;
            case KEEP_NOTHING: break;
            // Reached by code 0: it has a row, so the setup above accepts it, but it is no type a
            // descriptor can be changed to. Codes without a row have already thrown in the setup.
            case KEEP_INVALID:
                TypeFrameworkErrors::ThrowInvalidSqlType(
                    GetSqlDataTypeUtilities().GetStringForSqlType(in_sqlType), in_sqlType);
        }
    }

    // Goes by the SQL type stored in io_metadata, so SetSqlType must have run before. Display
    // sizes leave room for the minus sign: -128 takes 4 characters, 255 takes 3.
    void SqlTypeMetadataFactory::SetStandardTypeSign(SqlTypeMetadata& io_metadata, bool in_isUnsigned)
    {
        io_metadata.SetUnsignedFlag(in_isUnsigned);
        switch (io_metadata.GetSqlType())
        {
            case SQL_TINYINT:
                io_metadata.SetTDWType(in_isUnsigned ? TDW_SQL_UTINYINT : TDW_SQL_STINYINT);
                io_metadata.SetLocalTypeName(LocalIntegerTypeName(0, in_isUnsigned));
                io_metadata.SetDisplaySize(in_isUnsigned ? 3 : 4);
                break;
            case SQL_SMALLINT:
                io_metadata.SetTDWType(in_isUnsigned ? TDW_SQL_USMALLINT : TDW_SQL_SSMALLINT);
                io_metadata.SetLocalTypeName(LocalIntegerTypeName(1, in_isUnsigned));
                io_metadata.SetDisplaySize(in_isUnsigned ? 5 : 6);
                break;
            case SQL_INTEGER:
                io_metadata.SetTDWType(in_isUnsigned ? TDW_SQL_UINTEGER : TDW_SQL_SINTEGER);
                io_metadata.SetLocalTypeName(LocalIntegerTypeName(2, in_isUnsigned));
                io_metadata.SetDisplaySize(in_isUnsigned ? 10 : 11);
                break;
            case SQL_BIGINT:
                io_metadata.SetTDWType(in_isUnsigned ? TDW_SQL_UBIGINT : TDW_SQL_SBIGINT);
                io_metadata.SetLocalTypeName(LocalIntegerTypeName(3, in_isUnsigned));
                // The largest signed value, 9223372036854775807, has 19 digits and the largest
                // unsigned one, 18446744073709551615, has 20. The display size is not set here
                // since the row's 20 fits both: 19 digits and a minus sign, or 20 digits.
                io_metadata.SetColumnSize(in_isUnsigned ? 20 : 19);
                io_metadata.SetPrecision(in_isUnsigned ? 20 : 19);
                break;
            // Types outside the four integers change nothing but the flag.
            default: break;
        }
    }
}
}

/*
 * Answers conversion questions from two constant tables: the first turns an SQL type code into a
 * bit, the second gives each group of source bits a mask of reachable target bits. A conversion is
 * accepted when the target's bit lies in the source's mask. Both lookups share one linear search,
 * and nothing is stored between calls.
 */
#include "SQLEngine/DSIExt/DSIExtSupportedConversions.h"

#include "SQLEngine/Core/SESqlEngineException.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"

#include <sqlext.h>

namespace Talvo
{
namespace SQLEngine
{
namespace
{
    struct TypeBit
    {
        talvo_int16 type;
        talvo_uint32 bit;
    };

    // Types that convert alike share a bit: the ODBC 2 and ODBC 3 datetime codes, and the
    // intervals within each of the year-month and day-time families.
    constexpr TypeBit TYPE_BITS[] = {
        {SQL_CHAR, 0x1},
        {SQL_NUMERIC, 0x2},
        {SQL_DECIMAL, 0x4},
        {SQL_INTEGER, 0x8},
        {SQL_SMALLINT, 0x10},
        {SQL_FLOAT, 0x20},
        {SQL_REAL, 0x40},
        {SQL_DOUBLE, 0x80},
        {SQL_VARCHAR, 0x100},
        {SQL_LONGVARCHAR, 0x200},
        {SQL_BINARY, 0x400},
        {SQL_VARBINARY, 0x800},
        {SQL_BIT, 0x1000},
        {SQL_TINYINT, 0x2000},
        {SQL_BIGINT, 0x4000},
        {SQL_DATE, 0x8000},
        {SQL_TYPE_DATE, 0x8000},
        {SQL_TIME, 0x10000},
        {SQL_TYPE_TIME, 0x10000},
        {SQL_TIMESTAMP, 0x20000},
        {SQL_TYPE_TIMESTAMP, 0x20000},
        {SQL_LONGVARBINARY, 0x40000},
        {SQL_INTERVAL_YEAR, 0x80000},
        {SQL_INTERVAL_MONTH, 0x80000},
        {SQL_INTERVAL_YEAR_TO_MONTH, 0x80000},
        {SQL_INTERVAL_DAY, 0x100000},
        {SQL_INTERVAL_HOUR, 0x100000},
        {SQL_INTERVAL_MINUTE, 0x100000},
        {SQL_INTERVAL_SECOND, 0x100000},
        {SQL_INTERVAL_DAY_TO_HOUR, 0x100000},
        {SQL_INTERVAL_DAY_TO_MINUTE, 0x100000},
        {SQL_INTERVAL_DAY_TO_SECOND, 0x100000},
        {SQL_INTERVAL_HOUR_TO_MINUTE, 0x100000},
        {SQL_INTERVAL_HOUR_TO_SECOND, 0x100000},
        {SQL_INTERVAL_MINUTE_TO_SECOND, 0x100000},
        {SQL_WCHAR, 0x200000},
        {SQL_WLONGVARCHAR, 0x400000},
        {SQL_WVARCHAR, 0x800000},
        {SQL_GUID, 0x1000000},
    };

    // The targets each source may reach, keyed by the source's own bit.
    struct SourceMask
    {
        talvo_uint32 sourceBits;
        talvo_uint32 mask;
    };

    constexpr talvo_uint32 CHARACTER = 0x1 | 0x100 | 0x200000 | 0x800000;
    constexpr talvo_uint32 LONG_CHARACTER = 0x200 | 0x400000;
    constexpr talvo_uint32 EXACT = 0x2 | 0x4;
    // Kept apart from EXACT because its mask also holds 0x400, 0x800 and 0x1000 (BINARY, VARBINARY
    // and BIT).
    constexpr talvo_uint32 NUMBER = 0x8 | 0x10 | 0x2000 | 0x4000 | 0x20 | 0x40 | 0x80;
    constexpr talvo_uint32 BINARY = 0x400 | 0x800 | 0x40000;

    // The groups don't overlap and together cover each bit of TYPE_BITS, so row order is
    // irrelevant. A new bit needs a row here, or its type would convert only to itself.
    constexpr SourceMask SOURCE_MASKS[] = {
        {CHARACTER, 0x1FFFFFF},
        {LONG_CHARACTER, 0x1FBF3FF},
        {EXACT, 0xF863FF},
        {NUMBER, 0xF87FFF},
        {0x1000, 0xE47FFF},
        {BINARY, 0xE40F01},
        {0x8000, 0xE28F01},
        {0x10000, 0xE30F01},
        {0x20000, 0xE38F01},
        {0x80000, 0xE86F1F},
        {0x100000, 0xF06F1F},
        {0x1000000, 0x1E00F01},
    };

    // Leaves out_bit untouched when the type has no entry; the callers decide whether that is an
    // error.
    bool FindBit(talvo_int16 in_sqlType, talvo_uint32& out_bit)
    {
        for (const TypeBit& entry : TYPE_BITS)
        {
            if (entry.type == in_sqlType)
            {
                out_bit = entry.bit;
                return true;
            }
        }
        return false;
    }
}

talvo_uint32 DSIExtSupportedConversions::SqlTypeToBitMask(talvo_int16 in_sqlType)
{
    talvo_uint32 bit = 0;
    if (!FindBit(in_sqlType, bit))
    {
        SEThrowInvalidSqlType(in_sqlType, __FILE__, __LINE__);
    }
    return bit;
}

bool DSIExtSupportedConversions::IsSupportedConversion(talvo_int16 in_sourceType, talvo_int16 in_targetType) const
{
    talvo_uint32 sourceBit = 0;
    if (FindBit(in_sourceType, sourceBit))
    {
        for (const SourceMask& entry : SOURCE_MASKS)
        {
            if (0 != (entry.sourceBits & sourceBit))
            {
                // DATE to TIME gives 0xE28F01 & 0x10000 = 0, refused; DATE to TIMESTAMP gives
                // 0xE28F01 & 0x20000 = 0x20000, accepted.
                return 0 != (entry.mask & SqlTypeToBitMask(in_targetType));
            }
        }
    }
    // Reached only by a source without a bit; the target is compared by code and never looked up.
    if (in_sourceType == in_targetType)
    {
        return true;
    }
    SEThrowInvalidSqlType(in_sourceType, __FILE__, __LINE__);
}
}
}

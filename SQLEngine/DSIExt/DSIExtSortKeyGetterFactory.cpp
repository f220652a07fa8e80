/*
 * Maps a column's SQL type to the object that writes and reads its sort keys. CreateSortKeyGetter
 * first turns away the types HasNoKey names, then leaves character columns to their collation,
 * gives binary ones a common getter class, and serves the rest from two templates through
 * MakeInteger and MakeFixed. CanConstructOriginalKey applies the same first test and also hands
 * character columns to the collation, so the two must be changed together. The factory keeps no
 * state, and an empty pointer is a normal answer that callers have to test for.
 */
#include "SQLEngine/DSIExt/DSIExtSortKeyGetterFactory.h"

#include "DSI/Client/DSIBinarySortKeyGetter.h"
#include "DSI/Client/IColumn.h"
#include "DSI/Client/ICollation.h"
#include "SQLEngine/DSIExt/DSIExtSortKeyGetters.h"
#include "Support/TypedDataWrapper/IntegerSortKeyGetter.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/TDWDate.h"
#include "Support/TypedDataWrapper/TDWDayHourInterval.h"
#include "Support/TypedDataWrapper/TDWDayMinuteInterval.h"
#include "Support/TypedDataWrapper/TDWDaySecondInterval.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"
#include "Support/TypedDataWrapper/TDWGuid.h"
#include "Support/TypedDataWrapper/TDWHourMinuteInterval.h"
#include "Support/TypedDataWrapper/TDWHourSecondInterval.h"
#include "Support/TypedDataWrapper/TDWMinuteSecondInterval.h"
#include "Support/TypedDataWrapper/TDWSecondInterval.h"
#include "Support/TypedDataWrapper/TDWSingleFieldInterval.h"
#include "Support/TypedDataWrapper/TDWTime.h"
#include "Support/TypedDataWrapper/TDWTimestamp.h"
#include "Support/TypedDataWrapper/TDWType.h"
#include "Support/TypedDataWrapper/TDWYearMonthInterval.h"

namespace Talvo
{
namespace SQLEngine
{
using namespace Support;

namespace
{
    // Short name for the template arguments below; its functions have to be static members to
    // serve as plain function pointers there.
    typedef IntegerSortKeyGetter K;

    // T is tied to both functions by their pointer types, so a function written for another width
    // does not fit. Mixing up functions that share a T, such as the bit and the unsigned 8-bit
    // pair, does compile and has to be caught by eye.
    template <typename T, void (*ENCODE)(T, unsigned char*, size_t), void (*DECODE)(T&, const unsigned char*, size_t)>
    AutoPtr<ISortKeyGetter> MakeInteger()
    {
        return AutoPtr<ISortKeyGetter>(new IntegerTypeSortKeyGetter<T, ENCODE, DECODE>());
    }

    // The default length is looked up only when none is given, so a type can pass another
    // constant, as is done for TDWExactNumericType.
    template <typename T, size_t KEY_LENGTH = T::SORTKEY_LENGTH>
    AutoPtr<ISortKeyGetter> MakeFixed()
    {
        return AutoPtr<ISortKeyGetter>(new FixedLenTypeSortKeyGetter<T, KEY_LENGTH>());
    }

    // Types without a getter of this factory: user-defined types, and the approximate numerics,
    // whose equal values may differ in their bits.
    bool HasNoKey(const SqlTypeMetadata& in_metadata)
    {
        return (0 != in_metadata.GetUserDataType()) || in_metadata.IsApproximateNumericType();
    }
}

bool DSIExtSortKeyGetterFactory::CanConstructOriginalKey(DSI::IConnection& in_connection, const DSI::IColumn& in_column)
{
    const SqlTypeMetadata* metadata = in_column.GetMetadata();
    TALVO_ASSERT(metadata);
    if (HasNoKey(*metadata))
    {
        return false;
    }
    // A collation may give different texts one key, as a case-insensitive one does for "a" and
    // "A", so only the collation can tell whether the text can be rebuilt.
    if (metadata->IsAnyCharacterType())
    {
        return in_column.GetCollation()->CanConstructOriginalKey(in_connection, in_column);
    }
    return true;
}

AutoPtr<ISortKeyGetter> DSIExtSortKeyGetterFactory::CreateCustomSortKeyGetter(const DSI::IColumn&)
{
    TALVO_ASSERT_MSG(false, "Not implemented!");
    return AutoPtr<ISortKeyGetter>();
}

AutoPtr<ISortKeyGetter> DSIExtSortKeyGetterFactory::CreateSortKeyGetter(const DSI::IColumn& in_column)
{
    const SqlTypeMetadata* metadata = in_column.GetMetadata();
    TALVO_ASSERT(metadata);
    // Tested before the switch, because a user-defined type could report a TDW type that has a
    // case below and would then get that type's getter.
    if (HasNoKey(*metadata))
    {
        return AutoPtr<ISortKeyGetter>();
    }
    switch (metadata->GetTDWType())
    {
        case TDW_SQL_CHAR:
        case TDW_SQL_VARCHAR:
        case TDW_SQL_LONGVARCHAR:
        case TDW_SQL_WCHAR:
        case TDW_SQL_WVARCHAR:
        case TDW_SQL_WLONGVARCHAR:
        {
            const SharedPtr<DSI::ICollation> collation = in_column.GetCollation();
            TALVO_ASSERT(!collation.IsNull());
            return collation->CreateSortKeyGetter(metadata->GetEncoding());
        }
        case TDW_SQL_BIT:
            return MakeInteger<talvo_uint8, K::GetSortKeyFromTalvoBit, K::GetTalvoBitFromSortKey>();
        case TDW_SQL_BINARY:
        case TDW_SQL_VARBINARY:
        case TDW_SQL_LONGVARBINARY:
            return AutoPtr<ISortKeyGetter>(new DSI::DSIBinarySortKeyGetter());
        case TDW_SQL_NUMERIC:
        case TDW_SQL_DECIMAL:
            return MakeFixed<TDWExactNumericType, TDWExactNumericType::SORT_KEY_BUFFER_SIZE>();
        // Signed and unsigned types of one width need different functions: the byte 0xFF is -1 in
        // one and 255 in the other, so it has to sort below 0 here and above 0 there.
        case TDW_SQL_STINYINT:
            return MakeInteger<talvo_int8, K::GetSortKeyFromTalvoInt8, K::GetTalvoInt8FromSortKey>();
        case TDW_SQL_UTINYINT:
            return MakeInteger<talvo_uint8, K::GetSortKeyFromTalvoUInt8, K::GetTalvoUInt8FromSortKey>();
        case TDW_SQL_SSMALLINT:
            return MakeInteger<talvo_int16, K::GetSortKeyFromTalvoInt16, K::GetTalvoInt16FromSortKey>();
        case TDW_SQL_USMALLINT:
            return MakeInteger<talvo_uint16, K::GetSortKeyFromTalvoUInt16, K::GetTalvoUInt16FromSortKey>();
        case TDW_SQL_SINTEGER:
            return MakeInteger<talvo_int32, K::GetSortKeyFromTalvoInt32, K::GetTalvoInt32FromSortKey>();
        case TDW_SQL_UINTEGER:
            return MakeInteger<talvo_uint32, K::GetSortKeyFromTalvoUInt32, K::GetTalvoUInt32FromSortKey>();
        case TDW_SQL_SBIGINT:
            return MakeInteger<talvo_int64, K::GetSortKeyFromTalvoInt64, K::GetTalvoInt64FromSortKey>();
        case TDW_SQL_UBIGINT:
            return MakeInteger<talvo_uint64, K::GetSortKeyFromTalvoUInt64, K::GetTalvoUInt64FromSortKey>();
        case TDW_SQL_TYPE_DATE:
            return MakeFixed<TDWDate>();
        case TDW_SQL_TYPE_TIME:
            return MakeFixed<TDWTime>();
        case TDW_SQL_TYPE_TIMESTAMP:
            return MakeFixed<TDWTimestamp>();
        // These five share one record type, while seconds have their own below. The type named
        // must be the record the column's data buffer really holds, since the getter casts the raw
        // pointer to it without a check.
        case TDW_SQL_INTERVAL_YEAR:
        case TDW_SQL_INTERVAL_MONTH:
        case TDW_SQL_INTERVAL_DAY:
        case TDW_SQL_INTERVAL_HOUR:
        case TDW_SQL_INTERVAL_MINUTE:
            return MakeFixed<TDWSingleFieldInterval>();
        case TDW_SQL_INTERVAL_SECOND:
            return MakeFixed<TDWSecondInterval>();
        case TDW_SQL_INTERVAL_YEAR_TO_MONTH:
            return MakeFixed<TDWYearMonthInterval>();
        case TDW_SQL_INTERVAL_DAY_TO_HOUR:
            return MakeFixed<TDWDayHourInterval>();
        case TDW_SQL_INTERVAL_DAY_TO_MINUTE:
            return MakeFixed<TDWDayMinuteInterval>();
        case TDW_SQL_INTERVAL_DAY_TO_SECOND:
            return MakeFixed<TDWDaySecondInterval>();
        case TDW_SQL_INTERVAL_HOUR_TO_MINUTE:
            return MakeFixed<TDWHourMinuteInterval>();
        case TDW_SQL_INTERVAL_HOUR_TO_SECOND:
            return MakeFixed<TDWHourSecondInterval>();
        case TDW_SQL_INTERVAL_MINUTE_TO_SECOND:
            return MakeFixed<TDWMinuteSecondInterval>();
        case TDW_SQL_GUID:
            return MakeFixed<TDWGuid>();
        default:
            return AutoPtr<ISortKeyGetter>();
    }
}
}
}

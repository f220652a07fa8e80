/*
 * Picks the object that compares two cells of a column, from the column's SQL type.
 * ETChooseCellComparator first offers the metadata to a custom factory, if the provider has one,
 * and falls back to MakeBuiltIn, whose switch maps each supported type to a comparator over the
 * matching C++ type. Character types take a detour through MakeCharacter, which needs a collation.
 * The helpers return raw owning pointers, and ETChooseCellComparator wraps them for the caller.
 */
#include "SQLEngine/ETree/Tables/ETCellComparatorChoice.h"

#include "DSI/Client/ICollation.h"
#include "DSI/Client/ICollator.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/DSIExt/DSIExtCellComparatorFactory.h"
#include "SQLEngine/DSIExt/DSIExtCustomBehaviorProvider.h"
#include "SQLEngine/ETree/Tables/ETBinaryCellComparator.h"
#include "SQLEngine/ETree/Tables/ETCharCellComparator.h"
#include "SQLEngine/ETree/Tables/ETFloatCellComparatorT.h"
#include "SQLEngine/ETree/Tables/Indexes/ETTrimCharCellComparator.h"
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
#include "Support/TypedDataWrapper/TDWYearMonthInterval.h"

#include <sqlext.h>

namespace Talvo
{
namespace SQLEngine
{
using Support::AutoPtr;

namespace
{
    template <typename T>
    ICellComparator* Make()
    {
        return new ETCellComparatorT<T>();
    }

    // The unsigned type comes first in the argument list. The choice decides the order: a TINYINT
    // byte of FF is 255 when unsigned and sorts after 0, but is -1 when signed and sorts before
    // it.
    template <typename TUnsigned, typename TSigned>
    ICellComparator* MakeInteger(bool in_isUnsigned)
    {
        return in_isUnsigned ? Make<TUnsigned>() : Make<TSigned>();
    }

    // Requires a collation, which the other types do without. The collator is made for the
    // column's own encoding, and its ownership moves into the comparator.
    ICellComparator* MakeCharacter(const Support::SqlTypeMetadata& in_metadata,
                                   const Support::SharedPtr<DSI::ICollation>& in_collation, ETCellComparatorUse in_use)
    {
        TALVO_ASSERT(!in_collation.IsNull());
        AutoPtr<DSI::ICollator> collator = in_collation->CreateCollator(in_metadata.GetEncoding());
        // The only place where in_use changes the result: index columns get the trimming
        // comparator, any other use the plain one.
        if (ETCellComparatorUse::INDEX_COLUMN == in_use)
        {
            return new ETTrimCharCellComparator(std::move(collator), in_metadata.GetEncoding());
        }
        return new ETCharCellComparator(std::move(collator));
    }

    // REAL, FLOAT and DOUBLE compare NaN-aware for index columns too: a comparator that makes
    // NaN equal to every value is no strict weak order, and index seek values get sorted.
    ICellComparator* MakeBuiltIn(const Support::SqlTypeMetadata& in_metadata,
                                 const Support::SharedPtr<DSI::ICollation>& in_collation, ETCellComparatorUse in_use)
    {
        const bool isUnsigned = in_metadata.IsUnsigned();
        const talvo_int16 sqlType = in_metadata.GetSqlType();
        switch (sqlType)
        {
            // Narrow and wide types share one path; the encoding in the metadata carries the
            // difference.
            case SQL_CHAR:
            case SQL_VARCHAR:
            case SQL_LONGVARCHAR:
            case SQL_WCHAR:
            case SQL_WVARCHAR:
            case SQL_WLONGVARCHAR:
                return MakeCharacter(in_metadata, in_collation, in_use);
            case SQL_NUMERIC:
            case SQL_DECIMAL:
                return Make<Support::TDWExactNumericType>();
            case SQL_INTEGER:
                return MakeInteger<talvo_uint32, talvo_int32>(isUnsigned);
            case SQL_SMALLINT:
                return MakeInteger<talvo_uint16, talvo_int16>(isUnsigned);
            case SQL_TINYINT:
                return MakeInteger<talvo_uint8, talvo_int8>(isUnsigned);
            case SQL_BIGINT:
                return MakeInteger<talvo_uint64, talvo_int64>(isUnsigned);
            // Stays unsigned whatever the metadata says, unlike the integer types above.
            case SQL_BIT:
                return Make<talvo_uint8>();
            // SQL_FLOAT is double precision in ODBC, so it belongs with SQL_DOUBLE; SQL_REAL is
            // the single-precision type. Reading a cell at the wrong width would compare the wrong
            // bytes.
            case SQL_FLOAT:
            case SQL_DOUBLE:
                return new ETFloatCellComparatorT<double>();
            case SQL_REAL:
                return new ETFloatCellComparatorT<float>();
            // The ODBC 2 and ODBC 3 codes of a type share a case, here and for time and timestamp
            // below.
            case SQL_DATE:
            case SQL_TYPE_DATE:
                return Make<Support::TDWDate>();
            case SQL_TIME:
            case SQL_TYPE_TIME:
                return Make<Support::TDWTime>();
            case SQL_TIMESTAMP:
            case SQL_TYPE_TIMESTAMP:
                return Make<Support::TDWTimestamp>();
            // Intervals of a single whole-number field share one wrapper. SQL_INTERVAL_SECOND has
            // its own, as seconds can carry a fraction.
            case SQL_INTERVAL_YEAR:
            case SQL_INTERVAL_MONTH:
            case SQL_INTERVAL_DAY:
            case SQL_INTERVAL_HOUR:
            case SQL_INTERVAL_MINUTE:
                return Make<Support::TDWSingleFieldInterval>();
            case SQL_INTERVAL_SECOND:
                return Make<Support::TDWSecondInterval>();
            case SQL_INTERVAL_YEAR_TO_MONTH:
                return Make<Support::TDWYearMonthInterval>();
            case SQL_INTERVAL_DAY_TO_HOUR:
                return Make<Support::TDWDayHourInterval>();
            case SQL_INTERVAL_DAY_TO_MINUTE:
                return Make<Support::TDWDayMinuteInterval>();
            case SQL_INTERVAL_DAY_TO_SECOND:
                return Make<Support::TDWDaySecondInterval>();
            case SQL_INTERVAL_HOUR_TO_MINUTE:
                return Make<Support::TDWHourMinuteInterval>();
            case SQL_INTERVAL_HOUR_TO_SECOND:
                return Make<Support::TDWHourSecondInterval>();
            case SQL_INTERVAL_MINUTE_TO_SECOND:
                return Make<Support::TDWMinuteSecondInterval>();
            case SQL_GUID:
                return Make<Support::TDWGuid>();
            // Raw bytes, with no collation even for the long type.
            case SQL_BINARY:
            case SQL_VARBINARY:
            case SQL_LONGVARBINARY:
                return new ETBinaryCellComparator();
            default:
                // A type without a case ends in an error rather than a null comparator. A custom
                // factory can still serve such a type, because it is asked before this switch is
                // reached.
                SEThrowInvalidSqlType(sqlType, __FILE__, __LINE__);
        }
    }
}

// A null provider, a null factory and a null comparator from the factory all lead to the built-in
// choice, so a factory can take over some types and decline the rest. It is given the metadata
// alone: in_collation and in_use do not reach it, and a custom comparator for an index column is
// requested just like any other.
AutoPtr<ICellComparator> ETChooseCellComparator(const Support::SqlTypeMetadata& in_metadata,
                                                const Support::SharedPtr<DSI::ICollation>& in_collation,
                                                DSIExtCustomBehaviorProvider* in_provider, ETCellComparatorUse in_use)
{
    ICellComparatorFactory* factory = (nullptr == in_provider) ? nullptr : in_provider->GetCellComparatorFactory();
    if (nullptr != factory)
    {
        AutoPtr<ICellComparator> custom = factory->MakeNewCellComparator(in_metadata);
        // Null means the factory declines this type; it is not treated as an error.
        if (!custom.IsNull())
        {
            return custom;
        }
    }
    // Takes ownership of the raw pointer as soon as it is returned.
    return AutoPtr<ICellComparator>(MakeBuiltIn(in_metadata, in_collation, in_use));
}
}
}

/*
 * Chooses how a column's values are hashed from its SQL type, then seeds the chosen hasher.
 * CreateHasher turns away user-defined types, lets CreateTypeHasher pick by type, and applies the
 * seed to whatever comes back. An empty AutoPtr is a normal answer meaning that the type is not
 * hashed, so callers must test for it before use. Nothing is kept between calls.
 */
#include "DSI/Client/DSIHasherFactory.h"

#include "DSI/Client/DSIBinaryHasher.h"
#include "DSI/Client/ExactNumericHasher.h"
#include "DSI/Client/FixedLenTypeHasher.h"
#include "DSI/Client/IColumn.h"
#include "DSI/Client/ICollation.h"
#include "DSI/Client/IntegerTypeHasher.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/TDWType.h"

using namespace Talvo::Support;

namespace Talvo
{
namespace DSI
{
    namespace
    {
        // Returns the hasher unseeded; CreateHasher seeds it in one place, so the hashers made by
        // a collation are treated like the ones built here.
        AutoPtr<IHasher> CreateTypeHasher(const IColumn& in_column, const SqlTypeMetadata& in_metadata)
        {
            switch (in_metadata.GetTDWType())
            {
                case TDW_SQL_CHAR:
                case TDW_SQL_VARCHAR:
                case TDW_SQL_LONGVARCHAR:
                case TDW_SQL_WCHAR:
                case TDW_SQL_WVARCHAR:
                case TDW_SQL_WLONGVARCHAR:
                {
                    // Character data hashes under the column's collation, so values that
                    // collation finds equal hash alike.
                    const SharedPtr<ICollation> collation = in_column.GetCollation();
                    // A character column must have a collation. Its absence is an assertion, not
                    // an empty result; the other types never ask for one.
                    TALVO_ASSERT(!collation.IsNull());
                    // The encoding goes along because the same text has different bytes in each:
                    // "A" is one byte in UTF-8 and two in UTF-16.
                    return collation->CreateHasher(in_metadata.GetEncoding());
                }
                // The template argument is the value's width in bytes. Signed and unsigned types
                // of one width share a hasher, which is told nothing of the sign: SMALLINT -1 and
                // unsigned 65535 are both the bits FFFF.
                case TDW_SQL_BIT:
                case TDW_SQL_STINYINT:
                case TDW_SQL_UTINYINT:
                    return AutoPtr<IHasher>(new IntegerTypeHasher<1ul>());
                case TDW_SQL_SSMALLINT:
                case TDW_SQL_USMALLINT:
                    return AutoPtr<IHasher>(new IntegerTypeHasher<2ul>());
                case TDW_SQL_SINTEGER:
                case TDW_SQL_UINTEGER:
                    return AutoPtr<IHasher>(new IntegerTypeHasher<4ul>());
                case TDW_SQL_SBIGINT:
                case TDW_SQL_UBIGINT:
                    return AutoPtr<IHasher>(new IntegerTypeHasher<8ul>());
                // Binary data varies in length like character data but has no collation to
                // consult, so it gets a hasher of its own.
                case TDW_SQL_BINARY:
                case TDW_SQL_VARBINARY:
                case TDW_SQL_LONGVARBINARY:
                    return AutoPtr<IHasher>(new DSIBinaryHasher());
                case TDW_SQL_NUMERIC:
                case TDW_SQL_DECIMAL:
                    return AutoPtr<IHasher>(new ExactNumericHasher());
                case TDW_SQL_TYPE_DATE:
                    return AutoPtr<IHasher>(new FixedLenTypeHasher<TDWDate>());
                case TDW_SQL_TYPE_TIME:
                    return AutoPtr<IHasher>(new FixedLenTypeHasher<TDWTime>());
                case TDW_SQL_TYPE_TIMESTAMP:
                    return AutoPtr<IHasher>(new FixedLenTypeHasher<TDWTimestamp>());
                // These five intervals hold their value in the same structure. INTERVAL_SECOND is
                // not among them: it has its own structure, TDWSecondInterval, and its own case
                // below. The template argument must match the structure that the column's data
                // really uses.
                case TDW_SQL_INTERVAL_DAY:
                case TDW_SQL_INTERVAL_HOUR:
                case TDW_SQL_INTERVAL_MINUTE:
                case TDW_SQL_INTERVAL_MONTH:
                case TDW_SQL_INTERVAL_YEAR:
                    return AutoPtr<IHasher>(new FixedLenTypeHasher<TDWSingleFieldInterval>());
                case TDW_SQL_INTERVAL_YEAR_TO_MONTH:
                    return AutoPtr<IHasher>(new FixedLenTypeHasher<TDWYearMonthInterval>());
                case TDW_SQL_INTERVAL_DAY_TO_HOUR:
                    return AutoPtr<IHasher>(new FixedLenTypeHasher<TDWDayHourInterval>());
                case TDW_SQL_INTERVAL_DAY_TO_MINUTE:
                    return AutoPtr<IHasher>(new FixedLenTypeHasher<TDWDayMinuteInterval>());
                case TDW_SQL_INTERVAL_DAY_TO_SECOND:
                    return AutoPtr<IHasher>(new FixedLenTypeHasher<TDWDaySecondInterval>());
                case TDW_SQL_INTERVAL_HOUR_TO_MINUTE:
                    return AutoPtr<IHasher>(new FixedLenTypeHasher<TDWHourMinuteInterval>());
                case TDW_SQL_INTERVAL_HOUR_TO_SECOND:
                    return AutoPtr<IHasher>(new FixedLenTypeHasher<TDWHourSecondInterval>());
                case TDW_SQL_INTERVAL_MINUTE_TO_SECOND:
                    return AutoPtr<IHasher>(new FixedLenTypeHasher<TDWMinuteSecondInterval>());
                case TDW_SQL_INTERVAL_SECOND:
                    return AutoPtr<IHasher>(new FixedLenTypeHasher<TDWSecondInterval>());
                case TDW_SQL_GUID:
                    return AutoPtr<IHasher>(new FixedLenTypeHasher<TDWGuid>());
                // A type added to TDWType without a case here also ends up unhashed, with no
                // error.
                default:
                    // REAL, FLOAT, DOUBLE, custom, no type and every C type.
                    return AutoPtr<IHasher>();
            }
        }
    }

    AutoPtr<IHasher> DSIHasherFactory::CreateHasher(const IColumn& in_column, unsigned int in_seed)
    {
        const SqlTypeMetadata* metadata = in_column.GetMetadata();
        TALVO_ASSERT(metadata);
        // Tested before the type switch, so a user-defined type is refused even when its
        // underlying type, such as INTEGER, has a hasher.
        if (0 != metadata->GetUserDataType())
        {
            return AutoPtr<IHasher>();
        }
        AutoPtr<IHasher> hasher = CreateTypeHasher(in_column, *metadata);
        // The default case above gives an empty owner, which must not be dereferenced.
        if (!hasher.IsNull())
        {
            hasher->Seed(in_seed);
        }
        return hasher;
    }
}
}

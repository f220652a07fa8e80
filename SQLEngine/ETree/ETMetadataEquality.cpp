/*
 * Compares two types in stages: first the SQL type codes, then the user data types if either side
 * has one, then the attributes that count for the class of the type. Attributes that the class
 * does not use are ignored, so two integer types that differ in precision alone are equal.
 */
#include "SQLEngine/ETree/ETMetadataEquality.h"

#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

namespace Talvo
{
namespace SQLEngine
{
bool ETIsMetadataEqual(const Support::SqlTypeMetadata& in_first, const Support::SqlTypeMetadata& in_second,
                       bool in_compareLength)
{
    if (in_first.GetSqlType() != in_second.GetSqlType())
    {
        return false;
    }
    // A nonzero code on either side is enough: 0 against 5 returns false, while 5 against 5 skips
    // the class rules and goes to the full comparison at the end.
    const bool isDataEngineType = (0 != in_first.GetUserDataType()) || (0 != in_second.GetUserDataType());
    if (isDataEngineType && (in_first.GetUserDataType() != in_second.GetUserDataType()))
    {
        return false;
    }
    if (!isDataEngineType)
    {
        if (in_first.IsAnyCharacterType())
        {
            // With in_compareLength false, lengths 10 and 20 are equal as long as the encodings
            // match.
            return (in_first.GetEncoding() == in_second.GetEncoding()) &&
                   (!in_compareLength || (in_first.GetLength() == in_second.GetLength()));
        }
        if (in_first.IsBinaryType())
        {
            return !in_compareLength || (in_first.GetLength() == in_second.GetLength());
        }
        if (in_first.IsExactNumericType())
        {
            return (in_first.GetScale() == in_second.GetScale()) && (in_first.GetPrecision() == in_second.GetPrecision());
        }
        if (in_first.IsIntegerType())
        {
            return in_first.IsUnsigned() == in_second.IsUnsigned();
        }
        if (in_first.IsApproximateNumericType())
        {
            return true;
        }
        if (in_first.IsIntervalType())
        {
            return (in_first.GetIntervalPrecision() == in_second.GetIntervalPrecision()) &&
                   (in_first.GetPrecision() == in_second.GetPrecision());
        }
        if (in_first.IsDatetimeType())
        {
            return in_first.GetPrecision() == in_second.GetPrecision();
        }
    }
    // Reached by equal user data types and by types that fit no class above. in_compareLength is
    // not consulted here, so lengths 10 and 20 differ even when it is false.
    return (in_first.GetLength() == in_second.GetLength()) &&
           (in_first.GetIntervalPrecision() == in_second.GetIntervalPrecision()) &&
           (in_first.GetScale() == in_second.GetScale()) && (in_first.GetPrecision() == in_second.GetPrecision()) &&
           (in_first.IsUnsigned() == in_second.IsUnsigned());
}
}
}

/*
 * Works out the metadata of values built from two operands, keeping no state between calls.
 * Comparisons go through CoerceComparisonType, which picks a common type and then sizes it with
 * CalcComparePrecision and CalcCompareScale. Set operations go column by column: an
 * ICoercionHandler is asked for the type, CoerceTypeMetadataSetOp answers from the lookup table
 * when the handler returns null, CoerceColumnMetadata merges flags and collations, and the handler
 * then gets the merged column. GetMetadataColsForSetOperation does this for two relations,
 * CoerceMetadataForUnion for one column across many branches.
 */
#include "SQLEngine/AETree/AEMetadataUtils.h"

#include "DSI/Client/DSIColumnMetadata.h"
#include "DSI/Client/DSIResultSetColumn.h"
#include "DSI/Client/DSIResultSetColumns.h"
#include "DSI/Client/IColumn.h"
#include "SQLEngine/AETree/AESemantics.h"
#include "SQLEngine/AETree/AEUtils.h"
#include "SQLEngine/AETree/Relational/AERelationalExpr.h"
#include "SQLEngine/AETree/Value/AELiteral.h"
#include "SQLEngine/AETree/Value/AEValueExpr.h"
#include "SQLEngine/Core/ICoercionHandler.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "Support/PlatformAbstraction/EncodingInfo.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <limits>

namespace Talvo
{
namespace SQLEngine
{
using DSI::DSIColumnMetadata;
using Support::AutoPtr;
using Support::SqlTypeMetadata;

// Named inside the anonymous namespace: the helpers must not meet another file's in a unity batch.
namespace
{
namespace MetadataCoercion
{
    // A character result of a set operation becomes a long type from this length on.
    constexpr talvo_uint64 LONG_LENGTH = 256;

    // Coercibility of a collation.
    enum Coercibility : talvo_int32
    {
        // CoerceCollationMetadata checks its input against the first and last of these values, so
        // they must stay contiguous, with COERCIBLE lowest and NO_COLLATION highest.
        COERCIBLE = 0,
        EXPLICIT = 1,
        IMPLICIT = 2,
        NO_COLLATION = 3
    };

    // Takes an int because sums of 16-bit precisions are formed in int; capping before the cast
    // keeps the narrowing from wrapping. There is no lower bound: a negative value passes through.
    talvo_int16 Capped(int in_value, talvo_int16 in_cap)
    {
        return static_cast<talvo_int16>(std::min(in_value, static_cast<int>(in_cap)));
    }

    bool IsSetOperationCode(AELookupTableCode in_code)
    {
        return (AE_LTC_UNION == in_code) || (AE_LTC_EXCEPT == in_code) || (AE_LTC_INTERSECT == in_code);
    }

    const Support::SqlDataTypeUtilities& TypeUtilities()
    {
        return *Support::SqlDataTypeUtilitiesSingleton::GetInstance();
    }

    // The leading precision of an interval that cannot be derived from its operands.
    constexpr talvo_int32 DEFAULT_LEADING_PRECISION = 9;

    // The node type is tested first, so GetAsLiteral is called on literal nodes only.
    bool IsCharacterLiteral(AEValueExpr& in_value)
    {
        return (AE_NT_VX_LITERAL == in_value.GetNodeType()) &&
               (PS_LITERAL_CHARSTR == in_value.GetAsLiteral()->GetLiteralType());
    }

    // The first field of an interval type: year, month, day, hour, minute or second.
    int LeadingField(talvo_int16 in_intervalType)
    {
        // The default covers SQL_INTERVAL_SECOND but also any code that is no interval, so callers
        // must check IsIntervalType before trusting the result. DAY and DAY TO SECOND both give 2
        // and so count as having the same leading field.
        switch (in_intervalType)
        {
            case SQL_INTERVAL_YEAR:
            case SQL_INTERVAL_YEAR_TO_MONTH: return 0;
            case SQL_INTERVAL_MONTH: return 1;
            case SQL_INTERVAL_DAY:
            case SQL_INTERVAL_DAY_TO_HOUR:
            case SQL_INTERVAL_DAY_TO_MINUTE:
            case SQL_INTERVAL_DAY_TO_SECOND: return 2;
            case SQL_INTERVAL_HOUR:
            case SQL_INTERVAL_HOUR_TO_MINUTE:
            case SQL_INTERVAL_HOUR_TO_SECOND: return 3;
            case SQL_INTERVAL_MINUTE:
            case SQL_INTERVAL_MINUTE_TO_SECOND: return 4;
            default: return 5;
        }
    }

    // The larger precision of the date-time and interval sides; in_default when neither is one.
    talvo_int16 FractionalPrecision(const SqlTypeMetadata& in_left, const SqlTypeMetadata& in_right,
                                    talvo_int16 in_default)
    {
        // A side of another type is ignored, not compared: a timestamp of precision 3 against a
        // DECIMAL(18,0) gives 3, not 18.
        const auto temporal = [](const SqlTypeMetadata& in_side) {
            return in_side.IsDatetimeType() || in_side.IsIntervalType();
        };
        if (temporal(in_left) && temporal(in_right))
        {
            return std::max(in_left.GetPrecision(), in_right.GetPrecision());
        }
        if (temporal(in_left))
        {
            return in_left.GetPrecision();
        }
        return temporal(in_right) ? in_right.GetPrecision() : in_default;
    }

    // A null result means the handler has no answer and the caller must derive the type itself.
    // INTERSECT is the default branch, so in_op has to be one of the three set operators.
    ICoercionHandler::TypePtr AskSetOperationType(ICoercionHandler& in_handler, SEOperatorID in_op,
                                                  const SqlTypeMetadata* in_left, const SqlTypeMetadata* in_right)
    {
        switch (in_op)
        {
            case SE_OP_UNION: return in_handler.CoerceUnionType(in_left, in_right);
            case SE_OP_EXCEPT: return in_handler.CoerceExceptType(in_left, in_right);
            default: return in_handler.CoerceIntersectType(in_left, in_right);
        }
    }

    // io_result arrives already merged by CoerceColumnMetadata; the handler adjusts it in place.
    void AskSetOperationColumn(ICoercionHandler& in_handler, SEOperatorID in_op, const DSIColumnMetadata* in_left,
                               const DSIColumnMetadata* in_right, DSIColumnMetadata* io_result)
    {
        switch (in_op)
        {
            case SE_OP_UNION: in_handler.CoerceUnionColumnMetadata(in_left, in_right, io_result); break;
            case SE_OP_EXCEPT: in_handler.CoerceExceptColumnMetadata(in_left, in_right, io_result); break;
            default: in_handler.CoerceIntersectColumnMetadata(in_left, in_right, io_result); break;
        }
    }
}
}

// Before C++17 a static constexpr member needs a definition outside the class once a reference
// binds to it, as std::min does with MAX_PRECISION in CalcComparePrecision.
constexpr SEOperatorID AEMetadataUtils::COMPARISON_OP;
constexpr talvo_int16 AEMetadataUtils::MAX_PRECISION;
constexpr talvo_int16 AEMetadataUtils::MAX_SCALE;

// Both precisions come before both scales, and all four share one type, so a swapped argument
// compiles silently.
talvo_int16 AEMetadataUtils::CalcPrecision(SEOperatorID in_op, talvo_int16 in_p1, talvo_int16 in_p2,
                                           talvo_int16 in_s1, talvo_int16 in_s2)
{
    using namespace MetadataCoercion;
    // The common shape keeps the most integer digits and the most decimals of either side.
    // DECIMAL(10,2) with DECIMAL(8,4) gives max(8, 4) = 8 integer digits and scale 4: precision 12
    // for a set operation, 13 for a sum with its carry digit.
    const int integerDigits = std::max(in_p1 - in_s1, in_p2 - in_s2);
    const int scale = std::max(in_s1, in_s2);
    switch (in_op)
    {
        case SE_OP_ADD:
        case SE_OP_SUBTRACT: return Capped(integerDigits + scale + 1, MAX_PRECISION);
        case SE_OP_MULTIPLY: return Capped(in_p1 + in_p2 + 1, MAX_PRECISION);
        // The last term is the uncapped scale that CalcScale uses for a division, so the two
        // formulas must change together. DECIMAL(10,2) by DECIMAL(8,4) gives 10 - 2 + 4 + max(6,
        // 11) = 23.
        case SE_OP_DIVIDE: return Capped(in_p1 - in_s1 + in_s2 + std::max(6, in_s1 + in_p2 + 1), MAX_PRECISION);
        case SE_OP_UNION:
        case SE_OP_EXCEPT:
        case SE_OP_INTERSECT: return Capped(integerDigits + scale, MAX_PRECISION);
    }
    // Reached by any operator without a case above, COMPARISON_OP included; comparisons use
    // CalcComparePrecision instead.
    SE_THROW_INVALID_ARG();
}

talvo_int16 AEMetadataUtils::CalcScale(SEOperatorID in_op, talvo_int16 in_p1, talvo_int16 in_p2, talvo_int16 in_s1,
                                       talvo_int16 in_s2)
{
    using namespace MetadataCoercion;
    (void)in_p1;
    switch (in_op)
    {
        case SE_OP_ADD:
        case SE_OP_SUBTRACT:
        case SE_OP_UNION:
        case SE_OP_EXCEPT:
        case SE_OP_INTERSECT: return Capped(std::max(in_s1, in_s2), MAX_SCALE);
        case SE_OP_MULTIPLY: return Capped(in_s1 + in_s2, MAX_SCALE);
        // At least 6 decimals, more for a longer divisor: DECIMAL(10,2) by DECIMAL(8,4) gives 2 +
        // 8 + 1 = 11. A divisor of precision 38 already asks for 39 or more and is cut to 37.
        case SE_OP_DIVIDE: return Capped(std::max(6, in_s1 + in_p2 + 1), MAX_SCALE);
    }
    SE_THROW_INVALID_ARG();
}

talvo_int16 AEMetadataUtils::CalcComparePrecision(talvo_int16 in_sqlType, talvo_int16 in_p1, talvo_int16 in_p2)
{
    using namespace MetadataCoercion;
    const talvo_int16 precision = std::max(in_p1, in_p2);
    // The cap holds for exact numerics alone: 140 and 20 give 134 for them, but 140 for any other
    // type.
    return TypeUtilities().IsExactNumericType(in_sqlType) ? std::min(precision, MAX_PRECISION) : precision;
}

talvo_uint64 AEMetadataUtils::CalcCharacterOctetLength(talvo_uint64 in_length, Support::EncodingType in_encoding)
{
    const talvo_uint64 bytes = Support::EncodingInfo::GetMaxBytesInCodePoint(in_encoding);
    const talvo_uint64 most = static_cast<talvo_uint64>(std::numeric_limits<talvo_int64>::max());
    // The limit is divided rather than the length multiplied, since the product could wrap around
    // in 64 bits. With 4 bytes per character, 100 characters give 400, while 2^62 characters
    // exceed the quotient and give 2^63 - 1. The test for zero bytes guards the division.
    return (0 != bytes && in_length > most / bytes) ? most : in_length * bytes;
}

talvo_int16 AEMetadataUtils::CalcCompareScale(talvo_int16 in_sqlType, talvo_int16 in_precision, talvo_int16 in_s1,
                                              talvo_int16 in_s2)
{
    using namespace MetadataCoercion;
    const talvo_int16 scale = std::max(in_s1, in_s2);
    // Keeps an exact numeric's scale within its precision, so in_precision must be the result's
    // final, capped precision and not that of an operand. MAX_SCALE is not applied here.
    return (TypeUtilities().IsExactNumericType(in_sqlType) && scale > in_precision) ? in_precision : scale;
}

AutoPtr<SqlTypeMetadata> AEMetadataUtils::CoerceComparisonType(AEValueExpr& in_left, AEValueExpr& in_right)
{
    using namespace MetadataCoercion;
    // The nodes are needed only to tell character literals from other character values, which the
    // type metadata passed on does not convey.
    return CoerceComparisonType(*in_left.GetMetadata(), *in_right.GetMetadata(), IsCharacterLiteral(in_left),
                                IsCharacterLiteral(in_right));
}

AutoPtr<SqlTypeMetadata> AEMetadataUtils::CoerceComparisonType(const SqlTypeMetadata& in_left,
                                                               const SqlTypeMetadata& in_right,
                                                               bool in_leftIsCharLiteral, bool in_rightIsCharLiteral)
{
    using namespace MetadataCoercion;
    // Has to come first: when one side is a character literal the type is taken over below without
    // a table lookup, so this call is the only check such a pair gets.
    AESemantics::ValidatePredicateOperands(in_left.GetSqlType(), in_right.GetSqlType(), PS_NT_NO_PREDICATE);

    // A character literal takes the other side's type.
    talvo_int16 type = 0;
    if (in_leftIsCharLiteral && !in_rightIsCharLiteral)
    {
        type = in_right.GetSqlType();
    }
    else if (in_rightIsCharLiteral && !in_leftIsCharLiteral)
    {
        type = in_left.GetSqlType();
    }
    else
    {
        // Two character literals end up here as well, because neither has a type to borrow from
        // the other.
        type = AESqlTypesLookupTable::GetEntry(AE_LTC_BOOLEAN, in_left, in_right);
    }
    const bool isUnsigned = AEUtils::IsCoercedTypeUnsigned(type, in_left.IsUnsigned(), in_right.IsUnsigned());
    AutoPtr<SqlTypeMetadata> result =
        Support::SqlTypeMetadataFactorySingleton::GetInstance()->CreateNewSqlTypeMetadata(type, isUnsigned,
                                                                                          Support::TDW_BUFFER_OWNED);
    // A plain approximate numeric keeps the precision and scale the factory gave it. One with a
    // nonzero user data type goes on and takes them from the operands.
    if (result->IsApproximateNumericType() && (0 == result->GetUserDataType()))
    {
        return result;
    }

    if (result->IsIntervalType())
    {
        // Leading precisions are comparable only when they count the same field. DAY(3) with
        // DAY(5) TO SECOND gives 5; HOUR with DAY gives 9, and so does an interval compared with a
        // character literal.
        const bool sameLeadingField = in_left.IsIntervalType() && in_right.IsIntervalType() &&
                                      (LeadingField(in_left.GetSqlType()) == LeadingField(in_right.GetSqlType()));
        result->SetIntervalPrecision(sameLeadingField
                                         ? std::max(in_left.GetIntervalPrecision(), in_right.GetIntervalPrecision())
                                         : DEFAULT_LEADING_PRECISION);
    }
    if (result->IsCharacterOrBinaryType())
    {
        // The longer side decides, even if it is the literal: CHAR(10) against a literal of length
        // 15 gives 15, so neither value has to be cut.
        result->SetLength(std::max(in_left.GetLength(), in_right.GetLength()));
    }

    talvo_int16 precision = CalcComparePrecision(type, in_left.GetPrecision(), in_right.GetPrecision());
    if (result->IsDatetimeType() || result->IsIntervalType())
    {
        // Fractional seconds come only from the sides that have them: a number's digits are no
        // seconds precision, and would be refused as one.
        precision = FractionalPrecision(in_left, in_right, result->GetPrecision());
    }
    result->SetPrecision(precision);
    // Uses the precision just set, after any replacement for date-time and interval types, because
    // the scale is limited by it.
    result->SetScale(CalcCompareScale(type, precision, in_left.GetScale(), in_right.GetScale()));
    return result;
}

// Each flag takes the more cautious value of the two sides by a fixed precedence. in_op matters
// only to the collation step. Other fields of out_result are left alone, so callers start from a
// clone of one side.
void AEMetadataUtils::CoerceColumnMetadata(SEOperatorID in_op, talvo_int16, bool, const DSIColumnMetadata& in_left,
                                           const DSIColumnMetadata& in_right, DSIColumnMetadata& out_result)
{
    // Read both sides before writing: out_result may be in_left.
    const auto either = [&](auto member, auto value) {
        // Takes a pointer to member, so one lambda can ask of any field whether at least one side
        // holds the value.
        return (value == in_left.*member) || (value == in_right.*member);
    };
    const bool caseSensitive = in_left.m_caseSensitive || in_right.m_caseSensitive;
    const bool autoUnique = in_left.m_autoUnique || in_right.m_autoUnique;
    // Nullable beats unknown, and unknown beats no nulls: DSI_NO_NULLS with DSI_NULLABLE_UNKNOWN
    // gives DSI_NULLABLE_UNKNOWN.
    const DSI::DSINullable nullable = either(&DSIColumnMetadata::m_nullable, DSI::DSI_NULLABLE)
                                          ? DSI::DSI_NULLABLE
                                          : (either(&DSIColumnMetadata::m_nullable, DSI::DSI_NULLABLE_UNKNOWN)
                                                 ? DSI::DSI_NULLABLE_UNKNOWN
                                                 : DSI::DSI_NO_NULLS);
    // The lowest level found on either side wins, so 3 with 1 gives 1; 3 remains when neither side
    // holds 0, 1 or 2.
    talvo_int32 searchable = 3;
    for (talvo_int32 level : {0, 1, 2})
    {
        if (either(&DSIColumnMetadata::m_searchable, level))
        {
            searchable = level;
            break;
        }
    }
    // The precedence is 0, then 2, then 1, which is not numeric order: 1 with 2 gives 2, so
    // std::min or std::max cannot replace it.
    const talvo_int32 updatable = either(&DSIColumnMetadata::m_updatable, 0)
                                      ? 0
                                      : (either(&DSIColumnMetadata::m_updatable, 2) ? 2 : 1);
    out_result.m_caseSensitive = caseSensitive;
    out_result.m_autoUnique = autoUnique;
    out_result.m_nullable = nullable;
    out_result.m_searchable = searchable;
    out_result.m_updatable = updatable;
    // Still sees the original collations when out_result is in_left, as the writes above touch
    // neither collation field. If it throws, those flags have already been changed.
    CoerceCollationMetadata(in_op, in_left, in_right, out_result);
}

void AEMetadataUtils::CoerceCollationMetadata(SEOperatorID in_op, const DSIColumnMetadata& in_left,
                                              const DSIColumnMetadata& in_right, DSIColumnMetadata& out_result)
{
    using namespace MetadataCoercion;
    // Required for every column whatever its type, since both collations are dereferenced for the
    // comparison below.
    if (in_left.m_collation.IsNull() || in_right.m_collation.IsNull())
    {
        SE_THROW_INVALID_ARG();
    }
    const talvo_int32 left = in_left.m_collatingCoercibility;
    const talvo_int32 right = in_right.m_collatingCoercibility;
    if (left < COERCIBLE || left > NO_COLLATION || right < COERCIBLE || right > NO_COLLATION)
    {
        SE_THROW_INVALID_ARG();
    }
    const bool equal = in_left.m_collation->IsEqual(*in_right.m_collation);
    // Fails under every operator, set operations included, because neither explicit choice may
    // override the other.
    if (EXPLICIT == left && EXPLICIT == right && !equal)
    {
        TALVO_THROW(SESqlErrorException(SESqlError(SE_ERR_INCOMP_COLLS)));
    }

    // The side whose collation the result takes, or none when the two cannot be brought together.
    const DSIColumnMetadata* source = nullptr;
    talvo_int32 coercibility = NO_COLLATION;
    if (EXPLICIT == left)
    {
        // An explicit collation wins over anything on the other side, even NO_COLLATION. If both
        // are explicit they are equal by now, so taking the left one loses nothing.
        source = &in_left;
        coercibility = EXPLICIT;
    }
    else if (EXPLICIT == right)
    {
        source = &in_right;
        coercibility = EXPLICIT;
    }
    else if (COERCIBLE == left && COERCIBLE != right && NO_COLLATION != right)
    {
        // Explicit sides are already handled, so the right side can only be IMPLICIT here.
        source = &in_right;
        coercibility = right;
    }
    else if (COERCIBLE == right && NO_COLLATION != left)
    {
        // The left side is COERCIBLE or IMPLICIT here. Two coercible sides keep the left
        // collation, whether or not the collations are equal.
        source = &in_left;
        coercibility = left;
    }
    else if (IMPLICIT == left && IMPLICIT == right && equal)
    {
        source = &in_left;
        coercibility = IMPLICIT;
    }

    // Left without a source are two implicit collations that differ, and pairs with NO_COLLATION
    // on one side and no explicit side.
    if (nullptr == source)
    {
        if (COMPARISON_OP == in_op)
        {
            TALVO_THROW(SESqlErrorException(SESqlError(SE_ERR_INCOMP_COLLS)));
        }
        // A set operation puts the conflict off: its column carries coercibility 3, and a later
        // comparison of that column throws unless the other side is explicit.
        out_result.m_collatingCoercibility = NO_COLLATION;
        return;
    }
    // When out_result is in_left and the left side wins, the collation is already in place.
    if (&out_result != source)
    {
        out_result.m_collation = source->m_collation;
    }
    out_result.m_collatingCoercibility = coercibility;
}

AutoPtr<SqlTypeMetadata> AEMetadataUtils::CoerceTypeMetadataSetOp(const SqlTypeMetadata& in_left,
                                                                  const SqlTypeMetadata& in_right,
                                                                  AELookupTableCode in_setOpCode)
{
    using namespace MetadataCoercion;
    TALVO_ASSERT(IsSetOperationCode(in_setOpCode));
    const SEOperatorID op = AESqlTypesLookupTable::LUTCodeToOperatorID(in_setOpCode);
    talvo_int16 type = AESqlTypesLookupTable::GetEntry(in_setOpCode, in_left, in_right);
    const Support::SqlDataTypeUtilities& types = TypeUtilities();

    const talvo_uint64 length = std::max(in_left.GetLength(), in_right.GetLength());
    // Must precede the creation of the metadata, which fixes the type. A length of 255 keeps
    // SQL_VARCHAR, 256 makes it SQL_LONGVARCHAR. Binary types match neither branch and keep their
    // type.
    if (types.IsCharacterOrBinaryType(type) && length >= LONG_LENGTH)
    {
        if (SQL_WCHAR == type || SQL_WVARCHAR == type)
        {
            type = SQL_WLONGVARCHAR;
        }
        else if (SQL_CHAR == type || SQL_VARCHAR == type)
        {
            type = SQL_LONGVARCHAR;
        }
    }

    // Requested as signed whatever the operands are, whereas a comparison derives signedness from
    // both sides.
    AutoPtr<SqlTypeMetadata> result =
        Support::SqlTypeMetadataFactorySingleton::GetInstance()->CreateNewSqlTypeMetadata(type, false,
                                                                                          Support::TDW_BUFFER_OWNED);
    if (types.IsExactNumericType(type))
    {
        const talvo_int16 p1 = in_left.GetPrecision();
        const talvo_int16 p2 = in_right.GetPrecision();
        const talvo_int16 s1 = in_left.GetScale();
        const talvo_int16 s2 = in_right.GetScale();
        // DECIMAL(10,2) with DECIMAL(8,4) becomes precision 12 and scale 4, so the 8 integer
        // digits of one and the 4 decimals of the other both fit.
        result->SetPrecision(CalcPrecision(op, p1, p2, s1, s2));
        result->SetScale(CalcScale(op, p1, p2, s1, s2));
    }
    else if (types.IsCharacterOrBinaryType(type))
    {
        result->SetLength(length);
        if (types.IsBinaryType(type))
        {
            // For binary data the length already counts bytes, so no encoding factor applies.
            result->SetOctetLength(length);
        }
        else
        {
            // Room for the widest character of the encoding; reported as stored.
            result->SetOctetLength(CalcCharacterOctetLength(length, result->GetEncoding()));
            result->SetCharacterLengthUnit(Support::CHARACTER_LENGTH_STORED_OCTETS);
        }
    }
    else if (types.IsIntervalType(type))
    {
        result->SetIntervalPrecision(std::max(in_left.GetIntervalPrecision(), in_right.GetIntervalPrecision()));
        result->SetPrecision(std::max(in_left.GetPrecision(), in_right.GetPrecision()));
    }
    else if (types.IsDatetimeType(type))
    {
        result->SetPrecision(std::max(in_left.GetPrecision(), in_right.GetPrecision()));
    }
    // Types that match no branch, such as approximate numerics, keep the factory's settings.
    return result;
}

AutoPtr<DSI::DSIResultSetColumns> AEMetadataUtils::GetMetadataColsForSetOperation(ICoercionHandler& in_handler,
                                                                                AERelationalExpr& in_left,
                                                                                AERelationalExpr& in_right,
                                                                                AELookupTableCode in_setOpCode,
                                                                                SESqlErrorType)
{
    using namespace MetadataCoercion;
    TALVO_ASSERT(IsSetOperationCode(in_setOpCode));
    const SEOperatorID op = AESqlTypesLookupTable::LUTCodeToOperatorID(in_setOpCode);
    const talvo_uint16 count = in_left.GetColumnCount();
    // Callers check the column counts first; reading past the right side's columns is never sound.
    if (in_right.GetColumnCount() != count)
    {
        SE_THROW_INVALID_ARG();
    }
    // With no columns on either side the loop does not run and the list is returned empty.
    AutoPtr<DSI::DSIResultSetColumns> result(new DSI::DSIResultSetColumns(true));
    for (talvo_uint16 i = 0; i < count; ++i)
    {
        const DSI::IColumn& left = *in_left.GetColumn(i);
        const DSI::IColumn& right = *in_right.GetColumn(i);
        AutoPtr<SqlTypeMetadata> type = AskSetOperationType(in_handler, op, left.GetMetadata(), right.GetMetadata());
        if (type.IsNull())
        {
            // The table is consulted only now, so a handler can supply a type for a pair that the
            // table would reject with an error.
            type = CoerceTypeMetadataSetOp(*left.GetMetadata(), *right.GetMetadata(), in_setOpCode);
        }
        // Starting from the left column's clone gives the result the left side's value in every
        // field the merge does not set.
        AutoPtr<DSIColumnMetadata> column = left.GetColumnMetadata()->Clone();
        CoerceColumnMetadata(op, type->GetSqlType(), type->IsUnsigned(), *left.GetColumnMetadata(),
                             *right.GetColumnMetadata(), *column);
        // Runs after the merge, so what the handler writes is final. It receives the unmodified
        // source columns beside the merged one.
        AskSetOperationColumn(in_handler, op, left.GetColumnMetadata(), right.GetColumnMetadata(), column.Get());
        AutoPtr<DSI::DSIResultSetColumn> resultColumn(new DSI::DSIResultSetColumn(std::move(type), std::move(column)));
        result->AddColumn(resultColumn.Get());
        // Released only after AddColumn has returned; if adding throws, resultColumn still owns
        // the column and frees it.
        resultColumn.Detach();
    }
    return result;
}

void AEMetadataUtils::CoerceMetadataForUnion(ICoercionHandler& in_handler,
                                             const std::vector<DSI::IColumn*>& in_resultSetColumn,
                                             AutoPtr<SqlTypeMetadata>& out_type,
                                             AutoPtr<DSIColumnMetadata>& out_columnMetadata)
{
    TALVO_ASSERT(in_resultSetColumn.size());
    const DSI::IColumn& first = *in_resultSetColumn[0];
    // The running result starts as a copy of the first branch; with a single branch it is returned
    // that way, apart from being marked unnamed.
    AutoPtr<SqlTypeMetadata> type = first.GetMetadata()->Clone();
    AutoPtr<DSIColumnMetadata> column = first.GetColumnMetadata()->Clone();
    for (size_t i = 1; i < in_resultSetColumn.size(); ++i)
    {
        const DSI::IColumn& branch = *in_resultSetColumn[i];
        AutoPtr<SqlTypeMetadata> coerced = in_handler.CoerceUnionType(first.GetMetadata(), branch.GetMetadata());
        // The fallback widens the running type. If the handler returns null throughout, character
        // branches of length 10, 40 and 20 go from 10 to 40 and stay there.
        type = coerced.IsNull() ? CoerceTypeMetadataSetOp(*type, *branch.GetMetadata(), AE_LTC_UNION)
                                : std::move(coerced);

        // The merge below overwrites column, yet the handler needs the left side as it was before,
        // hence the copy.
        const AutoPtr<DSIColumnMetadata> before = column->Clone();
        const AutoPtr<DSIColumnMetadata> branchColumn = branch.GetColumnMetadata()->Clone();
        // column is both left operand and result, which relies on CoerceColumnMetadata reading a
        // field from both sides before writing it.
        CoerceColumnMetadata(SE_OP_UNION, type->GetSqlType(), type->IsUnsigned(), *column, *branchColumn, *column);
        in_handler.CoerceUnionColumnMetadata(before.Get(), branch.GetColumnMetadata(), column.Get());
    }
    // Set after the loop, so neither the first branch's clone nor a handler can leave the result
    // column marked as named.
    column->m_unnamed = true;
    // The outputs are assigned last, so an exception in any branch leaves the caller's pointers
    // untouched.
    out_type = std::move(type);
    out_columnMetadata = std::move(column);
}
}
}

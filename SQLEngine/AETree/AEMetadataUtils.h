#pragma once
// Type and column metadata of values the engine derives from two operands: arithmetic results,
// the common type of a comparison, and the result columns of set operations.

#include "SQLEngine/AETree/AESqlTypesLookupTable.h"
#include "SQLEngine/Core/SEDefinitions.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/EncodingType.h"
#include "Tools/TalvoTypes.h"

#include <vector>

namespace Talvo
{
namespace Support
{
    class SqlTypeMetadata;
}

namespace DSI
{
    class DSIColumnMetadata;
    class DSIResultSetColumns;
    class IColumn;
}

namespace SQLEngine
{
    class AERelationalExpr;
    class AEValueExpr;
    class ICoercionHandler;

    /// Stateless.
    class AEMetadataUtils
    {
    public:
        /// The operator a comparison passes.
        static constexpr SEOperatorID COMPARISON_OP = static_cast<SEOperatorID>(-1);

        /// Largest precision of an exact numeric result.
        static constexpr talvo_int16 MAX_PRECISION = 134;

        /// Largest scale of an arithmetic or set-operation result.
        static constexpr talvo_int16 MAX_SCALE = 37;

        /// Precision of an arithmetic or set-operation result from the left precision and scale
        /// (p1, s1) and the right ones (p2, s2), at most MAX_PRECISION; other operators throw
        /// SEInvalidArgumentException.
        static talvo_int16 CalcPrecision(SEOperatorID in_op, talvo_int16 in_p1, talvo_int16 in_p2, talvo_int16 in_s1,
                                         talvo_int16 in_s2);

        /// Scale of the same, at most MAX_SCALE.
        static talvo_int16 CalcScale(SEOperatorID in_op, talvo_int16 in_p1, talvo_int16 in_p2, talvo_int16 in_s1,
                                     talvo_int16 in_s2);

        /// Precision of a comparison's common type: the larger one, capped for exact numerics.
        static talvo_int16 CalcComparePrecision(talvo_int16 in_sqlType, talvo_int16 in_p1, talvo_int16 in_p2);

        /// Scale of a comparison's common type: the larger one, for exact numerics no more than
        /// in_precision.
        static talvo_int16 CalcCompareScale(talvo_int16 in_sqlType, talvo_int16 in_precision, talvo_int16 in_s1,
                                            talvo_int16 in_s2);

        /// The octets of in_length characters in in_encoding at most, saturated at the largest
        /// signed 64-bit length.
        static talvo_uint64 CalcCharacterOctetLength(talvo_uint64 in_length, Support::EncodingType in_encoding);

        /// The type both sides of a comparison are brought to, owned by the caller; a character
        /// literal on one side takes the other side's type.
        static Support::AutoPtr<Support::SqlTypeMetadata> CoerceComparisonType(AEValueExpr& in_left,
                                                                              AEValueExpr& in_right);

        /// The same from the two types, told which side is a character literal. Binary types
        /// raise SE_ERR_COMP_BIN_TYPES_NOT_SUPPORTED, pairs without a common type
        /// SE_ERR_INCOMP_BINARY_OPERAND_TYPES.
        static Support::AutoPtr<Support::SqlTypeMetadata> CoerceComparisonType(
            const Support::SqlTypeMetadata& in_left,
            const Support::SqlTypeMetadata& in_right,
            bool in_leftIsCharLiteral,
            bool in_rightIsCharLiteral);

        /// Combines the flags and the collations of two columns into out_result, which may be
        /// in_left. The type arguments play no part.
        static void CoerceColumnMetadata(SEOperatorID in_op, talvo_int16 in_sqlType, bool in_isUnsigned,
                                         const DSI::DSIColumnMetadata& in_left,
                                         const DSI::DSIColumnMetadata& in_right,
                                         DSI::DSIColumnMetadata& out_result);

        /// Combines the collations and their coercibility into out_result, which may be in_left.
        /// Throws SE_ERR_INCOMP_COLLS for two different explicit collations, and under a
        /// comparison for collations that cannot be brought together; otherwise such a pair gives
        /// no collation (coercibility 3) and out_result keeps the collation it had.
        static void CoerceCollationMetadata(SEOperatorID in_op, const DSI::DSIColumnMetadata& in_left,
                                            const DSI::DSIColumnMetadata& in_right,
                                            DSI::DSIColumnMetadata& out_result);

        /// The type of one result column of a set operation, owned by the caller.
        static Support::AutoPtr<Support::SqlTypeMetadata> CoerceTypeMetadataSetOp(
            const Support::SqlTypeMetadata& in_left,
            const Support::SqlTypeMetadata& in_right,
            AELookupTableCode in_setOpCode);

        /// The result columns of a set operation of two relations with equal column counts
        /// (otherwise SEInvalidArgumentException), owned by the caller. For each column the handler
        /// is asked first; in_error is the caller's error for a pair without a result type, which
        /// the tables raise as SE_ERR_INCOMP_BINARY_OPERAND_TYPES before it would apply.
        static Support::AutoPtr<DSI::DSIResultSetColumns> GetMetadataColsForSetOperation(
            ICoercionHandler& in_handler,
            AERelationalExpr& in_left,
            AERelationalExpr& in_right,
            AELookupTableCode in_setOpCode,
            SESqlErrorType in_error);

        /// The type and column metadata of one result column of a UNION of any number of
        /// branches, from the column at that position in every branch, in order. The handler is
        /// asked first for each further branch.
        static void CoerceMetadataForUnion(ICoercionHandler& in_handler,
                                           const std::vector<DSI::IColumn*>& in_resultSetColumn,
                                           Support::AutoPtr<Support::SqlTypeMetadata>& out_type,
                                           Support::AutoPtr<DSI::DSIColumnMetadata>& out_columnMetadata);
    };
}
}

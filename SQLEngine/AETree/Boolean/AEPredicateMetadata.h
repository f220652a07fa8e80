#pragma once
// What the comparing predicates share while they work out their metadata: the data engine's
// coercion handler, the character-literal test, the binary check of every candidate, and the
// comparison's column metadata.

#include "SQLEngine/Core/ICoercionHandler.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/span.h"
#include "Tools/TalvoTypes.h"

namespace Talvo
{
namespace Support
{
    class SqlTypeMetadata;
}

namespace DSI
{
    class DSIColumnMetadata;
    class IColumn;
}

namespace SQLEngine
{
    class AEValueExpr;
    class DSIExtDataEngineContext;

    class AEPredicateMetadata
    {
    public:
        typedef talvo_thirdparty_zrk::span<const Support::SqlTypeMetadata* const> Types;

        /// The context's coercion handler.
        static ICoercionHandler& GetCoercionHandler(DSIExtDataEngineContext& in_context);

        /// The type of an operand or candidate; one still without a type (a parameter the builder
        /// has not typed) throws SEInvalidArgumentException.
        static const Support::SqlTypeMetadata& TypeOf(const DSI::IColumn& in_operand);

        /// A literal written as a character string.
        static bool IsCharacterLiteral(const AEValueExpr& in_value);

        /// Refuses a binary tested value or candidate with SE_ERR_COMP_BIN_TYPES_NOT_SUPPORTED:
        /// each candidate is checked, since the common type of the candidates can hide one.
        static void RejectBinaryOperands(talvo_int16 in_testedType, Types in_candidates);

        /// Merges the two sides' column metadata into io_result as a comparison does (different
        /// collations raise SE_ERR_INCOMP_COLLS), then lets the handler adjust it.
        static void CoerceComparisonColumn(ICoercionHandler& in_handler, const Support::SqlTypeMetadata& in_resultType,
                                           const DSI::DSIColumnMetadata& in_left,
                                           const DSI::DSIColumnMetadata& in_right,
                                           DSI::DSIColumnMetadata& io_result);

        /// The precision in_type takes from its operands (not empty): the largest, capped for
        /// exact numerics. A date-time or interval type takes its fractional seconds from the
        /// operands of such types only, as a number's digits are no seconds precision.
        static talvo_int16 FoldPrecision(talvo_int16 in_type, Types in_operands);

        typedef talvo_thirdparty_zrk::span<const DSI::DSIColumnMetadata* const> Columns;

        /// Folds the candidates' types by precedence into out_type; out_column is the column
        /// metadata (borrowed) of the candidate that last changed the folded type, and
        /// out_allUnsigned tells whether every candidate is unsigned. No candidate, or not one
        /// column for each type, throws SEInvalidArgumentException.
        static void FoldCandidateTypes(Types in_types, Columns in_columns, talvo_int16& out_type,
                                       const DSI::DSIColumnMetadata*& out_column, bool& out_allUnsigned);

        // Each folds the candidates' values (not empty, or SEInvalidArgumentException) with the
        // tested value's.
        static talvo_int16 FoldScale(talvo_int16 in_type, talvo_int16 in_precision, Types in_candidates,
                                     const Support::SqlTypeMetadata& in_tested);
        static talvo_uint64 FoldLength(Types in_candidates, const Support::SqlTypeMetadata& in_tested);
        static talvo_int32 FoldIntervalPrecision(Types in_candidates, const Support::SqlTypeMetadata& in_tested);
    };
}
}

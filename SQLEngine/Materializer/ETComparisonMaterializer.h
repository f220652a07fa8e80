#pragma once
// Builds the comparisons of values, IN and the quantified comparisons: operands materialized and
// converted to the predicate's coerced type, subqueries materialized in the statement's memory
// scopes, and the typed node chosen by the comparison factory.

namespace Talvo
{
namespace SQLEngine
{
    class AEComparison;
    class AEInPredicate;
    class AEQuantifiedComparison;
    class AERelationalExpr;
    class ETBooleanExpr;
    class ETMaterializer;
    class ETRelationalExpr;

    class ETComparisonMaterializer
    {
    public:
        /// A null materializer raises SEInvalidArgumentException.
        explicit ETComparisonMaterializer(ETMaterializer* in_materializer);

        /// Each is owned by the caller. A side of more than one value raises
        /// SE_ERR_ROW_CONSTRUCTOR_NOT_SUPPORTED before anything is built.
        ETBooleanExpr* Materialize(AEComparison* in_node);
        ETBooleanExpr* Materialize(AEInPredicate* in_node);
        ETBooleanExpr* Materialize(AEQuantifiedComparison* in_node);

        /// in_node materialized by a materializer of the executor's that borrows this one's
        /// context for the time, so the subquery's memory needs join the statement's scopes.
        ETRelationalExpr* DoMaterialize(AERelationalExpr* in_node);

    private:
        /// IN over a list of literals, its candidates converted once and packed when each of
        /// them converts without a diagnostic to a number or text type and one is not NULL; else
        /// null, nothing built.
        ETBooleanExpr* MaterializeLiteralList(AEInPredicate* in_node);

        ETMaterializer* m_materializer;
    };
}
}

#pragma once
// Turns the conjuncts of a filter above a relation into the predicates that its indexes can
// seek, and tells which value types may seek a column of which type.

#include "Support/PlatformAbstraction/AutoVector.h"

#include <vector>

namespace Talvo
{
namespace Support
{
    class SqlTypeMetadata;
}

namespace SQLEngine
{
    class AEBooleanExpr;
    class AEIndexablePredicate;
    class AERelationalExpr;

    class AEIndexUtilities
    {
    public:
        /// Appends to out_predicates the predicates found among in_conjuncts, each of them one
        /// conjunct of the filter: equalities, IN lists, prefixes and null tests in conjunct order,
        /// range bounds paired per column as they come, then the unpaired lower bounds and the
        /// unpaired upper bounds in column order. Conjuncts that give nothing stay filters. A null
        /// relation fails an assertion, a null conjunct throws SEInvalidArgumentException, a LIKE
        /// with a bad escape raises its SQL error; what was appended before a throw stays.
        static void ExtractIndexablePredicates(AERelationalExpr* in_indexedRelation,
                                               const std::vector<AEBooleanExpr*>& in_conjuncts,
                                               Support::AutoVector<AEIndexablePredicate>& out_predicates);

        /// Whether a value of in_valueType may seek an index on a column of in_columnType.
        static bool IsSupportedConversionForIndexing(const Support::SqlTypeMetadata& in_valueType,
                                                     const Support::SqlTypeMetadata& in_columnType);
    };
}
}

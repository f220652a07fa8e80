#pragma once
// Builds the node of one comparison of two values: the data store's own comparison when its
// functor factory offers one, else a typed or a collated node chosen once from the coerced type.

#include "SQLEngine/Core/SEDefinitions.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/SharedPtr.h"

namespace Talvo
{
namespace Support
{
    class SqlTypeMetadata;
}

namespace DSI
{
    class DSIColumnMetadata;
}

namespace SQLEngine
{
    class ETBooleanExpr;
    class ETComparison;
    class ETRelationalExpr;
    class ETValueExpr;
    class IFunctorFactory;

    class ETComparisonFactory
    {
    public:
        /// in_metadata is the type both operands deliver. Refused, in this order: a null operand
        /// (SEInvalidArgumentException), a column without a collation (assertion), a binary type
        /// (SEInvalidOperationException), a type without comparison (SE_ERR_INVALID_SQL_TYPE), an
        /// operator outside EQ to LE (SEInvalidArgumentException). in_isEmptyStringNull makes a
        /// character NULL compare as the empty string.
        static Support::AutoPtr<ETBooleanExpr> MakeNewComparison(SEComparisonType in_compType,
                                                                 const Support::SqlTypeMetadata& in_metadata,
                                                                 const DSI::DSIColumnMetadata& in_columnMetadata,
                                                                 Support::SharedPtr<ETValueExpr> in_left,
                                                                 Support::SharedPtr<ETValueExpr> in_right,
                                                                 IFunctorFactory& in_functorFactory,
                                                                 bool in_isEmptyStringNull);

        /// in_left op ANY or ALL (in_subquery) (ALL for every quantifier but ANY), refused as
        /// MakeNewComparison refuses; a character NULL is compared with every row.
        static Support::AutoPtr<ETBooleanExpr> MakeNewQuantifiedComparison(
            SEQuantifierType in_quantifier, SEComparisonType in_compType, const Support::SqlTypeMetadata& in_coercedMetadata,
            const DSI::DSIColumnMetadata& in_columnMetadata, Support::SharedPtr<ETValueExpr> in_left,
            Support::AutoPtr<ETRelationalExpr> in_subquery, bool in_isEmptyStringNull);

        /// in_left IN (in_subquery): through the data store's equality when it offers one, else
        /// as = ANY. The column must have a collation either way.
        static Support::AutoPtr<ETBooleanExpr> MakeNewInPredicate(const Support::SqlTypeMetadata& in_metadata,
                                                                  const DSI::DSIColumnMetadata& in_columnMetadata,
                                                                  Support::SharedPtr<ETValueExpr> in_left,
                                                                  Support::AutoPtr<ETRelationalExpr> in_subquery,
                                                                  IFunctorFactory& in_functorFactory,
                                                                  bool in_isEmptyStringNull);

        /// The node over the data store's comparison functor; null when it offers none.
        static Support::AutoPtr<ETComparison> MakeNewCustomComparison(SEComparisonType in_compType,
                                                                      const Support::SqlTypeMetadata& in_metadata,
                                                                      const DSI::DSIColumnMetadata& in_columnMetadata,
                                                                      Support::SharedPtr<ETValueExpr> in_left,
                                                                      Support::SharedPtr<ETValueExpr> in_right,
                                                                      IFunctorFactory& in_functorFactory);
    };
}
}

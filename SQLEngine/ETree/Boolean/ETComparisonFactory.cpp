/*
 * Turns run-time choices (type, operator, quantifier, NULL treatment) into template arguments
 * once, so that the finished node has them fixed. A public builder checks its operands, wraps
 * references to its parameters in a maker struct and hands that to ETMakeForComparisonType, which
 * calls back MakeTyped<T> or MakeChar. The maker then picks the functor, where there is an
 * operator to pick by, and allocates the node. Plain and IN comparisons first ask the functor
 * factory for a data store functor, and one that is offered bypasses the makers. Makers refer to
 * the builder's parameters and must not outlive the call.
 */
#include "SQLEngine/ETree/Boolean/ETComparisonFactory.h"

#include "DSI/Client/DSIColumnMetadata.h"
#include "SQLEngine/DSIExt/IFunctorFactory.h"
#include "SQLEngine/ETree/Boolean/ComparisonAlgorithms/ETEQFunctorT.h"
#include "SQLEngine/ETree/Boolean/ComparisonAlgorithms/ETGEFunctorT.h"
#include "SQLEngine/ETree/Boolean/ComparisonAlgorithms/ETGTFunctorT.h"
#include "SQLEngine/ETree/Boolean/ComparisonAlgorithms/ETLEFunctorT.h"
#include "SQLEngine/ETree/Boolean/ComparisonAlgorithms/ETLTFunctorT.h"
#include "SQLEngine/ETree/Boolean/ComparisonAlgorithms/ETNEFunctorT.h"
#include "SQLEngine/ETree/Boolean/ETCharComparisonT.h"
#include "SQLEngine/ETree/Boolean/ETCharSubqueryComparisonT.h"
#include "SQLEngine/ETree/Boolean/ETComparisonT.h"
#include "SQLEngine/ETree/Boolean/ETComparisonValueTypes.h"
#include "SQLEngine/ETree/Boolean/ETInSQPredicateT.h"
#include "SQLEngine/ETree/Boolean/ETQuantifiedComparisonT.h"

namespace Talvo
{
namespace SQLEngine
{
namespace
{
    using Support::AutoPtr;
    using Support::SharedPtr;

    // Carries a type as an empty value, so that a generic lambda can receive it as an argument.
    // Passing FunctorTag<ETEQFunctorT<int>>() makes decltype(in_tag)::Type inside the lambda
    // ETEQFunctorT<int>, without an ETEQFunctorT being constructed.
    template <typename F>
    struct FunctorTag
    {
        typedef F Type;
    };

    // in_make(FunctorTag<F>()) with the typed functor of the operator over T.
    template <typename T, typename MakeT>
    AutoPtr<ETBooleanExpr> ForTypedOperator(SEComparisonType in_compType, const MakeT& in_make)
    {
        // in_make is compiled for all six functors but runs for one at most. The makers rely on
        // that when their lambdas move a subquery into the node.
        switch (in_compType)
        {
            case SE_COMP_EQ: return in_make(FunctorTag<ETEQFunctorT<T>>());
            case SE_COMP_NE: return in_make(FunctorTag<ETNEFunctorT<T>>());
            case SE_COMP_GT: return in_make(FunctorTag<ETGTFunctorT<T>>());
            case SE_COMP_GE: return in_make(FunctorTag<ETGEFunctorT<T>>());
            case SE_COMP_LT: return in_make(FunctorTag<ETLTFunctorT<T>>());
            case SE_COMP_LE: return in_make(FunctorTag<ETLEFunctorT<T>>());
        }
        // The switch has no default, so an operator outside the six labels ends here, before
        // in_make has run and before anything was moved.
        SE_THROW_INVALID_ARG();
    }

    // The same with the character functor of the operator for the NULL treatment B.
    template <bool B, typename MakeT>
    AutoPtr<ETBooleanExpr> ForCharOperator(SEComparisonType in_compType, const MakeT& in_make)
    {
        switch (in_compType)
        {
            case SE_COMP_EQ: return in_make(FunctorTag<ETEQCharFunctorT<B>>());
            case SE_COMP_NE: return in_make(FunctorTag<ETNECharFunctorT<B>>());
            case SE_COMP_GT: return in_make(FunctorTag<ETGTCharFunctorT<B>>());
            case SE_COMP_GE: return in_make(FunctorTag<ETGECharFunctorT<B>>());
            case SE_COMP_LT: return in_make(FunctorTag<ETLTCharFunctorT<B>>());
            case SE_COMP_LE: return in_make(FunctorTag<ETLECharFunctorT<B>>());
        }
        // By now MakeChar has created the collator; its local AutoPtr still owns it and releases
        // it as the exception passes.
        SE_THROW_INVALID_ARG();
    }

    // Turns the run-time flag into the template argument B. The overloads are told apart by their
    // arguments: a call with three lands here, while the two-argument calls below name B
    // explicitly and reach the template above.
    template <typename MakeT>
    AutoPtr<ETBooleanExpr> ForCharOperator(SEComparisonType in_compType, bool in_isEmptyStringNull, const MakeT& in_make)
    {
        return in_isEmptyStringNull ? ForCharOperator<true>(in_compType, in_make)
                                    : ForCharOperator<false>(in_compType, in_make);
    }

    // One collator per node, made before the operator is looked at.
    AutoPtr<DSI::ICollator> CreateComparisonCollator(const DSI::ICollation& in_collation,
                                                     const Support::SqlTypeMetadata& in_metadata)
    {
        // The encoding comes from the coerced type, the collation from the column, so the collator
        // fits the data that both operands deliver.
        AutoPtr<DSI::ICollator> collator = in_collation.CreateCollator(in_metadata.GetEncoding());
        // Refused while the node is being built, so a plain or quantified character node made
        // through this helper is never handed a null collator.
        if (collator.IsNull())
        {
            SE_THROW_INVALID_ARG();
        }
        return collator;
    }

    // Two values.
    struct ComparisonMaker
    {
        template <typename T>
        AutoPtr<ETBooleanExpr> MakeTyped()
        {
            return ForTypedOperator<T>(m_compType, [this](auto in_tag) {
                typedef typename decltype(in_tag)::Type F;
                // m_left and m_right are passed as lvalues, so the node takes a share of each
                // operand and the builder's own pointers stay set.
                return AutoPtr<ETBooleanExpr>(new ETComparisonT<F>(m_compType, m_metadata, m_left, m_right));
            });
        }

        AutoPtr<ETBooleanExpr> MakeChar()
        {
            AutoPtr<DSI::ICollator> collator = CreateComparisonCollator(m_collation, m_metadata);
            // The collator is captured by reference because the lambda isn't mutable: a captured
            // copy would be const and could not be moved into the node.
            return ForCharOperator(m_compType, m_isEmptyStringNull, [this, &collator](auto in_tag) {
                typedef typename decltype(in_tag)::Type F;
                return AutoPtr<ETBooleanExpr>(
                    new ETCharComparisonT<F>(m_compType, m_metadata, m_left, m_right, std::move(collator)));
            });
        }

        // MakeNewComparison fills these fields by position in a braced list, so a change of their
        // order has to be repeated there.
        SEComparisonType m_compType;
        const Support::SqlTypeMetadata& m_metadata;
        const DSI::ICollation& m_collation;
        // Bound to by-value parameters of the builder, which live just as long as its call.
        SharedPtr<ETValueExpr>& m_left;
        SharedPtr<ETValueExpr>& m_right;
        bool m_isEmptyStringNull;
    };

    // A value against ANY or ALL rows of a subquery.
    struct QuantifiedMaker
    {
        template <SEQuantifierType Q, typename T>
        AutoPtr<ETBooleanExpr> MakeQuantified()
        {
            return ForTypedOperator<T>(m_compType, [this](auto in_tag) {
                typedef typename decltype(in_tag)::Type F;
                // The subquery has a single owner and moves out through the reference to the
                // builder's parameter. After that a maker is spent and can't build a second node.
                return AutoPtr<ETBooleanExpr>(new ETQuantifiedComparisonT<Q, F>(m_metadata, m_left, std::move(m_subquery)));
            });
        }

        template <typename T>
        AutoPtr<ETBooleanExpr> MakeTyped()
        {
            // Both quantifiers are instantiated for T, but one arm runs, so the subquery is moved
            // once.
            return m_isAny ? MakeQuantified<SE_QUANT_ANY, T>() : MakeQuantified<SE_QUANT_ALL, T>();
        }

        // The collator comes in by reference so that MakeChar can create it once, ahead of the
        // choice of quantifier, and still own it if the operator is refused.
        template <SEQuantifierType Q>
        AutoPtr<ETBooleanExpr> MakeCharQuantified(AutoPtr<DSI::ICollator>& io_collator)
        {
            // Both NULL treatments compare a NULL value with every row.
            return ForCharOperator(m_compType, m_isEmptyStringNull, [this, &io_collator](auto in_tag) {
                typedef typename decltype(in_tag)::Type F;
                return AutoPtr<ETBooleanExpr>(new ETCharQuantifiedComparisonT<Q, F>(
                    m_metadata, m_left, std::move(m_subquery), std::move(io_collator), true));
            });
        }

        AutoPtr<ETBooleanExpr> MakeChar()
        {
            AutoPtr<DSI::ICollator> collator = CreateComparisonCollator(m_collation, m_metadata);
            return m_isAny ? MakeCharQuantified<SE_QUANT_ANY>(collator) : MakeCharQuantified<SE_QUANT_ALL>(collator);
        }

        // Positional again: MakeNewQuantifiedComparison lists its values in this order.
        bool m_isAny;
        SEComparisonType m_compType;
        const Support::SqlTypeMetadata& m_metadata;
        const DSI::ICollation& m_collation;
        SharedPtr<ETValueExpr>& m_left;
        AutoPtr<ETRelationalExpr>& m_subquery;
        bool m_isEmptyStringNull;
    };

    // A value IN a subquery.
    struct InMaker
    {
        // Passes the value type T itself rather than a functor: IN means equality, so there is no
        // operator to switch on.
        template <typename T>
        AutoPtr<ETBooleanExpr> MakeTyped()
        {
            return AutoPtr<ETBooleanExpr>(new ETInSQPredicateT<T>(m_metadata, m_left, std::move(m_subquery)));
        }

        // An absent collator is the node's to refuse. With NULL as UNKNOWN, a NULL value is
        // UNKNOWN against any row without reading one.
        AutoPtr<ETBooleanExpr> MakeChar()
        {
            AutoPtr<DSI::ICollator> collator = m_collation.CreateCollator(m_metadata.GetEncoding());
            if (m_isEmptyStringNull)
            {
                // The functor's NULL treatment and the last argument change together. With true
                // and true, a NULL value is compared with the rows, as an empty string; with false
                // and false, the node needs no row to answer for a NULL value beyond learning
                // whether there is one.
                return AutoPtr<ETBooleanExpr>(new ETCharInSQPredicateT<ETEQCharFunctorT<true>>(
                    m_metadata, m_left, std::move(m_subquery), std::move(collator), true));
            }
            return AutoPtr<ETBooleanExpr>(new ETCharInSQPredicateT<ETEQCharFunctorT<false>>(
                m_metadata, m_left, std::move(m_subquery), std::move(collator), false));
        }

        const Support::SqlTypeMetadata& m_metadata;
        const DSI::ICollation& m_collation;
        SharedPtr<ETValueExpr>& m_left;
        AutoPtr<ETRelationalExpr>& m_subquery;
        bool m_isEmptyStringNull;
    };
}

AutoPtr<ETBooleanExpr> ETComparisonFactory::MakeNewComparison(SEComparisonType in_compType,
                                                              const Support::SqlTypeMetadata& in_metadata,
                                                              const DSI::DSIColumnMetadata& in_columnMetadata,
                                                              SharedPtr<ETValueExpr> in_left,
                                                              SharedPtr<ETValueExpr> in_right,
                                                              IFunctorFactory& in_functorFactory, bool in_isEmptyStringNull)
{
    // Checked ahead of the functor factory, so the data store isn't asked for a functor that could
    // not be used.
    if (in_left.IsNull() || in_right.IsNull())
    {
        SE_THROW_INVALID_ARG();
    }
    // Comes before the collation is looked at: when the data store offers a functor, a column
    // without a collation is accepted here. MakeNewInPredicate differs, as it asserts the
    // collation on both paths.
    AutoPtr<ETComparison> custom =
        MakeNewCustomComparison(in_compType, in_metadata, in_columnMetadata, in_left, in_right, in_functorFactory);
    if (!custom.IsNull())
    {
        // Ownership moves to a pointer to the base type; in_isEmptyStringNull plays no part on
        // this path.
        return AutoPtr<ETBooleanExpr>(std::move(custom));
    }
    const SharedPtr<DSI::ICollation>& dsiCollation = in_columnMetadata.m_collation;
    // Has to hold before the dereference in the next statement. It applies to numbers and dates
    // too, although MakeChar alone uses the collation.
    TALVO_ASSERT(!dsiCollation.IsNull());
    ComparisonMaker maker{in_compType, in_metadata, *dsiCollation, in_left, in_right, in_isEmptyStringNull};
    // The name given here ends up in the exception raised for a binary type.
    return ETMakeForComparisonType(in_metadata, "MakeNewComparison", maker);
}

AutoPtr<ETComparison> ETComparisonFactory::MakeNewCustomComparison(SEComparisonType in_compType,
                                                                   const Support::SqlTypeMetadata& in_metadata,
                                                                   const DSI::DSIColumnMetadata& in_columnMetadata,
                                                                   SharedPtr<ETValueExpr> in_left,
                                                                   SharedPtr<ETValueExpr> in_right,
                                                                   IFunctorFactory& in_functorFactory)
{
    AutoPtr<DSIExtBinaryBooleanFunctor> functor =
        in_functorFactory.CreateComparisonFunctor(in_compType, in_metadata, in_columnMetadata);
    // A null functor is an ordinary answer, not an error, and tells MakeNewComparison to fall back
    // to a typed or collated node. It must not reach ETComparison, whose Evaluate asserts that a
    // functor is there.
    if (functor.IsNull())
    {
        return AutoPtr<ETComparison>();
    }
    return AutoPtr<ETComparison>(new ETComparison(in_compType, in_metadata, in_left, in_right, std::move(functor)));
}

// Takes no functor factory, so a data store functor is not consulted for op ANY or op ALL, even
// where MakeNewComparison would use one for the same column and operator.
AutoPtr<ETBooleanExpr> ETComparisonFactory::MakeNewQuantifiedComparison(
    SEQuantifierType in_quantifier, SEComparisonType in_compType, const Support::SqlTypeMetadata& in_coercedMetadata,
    const DSI::DSIColumnMetadata& in_columnMetadata, SharedPtr<ETValueExpr> in_left,
    AutoPtr<ETRelationalExpr> in_subquery, bool in_isEmptyStringNull)
{
    if (in_left.IsNull() || in_subquery.IsNull())
    {
        SE_THROW_INVALID_ARG();
    }
    const SharedPtr<DSI::ICollation>& dsiCollation = in_columnMetadata.m_collation;
    TALVO_ASSERT(!dsiCollation.IsNull());
    // The quantifier shrinks to one flag here, which later selects between the two template
    // instantiations.
    QuantifiedMaker maker{SE_QUANT_ANY == in_quantifier, in_compType, in_coercedMetadata, *dsiCollation,
                          in_left, in_subquery, in_isEmptyStringNull};
    return ETMakeForComparisonType(in_coercedMetadata, "MakeNewQuantifiedComparison", maker);
}

AutoPtr<ETBooleanExpr> ETComparisonFactory::MakeNewInPredicate(const Support::SqlTypeMetadata& in_metadata,
                                                               const DSI::DSIColumnMetadata& in_columnMetadata,
                                                               SharedPtr<ETValueExpr> in_left,
                                                               AutoPtr<ETRelationalExpr> in_subquery,
                                                               IFunctorFactory& in_functorFactory,
                                                               bool in_isEmptyStringNull)
{
    if (in_left.IsNull() || in_subquery.IsNull())
    {
        SE_THROW_INVALID_ARG();
    }
    // IN asks for the equality functor, SE_COMP_EQ, because a value is in the subquery when it
    // equals one of the rows.
    AutoPtr<DSIExtBinaryBooleanFunctor> functor =
        in_functorFactory.CreateComparisonFunctor(SE_COMP_EQ, in_metadata, in_columnMetadata);
    const SharedPtr<DSI::ICollation> dsiCollation = in_columnMetadata.m_collation;
    TALVO_ASSERT(!dsiCollation.IsNull());
    if (!functor.IsNull())
    {
        // The subquery and the functor are moved into the node, while the left operand is shared.
        // in_isEmptyStringNull is not passed on.
        return AutoPtr<ETBooleanExpr>(
            new ETInSQPredicate(in_metadata, in_left, std::move(in_subquery), std::move(functor)));
    }
    // Reached with the subquery still owned by the parameter, since the move above happens just on
    // the path that returns.
    InMaker maker{in_metadata, *dsiCollation, in_left, in_subquery, in_isEmptyStringNull};
    return ETMakeForComparisonType(in_metadata, "MakeNewInPredicate", maker);
}
}
}

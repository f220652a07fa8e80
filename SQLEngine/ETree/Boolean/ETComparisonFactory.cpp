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
#include "SQLEngine/ETree/Boolean/ETComparisonT.h"
#include "SQLEngine/ETree/Boolean/ETComparisonValueTypes.h"

namespace Talvo
{
namespace SQLEngine
{
namespace
{
    using Support::AutoPtr;
    using Support::SharedPtr;

    template <typename T>
    AutoPtr<ETBooleanExpr> CreateComparison(SEComparisonType in_compType, const Support::SqlTypeMetadata& in_metadata,
                                            SharedPtr<ETValueExpr> in_left, SharedPtr<ETValueExpr> in_right)
    {
        switch (in_compType)
        {
            case SE_COMP_EQ:
                return AutoPtr<ETBooleanExpr>(
                    new ETComparisonT<ETEQFunctorT<T>>(in_compType, in_metadata, in_left, in_right));
            case SE_COMP_NE:
                return AutoPtr<ETBooleanExpr>(
                    new ETComparisonT<ETNEFunctorT<T>>(in_compType, in_metadata, in_left, in_right));
            case SE_COMP_GT:
                return AutoPtr<ETBooleanExpr>(
                    new ETComparisonT<ETGTFunctorT<T>>(in_compType, in_metadata, in_left, in_right));
            case SE_COMP_GE:
                return AutoPtr<ETBooleanExpr>(
                    new ETComparisonT<ETGEFunctorT<T>>(in_compType, in_metadata, in_left, in_right));
            case SE_COMP_LT:
                return AutoPtr<ETBooleanExpr>(
                    new ETComparisonT<ETLTFunctorT<T>>(in_compType, in_metadata, in_left, in_right));
            case SE_COMP_LE:
                return AutoPtr<ETBooleanExpr>(
                    new ETComparisonT<ETLEFunctorT<T>>(in_compType, in_metadata, in_left, in_right));
        }
        SE_THROW_INVALID_ARG();
    }

    template <bool B>
    AutoPtr<ETBooleanExpr> CreateCharComparison(SEComparisonType in_compType, const Support::SqlTypeMetadata& in_metadata,
                                                SharedPtr<ETValueExpr> in_left, SharedPtr<ETValueExpr> in_right,
                                                AutoPtr<DSI::ICollator> in_collator)
    {
        switch (in_compType)
        {
            case SE_COMP_EQ:
                return AutoPtr<ETBooleanExpr>(new ETCharComparisonT<ETEQCharFunctorT<B>>(
                    in_compType, in_metadata, in_left, in_right, std::move(in_collator)));
            case SE_COMP_NE:
                return AutoPtr<ETBooleanExpr>(new ETCharComparisonT<ETNECharFunctorT<B>>(
                    in_compType, in_metadata, in_left, in_right, std::move(in_collator)));
            case SE_COMP_GT:
                return AutoPtr<ETBooleanExpr>(new ETCharComparisonT<ETGTCharFunctorT<B>>(
                    in_compType, in_metadata, in_left, in_right, std::move(in_collator)));
            case SE_COMP_GE:
                return AutoPtr<ETBooleanExpr>(new ETCharComparisonT<ETGECharFunctorT<B>>(
                    in_compType, in_metadata, in_left, in_right, std::move(in_collator)));
            case SE_COMP_LT:
                return AutoPtr<ETBooleanExpr>(new ETCharComparisonT<ETLTCharFunctorT<B>>(
                    in_compType, in_metadata, in_left, in_right, std::move(in_collator)));
            case SE_COMP_LE:
                return AutoPtr<ETBooleanExpr>(new ETCharComparisonT<ETLECharFunctorT<B>>(
                    in_compType, in_metadata, in_left, in_right, std::move(in_collator)));
        }
        SE_THROW_INVALID_ARG();
    }

    // What the value-type table asks for, with the call's arguments.
    struct ComparisonMaker
    {
        template <typename T>
        AutoPtr<ETBooleanExpr> MakeTyped()
        {
            return CreateComparison<T>(m_compType, m_metadata, m_left, m_right);
        }

        AutoPtr<ETBooleanExpr> MakeChar()
        {
            // One collator per node, made before the operator is looked at.
            AutoPtr<DSI::ICollator> collator = m_collation.CreateCollator(m_metadata.GetEncoding());
            if (collator.IsNull())
            {
                SE_THROW_INVALID_ARG();
            }
            return m_isEmptyStringNull
                       ? CreateCharComparison<true>(m_compType, m_metadata, m_left, m_right, std::move(collator))
                       : CreateCharComparison<false>(m_compType, m_metadata, m_left, m_right, std::move(collator));
        }

        SEComparisonType m_compType;
        const Support::SqlTypeMetadata& m_metadata;
        const DSI::ICollation& m_collation;
        SharedPtr<ETValueExpr>& m_left;
        SharedPtr<ETValueExpr>& m_right;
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
    if (in_left.IsNull() || in_right.IsNull())
    {
        SE_THROW_INVALID_ARG();
    }
    AutoPtr<ETComparison> custom =
        MakeNewCustomComparison(in_compType, in_metadata, in_columnMetadata, in_left, in_right, in_functorFactory);
    if (!custom.IsNull())
    {
        return AutoPtr<ETBooleanExpr>(std::move(custom));
    }
    const SharedPtr<DSI::ICollation>& dsiCollation = in_columnMetadata.m_collation;
    TALVO_ASSERT(!dsiCollation.IsNull());
    ComparisonMaker maker{in_compType, in_metadata, *dsiCollation, in_left, in_right, in_isEmptyStringNull};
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
    if (functor.IsNull())
    {
        return AutoPtr<ETComparison>();
    }
    return AutoPtr<ETComparison>(new ETComparison(in_compType, in_metadata, in_left, in_right, std::move(functor)));
}
}
}

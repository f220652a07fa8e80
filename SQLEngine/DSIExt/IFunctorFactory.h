#pragma once
// How a data store replaces the engine's own arithmetic, comparisons and negation. Each
// operation answers empty when the store has no functor of its own for the request, and the
// engine builds its own node.

#include "SQLEngine/Core/SEDefinitions.h"
#include "Support/PlatformAbstraction/AutoPtr.h"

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
    class DSIExtBinaryBooleanFunctor;
    class DSIExtBinaryValueFunctor;
    class DSIExtUnaryValueFunctor;

    class IFunctorFactory
    {
    public:
        virtual ~IFunctorFactory() = default;

        /// in_resultType: the result's type.
        virtual Support::AutoPtr<DSIExtBinaryValueFunctor> CreateBinaryArithmeticFunctor(
            SEArithmeticExprType in_operator, const Support::SqlTypeMetadata& in_resultType) = 0;

        /// in_type: the type both operands are coerced to.
        virtual Support::AutoPtr<DSIExtBinaryBooleanFunctor> CreateComparisonFunctor(
            SEComparisonType in_comparison, const Support::SqlTypeMetadata& in_type,
            const DSI::DSIColumnMetadata& in_columnMetadata) = 0;

        /// in_type: the operand's type, which is also the result's.
        virtual Support::AutoPtr<DSIExtUnaryValueFunctor> CreateNegationFunctor(const Support::SqlTypeMetadata& in_type) = 0;
    };
}
}

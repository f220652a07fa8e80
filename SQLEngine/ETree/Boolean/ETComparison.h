#pragma once
// The base of the comparisons of two values: a request for each value, made from the one type
// both sides were coerced to, and the data store's own comparison when it brings one.

#include "SQLEngine/Core/SEDefinitions.h"
#include "SQLEngine/DSIExt/DSIExtFunctors.h"
#include "SQLEngine/ETree/Boolean/ETBooleanExpr.h"
#include "SQLEngine/ETree/ETBinaryValueOperandsT.h"

namespace Talvo
{
namespace Support
{
    class SqlTypeMetadata;
}

namespace SQLEngine
{
    class ETComparison : public ETBinaryValueOperandsT<ETBooleanExpr>
    {
    public:
        /// Both requests get a value of in_metadata's type, left first. A null operand raises
        /// SEInvalidArgumentException; in_functor, when given, is bound to the two requests.
        ETComparison(SEComparisonType in_compType, const Support::SqlTypeMetadata& in_metadata,
                     Support::SharedPtr<ETValueExpr> in_left, Support::SharedPtr<ETValueExpr> in_right,
                     Support::AutoPtr<DSIExtBinaryBooleanFunctor> in_functor);

        void AcceptVisitor(ETNodeVisitor* in_visitor) override;

        ETNodeType GetNodeType() const override { return ET_NT_COMPARISON; }

        /// "ETComparison: " and the operator's name.
        Support::talvo_wstring GetLogString() const override;

        /// The data store's comparison of the two values; only a node that has one may ask.
        ETBoolean Evaluate() override;

    protected:
        SEComparisonType m_compType;
        Support::AutoPtr<DSIExtBinaryBooleanFunctor> m_functor;
    };
}
}

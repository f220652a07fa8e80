#pragma once
// The base of value IN (subquery): TRUE at the first row equal to the value. The data store may
// bring its own equality.

#include "SQLEngine/DSIExt/DSIExtFunctors.h"
#include "SQLEngine/ETree/Boolean/ETComplexBooleanExpr.h"

namespace Talvo
{
namespace SQLEngine
{
    class ETInSQPredicate : public ETComplexBooleanExpr
    {
    public:
        /// A null value or subquery raises SEInvalidArgumentException; in_functor, when given, is
        /// bound to the two requests.
        ETInSQPredicate(const Support::SqlTypeMetadata& in_metadata, Support::SharedPtr<ETValueExpr> in_left,
                        Support::AutoPtr<ETRelationalExpr> in_subquery,
                        Support::AutoPtr<DSIExtBinaryBooleanFunctor> in_functor);

        void AcceptVisitor(ETNodeVisitor* in_visitor) override;

        ETNodeType GetNodeType() const override { return ET_NT_IN_SQ_PREDICATE; }

        Support::talvo_wstring GetLogString() const override;

        /// Through the data store's equality; only a node that has one may ask.
        ETBoolean Evaluate() override;

    private:
        Support::AutoPtr<DSIExtBinaryBooleanFunctor> m_functor;
    };
}
}

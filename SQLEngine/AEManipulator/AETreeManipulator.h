#pragma once
// Changes made to algebra subtrees in place.

namespace Talvo
{
namespace SQLEngine
{
    class AEQueryScope;
    class AERelationalExpr;

    class AETreeManipulator
    {
    public:
        /// Makes in_relation the relational node of every proxy column registered with
        /// in_queryScope; a proxy resolved in another scope, or without a column number, fails an
        /// assertion.
        static void UpdateProxyColumns(AERelationalExpr& in_relation, AEQueryScope& in_queryScope);
    };
}
}

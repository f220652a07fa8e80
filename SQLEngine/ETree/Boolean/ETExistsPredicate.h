#pragma once
// EXISTS (subquery): TRUE when the subquery yields a row, otherwise FALSE; never UNKNOWN.

#include "SQLEngine/ETree/Boolean/ETBooleanExpr.h"
#include "SQLEngine/ETree/ETUnaryExprT.h"
#include "SQLEngine/ETree/Relational/ETRelationalExpr.h"
#include "Support/PlatformAbstraction/AutoPtr.h"

namespace Talvo
{
namespace SQLEngine
{
    class ETExistsPredicate
        : public ETUnaryExprT<ETBooleanExpr, ETRelationalExpr, Support::AutoPtr<ETRelationalExpr>>
    {
    public:
        /// A null subquery raises SEInvalidArgumentException.
        explicit ETExistsPredicate(Support::AutoPtr<ETRelationalExpr> in_subquery);

        void AcceptVisitor(ETNodeVisitor* in_visitor) override;

        ETNodeType GetNodeType() const override { return ET_NT_EXISTS_PREDICATE; }

        Support::talvo_wstring GetLogString() const override;

        /// Opens the subquery forward-only with a row limit of 1: one row decides.
        void Open() override;

        bool IsOpen() override;

        void Close() override;

        void Reset() override;

        /// Reads the subquery again from its first row.
        ETBoolean Evaluate() override;
    };
}
}

#pragma once
// A WHEN clause of a CASE: a condition or comparison value (child 0) and the THEN value (child 1),
// whose type and column are the clause's own.

#include "SQLEngine/AETree/AEOperandsT.h"
#include "SQLEngine/AETree/Value/AEValueExpr.h"
#include "Support/PlatformAbstraction/SharedPtr.h"

namespace Talvo
{
namespace SQLEngine
{
    template <typename WhenT, typename WhenPtrT>
    class AEWhenClauseT
        : public AEBinaryExprT<AEValueExpr, WhenT, AEValueExpr, WhenPtrT, Support::SharedPtr<AEValueExpr>>
    {
        typedef AEBinaryExprT<AEValueExpr, WhenT, AEValueExpr, WhenPtrT, Support::SharedPtr<AEValueExpr>> Base;

    public:
        /// The THEN value's type; without a THEN value SEInvalidOperationException.
        Support::SqlTypeMetadata* GetMetadata() const override { return ThenValue("GetMetadata").GetMetadata(); }

        /// The THEN value's column; without a THEN value SEInvalidOperationException.
        DSI::DSIColumnMetadata* GetColumnMetadata() const override
        {
            return ThenValue("GetColumnMetadata").GetColumnMetadata();
        }

        /// Only the THEN value: the condition or comparison value is the CASE's to evaluate.
        void GetDirectDependencies(std::vector<AENode*>& out_dependencies) override
        {
            if (nullptr != this->GetRightOperand())
            {
                out_dependencies.push_back(this->GetRightOperand());
            }
        }

    protected:
        /// Either operand null throws SEInvalidArgumentException.
        AEWhenClauseT(WhenPtrT in_when, Support::SharedPtr<AEValueExpr> in_then) : Base(std::move(in_when), std::move(in_then))
        {
        }

        AEWhenClauseT(const AEWhenClauseT& in_other) : Base(in_other) {}

    private:
        AEValueExpr& ThenValue(const char* in_operation) const
        {
            AEValueExpr* value = this->GetRightOperand();
            if (nullptr == value)
            {
                SE_THROW_INVALID_OPR(in_operation);
            }
            return *value;
        }
    };
}
}

#pragma once
// A predicate used where a value is expected: a BIT value.

#include "SQLEngine/AETree/Boolean/AEBooleanExpr.h"
#include "SQLEngine/AETree/Value/AEValueExpr.h"

namespace Talvo
{
namespace SQLEngine
{
    class AEBooleanValueExpr final : public AEValueExpr
    {
    public:
        /// Takes the predicate; a null one throws SEInvalidArgumentException.
        explicit AEBooleanValueExpr(Support::AutoPtr<AEBooleanExpr> in_expr);

        ~AEBooleanValueExpr() override;

        void AcceptVisitor(AENodeVisitor& in_visitor) override;

        AEBooleanValueExpr* Clone() const override;

        AENodeType GetNodeType() const override { return AE_NT_VX_BOOLEAN_VALUE; }

        Support::talvo_wstring GetLogString() const override;

        size_t GetChildCount() const override { return 1; }

        /// Child 0 is the predicate; any other index throws SEInvalidArgumentException.
        AENode* GetChild(size_t in_index) override;
        const AENode* GetChild(size_t in_index) const override;

        AEBooleanValueExpr* GetAsBooleanValueExpr() override { return this; }
        const AEBooleanValueExpr* GetAsBooleanValueExpr() const override { return this; }

        AEBooleanExpr* GetBooleanExpr() const { return m_booleanExpr.Get(); }

        /// Destroys the predicate held and takes in_expr in its place; a null one throws
        /// SEInvalidArgumentException and changes nothing.
        void ReplaceBooleanExpr(Support::AutoPtr<AEBooleanExpr> in_expr);

    protected:
        /// A node without predicate or type throws AEInvalidAetException.
        void ValidateNode() override;

    private:
        AEBooleanValueExpr(const AEBooleanValueExpr& in_other);

        AENode* ChildAt(size_t in_index) const;

        Support::AutoPtr<AEBooleanExpr> m_booleanExpr;
    };
}
}

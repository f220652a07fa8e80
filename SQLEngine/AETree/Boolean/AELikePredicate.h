#pragma once
// LIKE: a value, a pattern and an optional escape character; NOT LIKE is a NOT over it. Value
// and pattern are matched as character data, in the type and collation worked out once, when the
// node is made.

#include "SQLEngine/AETree/AEOperandsT.h"
#include "SQLEngine/AETree/Boolean/AEBooleanExpr.h"
#include "SQLEngine/AETree/Value/AEValueExpr.h"

namespace Talvo
{
namespace SQLEngine
{
    class AELikePredicate : public AEBinaryExprT<AEBooleanExpr, AEValueExpr, AEValueExpr,
                                                 Support::SharedPtr<AEValueExpr>, Support::SharedPtr<AEValueExpr>>
    {
    public:
        /// in_escape may be null. A null value or pattern throws SEInvalidArgumentException. A
        /// value or pattern that is not character data and cannot be converted to it raises
        /// SE_ERR_LIKE_PRED_NEEDS_CHAR_TYPE, two different explicit collations
        /// SE_ERR_INCOMP_COLLS; the node then lets go of the operands, detached.
        AELikePredicate(DSIExtDataEngineContext* in_context, Support::SharedPtr<AEValueExpr> in_value,
                        Support::SharedPtr<AEValueExpr> in_pattern, Support::SharedPtr<AEValueExpr> in_escape);

        ~AELikePredicate() override;

        void AcceptVisitor(AENodeVisitor& in_visitor) override;

        AELikePredicate* Clone() const override;

        AENodeType GetNodeType() const override { return AE_NT_BX_LIKE; }

        Support::talvo_wstring GetLogString() const override;

        bool IsPredicate() const override { return true; }

        AELikePredicate* GetAsLikePredicate() override { return this; }
        const AELikePredicate* GetAsLikePredicate() const override { return this; }

        /// 3 with an escape character, else 2.
        size_t GetChildCount() const override;

        /// 0 the value, 1 the pattern, 2 the escape character.
        AENode* GetChild(size_t in_index) override;
        const AENode* GetChild(size_t in_index) const override;

        bool HasEscapeCharacter() const { return !m_escapeCharacter.IsNull(); }

        /// Null when there is none.
        AEValueExpr* GetEscapeCharacter() const { return m_escapeCharacter.Get(); }

        /// Hands the escape character over, detached; none throws SEInvalidOperationException.
        /// The metadata stays.
        Support::SharedPtr<AEValueExpr> TakeEscapeCharacter();

        /// A null one throws SEInvalidArgumentException, one while the node has one
        /// SEInvalidOperationException. The metadata stays.
        void SetEscapeCharacter(Support::SharedPtr<AEValueExpr> in_escapeCharacter);

    private:
        AELikePredicate(const AELikePredicate& in_other);

        AENode* ChildAt(size_t in_index) const;

        void InitializeMetadata(DSIExtDataEngineContext* in_context);

        Support::SharedPtr<AEValueExpr> m_escapeCharacter;
    };
}
}

#pragma once
// Relational operators of two owned operands. ETBinaryLeftRelationalExpr has a relational left
// operand and a value list or a condition on the right, and shares the left operand's bookmarks
// and data needs; ETBinaryRelationalExpr has two relational operands (the joins).

#include "SQLEngine/ETree/ETBinaryExprT.h"
#include "SQLEngine/ETree/Relational/ETRelationalExpr.h"

namespace Talvo
{
namespace SQLEngine
{
    template <typename RightT>
    class ETBinaryLeftRelationalExpr : public ETBinaryExprT<ETRelationalExpr, ETRelationalExpr, RightT>
    {
        typedef ETBinaryExprT<ETRelationalExpr, ETRelationalExpr, RightT> Base;

    public:
        bool GetDataNeeded(talvo_uint16 in_column) override { return this->m_leftOperand->GetDataNeeded(in_column); }

        talvo_uint16 GetBookmarkSize() override { return this->m_leftOperand->GetBookmarkSize(); }

        void GetBookmark(talvo_uint8* out_bookmark) override { this->m_leftOperand->GetBookmark(out_bookmark); }

        bool GotoBookmark(const talvo_uint8* in_bookmark) override
        {
            return this->m_leftOperand->GotoBookmark(in_bookmark);
        }

    protected:
        ETBinaryLeftRelationalExpr(Support::AutoPtr<ETRelationalExpr> in_left, Support::AutoPtr<RightT> in_right)
            : Base(std::move(in_left), std::move(in_right))
        {
        }
    };

    typedef ETBinaryExprT<ETRelationalExpr, ETRelationalExpr, ETRelationalExpr> ETBinaryRelationalExpr;
}
}

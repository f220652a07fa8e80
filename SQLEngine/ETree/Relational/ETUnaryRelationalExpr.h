/*
 * Forwards bookmarks and the data-needed query to the single operand with arguments and results
 * unchanged, so a bookmark taken here is the operand's own bytes.
 */
#pragma once
// A relational operator over one owned relational operand, whose bookmarks and data needs it
// shares.

#include "SQLEngine/ETree/ETUnaryExprT.h"
#include "SQLEngine/ETree/Relational/ETRelationalExpr.h"
#include "Support/PlatformAbstraction/AutoPtr.h"

namespace Talvo
{
namespace SQLEngine
{
    class ETUnaryRelationalExpr
        : public ETUnaryExprT<ETRelationalExpr, ETRelationalExpr, Support::AutoPtr<ETRelationalExpr>>
    {
    public:
        bool GetDataNeeded(talvo_uint16 in_column) override { return m_operand->GetDataNeeded(in_column); }

        talvo_uint16 GetBookmarkSize() override { return m_operand->GetBookmarkSize(); }

        void GetBookmark(talvo_uint8* out_bookmark) override { m_operand->GetBookmark(out_bookmark); }

        bool GotoBookmark(const talvo_uint8* in_bookmark) override { return m_operand->GotoBookmark(in_bookmark); }

    protected:
        // Takes the operand over from the caller's pointer and hands it to the base; being
        // protected, it can run only as part of building a derived operator.
        explicit ETUnaryRelationalExpr(Support::AutoPtr<ETRelationalExpr> in_operand)
            : ETUnaryExprT(std::move(in_operand))
        {
        }
    };
}
}

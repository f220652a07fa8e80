#pragma once
// OR: TRUE when either side is TRUE, else UNKNOWN when either is UNKNOWN, else FALSE.

#include "SQLEngine/ETree/Boolean/ETBinaryBooleanExpr.h"

namespace Talvo
{
namespace SQLEngine
{
    class ETOr : public ETBinaryBooleanExpr
    {
    public:
        ETOr(Support::AutoPtr<ETBooleanExpr> in_left, Support::AutoPtr<ETBooleanExpr> in_right);

        void AcceptVisitor(ETNodeVisitor* in_visitor) override;

        ETNodeType GetNodeType() const override { return ET_NT_OR; }

        Support::talvo_wstring GetLogString() const override;
    };
}
}

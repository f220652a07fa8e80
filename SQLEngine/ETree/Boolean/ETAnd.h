#pragma once
// AND: FALSE when either side is FALSE, else UNKNOWN when either is UNKNOWN, else TRUE.

#include "SQLEngine/ETree/Boolean/ETBinaryBooleanExpr.h"

namespace Talvo
{
namespace SQLEngine
{
    class ETAnd : public ETBinaryBooleanExpr
    {
    public:
        ETAnd(Support::AutoPtr<ETBooleanExpr> in_left, Support::AutoPtr<ETBooleanExpr> in_right);

        void AcceptVisitor(ETNodeVisitor* in_visitor) override;

        ETNodeType GetNodeType() const override { return ET_NT_AND; }

        Support::talvo_wstring GetLogString() const override;
    };
}
}

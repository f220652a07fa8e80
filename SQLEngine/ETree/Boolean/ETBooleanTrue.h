/*
 * A leaf of the boolean tree without operands or state of its own, so Evaluate gives the same
 * answer before Open and after Close.
 */
#pragma once
// The condition that always holds.

#include "SQLEngine/ETree/Boolean/ETBooleanExpr.h"

namespace Talvo
{
namespace SQLEngine
{
    class ETBooleanTrue : public ETBooleanExpr
    {
    public:
        void AcceptVisitor(ETNodeVisitor* in_visitor) override;

        ETNodeType GetNodeType() const override { return ET_NT_BOOLEAN_TRUE; }

        size_t GetChildCount() const override { return 0; }

        /// No children: SEInvalidOperationException.
        ETNode* GetChild(size_t in_index) override;

        Support::talvo_wstring GetLogString() const override;

        void Open() override {}

        // True even before Open or after Close, since no resource is held whose state could
        // differ.
        bool IsOpen() override { return true; }

        void Close() override {}

        ETBoolean Evaluate() override { return ET_TRUE; }
    };
}
}

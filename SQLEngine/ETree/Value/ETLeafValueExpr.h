#pragma once
// A value node without operands: nothing to open or close, open at all times, no children.

#include "SQLEngine/ETree/ETValueExpr.h"

namespace Talvo
{
namespace SQLEngine
{
    class ETLeafValueExpr : public ETValueExpr
    {
    public:
        size_t GetChildCount() const override { return 0; }

        /// No children: SEInvalidArgumentException.
        ETNode* GetChild(size_t in_index) override;

        void Open() override {}

        void Close() override {}

        bool IsOpen() override { return true; }
    };
}
}

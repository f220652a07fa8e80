#pragma once
// A value node without operands: no children, and an open flag of its own.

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

        void Open() override { m_isOpen = true; }

        void Close() override { m_isOpen = false; }

        bool IsOpen() override { return m_isOpen; }

    private:
        bool m_isOpen = false;
    };
}
}

#pragma once
// A node without children.

#include "SQLEngine/AETree/AENode.h"
#include "SQLEngine/Core/SESqlEngineException.h"

namespace Talvo
{
namespace SQLEngine
{
    template <typename BaseT>
    class AETerminalExprT : public BaseT
    {
    public:
        size_t GetChildCount() const override { return 0; }

        AENode* GetChild(size_t) override { SE_THROW_INVALID_ARG(); }

        const AENode* GetChild(size_t) const override { SE_THROW_INVALID_ARG(); }

    protected:
        AETerminalExprT() {}

        AETerminalExprT(const AETerminalExprT& in_other) : BaseT(in_other) {}
    };
}
}

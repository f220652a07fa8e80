#pragma once
// A node without children.

#include "SQLEngine/AETree/AENode.h"
#include "SQLEngine/Core/SESqlEngineException.h"

#include <type_traits>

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

        /// For a base made from a tag; never a copy of a node.
        template <typename Tag, typename = typename std::enable_if<!std::is_base_of<AENode, Tag>::value>::type>
        explicit AETerminalExprT(Tag in_tag) : BaseT(in_tag)
        {
        }

        AETerminalExprT(const AETerminalExprT& in_other) : BaseT(in_other) {}
    };
}
}

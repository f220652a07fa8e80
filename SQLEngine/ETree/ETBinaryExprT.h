#pragma once
// A node of two operands, left and right, each in its holder: AutoPtr for sole ownership, SharedPtr
// for shared value nodes.

#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/ETree/ETNode.h"
#include "Support/PlatformAbstraction/AutoPtr.h"

#include <utility>

namespace Talvo
{
namespace SQLEngine
{
    template <typename NodeT, typename LeftT, typename RightT, typename LeftHolderT = Support::AutoPtr<LeftT>,
              typename RightHolderT = Support::AutoPtr<RightT>>
    class ETBinaryExprT : public NodeT
    {
    public:
        size_t GetChildCount() const override { return 2; }

        /// 0 is the left operand, 1 the right; any other index raises SEInvalidArgumentException.
        ETNode* GetChild(size_t in_index) override
        {
            if (0 == in_index)
            {
                return m_leftOperand.Get();
            }
            if (1 == in_index)
            {
                return m_rightOperand.Get();
            }
            SE_THROW_INVALID_ARG();
        }

    protected:
        /// A null operand raises SEInvalidArgumentException.
        ETBinaryExprT(LeftHolderT in_left, RightHolderT in_right)
            : m_leftOperand(std::move(in_left)), m_rightOperand(std::move(in_right))
        {
            if (m_leftOperand.IsNull() || m_rightOperand.IsNull())
            {
                SE_THROW_INVALID_ARG();
            }
        }

        // Declared left first, so the right operand goes first when the node is destroyed.
        LeftHolderT m_leftOperand;
        RightHolderT m_rightOperand;
    };
}
}

#pragma once
// A node of one operand: relational operands are owned through AutoPtr, value operands shared
// through SharedPtr (HolderT).

#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/ETree/ETNode.h"

#include <utility>

namespace Talvo
{
namespace SQLEngine
{
    template <typename NodeT, typename OperandT, typename HolderT>
    class ETUnaryExprT : public NodeT
    {
    public:
        size_t GetChildCount() const override { return 1; }

        /// Index 0 only; any other raises SEInvalidArgumentException.
        ETNode* GetChild(size_t in_index) override
        {
            if (0 != in_index)
            {
                SE_THROW_INVALID_ARG();
            }
            return m_operand.Get();
        }

    protected:
        /// A null operand raises SEInvalidArgumentException.
        explicit ETUnaryExprT(HolderT in_operand) : m_operand(std::move(in_operand))
        {
            if (m_operand.IsNull())
            {
                SE_THROW_INVALID_ARG();
            }
        }

        OperandT* GetOperand() const { return m_operand.Get(); }

        HolderT m_operand;
    };
}
}

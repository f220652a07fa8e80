#pragma once
// Nodes over two shared value operands; ETBinaryValueOperandsT reads each into a request of the
// node's own, made once for the operand's type and asked for the whole value.

#include "DSI/Core/DSIResultTypes.h"
#include "SQLEngine/ETree/ETBinaryExprT.h"
#include "SQLEngine/ETree/ETValueExpr.h"
#include "Support/PlatformAbstraction/SharedPtr.h"
#include "Support/TypedDataWrapper/DataRequest.h"
#include "Support/TypedDataWrapper/SqlData.h"

namespace Talvo
{
namespace SQLEngine
{
    /// Two shared value operands: opening, closing and resetting go to the left one, then the
    /// right one.
    template <typename NodeT>
    class ETBinaryValueOperandNodeT : public ETBinaryExprT<NodeT, ETValueExpr, ETValueExpr, Support::SharedPtr<ETValueExpr>,
                                                           Support::SharedPtr<ETValueExpr>>
    {
    public:
        void Open() override
        {
            this->m_leftOperand->Open();
            this->m_rightOperand->Open();
        }

        /// False without asking the right operand when the left one is closed.
        bool IsOpen() override { return this->m_leftOperand->IsOpen() && this->m_rightOperand->IsOpen(); }

        void Close() override
        {
            this->m_leftOperand->Close();
            this->m_rightOperand->Close();
        }

        void Reset() override
        {
            this->m_leftOperand->Reset();
            this->m_rightOperand->Reset();
        }

    protected:
        /// A null operand raises SEInvalidArgumentException.
        ETBinaryValueOperandNodeT(Support::SharedPtr<ETValueExpr> in_left, Support::SharedPtr<ETValueExpr> in_right)
            : ETBinaryExprT<NodeT, ETValueExpr, ETValueExpr, Support::SharedPtr<ETValueExpr>,
                            Support::SharedPtr<ETValueExpr>>(std::move(in_left), std::move(in_right))
        {
        }
    };

    template <typename NodeT>
    class ETBinaryValueOperandsT : public ETBinaryValueOperandNodeT<NodeT>
    {
    protected:
        /// A null operand raises SEInvalidArgumentException.
        ETBinaryValueOperandsT(const Support::SqlTypeMetadata& in_leftMetadata, Support::SharedPtr<ETValueExpr> in_left,
                               const Support::SqlTypeMetadata& in_rightMetadata, Support::SharedPtr<ETValueExpr> in_right)
            : ETBinaryValueOperandNodeT<NodeT>(std::move(in_left), std::move(in_right)),
              m_leftData(in_leftMetadata, true),
              m_rightData(in_rightMetadata, true)
        {
            m_leftData.SetMaxSize(DSI::RETRIEVE_ALL_DATA);
            m_rightData.SetMaxSize(DSI::RETRIEVE_ALL_DATA);
        }

        /// Clears both values' NULL flags and lengths before a row's retrievals.
        void ResetCache()
        {
            m_leftData.GetSqlData()->SetNull(false);
            m_leftData.GetSqlData()->SetLength(0);
            m_rightData.GetSqlData()->SetNull(false);
            m_rightData.GetSqlData()->SetLength(0);
        }

        Support::DataRequest m_leftData;
        Support::DataRequest m_rightData;
    };
}
}

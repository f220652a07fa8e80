#pragma once
// A predicate read as a BIT value: 1 for true, 0 for false, NULL for unknown.

#include "SQLEngine/ETree/Boolean/ETBooleanExpr.h"
#include "SQLEngine/ETree/ETUnaryExprT.h"
#include "SQLEngine/ETree/ETValueExpr.h"
#include "Support/PlatformAbstraction/AutoPtr.h"

namespace Talvo
{
namespace SQLEngine
{
    class ETBooleanValueExpr : public ETUnaryExprT<ETValueExpr, ETBooleanExpr, Support::AutoPtr<ETBooleanExpr>>
    {
    public:
        /// A null predicate raises SEInvalidArgumentException.
        explicit ETBooleanValueExpr(Support::AutoPtr<ETBooleanExpr> in_predicate);

        void AcceptVisitor(ETNodeVisitor* in_visitor) override;

        ETNodeType GetNodeType() const override { return ET_NT_BOOLEAN_VALUE_EXPR; }

        Support::talvo_wstring GetLogString() const override;

        void Open() override { m_operand->Open(); }

        bool IsOpen() override { return m_operand->IsOpen(); }

        void Close() override { m_operand->Close(); }

        /// Evaluates the predicate; the request must be of type BIT.
        bool RetrieveData(Support::DataRequest& io_request) override;
    };
}
}

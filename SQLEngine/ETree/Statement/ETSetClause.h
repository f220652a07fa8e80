#pragma once
// One assignment of a SET list, column = value, and the list of them. The value is already of
// the column's type.

#include "SQLEngine/ETree/ETUnaryExprT.h"
#include "SQLEngine/ETree/ETValueExpr.h"
#include "SQLEngine/ETree/Value/ETNodeListT.h"

namespace Talvo
{
namespace SQLEngine
{
    class ETSetClause : public ETUnaryExprT<ETValueExpr, ETValueExpr, Support::SharedPtr<ETValueExpr>>
    {
    public:
        /// in_column: the column's number in the target table. A null value raises
        /// SEInvalidArgumentException.
        ETSetClause(talvo_uint16 in_column, Support::SharedPtr<ETValueExpr> in_value)
            : ETUnaryExprT(std::move(in_value)), m_column(in_column)
        {
        }

        ~ETSetClause() override;

        void AcceptVisitor(ETNodeVisitor* in_visitor) override;

        ETNodeType GetNodeType() const override { return ET_NT_SET_CLAUSE; }

        Support::talvo_wstring GetLogString() const override { return Support::talvo_wstring(L"ETSetClause"); }

        talvo_uint16 GetColumnIndex() const { return m_column; }

        void Open() override { m_operand->Open(); }
        void Close() override { m_operand->Close(); }
        bool IsOpen() override { return m_operand->IsOpen(); }
        void Reset() override { m_operand->Reset(); }

        /// The value's; true while more of it remains.
        bool RetrieveData(Support::DataRequest& io_request) override { return m_operand->RetrieveData(io_request); }

    private:
        const talvo_uint16 m_column;
    };

    class ETSetClauseList : public ETNodeListT<ETNode, ETSetClause>
    {
    public:
        ~ETSetClauseList() override;

        void AcceptVisitor(ETNodeVisitor* in_visitor) override;

        ETNodeType GetNodeType() const override { return ET_NT_SET_CLAUSE_LIST; }

        Support::talvo_wstring GetLogString() const override { return Support::talvo_wstring(L"ETSetClauseList"); }

        ETSetClause& GetClause(size_t in_index) { return *m_nodes.at(in_index); }

        /// Opens every clause in order; a failure closes those opened before it.
        void Open() { OpenNodes(); }

        void Close() { CloseNodes(); }
    };
}
}

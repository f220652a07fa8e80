#pragma once
// The statement of a query: its one operand produces the rows.

#include "DSI/Client/IColumns.h"
#include "SQLEngine/AETree/AEOperandsT.h"
#include "SQLEngine/AETree/AEQueryOperation.h"
#include "SQLEngine/AETree/Statement/AEStatement.h"

namespace Talvo
{
namespace SQLEngine
{
    class AEQuery : public AEUnaryExprT<AEStatement, AEQueryOperation, Support::AutoPtr<AEQueryOperation>>
    {
    public:
        /// The operand's columns read in place, as CreateResultSetColumns gives them without
        /// making a holder for each; it must not outlive the node nor its operand.
        class ResultColumns : public DSI::IColumns
        {
        public:
            explicit ResultColumns(AEQueryOperation& in_operation) : m_operation(in_operation) {}

            /// An index not below GetColumnCount throws SEInvalidArgumentException.
            DSI::IColumn* GetColumn(talvo_uint16 in_columnNum) const override;
            talvo_uint16 GetColumnCount() const override { return m_operation.GetColumnCount(); }
            void LogColumns(Support::ILogger* in_log) const override;

        private:
            AEQueryOperation& m_operation;
        };

        /// A null operation throws SEInvalidArgumentException.
        explicit AEQuery(Support::AutoPtr<AEQueryOperation> in_operation);

        void AcceptVisitor(AENodeVisitor& in_visitor) override;

        /// A copy of the tree, validated strictly: its references lead into the copy. A failed
        /// validation destroys the copy and passes the exception on.
        AEQuery* Clone() const override;

        AENodeType GetNodeType() const override { return AE_NT_STMT_QUERY; }

        Support::talvo_wstring GetLogString() const override;

        AEQuery* GetAsQuery() override { return this; }
        const AEQuery* GetAsQuery() const override { return this; }

        /// SELECT CURSOR.
        const DSI::ExecutedSQLInfo& GetExecutedSQLInfo() const override;

        /// One column per column of the operand; they refer to the operand's column
        /// descriptions, so they must not outlive the node.
        Support::AutoPtr<DSI::DSIResultSetColumns> CreateResultSetColumns();

        /// The same columns without a copy; AEInvalidAetException when the operand is gone.
        ResultColumns GetResultColumns() const { return ResultColumns(PresentOperand()); }

    private:
        AEQuery(const AEQuery& in_other) : AEUnaryExprT(in_other) {}
    };
}
}

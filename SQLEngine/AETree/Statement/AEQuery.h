#pragma once
// The statement of a query: its one operand produces the rows.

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

    private:
        AEQuery(const AEQuery& in_other) : AEUnaryExprT(in_other) {}
    };
}
}

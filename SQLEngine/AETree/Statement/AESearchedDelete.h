#pragma once
// DELETE FROM table WHERE condition; without WHERE the condition is always true.

#include "SQLEngine/AETree/AEOperandsT.h"
#include "SQLEngine/AETree/Boolean/AEBooleanExpr.h"
#include "SQLEngine/AETree/Relational/AETable.h"
#include "SQLEngine/AETree/Statement/AERowCountStatement.h"

namespace Talvo
{
namespace SQLEngine
{
    class AESearchedDelete : public AEBinaryExprT<AERowCountStatement, AETable, AEBooleanExpr, Support::AutoPtr<AETable>,
                                                  Support::AutoPtr<AEBooleanExpr>>
    {
    public:
        /// A null operand throws SEInvalidArgumentException.
        AESearchedDelete(Support::AutoPtr<AETable> in_table, Support::AutoPtr<AEBooleanExpr> in_condition);

        void AcceptVisitor(AENodeVisitor& in_visitor) override;

        /// A copy of the tree, validated strictly; a failed validation destroys the copy.
        AESearchedDelete* Clone() const override;

        AENodeType GetNodeType() const override { return AE_NT_STMT_SEARCHEDDELETE; }

        Support::talvo_wstring GetLogString() const override;

        AESearchedDelete* GetAsSearchedDelete() override { return this; }
        const AESearchedDelete* GetAsSearchedDelete() const override { return this; }

        /// DELETE WHERE.
        const DSI::ExecutedSQLInfo& GetExecutedSQLInfo() const override;

    private:
        AESearchedDelete(const AESearchedDelete& in_other) : AEBinaryExprT(in_other) {}
    };
}
}

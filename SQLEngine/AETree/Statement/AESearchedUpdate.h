#pragma once
// UPDATE table SET column = value, ... WHERE condition; without WHERE the condition is always true.

#include "SQLEngine/AETree/Statement/AESearchedSetStatement.h"

namespace Talvo
{
namespace SQLEngine
{
    class AESearchedUpdate : public AESearchedSetStatement
    {
    public:
        /// A null operand throws SEInvalidArgumentException; the DEFAULT values of the SET list
        /// take their columns' types.
        AESearchedUpdate(Support::AutoPtr<AETable> in_table, Support::AutoPtr<AESetClauseList> in_setClauses,
                     Support::AutoPtr<AEBooleanExpr> in_condition);

        void AcceptVisitor(AENodeVisitor& in_visitor) override;

        /// A copy of the tree, validated strictly, its DEFAULT values typed by the copy's columns;
        /// a failed validation destroys the copy.
        AESearchedUpdate* Clone() const override;

        AENodeType GetNodeType() const override { return AE_NT_STMT_SEARCHEDUPDATE; }

        Support::talvo_wstring GetLogString() const override;

        AESearchedUpdate* GetAsSearchedUpdate() override { return this; }
        const AESearchedUpdate* GetAsSearchedUpdate() const override { return this; }

        /// UPDATE WHERE.
        const DSI::ExecutedSQLInfo& GetExecutedSQLInfo() const override;

    private:
        AESearchedUpdate(const AESearchedUpdate& in_other) : AESearchedSetStatement(in_other) {}
    };
}
}

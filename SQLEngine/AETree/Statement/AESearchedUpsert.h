#pragma once
// UPSERT table SET column = value, ... WHERE condition; without WHERE the condition is always true.

#include "SQLEngine/AETree/Statement/AESearchedSetStatement.h"

namespace Talvo
{
namespace SQLEngine
{
    class AESearchedUpsert : public AESearchedSetStatement
    {
    public:
        /// A null operand throws SEInvalidArgumentException; the DEFAULT values of the SET list
        /// take their columns' types.
        AESearchedUpsert(Support::AutoPtr<AETable> in_table, Support::AutoPtr<AESetClauseList> in_setClauses,
                     Support::AutoPtr<AEBooleanExpr> in_condition);

        void AcceptVisitor(AENodeVisitor& in_visitor) override;

        /// A copy of the tree, validated strictly, its DEFAULT values typed by the copy's columns;
        /// a failed validation destroys the copy.
        AESearchedUpsert* Clone() const override;

        AENodeType GetNodeType() const override { return AE_NT_STMT_SEARCHEDUPSERT; }

        Support::talvo_wstring GetLogString() const override;

        AESearchedUpsert* GetAsSearchedUpsert() override { return this; }
        const AESearchedUpsert* GetAsSearchedUpsert() const override { return this; }

        /// UPSERT.
        const DSI::ExecutedSQLInfo& GetExecutedSQLInfo() const override;

    private:
        AESearchedUpsert(const AESearchedUpsert& in_other) : AESearchedSetStatement(in_other) {}
    };
}
}

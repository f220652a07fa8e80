#pragma once
// A data-modification statement (INSERT, INSERT DEFAULT VALUES, searched DELETE, UPDATE or
// UPSERT) that returns, for the rows it modifies, the values of some of its target table's columns.

#include "SQLEngine/AETree/AEOperandsT.h"
#include "SQLEngine/AETree/Statement/AERowCountStatement.h"
#include "SQLEngine/AETree/Value/AEValueList.h"
#include "SQLEngine/DSIExt/DSIExtResultSet.h"

#include <vector>

namespace Talvo
{
namespace SQLEngine
{
    class AETable;

    class AEModifiedRows : public AEBinaryExprT<AEStatement, AEValueList, AERowCountStatement,
                                                Support::AutoPtr<AEValueList>, Support::AutoPtr<AERowCountStatement>>
    {
    public:
        /// in_columns references columns of the statement's target table. A null operand, or a
        /// statement of another kind (MERGE among them), throws SEInvalidArgumentException.
        AEModifiedRows(Support::AutoPtr<AEValueList> in_columns, Support::AutoPtr<AERowCountStatement> in_statement);

        void AcceptVisitor(AENodeVisitor& in_visitor) override;

        /// Copies both operands (the statement's own Clone validates its copy); the copied columns
        /// of the source's target table move to the copied statement's target table.
        AEModifiedRows* Clone() const override;

        AENodeType GetNodeType() const override { return AE_NT_STMT_MODIFIED_ROWS; }

        /// "AEModifiedRows".
        Support::talvo_wstring GetLogString() const override;

        AEModifiedRows* GetAsModifiedRows() override { return this; }
        const AEModifiedRows* GetAsModifiedRows() const override { return this; }

        /// A statement kind of its own: code 0 and no text.
        const DSI::ExecutedSQLInfo& GetExecutedSQLInfo() const override;

        /// The result set of the statement's target table.
        Support::SharedPtr<DSIExtResultSet> GetTargetTable() const;

        /// The column numbers of the list's column references, in list order. An empty list or
        /// one of 65535 elements or more fails an assertion.
        static std::vector<talvo_uint16> ColumnsToIndices(AEValueList& in_columns);

    private:
        AEModifiedRows(const AEModifiedRows& in_other) : AEBinaryExprT(in_other) {}

        /// The statement's target table; SEInvalidOperationException for another kind.
        AETable* GetTargetTableNode() const;
    };
}
}

#pragma once
// CREATE TABLE with column definitions: the shared description of the table, which the node does
// not interpret.

#include "SQLEngine/AETree/AETerminalExprT.h"
#include "SQLEngine/AETree/Statement/AERowCountStatement.h"
#include "SQLEngine/DSIExt/TableSpecification.h"
#include "Support/PlatformAbstraction/SharedPtr.h"

namespace Talvo
{
namespace SQLEngine
{
    class AECreateTable : public AETerminalExprT<AERowCountStatement>
    {
    public:
        /// A null specification fails an assertion.
        explicit AECreateTable(Support::SharedPtr<TableSpecification> in_specification);

        void AcceptVisitor(AENodeVisitor& in_visitor) override;

        /// Shares the specification.
        AECreateTable* Clone() const override;

        AENodeType GetNodeType() const override { return AE_NT_STMT_CREATE_TABLE; }

        Support::talvo_wstring GetLogString() const override;

        AECreateTable* GetAsCreateTable() override { return this; }
        const AECreateTable* GetAsCreateTable() const override { return this; }

        /// CREATE TABLE.
        const DSI::ExecutedSQLInfo& GetExecutedSQLInfo() const override;

        Support::SharedPtr<TableSpecification> GetTableSpecification() const { return m_tableSpecification; }

    private:
        AECreateTable(const AECreateTable& in_other);

        Support::SharedPtr<TableSpecification> m_tableSpecification;
    };
}
}

#pragma once
// CREATE [UNIQUE] INDEX: the index name, its columns with their orders, the index type it names
// (empty when none) and the open table that receives it.

#include "SQLEngine/AETree/AETerminalExprT.h"
#include "SQLEngine/AETree/Statement/AERowCountStatement.h"
#include "SQLEngine/DSIExt/DSIExtIndexColumn.h"
#include "SQLEngine/DSIExt/DSIExtResultSet.h"
#include "Support/PlatformAbstraction/SharedPtr.h"

#include <vector>

namespace Talvo
{
namespace SQLEngine
{
    class AECreateIndex : public AETerminalExprT<AERowCountStatement>
    {
    public:
        /// Copies all five; a null table throws SEInvalidArgumentException.
        AECreateIndex(const Support::talvo_wstring& in_name, const std::vector<DSIExtIndexColumn>& in_columns,
                      const Support::talvo_wstring& in_type, bool in_isUnique,
                      const Support::SharedPtr<DSIExtResultSet>& in_table);

        void AcceptVisitor(AENodeVisitor& in_visitor) override;

        /// Shares the table; copies the names, the columns and the flag.
        AECreateIndex* Clone() const override;

        AENodeType GetNodeType() const override { return AE_NT_STMT_CREATE_INDEX; }

        Support::talvo_wstring GetLogString() const override;

        AECreateIndex* GetAsCreateIndex() override { return this; }
        const AECreateIndex* GetAsCreateIndex() const override { return this; }

        /// CREATE INDEX.
        const DSI::ExecutedSQLInfo& GetExecutedSQLInfo() const override;

        const Support::talvo_wstring& GetName() const { return m_indexName; }

        const std::vector<DSIExtIndexColumn>& GetColumns() const { return m_indexColumns; }

        const Support::talvo_wstring& GetType() const { return m_indexType; }

        bool IsUnique() const { return m_isUnique; }

        Support::SharedPtr<DSIExtResultSet> GetTable() const { return m_indexedTable; }

    private:
        AECreateIndex(const AECreateIndex& in_other);

        Support::talvo_wstring m_indexName;
        std::vector<DSIExtIndexColumn> m_indexColumns;
        Support::talvo_wstring m_indexType;
        bool m_isUnique;
        Support::SharedPtr<DSIExtResultSet> m_indexedTable;
    };
}
}

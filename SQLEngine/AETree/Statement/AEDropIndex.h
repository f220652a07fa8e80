/*
 * Declares the DROP INDEX statement as a leaf of the tree: name and table are set at construction,
 * have no setters and are read back through the getters.
 */
#pragma once
// DROP INDEX: the index name and the open table that carries it.

#include "SQLEngine/AETree/AETerminalExprT.h"
#include "SQLEngine/AETree/Statement/AERowCountStatement.h"
#include "SQLEngine/DSIExt/DSIExtResultSet.h"
#include "Support/PlatformAbstraction/SharedPtr.h"

namespace Talvo
{
namespace SQLEngine
{
    class AEDropIndex : public AETerminalExprT<AERowCountStatement>
    {
    public:
        /// A null table throws SEInvalidArgumentException.
        AEDropIndex(const Support::talvo_wstring& in_name, Support::SharedPtr<DSIExtResultSet> in_table);

        void AcceptVisitor(AENodeVisitor& in_visitor) override;

        /// Shares the table.
        AEDropIndex* Clone() const override;

        AENodeType GetNodeType() const override { return AE_NT_STMT_DROP_INDEX; }

        Support::talvo_wstring GetLogString() const override;

        AEDropIndex* GetAsDropIndex() override { return this; }
        const AEDropIndex* GetAsDropIndex() const override { return this; }

        /// DROP INDEX.
        const DSI::ExecutedSQLInfo& GetExecutedSQLInfo() const override;

        const Support::talvo_wstring& GetName() const { return m_indexName; }

        Support::SharedPtr<DSIExtResultSet> GetTable() const { return m_indexedTable; }

    private:
        // Private, so code outside the class copies a node through Clone, which also works through
        // a pointer to a base class.
        AEDropIndex(const AEDropIndex& in_other);

        Support::talvo_wstring m_indexName;
        // Shared ownership: the table stays alive as long as this node, a clone or a handle
        // returned by GetTable holds it.
        Support::SharedPtr<DSIExtResultSet> m_indexedTable;
    };
}
}

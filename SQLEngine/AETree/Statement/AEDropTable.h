/*
 * Declares the DROP TABLE statement as a leaf that identifies its table by name alone, in contrast
 * to the index statements, which hold an open table; nothing here looks the name up, so a node can
 * name a table that does not exist.
 */
#pragma once
// DROP TABLE: the name of the table; catalog and schema may be empty.

#include "SQLEngine/AETree/AETerminalExprT.h"
#include "SQLEngine/AETree/Statement/AERowCountStatement.h"

namespace Talvo
{
namespace SQLEngine
{
    class AEDropTable : public AETerminalExprT<AERowCountStatement>
    {
    public:
        // Three strings in a row: a mix-up of the arguments compiles and names another table.
        AEDropTable(const Support::talvo_wstring& in_catalog, const Support::talvo_wstring& in_schema,
                    const Support::talvo_wstring& in_table);

        void AcceptVisitor(AENodeVisitor& in_visitor) override;

        AEDropTable* Clone() const override;

        AENodeType GetNodeType() const override { return AE_NT_STMT_DROP_TABLE; }

        Support::talvo_wstring GetLogString() const override;

        AEDropTable* GetAsDropTable() override { return this; }
        const AEDropTable* GetAsDropTable() const override { return this; }

        /// DROP TABLE.
        const DSI::ExecutedSQLInfo& GetExecutedSQLInfo() const override;

        const Support::talvo_wstring& GetCatalog() const { return m_catalogName; }

        const Support::talvo_wstring& GetSchema() const { return m_schemaName; }

        /// The table name.
        const Support::talvo_wstring& GetTable() const { return m_tableName; }

    private:
        // Its definition lists the members by hand, so a new member has to be added there too, or
        // clones would carry its default value.
        AEDropTable(const AEDropTable& in_other);

        Support::talvo_wstring m_catalogName;
        Support::talvo_wstring m_schemaName;
        Support::talvo_wstring m_tableName;
    };
}
}

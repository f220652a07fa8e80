#pragma once
// Builds CREATE TABLE, CREATE TABLE ... AS SELECT, DROP TABLE, CREATE INDEX and DROP INDEX after
// asking the connection whether the operation is supported and the data source writable, and
// the data engine whether the table exists.

#include "SQLEngine/AEBuilder/Statement/AEStatementBuilderBase.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"

namespace Talvo
{
namespace DSI
{
    class IColumn;
    class IColumns;
}

namespace SQLEngine
{
    class DSIExtColumnFactory;
    class DSIExtDataEngineContext;
    class TableConstraint;

    class AEDdlStatementBuilder : public AEStatementBuilderBase
    {
    public:
        explicit AEDdlStatementBuilder(DSIExtSqlDataEngine* in_dataEngine);

        void VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node) override;

    private:
        void BuildCreateIndex(PSNonTerminalParseNode* in_node);
        void BuildCreateTable(PSNonTerminalParseNode* in_node);
        void BuildCreateTableAsSelect(PSNonTerminalParseNode* in_node);
        void BuildDropIndex(PSNonTerminalParseNode* in_node);
        void BuildDropTable(PSNonTerminalParseNode* in_node);

        /// Bit 0x1 of in_createTableBits, then the read-only check.
        void VerifyConnectionModeAndCreateTableSupport(const unsigned int& in_createTableBits);

        /// A new column the caller owns.
        Support::AutoPtr<DSI::IColumn> CreateColumnDefinition(const Support::talvo_wstring& in_catalog,
                                                              const Support::talvo_wstring& in_schema,
                                                              const Support::talvo_wstring& in_table,
                                                              PSParseNode* in_columnDefinition,
                                                              DSIExtColumnFactory* in_factory);

        /// A new constraint the caller owns, over positions in in_tableColumns.
        Support::AutoPtr<TableConstraint> CreateTableConstraint(PSParseNode* in_constraintDefinition,
                                                                DSI::IColumns* in_tableColumns, bool in_caseSensitive);

        DSIExtDataEngineContext& Context() const;
    };
}
}

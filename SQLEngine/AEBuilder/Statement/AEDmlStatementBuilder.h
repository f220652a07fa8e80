#pragma once
// Builds INSERT, UPDATE, DELETE, MERGE, UPSERT and the return escape over INSERT, UPDATE or
// DELETE, each after the data source's read-only check.

#include "SQLEngine/AEBuilder/Statement/AEStatementBuilderBase.h"
#include "SQLEngine/AETree/Statement/AESetClauseList.h"

namespace Talvo
{
namespace SQLEngine
{
    class AETable;
    class AEValueList;
    class PSNonTerminalParseNode;

    class AEDmlStatementBuilder : public AEStatementBuilderBase
    {
    public:
        /// Handed the statement's target scope as the last step of a build.
        class IUseQueryScope
        {
        public:
            virtual void Use(Support::SharedPtr<AEQueryScope> in_scope) = 0;

        protected:
            ~IUseQueryScope() = default;
        };

        explicit AEDmlStatementBuilder(DSIExtSqlDataEngine* in_dataEngine) : AEStatementBuilderBase(in_dataEngine) {}

        void VisitNonTerminalParseNode(PSNonTerminalParseNode* in_node) override;

        void BuildDelete(PSNonTerminalParseNode& in_node, IUseQueryScope* in_hook);
        void BuildInsert(PSNonTerminalParseNode& in_node, IUseQueryScope* in_hook);
        void BuildUpdate(PSNonTerminalParseNode& in_node, IUseQueryScope* in_hook);
        void BuildMerge(PSNonTerminalParseNode& in_node);
        void BuildUpsert(PSNonTerminalParseNode* in_node);
        void BuildModifiedRows(PSNonTerminalParseNode& in_node);

        /// The SET list: target columns resolved in in_columnScope, values in in_valueScope; a
        /// column assigned twice raises SE_ERR_DUPLICATED_UPDATE_COL_NAME.
        static Support::AutoPtr<AESetClauseList> BuildSetClauseList(PSParseNode& in_list,
                                                                    Support::SharedPtr<AEQueryScope> in_columnScope,
                                                                    Support::SharedPtr<AEQueryScope> in_valueScope);

        /// MERGE's target from the statement's children 0 and 1, registered with in_scope and
        /// marked as updating every column.
        static Support::AutoPtr<AETable> BuildTargetTable(PSNonTerminalParseNode& in_statement,
                                                          Support::SharedPtr<AEQueryScope> in_scope);

        /// MERGE's insert columns (of the target only) and its row of values; a value that uses a
        /// column of the target, outside any subquery, raises SE_ERR_COLUMN_NOT_FOUND.
        static void BuildWhenNotMatchedClause(PSParseNode& in_clause, Support::SharedPtr<AEQueryScope> in_targetScope,
                                              Support::SharedPtr<AEQueryScope> in_statementScope, AETable& in_target,
                                              Support::AutoPtr<AEValueList>& io_insertColumns,
                                              Support::AutoPtr<AEValueList>& io_insertValues);
    };
}
}

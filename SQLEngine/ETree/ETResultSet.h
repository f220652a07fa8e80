#pragma once
// The result set of an executed query: the rows of its execution tree's top operator, read with a
// forward-only cursor.

#include "DSI/Client/IColumns.h"
#include "SQLEngine/ETree/ETResult.h"
#include "SQLEngine/ETree/ISourceTree.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/SharedPtr.h"

namespace Talvo
{
namespace DSI
{
    class StatementMemoryContext;
}

namespace Support
{
    class DataRequest;
}

namespace SQLEngine
{
    class DSIExtExecutorContext;
    class ETMoveRequest;
    class ETQuery;
    class ETRelationalExpr;

    class ETResultSet : public ETResult
    {
    public:
        /// in_columns may refer to in_source (null when the caller keeps what the tree was built
        /// from), which the result set keeps until the columns are gone, even when construction
        /// fails. A null execution tree, or a tree without a top operator, fails an assertion.
        ETResultSet(Support::AutoPtr<DSI::IColumns> in_columns,
                    Support::AutoPtr<ISourceTree> in_source,
                    Support::SharedPtr<ETQuery> in_etQuery);

        ~ETResultSet() override;

        /// Allocates the tree's memory and opens the top operator; a failed open frees the memory.
        void SetCursorType(DSI::DSICursorType in_cursorType) override;

        /// Next-row moves only; other directions raise "ResultSetTraverseDirNotSupported".
        bool Move(DSI::DSIDirection in_direction, talvo_int64 in_offset) override;

        bool RetrieveData(talvo_uint16 in_column, Support::SqlData* io_data, talvo_int64 in_offset,
                          talvo_int64 in_maxSize) override;

        void MarkCell(talvo_uint16 in_column) override;

        /// Closes the top operator and frees the tree's memory, also when closing fails.
        void CloseCursor() override;

        DSI::DSIResultType GetResultType() override { return DSI::DSI_RESULT_SET; }

        /// Whether the top operator knows its row count.
        bool HasRowCount() override;

        bool GetRowCount(talvo_uint64& out_count) override;

        DSI::IColumns* GetSelectColumns() override { return m_selectColumns.Get(); }

        void SetDataNeeded(talvo_uint16, bool) override {}

        bool GetDataNeeded(talvo_uint16) override { return true; }

        /// SELECT CURSOR.
        const DSI::ExecutedSQLInfo& GetExecutedSQLInfo() override;

        ETResultSet* GetAsResultSet() override { return this; }

        /// From the open on: whether each read of a cell counts as a call against the query
        /// time-out (a move always does), as the tree holds work that a read runs and the
        /// cancel flag stops.
        bool IsEachReadTimed() const { return nullptr != m_readContext; }

    private:
        /// "InvalidOperation" before the open, else "ResultSetTraverseDirNotSupported".
        [[noreturn]] void RefuseMove(DSI::DSIDirection in_direction) const;

        /// A move or read that counts its call against the time-out.
        bool CountedMove(const ETMoveRequest& in_request);
        bool CountedRetrieveData(talvo_uint16 in_column, Support::DataRequest& io_request);

        // Declared ahead of the columns, so that it outlives them also when construction fails.
        Support::AutoPtr<ISourceTree> m_source;
        Support::SharedPtr<ETQuery> m_etQuery;
        ETRelationalExpr* m_etRelExpr;
        Support::AutoPtr<DSI::IColumns> m_selectColumns;
        bool m_isOpen;
        /// Read at the open, as the moves and reads are many a row: the execution's context,
        /// the statement's memory context when the execution counts a query time-out for each
        /// call (else null: the calls look at nothing else), and that time-out.
        const DSIExtExecutorContext* m_callContext;
        DSI::StatementMemoryContext* m_statementContext;
        talvo_uint32 m_callTimeOut;
        /// m_statementContext when each read of a cell counts its own call, as the tree holds
        /// work that a read runs and the cancel flag stops; else null, and a read counts nothing.
        DSI::StatementMemoryContext* m_readContext;
    };
}
}

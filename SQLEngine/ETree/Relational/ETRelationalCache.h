#pragma once
// Reads its whole operand into a temporary table when opened and serves every move and read
// from there, so that an operand read many times runs once per opening.

#include "SQLEngine/ETree/Relational/ETUnaryRelationalExpr.h"

namespace Talvo
{
namespace SQLEngine
{
    class DSIExtExecutorContext;
    class ETTemporaryTable;

    class ETRelationalCache : public ETUnaryRelationalExpr
    {
    public:
        /// Null columns raise SEInvalidArgumentException. The cache is made at once, empty;
        /// in_context (not owned) supplies the connection, the memory and the cancel flag, which
        /// the copy reads, and each move too unless in_readsCancelOnMove is false (the rows of a
        /// statement that are applied once all are read).
        ETRelationalCache(Support::AutoPtr<ETRelationalExpr> in_operand, Support::AutoPtr<DSI::IColumns> in_columns,
                          const DSIExtExecutorContext& in_context, bool in_compress, bool in_readsCancelOnMove = true);

        ~ETRelationalCache() override;

        void AcceptVisitor(ETNodeVisitor* in_visitor) override;

        ETNodeType GetNodeType() const override { return ET_NT_RELATIONAL_CACHE; }

        Support::talvo_wstring GetLogString() const override;

        /// Copies every operand row; a failure from the copy on closes the operand.
        void Open(const Context& in_context) override;

        bool IsOpen() override { return m_isCursorOpened; }

        /// Drops the cached rows and closes the operand.
        void Close() override;

        /// The next move lands on the first cached row again; the operand is not read.
        void Reset() override;

        DSI::IColumn* GetColumn(talvo_uint16 in_column) override;

        DSI::IColumns* GetColumns() override { return m_columns.Get(); }

        talvo_uint16 GetColumnCount() override;

        /// The cached rows.
        bool GetRowCount(talvo_uint64& out_rowCount) override;

        bool IsOffsetSupported() override { return m_operand->IsOffsetSupported(); }

        bool RetrieveData(talvo_uint16 in_column, Support::DataRequest& io_request) override;

        bool MarkCell(talvo_uint16) override { return false; }

    protected:
        /// The first move after Open or Reset lands on the first row, whatever its direction.
        bool DoMove(const ETMoveRequest& in_request) override;

    private:
        Support::AutoPtr<DSI::IColumns> m_columns;
        Support::AutoPtr<ETTemporaryTable> m_cache;
        const DSIExtExecutorContext& m_context;
        bool m_isCursorOpened;
        bool m_isRewindPending;
        const bool m_readsCancelOnMove;
    };
}
}

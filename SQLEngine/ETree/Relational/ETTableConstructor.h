#pragma once
// The relation of literal rows: a VALUES list, or the rows of INSERT ... VALUES. Every value of
// every row is kept in one list, row after row; the rows are stepped through forward only.

#include "SQLEngine/ETree/ETUnaryExprT.h"
#include "SQLEngine/ETree/Relational/ETRelationalExpr.h"
#include "SQLEngine/ETree/Value/ETValueList.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/SharedPtr.h"

#include <vector>

namespace Talvo
{
namespace SQLEngine
{
    class ETTableConstructor
        : public ETUnaryExprT<ETRelationalExpr, ETValueList, Support::AutoPtr<ETValueList>>
    {
    public:
        /// Takes the result columns; none fails an assertion.
        explicit ETTableConstructor(Support::AutoPtr<DSI::IColumns> in_columns);

        ~ETTableConstructor() override;

        /// Appends one row of exactly as many values as there are columns (assertion), each
        /// already of its column's type unless it is NULL or DEFAULT.
        void AddRow(const std::vector<Support::SharedPtr<ETValueExpr>>& in_row);

        void AcceptVisitor(ETNodeVisitor* in_visitor) override;

        ETNodeType GetNodeType() const override { return ET_NT_TABLE_CONSTRUCTOR; }

        Support::talvo_wstring GetLogString() const override;

        /// Forward-only cursors only: another raises SEInvalidArgumentException.
        void Open(const Context& in_context) override;

        void Close() override;

        bool IsOpen() override { return m_isOpen; }

        /// Back before the first row; closed fails an assertion.
        void Reset() override;

        DSI::IColumn* GetColumn(talvo_uint16 in_column) override;

        DSI::IColumns* GetColumns() override { return m_columns.Get(); }

        talvo_uint16 GetColumnCount() override { return m_numColumns; }

        bool GetDataNeeded(talvo_uint16) override { return true; }

        bool GetRowCount(talvo_uint64& out_rowCount) override;

        bool IsOffsetSupported() override { return false; }

        bool RetrieveData(talvo_uint16 in_column, Support::DataRequest& io_request) override;

        bool MarkCell(talvo_uint16 in_column) override;

        /// The row number, 8 bytes.
        talvo_uint16 GetBookmarkSize() override { return 8; }

        void GetBookmark(talvo_uint8* out_bookmark) override;

        /// False for row 0 or a row past the last, which leave the current row.
        bool GotoBookmark(const talvo_uint8* in_bookmark) override;

    protected:
        /// Every move, whatever its direction, steps one row forward.
        bool DoMove(const ETMoveRequest& in_request) override;

    private:
        // The list index of in_column in the current row.
        size_t CurrentEntry(talvo_uint16 in_column) const;

        talvo_uint64 RowCount() const;

        Support::AutoPtr<DSI::IColumns> m_columns;
        talvo_uint64 m_currentRow;
        talvo_uint16 m_numColumns;
        bool m_isOpen;
    };
}
}

#pragma once
// A relation shown with extra columns after its own: the values of a list of value expressions on
// its current row. The hash join reads its converted join keys through one, as ordinary columns
// that it can hash and store.

#include "SQLEngine/ETree/Relational/ETRelationalExpr.h"
#include "Support/PlatformAbstraction/AutoPtr.h"

namespace Talvo
{
namespace DSI
{
    class DSIResultSetColumns;
}

namespace Support
{
    class IWarningListener;
}

namespace SQLEngine
{
    class ETValueList;

    class ETAddColRelation : public ETRelationalExpr
    {
    public:
        /// The child and the values are borrowed; in_extraColumns describes one column per value.
        /// No operation reports a warning, so in_listener is not kept.
        ETAddColRelation(ETRelationalExpr& in_child, ETValueList& in_values, Support::AutoPtr<DSI::IColumns> in_extraColumns,
                         Support::IWarningListener& in_listener);

        ~ETAddColRelation() override;

        /// Refused: SEInvalidOperationException.
        void AcceptVisitor(ETNodeVisitor* in_visitor) override;

        /// The child's.
        ETNodeType GetNodeType() const override;

        /// 0, so that tree walks do not descend; GetChild still answers 0 (the child) and 1 (the
        /// values).
        size_t GetChildCount() const override { return 0; }

        ETNode* GetChild(size_t in_index) override;

        Support::talvo_wstring GetLogString() const override;

        void Close() override;

        bool IsOpen() override;

        void Reset() override;

        /// The child with the same context, then the values; the child is closed again when the
        /// values fail to open.
        void Open(const Context& in_context) override;

        DSI::IColumn* GetColumn(talvo_uint16 in_column) override;

        /// The child's columns then the extra ones, as one list made on the first call.
        DSI::IColumns* GetColumns() override;

        talvo_uint16 GetColumnCount() override { return m_colCount; }

        /// Always true for an extra column.
        bool GetDataNeeded(talvo_uint16 in_column) override;

        bool GetRowCount(talvo_uint64& out_rowCount) override;

        bool IsOffsetSupported() override;

        bool RetrieveData(talvo_uint16 in_column, Support::DataRequest& io_request) override;

        /// False for an extra column.
        bool MarkCell(talvo_uint16 in_column) override;

        void GetBookmark(talvo_uint8* out_bookmark) override;

        talvo_uint16 GetBookmarkSize() override;

        bool GotoBookmark(const talvo_uint8* in_bookmark) override;

    protected:
        bool DoMove(const ETMoveRequest& in_request) override;

    private:
        ETRelationalExpr& m_child;

        ETValueList& m_values;

        Support::AutoPtr<DSI::IColumns> m_extraColumns;

        // The child's column count plus the number of values.
        talvo_uint16 m_colCount;

        Support::AutoPtr<DSI::DSIResultSetColumns> m_columns;
    };
}
}

#pragma once
// The current join unit of one side shown as a relation, so that column references of the hash
// join's key filters can read it: its columns are those of the relation it stands for, its cells
// those of the unit's current row.

#include "SQLEngine/ETree/Relational/ETRelationalExpr.h"

namespace Talvo
{
namespace SQLEngine
{
    class IJoinUnit;

    class ETJoinedUnitWrapper : public ETRelationalExpr
    {
    public:
        /// The relation is borrowed; no unit until SetJoinUnit.
        explicit ETJoinedUnitWrapper(ETRelationalExpr& in_relation) : m_relation(in_relation), m_unit(nullptr) {}

        void SetJoinUnit(IJoinUnit* in_unit) { m_unit = in_unit; }

        /// Each of these is refused: SEInvalidOperationException.
        void AcceptVisitor(ETNodeVisitor* in_visitor) override;
        ETNode* GetChild(size_t in_index) override;
        talvo_uint16 GetBookmarkSize() override;
        void GetBookmark(talvo_uint8* out_bookmark) override;
        bool GotoBookmark(const talvo_uint8* in_bookmark) override;

        ETNodeType GetNodeType() const override { return m_relation.GetNodeType(); }

        size_t GetChildCount() const override { return 0; }

        Support::talvo_wstring GetLogString() const override;

        void Open(const Context&) override {}

        void Close() override {}

        void Reset() override {}

        bool IsOpen() override { return true; }

        DSI::IColumn* GetColumn(talvo_uint16 in_column) override { return m_relation.GetColumn(in_column); }

        DSI::IColumns* GetColumns() override { return m_relation.GetColumns(); }

        talvo_uint16 GetColumnCount() override { return m_relation.GetColumnCount(); }

        bool GetDataNeeded(talvo_uint16 in_column) override { return m_relation.GetDataNeeded(in_column); }

        bool GetRowCount(talvo_uint64&) override { return false; }

        bool IsOffsetSupported() override { return false; }

        /// The unit's current row.
        bool RetrieveData(talvo_uint16 in_column, Support::DataRequest& io_request) override;

        bool MarkCell(talvo_uint16 in_column) override;

    protected:
        /// Refused: the algorithm moves the unit.
        bool DoMove(const ETMoveRequest& in_request) override;

    private:
        ETRelationalExpr& m_relation;

        IJoinUnit* m_unit;
    };
}
}

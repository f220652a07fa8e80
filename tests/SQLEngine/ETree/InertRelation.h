#pragma once
// Execution relations that are never run: tests that only need a node of some type, some
// columns or some children derive from them and supply what they look at.

#include "SQLEngine/ETree/ETNodeVisitor.h"
#include "SQLEngine/ETree/Relational/ETRelationalExpr.h"

#include <stdexcept>

namespace ETreeTest
{
    using namespace Talvo;
    using namespace Talvo::SQLEngine;

    /// Every operation of a relation but its type, children and bookmarks, over BaseT.
    template <typename BaseT>
    class InertRelationT : public BaseT
    {
    public:
        using BaseT::BaseT;

        void AcceptVisitor(ETNodeVisitor* in_visitor) override { in_visitor->DefaultVisit(this); }
        Support::talvo_wstring GetLogString() const override { return Support::talvo_wstring("InertRelation"); }
        void Close() override {}
        bool IsOpen() override { return false; }
        void Reset() override {}
        void Open(const ETRelationalExpr::Context&) override {}
        DSI::IColumn* GetColumn(talvo_uint16) override { return nullptr; }
        DSI::IColumns* GetColumns() override { return nullptr; }
        talvo_uint16 GetColumnCount() override { return 0; }
        bool GetRowCount(talvo_uint64&) override { return false; }
        bool IsOffsetSupported() override { return false; }
        bool RetrieveData(talvo_uint16, Support::DataRequest&) override { return false; }
        bool MarkCell(talvo_uint16) override { return false; }

    protected:
        bool DoMove(const ETMoveRequest&) override { return false; }
    };

    /// A relation without children or bookmarks.
    class InertRelation : public InertRelationT<ETRelationalExpr>
    {
    public:
        size_t GetChildCount() const override { return 0; }
        ETNode* GetChild(size_t) override { throw std::logic_error("an inert relation has no children"); }
        talvo_uint16 GetBookmarkSize() override { return 0; }
        void GetBookmark(talvo_uint8*) override {}
        bool GotoBookmark(const talvo_uint8*) override { return false; }
    };
}

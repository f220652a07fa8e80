#pragma once
// The base of the joins: two owned operands shown as one row, the left operand's columns first,
// and one bookmark made of the left operand's followed by the right operand's. It is also the
// list of its own columns. A chain of joins down the left operands is walked in loops, so that a
// statement of many joins finds its columns and is destroyed on a small stack.

#include "DSI/Client/IColumns.h"
#include "SQLEngine/ETree/Relational/ETBinaryRelationalExpr.h"

namespace Talvo
{
namespace SQLEngine
{
    class ETJoin : public ETBinaryRelationalExpr, public DSI::IColumns
    {
    public:
        ~ETJoin() override;

        bool IsJoinExpr() override { return true; }

        /// Column i is the left operand's i below the left column count, else the right
        /// operand's i minus that count.
        DSI::IColumn* GetColumn(talvo_uint16 in_column) override;

        DSI::IColumns* GetColumns() override { return this; }

        /// The left column count plus the right operand's current count.
        talvo_uint16 GetColumnCount() override;

        /// A column at or beyond the column count raises SEInvalidArgumentException.
        bool GetDataNeeded(talvo_uint16 in_column) override;

        DSI::IColumn* GetColumn(talvo_uint16 in_column) const override;

        talvo_uint16 GetColumnCount() const override;

        void LogColumns(Support::ILogger* in_log) const override;

        /// The sum of the operands' sizes; 0 when either has no bookmarks or the sum would
        /// reach 0xFFFF, which a size of 16 bits cannot tell from "unknown".
        talvo_uint16 GetBookmarkSize() override;

        /// The left operand's bookmark, then the right operand's right after it.
        void GetBookmark(talvo_uint8* out_bookmark) override;

        /// Positions the left operand, then, when that succeeded, the right one.
        bool GotoBookmark(const talvo_uint8* in_bookmark) override;

    protected:
        /// Null operands raise SEInvalidArgumentException. The left column count is read here
        /// once.
        ETJoin(Support::AutoPtr<ETRelationalExpr> in_left, Support::AutoPtr<ETRelationalExpr> in_right);

        talvo_uint16 GetLeftColumnCount() const { return m_leftColumnCount; }

        /// The operand that holds column io_column, which becomes that operand's number.
        virtual ETRelationalExpr* ColumnOperand(talvo_uint16& io_column);

        /// The operand that answers GetDataNeeded for io_column, which becomes its number there.
        virtual ETRelationalExpr* DataNeededOperand(talvo_uint16& io_column);

        /// Whether the join may be destroyed with its operands detached beforehand; a join whose
        /// own destruction still reaches them says no.
        virtual bool CanLoseOperandsFirst() const { return false; }

    private:
        void CacheBookmarkSizes();

        talvo_uint16 m_leftColumnCount;
        bool m_bookmarkSizesCached;
        talvo_uint16 m_leftBookmarkSize;
        talvo_uint16 m_rightBookmarkSize;
    };
}
}

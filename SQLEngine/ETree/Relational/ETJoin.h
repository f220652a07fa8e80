#pragma once
// The base of the joins: two owned operands shown as one row, the left operand's columns first.
// It is also the list of its own columns.

#include "DSI/Client/IColumns.h"
#include "SQLEngine/ETree/Relational/ETBinaryRelationalExpr.h"

namespace Talvo
{
namespace SQLEngine
{
    class ETJoin : public ETBinaryRelationalExpr, public DSI::IColumns
    {
    public:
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

    protected:
        /// Null operands raise SEInvalidArgumentException. The left column count is read here
        /// once.
        ETJoin(Support::AutoPtr<ETRelationalExpr> in_left, Support::AutoPtr<ETRelationalExpr> in_right);

        talvo_uint16 GetLeftColumnCount() const { return m_leftColumnCount; }

    private:
        talvo_uint16 m_leftColumnCount;
    };
}
}

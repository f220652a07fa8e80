#pragma once
// UNPIVOT: every operand row yields one row per group, whose measure columns carry the group's
// columns and whose unpivot columns carry its name values; the other columns pass through.
// ETUnpivotNoNull drops a row whose measure is NULL.

#include "DSI/Client/IColumns.h"
#include "SQLEngine/ETree/Relational/ETUnaryRelationalExpr.h"
#include "SQLEngine/ETree/Value/ETUnpivotGroupDefinition.h"
#include "Support/TypedDataWrapper/DataRequest.h"

#include <vector>

namespace Talvo
{
namespace SQLEngine
{
    /// What an output column carries.
    enum ETUnpivotColumnType
    {
        /// An operand column no group references; mapped to its operand column number.
        ET_UNPIVOT_PASS_THROUGH = 0,
        /// The current group's column; mapped to the position in the group's columns.
        ET_UNPIVOT_MEASURE = 1,
        /// The current group's name value; mapped to the position in its name values.
        ET_UNPIVOT_NAME = 2
    };

    class ETUnpivot : public ETUnaryRelationalExpr
    {
    public:
        /// One kind and one mapping index per column of in_columns (not owned; the algebra
        /// node's metadata columns, which outlive the tree). A missing or
        /// empty group list, or kinds and mapping that do not match the columns, raise
        /// SEInvalidArgumentException.
        ETUnpivot(Support::AutoPtr<ETRelationalExpr> in_operand, Support::AutoPtr<ETUnpivotGroupDefinitionList> in_groups,
                  std::vector<talvo_int32> in_columnTypes, std::vector<talvo_uint16> in_mapping,
                  const DSI::IColumns& in_columns);

        void AcceptVisitor(ETNodeVisitor* in_visitor) override;

        ETNodeType GetNodeType() const override { return ET_NT_UNPIVOT; }

        Support::talvo_wstring GetLogString() const override;

        void Close() override;

        bool IsOpen() override { return m_operand->IsOpen(); }

        void Reset() override;

        /// The operand in the caller's cursor type without a row limit, then the groups.
        void Open(const Context& in_context) override;

        DSI::IColumn* GetColumn(talvo_uint16 in_column) override { return m_columns.GetColumn(in_column); }

        DSI::IColumns* GetColumns() override { return const_cast<DSI::IColumns*>(&m_columns); }

        talvo_uint16 GetColumnCount() override { return m_columns.GetColumnCount(); }

        /// The operand's count times the group count, while that fits 64 bits.
        bool GetRowCount(talvo_uint64& out_rowCount) override;

        bool IsOffsetSupported() override { return false; }

        bool RetrieveData(talvo_uint16 in_column, Support::DataRequest& io_request) override;

        bool MarkCell(talvo_uint16) override { return false; }

        const DSI::IColumns& GetMetadata() const { return m_columns; }

        const std::vector<talvo_int32>& GetColumnTypes() const { return m_columnTypes; }

    protected:
        /// NEXT only (an assertion otherwise): the next group of the operand row, else the
        /// operand's next row at its first group.
        bool DoMove(const ETMoveRequest& in_request) override;

    private:
        Support::AutoPtr<ETUnpivotGroupDefinitionList> m_groups;
        const std::vector<talvo_int32> m_columnTypes;
        const std::vector<talvo_uint16> m_retrievalColumnMapping;
        const DSI::IColumns& m_columns;
        const talvo_int16 m_groupCount;
        talvo_int16 m_currentGroup;
    };

    class ETUnpivotNoNull : public ETUnpivot
    {
    public:
        ETUnpivotNoNull(Support::AutoPtr<ETRelationalExpr> in_operand,
                        Support::AutoPtr<ETUnpivotGroupDefinitionList> in_groups, std::vector<talvo_int32> in_columnTypes,
                        std::vector<talvo_uint16> in_mapping, const DSI::IColumns& in_columns);

        /// Unknown: rows with a NULL measure are dropped.
        bool GetRowCount(talvo_uint64&) override { return false; }

        /// A column of a long type from the operand, any other from the row read by the move.
        bool RetrieveData(talvo_uint16 in_column, Support::DataRequest& io_request) override;

    protected:
        /// Past every row one of whose measures is NULL.
        bool DoMove(const ETMoveRequest& in_request) override;

    private:
        void InitCache();

        std::vector<Support::DataRequest> m_cachedRow;
        std::vector<bool> m_isCellCachedFlags;
    };
}
}

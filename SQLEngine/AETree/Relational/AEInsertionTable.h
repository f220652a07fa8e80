#pragma once
// The literal rows of INSERT ... VALUES, described by the insert target's columns. Copies share
// the target columns with their source, so a copy may outlive it.

#include "DSI/Client/IColumns.h"
#include "SQLEngine/AETree/Relational/AERelationalExpr.h"
#include "SQLEngine/AETree/Value/AEValueList.h"
#include "Support/PlatformAbstraction/AutoVector.h"

#include <memory>
#include <vector>

namespace Talvo
{
namespace SQLEngine
{
    class AEInsertionTable : public AERelationalExpr
    {
    public:
        /// Takes the target columns and the rows (in_rows is left empty). A row whose number of
        /// values is not the number of columns raises SE_ERR_INVALID_NUM_INSERT_VALUES with both
        /// counts; nothing given survives.
        AEInsertionTable(Support::AutoPtr<DSI::IColumns> in_targetColumns, Support::AutoVector<AEValueList>& in_rows);

        ~AEInsertionTable() override;

        void AcceptVisitor(AENodeVisitor& in_visitor) override;

        AEInsertionTable* Clone() const override;

        AENodeType GetNodeType() const override { return AE_NT_RX_INSERTION_TABLE; }

        Support::talvo_wstring GetLogString() const override;

        /// The rows.
        size_t GetChildCount() const override { return m_rows.size(); }
        AENode* GetChild(size_t in_index) override;
        const AENode* GetChild(size_t in_index) const override;

        void GetDirectDependencies(std::vector<AENode*>& out_dependencies) override;

        talvo_uint16 GetColumnCount() const override;

        /// A column not below the count throws SEInvalidArgumentException.
        DSI::IColumn* GetColumn(talvo_uint16 in_column) override;

        AEInsertionTable* GetAsInsertionTable() override { return this; }
        const AEInsertionTable* GetAsInsertionTable() const override { return this; }

        void SetDataNeeded(talvo_uint16, bool) override {}

    private:
        AEInsertionTable(const AEInsertionTable& in_other);

        // Shared with the copies, which the optimizer keeps after it drops their sources.
        std::shared_ptr<DSI::IColumns> m_targetColumns;
        // Sized before a copy fills it, so the slots stay in place.
        std::vector<Support::AutoPtr<AEValueList>> m_rows;
    };
}
}

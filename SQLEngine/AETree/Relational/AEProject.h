#pragma once
// The projection of a relation onto a select list: child 0 is the operand, child 1 the list,
// whose values are the node's columns.

#include "SQLEngine/AETree/Relational/AEUnaryRelationalExpr.h"
#include "SQLEngine/AETree/Value/AEValueList.h"

namespace Talvo
{
namespace SQLEngine
{
    class AEProject : public AEUnaryRelationalExpr
    {
    public:
        /// A null operand or list throws SEInvalidArgumentException; what was given is destroyed.
        AEProject(Support::AutoPtr<AERelationalExpr> in_operand, Support::AutoPtr<AEValueList> in_projectionList);

        ~AEProject() override;

        void AcceptVisitor(AENodeVisitor& in_visitor) override;

        AEProject* Clone() const override;

        AENodeType GetNodeType() const override { return AE_NT_RX_PROJECT; }

        Support::talvo_wstring GetLogString() const override;

        /// Always 2.
        size_t GetChildCount() const override;
        AENode* GetChild(size_t in_index) override;
        const AENode* GetChild(size_t in_index) const override;

        /// The projection list alone: the columns are computed from it.
        void GetDirectDependencies(std::vector<AENode*>& out_dependencies) override;

        /// The list's entries; more than 65535 raise "NumberCastError" as the list does.
        talvo_uint16 GetColumnCount() const override;

        /// Entry in_column of the list; past the count throws SEInvalidArgumentException.
        DSI::IColumn* GetColumn(talvo_uint16 in_column) override;

        /// A projected column is a value over the operand's columns, not the operand's column of
        /// that number: a column reference (renamed or not) passes on to its relation's column,
        /// and any other value changes nothing (the statement's referenced columns mark its
        /// inputs).
        void SetDataNeeded(talvo_uint16 in_column, bool in_isNeeded) override;

        /// The operand's; without an operand an assertion error.
        const DSIExtIndexMetadataList* GetIndexes() const override;

        AEProject* GetAsProject() override { return this; }
        const AEProject* GetAsProject() const override { return this; }

        /// Not owned by the caller.
        AEValueList* GetProjectionList() const { return m_projectionList.Get(); }

    private:
        AEProject(const AEProject& in_other);

        AENode* ChildAt(size_t in_index) const;

        Support::AutoPtr<AEValueList> m_projectionList;
    };
}
}

#pragma once
// One IN group of an UNPIVOT: child 0 the group's source columns, child 1, when aliases were
// written, its alias expressions; and the list of groups.

#include "SQLEngine/AETree/AENodeListT.h"
#include "SQLEngine/AETree/Value/AEValueList.h"

namespace Talvo
{
namespace SQLEngine
{
    class AEUnpivotGroupDefinition : public AENode, public Support::UnsafeSharedObject
    {
    public:
        /// A null column list throws SEInvalidArgumentException; in_aliases may be null.
        AEUnpivotGroupDefinition(Support::SharedPtr<AEValueList> in_columns, Support::SharedPtr<AEValueList> in_aliases);

        /// The same, taking both lists over.
        AEUnpivotGroupDefinition(Support::AutoPtr<AEValueList> in_columns, Support::AutoPtr<AEValueList> in_aliases);

        ~AEUnpivotGroupDefinition() override;

        void AcceptVisitor(AENodeVisitor& in_visitor) override;

        AEUnpivotGroupDefinition* Clone() const override;

        AENodeType GetNodeType() const override { return AE_NT_UNPIVOT_GROUP_DEF; }

        Support::talvo_wstring GetLogString() const override;

        /// 2 with aliases, 1 without.
        size_t GetChildCount() const override;
        AENode* GetChild(size_t in_index) override;
        const AENode* GetChild(size_t in_index) const override;

        void GetDirectDependencies(std::vector<AENode*>& out_dependencies) override;

        AEUnpivotGroupDefinition* GetAsUnpivotGroupDefinition() override { return this; }
        const AEUnpivotGroupDefinition* GetAsUnpivotGroupDefinition() const override { return this; }

        AEValueList* GetColumns() const { return m_columns.Get(); }

        /// Null without aliases.
        AEValueList* GetAliases() const { return m_aliases.Get(); }

        /// Aliases were written after AS.
        bool HasAlias() const { return nullptr != m_aliases.Get(); }

    private:
        AEUnpivotGroupDefinition(const AEUnpivotGroupDefinition& in_other);

        Support::SharedPtr<AEValueList> m_columns;
        Support::SharedPtr<AEValueList> m_aliases;
    };

    class AEUnpivotGroupDefinitionList
        : public AENodeListT<AENode, AEUnpivotGroupDefinition, Support::SharedPtr<AEUnpivotGroupDefinition>>
    {
    public:
        AEUnpivotGroupDefinitionList() {}

        void AcceptVisitor(AENodeVisitor& in_visitor) override;

        AEUnpivotGroupDefinitionList* Clone() const override;

        AENodeType GetNodeType() const override { return AE_NT_UNPIVOT_GROUP_DEF_LIST; }

        Support::talvo_wstring GetLogString() const override;

        AEUnpivotGroupDefinition* GetGroup(size_t in_index) const
        {
            return static_cast<AEUnpivotGroupDefinition*>(const_cast<AENode*>(GetChild(in_index)));
        }

    private:
        AEUnpivotGroupDefinitionList(const AEUnpivotGroupDefinitionList& in_other) : AENodeListT(in_other) {}
    };
}
}

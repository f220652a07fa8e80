#pragma once
// One IN item of an UNPIVOT: the input column behind each measure column of the output for this
// item, and the values its name columns carry (its alias values, or else its columns' names
// joined with "_"). The list of an UNPIVOT's items is a node of its own.

#include "SQLEngine/ETree/ETNode.h"
#include "SQLEngine/ETree/Value/ETNodeListT.h"
#include "SQLEngine/ETree/Value/ETValueList.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/UnsafeSharedObjectT.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"

#include <vector>

namespace Talvo
{
namespace Support
{
    class DataRequest;
}
namespace SQLEngine
{
    class ETUnpivotGroupDefinition : public Support::UnsafeSharedObjectT<ETNode>
    {
    public:
        /// in_operandColumns: the input column of each measure column; in_columnNames their
        /// names, which make the group name when there are no name values (may be null).
        ETUnpivotGroupDefinition(std::vector<talvo_uint16> in_operandColumns,
                                 const std::vector<Support::talvo_wstring>& in_columnNames,
                                 Support::AutoPtr<ETValueList> in_nameValues);

        void AcceptVisitor(ETNodeVisitor* in_visitor) override;

        ETNodeType GetNodeType() const override { return ET_NT_UNPIVOT_GROUP_DEFINITION; }

        Support::talvo_wstring GetLogString() const override;

        /// The name values, when there are any.
        size_t GetChildCount() const override { return m_nameValues.IsNull() ? 0 : 1; }

        /// Without name values, SEInvalidArgumentException.
        ETNode* GetChild(size_t in_index) override;

        void Open();

        void Close();

        bool IsOpen();

        void Reset();

        /// The input column of measure column in_index (an assertion below their count).
        talvo_uint16 GetOperandColumnNum(talvo_uint16 in_index) const;

        /// Name column in_index: its name value, or the group name as wide characters whatever
        /// the index.
        bool RetrieveData(talvo_uint16 in_index, Support::DataRequest& io_request);

    private:
        void MakeGroupName(const std::vector<Support::talvo_wstring>& in_columnNames);

        std::vector<talvo_uint16> m_operandColumns;
        Support::AutoPtr<ETValueList> m_nameValues;
        Support::talvo_wstring m_groupName;
    };

    class ETUnpivotGroupDefinitionList : public ETNodeListT<ETNode, ETUnpivotGroupDefinition>
    {
    public:
        void AcceptVisitor(ETNodeVisitor* in_visitor) override;

        ETNodeType GetNodeType() const override { return ET_NT_UNPIVOT_GROUP_DEFINITION_LIST; }

        Support::talvo_wstring GetLogString() const override;

        /// Every definition, in order.
        void Open() { OpenNodes(); }

        void Close() { CloseNodes(); }

        bool IsOpen();

        void Reset();

        ETUnpivotGroupDefinition* GetDefinition(size_t in_index);
    };
}
}

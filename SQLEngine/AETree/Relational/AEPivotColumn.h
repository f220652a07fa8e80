#pragma once
// One IN item of a PIVOT: its values (one per FOR column) and its alias; and the list of them.

#include "SQLEngine/AETree/AENodeListT.h"
#include "SQLEngine/AETree/AEOperandsT.h"
#include "SQLEngine/AETree/Value/AEValueList.h"

namespace Talvo
{
namespace SQLEngine
{
    class AEPivotColumn : public AEUnaryExprT<AENode, AEValueList, Support::SharedPtr<AEValueList>>,
                          public Support::UnsafeSharedObject
    {
    public:
        /// An item without alias; a null value list throws SEInvalidArgumentException.
        explicit AEPivotColumn(Support::SharedPtr<AEValueList> in_values);

        /// in_name is NULL for an item without alias, else set through SetName.
        AEPivotColumn(Support::SharedPtr<AEValueList> in_values, const Support::talvo_wstring& in_name);

        void AcceptVisitor(AENodeVisitor& in_visitor) override;

        AEPivotColumn* Clone() const override;

        AENodeType GetNodeType() const override { return AE_NT_PIVOT_COLUMN; }

        Support::talvo_wstring GetLogString() const override;

        /// The alias; NULL without one.
        const Support::talvo_wstring& GetName() const { return m_name; }

        /// The alias written with AS; an empty one throws SEInvalidArgumentException and the
        /// item keeps its alias.
        void SetName(const Support::talvo_wstring& in_name);

        /// The same alias.
        bool IsEqual(const AENode* in_another) const override;

    private:
        AEPivotColumn(const AEPivotColumn& in_other);

        Support::talvo_wstring m_name;
    };

    class AEPivotColumnList : public AENodeListT<AENode, AEPivotColumn, Support::SharedPtr<AEPivotColumn>>
    {
    public:
        AEPivotColumnList() {}

        void AcceptVisitor(AENodeVisitor& in_visitor) override;

        AEPivotColumnList* Clone() const override;

        AENodeType GetNodeType() const override { return AE_NT_PIVOT_COLUMN_LIST; }

        Support::talvo_wstring GetLogString() const override;

        AEPivotColumn* GetPivotColumn(size_t in_index) const
        {
            return static_cast<AEPivotColumn*>(const_cast<AENode*>(GetChild(in_index)));
        }

        virtual AEPivotColumnList* GetAsPivotColumnList() { return this; }
        virtual const AEPivotColumnList* GetAsPivotColumnList() const { return this; }

    private:
        AEPivotColumnList(const AEPivotColumnList& in_other) : AENodeListT(in_other) {}
    };
}
}

#pragma once
// The assignments of one SET list, in order.

#include "SQLEngine/AETree/AENodeListT.h"
#include "SQLEngine/AETree/Statement/AESetClause.h"

namespace Talvo
{
namespace SQLEngine
{
    class AESetClauseList : public AENodeListT<AENode, AESetClause, Support::SharedPtr<AESetClause>>
    {
    public:
        AESetClauseList() {}

        void AcceptVisitor(AENodeVisitor& in_visitor) override;

        AESetClauseList* Clone() const override;

        AENodeType GetNodeType() const override { return AE_NT_SET_CLAUSE_LIST; }

        Support::talvo_wstring GetLogString() const override;

        AESetClauseList* GetAsSetClauseList() override { return this; }
        const AESetClauseList* GetAsSetClauseList() const override { return this; }

        /// Points every DEFAULT value at its column's type; a clause missing or without two
        /// children fails an assertion.
        void SetDefaultTargets();

    protected:
        /// An empty list fails an assertion; a column named twice (names compared exactly) raises
        /// SE_ERR_DUPLICATED_UPDATE_COL_NAME. The WHEN MATCHED list of a MERGE is not checked: it
        /// may be empty.
        void ValidateNode() override;

    private:
        AESetClauseList(const AESetClauseList& in_other) : AENodeListT(in_other) {}
    };
}
}

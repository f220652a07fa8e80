#pragma once
// What searched UPDATE and UPSERT share: table SET column = value, ... WHERE condition, with the
// DEFAULT values of the SET list typed by their columns.

#include "SQLEngine/AETree/AEOperandsT.h"
#include "SQLEngine/AETree/Boolean/AEBooleanExpr.h"
#include "SQLEngine/AETree/Relational/AETable.h"
#include "SQLEngine/AETree/Statement/AERowCountStatement.h"
#include "SQLEngine/AETree/Statement/AESetClauseList.h"

namespace Talvo
{
namespace SQLEngine
{
    class AESearchedSetStatement
        : public AETernaryExprT<AERowCountStatement, AETable, AESetClauseList, AEBooleanExpr, Support::AutoPtr<AETable>,
                                Support::AutoPtr<AESetClauseList>, Support::AutoPtr<AEBooleanExpr>>
    {
    public:
        /// Points every DEFAULT of the SET list at its column's type.
        void SetDefaultTargets();

    protected:
        /// A null operand throws SEInvalidArgumentException; then the DEFAULT values are typed.
        AESearchedSetStatement(Support::AutoPtr<AETable> in_table, Support::AutoPtr<AESetClauseList> in_setClauses,
                               Support::AutoPtr<AEBooleanExpr> in_condition);

        AESearchedSetStatement(const AESearchedSetStatement& in_other) : AETernaryExprT(in_other) {}
    };
}
}

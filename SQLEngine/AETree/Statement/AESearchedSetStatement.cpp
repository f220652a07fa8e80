/*
 * Hands the operands to the base, then has the SET list, the second operand, type its DEFAULT
 * values from the columns they are assigned to.
 */
#include "SQLEngine/AETree/Statement/AESearchedSetStatement.h"

namespace Talvo
{
namespace SQLEngine
{
AESearchedSetStatement::AESearchedSetStatement(Support::AutoPtr<AETable> in_table,
                                               Support::AutoPtr<AESetClauseList> in_setClauses,
                                               Support::AutoPtr<AEBooleanExpr> in_condition)
    : AETernaryExprT(std::move(in_table), std::move(in_setClauses), std::move(in_condition))
{
    // Runs in the body because it reads the SET list through the base, which must own it first.
    SetDefaultTargets();
}

void AESearchedSetStatement::SetDefaultTargets()
{
    GetSecondOperand()->SetDefaultTargets();
}
}
}

/*
 * Builds the IN form of an indexable predicate by copying the list's value pointers into a vector.
 * The right operand must already be a value list when the constructor runs.
 */
#include "SQLEngine/Indexes/AEInIndexablePredicate.h"

#include "SQLEngine/AETree/Boolean/AEInPredicate.h"
#include "SQLEngine/AETree/Value/AEValueList.h"
#include "SQLEngine/Core/SESqlEngineException.h"

namespace Talvo
{
namespace SQLEngine
{
    AEInIndexablePredicate::AEInIndexablePredicate(AEInPredicate* in_in, AERelationalExpr* in_relation,
                                                   talvo_uint16 in_column)
        : AEIndexablePredicate(AE_INDEXABLE_IN, in_in, in_relation, in_column)
    {
        AENode* right = in_in->GetRightOperand();
        if ((nullptr == right) || (AE_NT_VALUELIST != right->GetNodeType()))
        {
            SE_THROW_INVALID_ARG();
        }
        AEValueList* values = right->GetAsValueList();
        m_comparisonValues.reserve(values->GetChildCount());
        for (size_t i = 0; i < values->GetChildCount(); ++i)
        {
            // The nodes themselves stay in the list, so the IN predicate has to outlive these
            // pointers.
            m_comparisonValues.push_back(values->GetChild(i)->GetAsValueExpr());
        }
    }
}
}

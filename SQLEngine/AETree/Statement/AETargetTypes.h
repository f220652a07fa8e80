#pragma once
// What INSERT, UPDATE, UPSERT and MERGE do to the values they write: a DEFAULT takes the type of
// its target column, and a numeric literal the numeric type of its target column.

#include "SQLEngine/AETree/AEOperandOwnership.h"
#include "SQLEngine/AETree/Statement/AECloneValidator.h"
#include "SQLEngine/AETree/Value/AEValueExpr.h"

namespace Talvo
{
namespace SQLEngine
{
    /// Points a DEFAULT value at in_target, which must outlive it, and answers true; any other
    /// value is left alone.
    bool AESetDefaultTarget(AEValueExpr& io_value, const Support::SqlTypeMetadata& in_target);

    /// Gives a literal of another numeric type than its numeric target the target's type when
    /// that is exact numeric, else the comparison table's type for the pair (a pair without one
    /// raises SE_ERR_INCOMP_BINARY_OPERAND_TYPES), and answers true for any literal. Other values
    /// are left alone.
    bool AERetypeLiteralForTarget(AEValueExpr& io_value, const Support::SqlTypeMetadata& in_target);

    /// Raises SE_ERR_INCOMP_TYPE_FOR_INSERT for a value of in_sourceType written to a column of
    /// in_targetType.
    [[noreturn]] void AEThrowIncompatibleInsertType(talvo_int16 in_targetType, talvo_int16 in_sourceType);

    /// The last step of such a statement's Clone: once the copy's tree is whole, it is validated
    /// strictly (its columns move to the copied table), then its DEFAULT values are pointed at the
    /// copy's column types, without the statement's checks. A failure destroys the copy here, or,
    /// inside a larger copy, makes that copy fail.
    template <typename NodeT>
    NodeT* AEValidatedTargetClone(NodeT* in_copy)
    {
        Support::AutoPtr<NodeT> copy(in_copy);
        AEAfterClone([in_copy] {
            AECloneValidator(true).Validate(in_copy);
            in_copy->SetDefaultTargets();
        });
        return copy.Detach();
    }
}
}

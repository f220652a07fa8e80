#pragma once
// What the two CASE forms share: the value slots (ELSE, CASE operand) with their take and set
// rules, and the result type chosen from the branches.

#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/SharedPtr.h"

#include <vector>

namespace Talvo
{
namespace Support
{
    class SqlTypeMetadata;
}

namespace DSI
{
    class DSIColumnMetadata;
}

namespace SQLEngine
{
    class AENode;
    class AEValueExpr;
    class ICoercionHandler;

    /// The value in in_slot; an empty slot throws SEInvalidOperationException naming in_operation.
    AEValueExpr& AEPresentCaseValue(const Support::SharedPtr<AEValueExpr>& in_slot, const char* in_operation);

    /// Fills the empty io_slot and makes in_parent the value's parent. A null value throws
    /// SEInvalidArgumentException, a filled slot SEInvalidOperationException naming in_operation.
    void AESetCaseValue(Support::SharedPtr<AEValueExpr>& io_slot, Support::SharedPtr<AEValueExpr> in_value,
                        AENode* in_parent, const char* in_operation);

    /// Empties io_slot and hands its value over, detached; an empty slot throws
    /// SEInvalidOperationException naming in_operation.
    Support::SharedPtr<AEValueExpr> AETakeCaseValue(Support::SharedPtr<AEValueExpr>& io_slot, const char* in_operation);

    /// The type and column of a CASE from the result values of its branches, in order: NULL
    /// keywords are left out unless every branch is one, when the first decides; several branches
    /// are combined as the columns of a UNION, the handler first. The column is unnamed. On
    /// failure the outputs stay as they were.
    void AEDecideCaseType(ICoercionHandler& in_handler, const std::vector<AEValueExpr*>& in_branches,
                          Support::AutoPtr<Support::SqlTypeMetadata>& io_type,
                          Support::AutoPtr<DSI::DSIColumnMetadata>& io_column);
}
}

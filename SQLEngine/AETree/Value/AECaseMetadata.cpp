/*
 * Holds the slot and type rules for CASE value nodes as free functions that work on the caller's
 * own slots and pointers. A slot is either empty or holds a value whose parent is the owning node;
 * setting and taking keep those two facts in step. The result type is worked out separately, from
 * the list of branch values.
 */
#include "SQLEngine/AETree/Value/AECaseMetadata.h"

#include "SQLEngine/AETree/AEMetadataUtils.h"
#include "SQLEngine/AETree/Value/AEValueExpr.h"

namespace Talvo
{
namespace SQLEngine
{
AEValueExpr& AEPresentCaseValue(const Support::SharedPtr<AEValueExpr>& in_slot, const char* in_operation)
{
    if (in_slot.IsNull())
    {
        SE_THROW_INVALID_OPR(in_operation);
    }
    return *in_slot;
}

void AESetCaseValue(Support::SharedPtr<AEValueExpr>& io_slot, Support::SharedPtr<AEValueExpr> in_value,
                    AENode* in_parent, const char* in_operation)
{
    if (in_value.IsNull())
    {
        SE_THROW_INVALID_ARG();
    }
    if (!io_slot.IsNull())
    {
        SE_THROW_INVALID_OPR(in_operation);
    }
    // Both checks come first, so a refused call leaves the slot and the parent link untouched.
    io_slot = std::move(in_value);
    io_slot->SetParent(in_parent);
}

Support::SharedPtr<AEValueExpr> AETakeCaseValue(Support::SharedPtr<AEValueExpr>& io_slot, const char* in_operation)
{
    // Throws on an empty slot before anything is moved.
    AEPresentCaseValue(io_slot, in_operation).SetParent(nullptr);
    Support::SharedPtr<AEValueExpr> taken(std::move(io_slot));
    return taken;
}

void AEDecideCaseType(ICoercionHandler& in_handler, const std::vector<AEValueExpr*>& in_branches,
                      Support::AutoPtr<Support::SqlTypeMetadata>& io_type,
                      Support::AutoPtr<DSI::DSIColumnMetadata>& io_column)
{
    std::vector<DSI::IColumn*> kept;
    for (AEValueExpr* branch : in_branches)
    {
        if (AE_NT_VX_NULL != branch->GetNodeType())
        {
            kept.push_back(branch);
        }
    }
    // Reached with NULL, NULL; in_branches must hold at least one value for front().
    if (kept.empty())
    {
        kept.push_back(in_branches.front());
    }
    if (1 < kept.size())
    {
        AEMetadataUtils::CoerceMetadataForUnion(in_handler, kept, io_type, io_column);
        return;
    }
    // One branch decides alone: NULL, INTEGER keeps only the INTEGER. Both clones exist before
    // either output is assigned.
    Support::AutoPtr<Support::SqlTypeMetadata> type = kept[0]->GetMetadata()->Clone();
    Support::AutoPtr<DSI::DSIColumnMetadata> column = kept[0]->GetColumnMetadata()->Clone();
    column->m_unnamed = true;
    io_type = std::move(type);
    io_column = std::move(column);
}
}
}

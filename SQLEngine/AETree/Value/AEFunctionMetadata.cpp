/*
 * Gives function nodes a slot for their argument list that is filled once, checked access to it as
 * child 0, and a comparison of two result types.
 */
#include "SQLEngine/AETree/Value/AEFunctionMetadata.h"

#include "SQLEngine/AETree/Value/AEValueList.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

namespace Talvo
{
namespace SQLEngine
{
void AEInstallArguments(Support::AutoPtr<AEValueList>& io_slot, Support::AutoPtr<AEValueList> in_arguments,
                        AENode* in_parent)
{
    if (in_arguments.IsNull())
    {
        SE_THROW_INVALID_ARG();
    }
    if (!io_slot.IsNull())
    {
        SE_THROW_INVALID_OPR("SetArguments");
    }
    // Both checks come first, so a refused call leaves the slot and its parent link untouched.
    io_slot = std::move(in_arguments);
    io_slot->SetParent(in_parent);
}

AENode* AEArgumentsChild(const Support::AutoPtr<AEValueList>& in_arguments, size_t in_index)
{
    if (0 != in_index)
    {
        SE_THROW_INVALID_ARG();
    }
    if (in_arguments.IsNull())
    {
        SE_THROW_INVALID_OPR("GetChild");
    }
    return in_arguments.Get();
}

bool AEIsSameFunctionType(const Support::SqlTypeMetadata& in_left, const Support::SqlTypeMetadata& in_right)
{
    if ((in_left.GetSqlType() != in_right.GetSqlType()) || (in_left.IsUnsigned() != in_right.IsUnsigned()) ||
        (in_left.GetPrecision() != in_right.GetPrecision()) || (in_left.GetScale() != in_right.GetScale()))
    {
        return false;
    }
    // Length counts only for text and bytes: CHAR(10) and CHAR(20) differ, whereas two integer
    // types that agree on the fields above match whatever their column sizes.
    return !in_left.IsCharacterOrBinaryType() || (in_left.GetColumnSize() == in_right.GetColumnSize());
}
}
}

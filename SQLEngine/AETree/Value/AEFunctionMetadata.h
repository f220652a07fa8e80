#pragma once
// What the function nodes share: their argument list as child 0, and the test of whether a
// recomputed type differs from the current one.

#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Tools/TalvoTypes.h"

#include <cstddef>

namespace Talvo
{
namespace Support
{
    class SqlTypeMetadata;
}

namespace SQLEngine
{
    class AENode;
    class AEValueList;

    /// Installs in_arguments in the empty io_slot with in_parent as its parent. A null list throws
    /// SEInvalidArgumentException, a filled slot SEInvalidOperationException ("SetArguments").
    void AEInstallArguments(Support::AutoPtr<AEValueList>& io_slot, Support::AutoPtr<AEValueList> in_arguments,
                            AENode* in_parent);

    /// Child in_index of a node whose only child is its argument list: an index other than 0
    /// throws SEInvalidArgumentException, a missing list SEInvalidOperationException ("GetChild").
    AENode* AEArgumentsChild(const Support::AutoPtr<AEValueList>& in_arguments, size_t in_index);

    /// The same SQL type, sign, precision and scale, and for character and binary types the same
    /// length.
    bool AEIsSameFunctionType(const Support::SqlTypeMetadata& in_left, const Support::SqlTypeMetadata& in_right);
}
}

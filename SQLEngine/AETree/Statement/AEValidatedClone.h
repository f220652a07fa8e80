#pragma once
// The last step of a statement's Clone: the new copy is validated strictly once its whole tree
// exists (at once, or when the copy under way on this thread completes). A failed validation
// destroys the copy here, or, inside a larger copy, makes that copy fail.

#include "SQLEngine/AETree/AEOperandOwnership.h"
#include "SQLEngine/AETree/Statement/AECloneValidator.h"

namespace Talvo
{
namespace SQLEngine
{
    template <typename NodeT>
    NodeT* AEValidatedClone(NodeT* in_copy)
    {
        Support::AutoPtr<NodeT> copy(in_copy);
        AEAfterClone([in_copy] { AECloneValidator(true).Validate(in_copy); });
        return copy.Detach();
    }
}
}

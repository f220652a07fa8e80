#pragma once
// What several builders share.

namespace Talvo
{
namespace SQLEngine
{
    /// Refuses a path whose builder is not available yet: SEInvalidOperationException naming it.
    [[noreturn]] void AERefuseUnbuiltPath(const char* in_builder);
}
}

/*
 * Counts the AEBuildDepthGuard objects alive on the current thread and refuses a further one at
 * AE_MAX_BUILD_DEPTH, so building that nests too deeply ends in a syntax error diagnostic.
 */
#include "SQLEngine/AEBuilder/AEBuildDepth.h"

#include "SQLEngine/Core/SESqlEngineException.h"
#include "Support/PlatformAbstraction/NumberConverter.h"

using namespace Talvo;
using namespace Talvo::SQLEngine;

namespace
{
    thread_local size_t t_buildDepth = 0;
}

AEBuildDepthGuard::AEBuildDepthGuard()
{
    // Checked before counting: a constructor that throws gets no destructor call, so a refused
    // guard must leave the count unchanged.
    if (AE_MAX_BUILD_DEPTH <= t_buildDepth)
    {
        // The parser's refusal of a tree too deep to walk.
        TALVO_THROW(SESqlEngineException(
            Support::DIAG_SYNTAX_ERR_OR_ACCESS_VIOLATION, Support::talvo_wstring(L"StatementNestedTooDeeply"),
            {Support::NumberConverter::ConvertUInt32ToWString(static_cast<talvo_uint32>(AE_MAX_BUILD_DEPTH))}));
    }
    ++t_buildDepth;
}

AEBuildDepthGuard::~AEBuildDepthGuard()
{
    --t_buildDepth;
}

size_t AEBuildDepthGuard::GetDepth()
{
    return t_buildDepth;
}

/*
 * Counts open build levels per thread, refusing a new one when stack runs short.
 */
#include "SQLEngine/Core/AEBuildDepth.h"

#include "SQLEngine/Core/SEStackHeadroom.h"

using namespace Talvo;
using namespace Talvo::SQLEngine;

namespace
{
    thread_local size_t t_buildDepth = 0;
}

AEBuildDepthGuard::AEBuildDepthGuard()
{
    if (SEStackLeft() < AE_BUILD_STACK_RESERVE)
    {
        SERefuseLevel(t_buildDepth, AE_BUILD_STACK_RESERVE);
    }
    // Counted only after the check: a throwing constructor gets no destructor call.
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

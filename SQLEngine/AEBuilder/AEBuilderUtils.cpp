#include "SQLEngine/AEBuilder/AEBuilderUtils.h"

#include "SQLEngine/Core/SESqlEngineException.h"

void Talvo::SQLEngine::AERefuseUnbuiltPath(const char* in_builder)
{
    SE_THROW_INVALID_OPR(in_builder);
}

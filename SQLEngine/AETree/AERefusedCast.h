#pragma once
// Defines the pair of checked casts Owner::GetAsAE<Class> that a base answers by refusing: both
// throw SEInvalidOperationException naming the cast. For the casts' source files only.

#include "SQLEngine/Core/SESqlEngineException.h"

#define AE_REFUSED_CAST(Owner, Class)                      \
    AE##Class* Owner::GetAs##Class()                       \
    {                                                      \
        SE_THROW_INVALID_OPR("GetAs" #Class);              \
    }                                                      \
    const AE##Class* Owner::GetAs##Class() const           \
    {                                                      \
        SE_THROW_INVALID_OPR("GetAs" #Class);              \
    }

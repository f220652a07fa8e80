#include "SQLEngine/ETree/Statement/ETDDLStatement.h"

#include "SQLEngine/Core/SESqlEngineException.h"

namespace Talvo
{
namespace SQLEngine
{
ETNode* ETDDLStatement::GetChild(size_t)
{
    SE_THROW_INVALID_ARG();
}
}
}

#include "SQLEngine/AETree/AEQueryOperation.h"

#include "SQLEngine/Core/SESqlEngineException.h"

namespace Talvo
{
namespace SQLEngine
{
AESort* AEQueryOperation::GetAsSort()
{
    SE_THROW_INVALID_OPR("GetAsSort");
}

const AESort* AEQueryOperation::GetAsSort() const
{
    SE_THROW_INVALID_OPR("GetAsSort");
}

AETopNSort* AEQueryOperation::GetAsTopNSort()
{
    SE_THROW_INVALID_OPR("GetAsTopNSort");
}

const AETopNSort* AEQueryOperation::GetAsTopNSort() const
{
    SE_THROW_INVALID_OPR("GetAsTopNSort");
}
}
}

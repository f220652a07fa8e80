#include "SQLEngine/DSIExt/DSIExtIndex.h"

#include "SQLEngine/Core/SESqlEngineException.h"

namespace Talvo
{
namespace SQLEngine
{
const talvo_uint8* DSIExtIndex::GetTableBookmark() const
{
    if (nullptr == m_tableBookmark)
    {
        SE_THROW_INVALID_OPR("GetTableBookmark");
    }
    return m_tableBookmark;
}
}
}

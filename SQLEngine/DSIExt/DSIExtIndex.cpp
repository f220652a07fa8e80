/*
 * Gives an index its read-only defaults: each DML method throws the invalid-operation error until
 * a derived index overrides it. Only the bookmark getter does real work, on state the derived
 * class maintains.
 */
#include "SQLEngine/DSIExt/DSIExtIndex.h"

#include "SQLEngine/Core/SESqlEngineException.h"

namespace Talvo
{
namespace SQLEngine
{
const talvo_uint8* DSIExtIndex::GetTableBookmark() const
{
    // The derived index must set this pointer on each move and null it off a row, or stale
    // bookmarks pass.
    if (nullptr == m_tableBookmark)
    {
        SE_THROW_INVALID_OPR("GetTableBookmark");
    }
    return m_tableBookmark;
}

void DSIExtIndex::DeleteRow()
{
    SE_THROW_INVALID_OPR("DeleteRow");
}

void DSIExtIndex::OnStartDMLBatch(DMLType, size_t, const std::vector<talvo_uint16>&)
{
    SE_THROW_INVALID_OPR("OnStartDMLBatch");
}

void DSIExtIndex::OnFinishDMLBatch(Support::AutoPtr<DSI::IResult>&)
{
    SE_THROW_INVALID_OPR("OnFinishDMLBatch");
}

void DSIExtIndex::OnStartRowUpdate()
{
    SE_THROW_INVALID_OPR("OnStartRowUpdate");
}

void DSIExtIndex::OnFinishRowUpdate()
{
    SE_THROW_INVALID_OPR("OnFinishRowUpdate");
}

bool DSIExtIndex::WriteData(talvo_uint16, Support::SqlData*, talvo_int64, bool)
{
    SE_THROW_INVALID_OPR("WriteData");
}
}
}

/*
 * Passes cell reads on to the join unit last given to SetJoinUnit and refuses tree walks,
 * bookmarks and moves, so the row that is read is whichever one the unit stands on.
 */
#include "SQLEngine/ETree/Relational/JoinAlgorithms/ETJoinedUnitWrapper.h"

#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/ETree/Relational/JoinAlgorithms/IJoinUnit.h"

namespace Talvo
{
namespace SQLEngine
{
void ETJoinedUnitWrapper::AcceptVisitor(ETNodeVisitor*)
{
    SE_THROW_INVALID_OPR("AcceptVisitor");
}

ETNode* ETJoinedUnitWrapper::GetChild(size_t)
{
    SE_THROW_INVALID_OPR("GetChild");
}

talvo_uint16 ETJoinedUnitWrapper::GetBookmarkSize()
{
    SE_THROW_INVALID_OPR("GetBookmarkSize");
}

void ETJoinedUnitWrapper::GetBookmark(talvo_uint8*)
{
    SE_THROW_INVALID_OPR("GetBookmark");
}

bool ETJoinedUnitWrapper::GotoBookmark(const talvo_uint8*)
{
    SE_THROW_INVALID_OPR("GotoBookmark");
}

bool ETJoinedUnitWrapper::DoMove(const ETMoveRequest&)
{
    SE_THROW_INVALID_OPR("DoMove");
}

Support::talvo_wstring ETJoinedUnitWrapper::GetLogString() const
{
    return Support::talvo_wstring(L"ETJoinedUnitWrapper");
}

// Goes through m_unit without a check: it is null until SetJoinUnit, so a unit has to be set
// before the first cell is read.
bool ETJoinedUnitWrapper::RetrieveData(talvo_uint16 in_column, Support::DataRequest& io_request)
{
    return m_unit->RetrieveData(in_column, io_request);
}

bool ETJoinedUnitWrapper::MarkCell(talvo_uint16 in_column)
{
    return m_unit->MarkCell(in_column);
}
}
}

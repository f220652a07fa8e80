#include "DSI/Client/DSISimpleRowCountResult.h"

namespace Talvo
{
namespace DSI
{
namespace
{
    constexpr talvo_uintnative NO_ROW_COUNT = ~static_cast<talvo_uintnative>(0);
}

DSISimpleRowCountResult::DSISimpleRowCountResult(talvo_uintnative in_rowCount) :
    m_rowCount(in_rowCount),
    m_hasRowCount(NO_ROW_COUNT != in_rowCount)
{
}

DSISimpleRowCountResult::~DSISimpleRowCountResult()
{
}

bool DSISimpleRowCountResult::HasRowCount()
{
    return m_hasRowCount;
}

bool DSISimpleRowCountResult::GetRowCount(talvo_uint64& out_count)
{
    if (!m_hasRowCount)
    {
        return false;
    }
    out_count = m_rowCount;
    return true;
}

void DSISimpleRowCountResult::SetRowCount(talvo_uintnative in_rowCount)
{
    SetRowCount(static_cast<talvo_uint64>(in_rowCount), NO_ROW_COUNT != in_rowCount);
}

void DSISimpleRowCountResult::SetRowCount(talvo_uint64 in_rowCount, bool in_hasRowCount)
{
    m_rowCount = in_rowCount;
    m_hasRowCount = in_hasRowCount;
}
}
}

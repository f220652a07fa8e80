#include "SQLEngine/ETree/Relational/JoinAlgorithms/HashRowView.h"

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/CriticalSection.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"

#include <numeric>

#include <sqlext.h>

namespace Talvo
{
namespace SQLEngine
{
Support::CriticalSection HashRowView::s_criticalSection;

Support::AutoPtr<Support::SqlTypeMetadata> HashRowView::s_hashTypeMetadata;

HashRowView::HashRowView(IRowView* in_row, const std::vector<talvo_uint16>& in_columnMap)
    : m_rowView(in_row), m_columnMap(&in_columnMap), m_hashColumns(in_columnMap.size())
{
    std::iota(m_hashColumns.begin(), m_hashColumns.end(), static_cast<talvo_uint16>(0));
}

const void* HashRowView::GetColumn(talvo_uint32& out_length, talvo_uint16 in_keyColumn)
{
    TALVO_ASSERT(m_rowView);
    return m_rowView->GetColumn(out_length, (*m_columnMap)[in_keyColumn]);
}

DSI::IColumn* HashRowView::GetColumn(talvo_uint16 in_keyColumn)
{
    TALVO_ASSERT(m_rowView);
    return m_rowView->GetColumn((*m_columnMap)[in_keyColumn]);
}

const Support::SqlTypeMetadata& HashRowView::GetMetadata()
{
    Support::CriticalSectionLock lock(s_criticalSection);
    if (s_hashTypeMetadata.IsNull())
    {
        s_hashTypeMetadata =
            Support::SqlTypeMetadataFactorySingleton::GetInstance()->CreateNewSqlTypeMetadata(SQL_BIGINT, true);
        TALVO_ASSERT(!s_hashTypeMetadata.IsNull());
    }
    return *s_hashTypeMetadata;
}
}
}

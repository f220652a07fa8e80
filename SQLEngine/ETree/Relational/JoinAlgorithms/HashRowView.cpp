/*
 * Translates key numbers into columns of a wrapped row and resolves the references that stand for
 * long keys. The constructor decides for each key whether it is long; GetColumn then passes the
 * row's cell through or reads the whole value from the long-data cache into the key's own buffer.
 * GetLongValue hands out that same buffer, so it reflects the row of the last GetColumn call for
 * the key.
 */
#include "SQLEngine/ETree/Relational/JoinAlgorithms/HashRowView.h"

#include "DSI/Client/IColumn.h"
#include "DSI/TemporaryTable/LongDataCache.h"
#include "SQLEngine/ETree/Relational/JoinAlgorithms/IHHDataSource.h"
#include "SQLEngine/ETree/Relational/JoinAlgorithms/JoinLongDataCache.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/CriticalSection.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"

#include <cstring>
#include <numeric>

#include <sqlext.h>

namespace Talvo
{
namespace SQLEngine
{
Support::CriticalSection HashRowView::s_criticalSection;

Support::AutoPtr<Support::SqlTypeMetadata> HashRowView::s_hashTypeMetadata;

HashRowView::HashRowView(IRowView* in_row, const std::vector<talvo_uint16>& in_columnMap,
                         IHHDataSource* in_source)
    : m_rowView(in_row),
      m_columnMap(&in_columnMap),
      m_hashColumns(in_columnMap.size()),
      m_longKeys(in_columnMap.size()),
      m_longDataCache((nullptr != in_source) ? in_source->GetLongDataCache() : nullptr)
{
    std::iota(m_hashColumns.begin(), m_hashColumns.end(), static_cast<talvo_uint16>(0));
    if (nullptr == in_source)
    {
        return;
    }
    // Two lookups are chained: key to input column, then input column to block column, which
    // indexes the flags and the requests. With a column map of 3 and a data-needed map of 0, -1,
    // 1, 2, 3, key 0 is block column 2.
    const std::vector<talvo_int16>& dataNeeded = in_source->GetNeededDataMap();
    const std::vector<bool>& isLong = in_source->GetLongDataFlags();
    for (size_t k = 0; k < in_columnMap.size(); ++k)
    {
        const talvo_int16 stored = dataNeeded.at(in_columnMap[k]);
        TALVO_ASSERT(stored >= 0);
        if (!isLong.at(static_cast<size_t>(stored)))
        {
            continue;
        }
        TALVO_ASSERT(m_longDataCache);
        const Support::SqlTypeMetadata* referenceType =
            in_source->GetDataRequests().at(static_cast<size_t>(stored)).GetSqlData()->GetMetadata();
        m_longKeys[k].reset(new LongKey(*referenceType, *in_source->GetColumn(in_columnMap[k])->GetMetadata()));
    }
}

HashRowView::~HashRowView() = default;

const void* HashRowView::GetColumn(talvo_uint32& out_length, talvo_uint16 in_keyColumn)
{
    TALVO_ASSERT(m_rowView);
    const void* cell = m_rowView->GetColumn(out_length, (*m_columnMap)[in_keyColumn]);
    LongKey* longKey = m_longKeys[in_keyColumn].get();
    if (nullptr == longKey)
    {
        return cell;
    }
    Support::SqlData* value = longKey->m_value.GetSqlData();
    if (nullptr == cell)
    {
        // Keeps GetLongValue from showing the value of an earlier row.
        value->SetNull(true);
        return nullptr;
    }
    TALVO_ASSERT(DSI::LongDataCache::INDICATOR_SIZE == out_length);
    Support::SqlData* reference = longKey->m_reference.GetSqlData();
    reference->SetNull(false);
    reference->SetLength(out_length);
    // The cache takes the reference as an SqlData, so the raw cell is copied into one first.
    std::memcpy(reference->GetBuffer(), cell, out_length);
    value->SetNull(false);
    value->SetLength(0);
    // The value request has no size limit, RETRIEVE_ALL_DATA, so a single call is enough.
    m_longDataCache->RetrieveData(reference, longKey->m_value);
    out_length = value->GetLength();
    // An empty value is still a value: its cell is not null.
    static const unsigned char s_empty = 0;
    return (nullptr != value->GetBuffer()) ? value->GetBuffer() : &s_empty;
}

Support::SqlData* HashRowView::GetLongValue(talvo_uint16 in_keyColumn)
{
    LongKey* longKey = m_longKeys.at(in_keyColumn).get();
    return (nullptr == longKey) ? nullptr : longKey->m_value.GetSqlData();
}

DSI::IColumn* HashRowView::GetColumn(talvo_uint16 in_keyColumn)
{
    TALVO_ASSERT(m_rowView);
    return m_rowView->GetColumn((*m_columnMap)[in_keyColumn]);
}

const Support::SqlTypeMetadata& HashRowView::GetMetadata()
{
    // The lock covers both the test and the creation. Otherwise two threads could each create the
    // type, and the second would replace an object whose reference the first had already returned.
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

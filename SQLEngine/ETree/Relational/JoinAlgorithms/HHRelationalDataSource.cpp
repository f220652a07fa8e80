/*
 * Turns the live rows of a join input into rows of a one-row cache block, the form in which the
 * hash join stores them. A move advances the input, copies the needed columns into row 0 in
 * block-column order and ends with a slot for the hash; cell reads and the hash update then work
 * on that row. A cache block must be in place before a move succeeds, which DoMove asserts.
 */
#include "SQLEngine/ETree/Relational/JoinAlgorithms/HHRelationalDataSource.h"

#include "DSI/Client/IColumn.h"
#include "SQLEngine/ETree/Relational/JoinAlgorithms/JoinLongDataCache.h"
#include "SQLEngine/ETree/Relational/JoinAlgorithms/MemBlock.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/TypedDataWrapper/SqlData.h"

namespace Talvo
{
namespace SQLEngine
{
HHRelationalDataSource::HHRelationalDataSource(ETRelationalExpr& in_input, JoinLongDataCache* in_cache,
                                               const std::vector<talvo_int16>& in_dataNeeded,
                                               talvo_uint16 in_numNeededCols,
                                               const Support::SharedPtr<PartitionFile>& in_file)
    : HHDataSourceBase(*in_input.GetColumns(), in_cache, in_dataNeeded, in_numNeededCols, in_file, false),
      m_input(in_input)
{
    MakeLongDataRequests();
}

HHRelationalDataSource::HHRelationalDataSource(const HHRelationalDataSource& in_other)
    : HHDataSourceBase(in_other, *in_other.m_input.GetColumns()), m_input(in_other.m_input)
{
    MakeLongDataRequests();
}

// Both constructors call this, so a copy gets requests of its own and shares no value buffer with
// its source.
void HHRelationalDataSource::MakeLongDataRequests()
{
    for (talvo_uint16 i = 0; i < InfoColumn(); ++i)
    {
        if ((m_dataNeeded[i] >= 0) && m_longDataFlags[m_dataNeeded[i]])
        {
            Support::DataRequest& request =
                m_longDataRequests
                    .emplace(static_cast<talvo_uint16>(m_dataNeeded[i]),
                             Support::DataRequest(*m_input.GetColumn(i)->GetMetadata(), false))
                    .first->second;
            request.SetMaxSize(m_longDataCache->GetRetrieveSize());
        }
    }
}

HHRelationalDataSource::~HHRelationalDataSource() = default;

Support::talvo_wstring HHRelationalDataSource::GetLogString() const
{
    return Support::talvo_wstring(L"HHRelationalDataSource");
}

const void* HHRelationalDataSource::GetColumn(talvo_uint32& out_length, talvo_uint16 in_columnNum)
{
    return ReadStoredCell(out_length, in_columnNum, 0);
}

void HHRelationalDataSource::UpdateInfoColumn(const unsigned char* in_data, talvo_int32 in_length)
{
    TALVO_ASSERT(m_memblock);
    m_memblock->UpdateColumn(in_data, in_length, static_cast<talvo_uint32>(m_dataNeeded[InfoColumn()]), 0);
}

bool HHRelationalDataSource::DoMove(const ETMoveRequest& in_request)
{
    const bool moved = m_input.Move(in_request);
    // Set even when the move fails, since the hash in the block belongs to the row just left.
    m_isInfoStale = true;
    if (!moved)
    {
        return false;
    }
    TALVO_ASSERT(m_memblock);
    // Without this the new row would land behind the old one, while readers look at row 0.
    m_memblock->Clear();
    TALVO_ASSERT(m_memblock->CanAppendRow(true));
    if (nullptr != m_longDataCache)
    {
        m_longDataCache->SetSourceRelationalExpr(m_input);
    }
    // WriteData takes no column number, so cells must be written in block-column order. With a map
    // of 0, -1, 1, 2, input columns 0 and 2 become cells 0 and 1 and the hash becomes cell 2.
    for (talvo_uint16 i = 0; i < InfoColumn(); ++i)
    {
        if (m_dataNeeded[i] < 0)
        {
            continue;
        }
        const talvo_uint16 blockColumn = static_cast<talvo_uint16>(m_dataNeeded[i]);
        const bool isLongData = m_longDataFlags[blockColumn];
        Support::DataRequest& request = isLongData ? m_longDataRequests.at(blockColumn) : m_dataRequests[blockColumn];
        Support::SqlData* value = request.GetSqlData();
        // The request is reused from row to row; this clears the null flag and length left by the
        // previous one.
        value->SetNull(false);
        value->SetLength(0);
        m_input.RetrieveData(i, request);
        // A null long value gets no cache entry; the null itself goes into the row.
        if (isLongData && !value->IsNull())
        {
            m_memblock->WriteData(m_longDataCache->WriteData(i, value));
        }
        else
        {
            m_memblock->WriteData(value);
        }
    }
    // Room for the hash, which the hasher writes in place.
    Support::SqlData* hash = m_dataRequests[m_dataNeeded[InfoColumn()]].GetSqlData();
    hash->SetNull(false);
    m_memblock->WriteData(hash);
    return true;
}
}
}

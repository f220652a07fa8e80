/*
 * Splits the application's parameter rows into runs of consecutive rows that are not ignored, and
 * translates row numbers through those runs. CreateChunks builds the list in ascending order, so
 * StartOffset and DSIIOffset both grow from run to run and either can be binary searched. Lookups
 * by data-store index go through FindChunkOfDSIIIndex, which remembers the run it found; the
 * opposite direction searches by StartOffset and leaves that cache alone. The Iterator walks the
 * same list directly and holds vector iterators into it, so assigning to the ParameterSets
 * invalidates a walk in progress.
 */
#include "ODBC/QueryManager/ParameterSets.h"

#include "ODBC/Descriptor/AppDescriptor.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Tools/TalvoTrace.h"

#include <sqlext.h>

#include <algorithm>

using namespace Talvo;
using namespace Talvo::ODBC;

ParameterSets::ParameterSets(const AppDescriptor& in_apd, bool in_hasParameters) :
    m_totalNumParameterSets(0),
    m_cachedChunk(0)
{
    talvo_uint64 arraySize = 0;
    in_apd.GetHeaderField(SQL_DESC_ARRAY_SIZE, &arraySize, nullptr);
    talvo_uint16* operations = nullptr;
    in_apd.GetHeaderField(SQL_DESC_ARRAY_STATUS_PTR, &operations, nullptr);
    CreateChunks(operations, arraySize, in_hasParameters);
}

ParameterSets::ParameterSets(const talvo_uint16* in_operations, talvo_uint64 in_arraySize, bool in_hasParameters) :
    m_totalNumParameterSets(0),
    m_cachedChunk(0)
{
    CreateChunks(in_operations, in_arraySize, in_hasParameters);
}

// The cached index is a search hint and no part of the value, so a copy starts again at the first
// run.
ParameterSets::ParameterSets(const ParameterSets& in_other) :
    IParameterSetMapper(),
    m_chunks(in_other.m_chunks),
    m_totalNumParameterSets(in_other.m_totalNumParameterSets),
    m_cachedChunk(0)
{
}

ParameterSets& ParameterSets::operator=(const ParameterSets& in_other)
{
    if (this != &in_other)
    {
        m_chunks = in_other.m_chunks;
        m_totalNumParameterSets = in_other.m_totalNumParameterSets;
        // The old index could lie beyond the end of a shorter new list, and FindChunkOfDSIIIndex
        // uses it without a bounds check.
        m_cachedChunk = 0;
    }
    return *this;
}

talvo_uint64 ParameterSets::GetNumParameterSets() const
{
    // The last run's offset plus its count is the total: runs {0, 2, 0} and {3, 1, 2} give 2 + 1 =
    // 3. The list is empty when the array size is 0 or every row is ignored.
    return m_chunks.empty() ? 0 : (m_chunks.back().DSIIOffset + m_chunks.back().Count);
}

void ParameterSets::CreateChunks(const talvo_uint16* in_operations, talvo_uint64 in_arraySize, bool in_hasParameters)
{
    m_chunks.clear();
    m_cachedChunk = 0;
    // Without parameters both the array size and the operation array are disregarded, so even an
    // array size of 0 yields one set.
    if (!in_hasParameters)
    {
        m_totalNumParameterSets = 1;
        m_chunks.push_back(ParamSetChunk{0, 1, 0});
        return;
    }

    m_totalNumParameterSets = in_arraySize;
    if (0 == in_arraySize)
    {
        return;
    }
    if (nullptr == in_operations)
    {
        m_chunks.push_back(ParamSetChunk{0, in_arraySize, 0});
        return;
    }

    // Any value but SQL_PARAM_IGNORE counts as proceeding.
    bool isOpen = false;
    // For four rows marked proceed, proceed, ignore, proceed the loop closes {0, 2, 0} at i = 2
    // and opens a run at i = 3 with DSIIOffset 2. That run is closed after the loop as {3, 1, 2}.
    ParamSetChunk chunk{0, 0, 0};
    talvo_uint64 dsiiOffset = 0;
    for (talvo_uint64 i = 0; i < in_arraySize; ++i)
    {
        if (SQL_PARAM_IGNORE != in_operations[i])
        {
            if (!isOpen)
            {
                chunk.StartOffset = i;
                chunk.DSIIOffset = dsiiOffset;
                isOpen = true;
            }
        }
        else if (isOpen)
        {
            TALVO_ASSERT(i > chunk.StartOffset);
            chunk.Count = i - chunk.StartOffset;
            m_chunks.push_back(chunk);
            // Advanced when a run closes, so the next run to open sees the number of non-ignored
            // rows before it.
            dsiiOffset += chunk.Count;
            isOpen = false;
        }
    }
    // A run that reaches the end of the array meets no ignored row that would close it.
    if (isOpen)
    {
        chunk.Count = in_arraySize - chunk.StartOffset;
        m_chunks.push_back(chunk);
    }
}

const ParameterSets::ParamSetChunk& ParameterSets::FindChunkOfDSIIIndex(talvo_uint64 in_dsiIndex) const
{
    // This also covers the empty list: the count is then 0, so no index passes and m_chunks is not
    // indexed below.
    TALVO_ASSERT(in_dsiIndex < GetNumParameterSets());
    const ParamSetChunk& cached = m_chunks[m_cachedChunk];
    if ((cached.DSIIOffset <= in_dsiIndex) && (in_dsiIndex < cached.DSIIOffset + cached.Count))
    {
        return cached;
    }
    // Finds the first run that starts beyond the index; the run before it holds the index, because
    // data-store indexes have no gaps. With DSIIOffsets 0 and 2, index 2 gives the end of the
    // list, so run 1 is cached.
    const auto next = std::upper_bound(m_chunks.begin(), m_chunks.end(), in_dsiIndex,
        [](talvo_uint64 in_index, const ParamSetChunk& in_chunk) { return in_index < in_chunk.DSIIOffset; });
    // The first chunk starts at data-store index 0, so a chunk before 'next' always exists.
    m_cachedChunk = static_cast<size_t>(next - m_chunks.begin()) - 1;
    return m_chunks[m_cachedChunk];
}

talvo_uint64 ParameterSets::GetApplicationRowOfDSIIIndex(talvo_uint64 in_dsiIndex) const
{
    const ParamSetChunk& chunk = FindChunkOfDSIIIndex(in_dsiIndex);
    // Index 2 in run {3, 1, 2} gives 2 - 2 + 3 = 3, the fourth application row.
    return in_dsiIndex - chunk.DSIIOffset + chunk.StartOffset;
}

talvo_int64 ParameterSets::MapDSIIParameterSetToApplicationParameterSet(talvo_int64 in_row) const
{
    // Tested before the cast below, which would turn a negative number into a huge unsigned one
    // and report it as an invalid set.
    if (in_row <= 0)
    {
        return in_row;
    }
    const talvo_uint64 numSets = GetNumParameterSets();
    if (static_cast<talvo_uint64>(in_row) > numSets)
    {
        TALVO_TRACE(1, "Invalid DSII paramset %zd, only %zu non-ignored paramsets in total.",
                    static_cast<ssize_t>(in_row), static_cast<size_t>(numSets));
        return SQL_ROW_NUMBER_UNKNOWN;
    }
    const talvo_uint64 row = GetApplicationRowOfDSIIIndex(static_cast<talvo_uint64>(in_row) - 1) + 1;
    // A row number too large for the signed result would come out negative and be taken for a
    // special value, so it is reported as unknown.
    return (static_cast<talvo_int64>(row) < 0) ? SQL_ROW_NUMBER_UNKNOWN : static_cast<talvo_int64>(row);
}

talvo_uint64 ParameterSets::MapDSIIParameterSetToApplicationParameterSetStrict(talvo_uint64 in_row) const
{
    const talvo_uint64 numSets = GetNumParameterSets();
    TALVO_ASSERT_MSG((1 <= in_row) && (in_row <= numSets), "Invalid row %zu passed in (must be in [1, %zu])",
                     static_cast<size_t>(in_row), static_cast<size_t>(numSets));
    return GetApplicationRowOfDSIIIndex(in_row - 1) + 1;
}

// Takes a 0-based row but returns a 1-based set. With runs {0, 2, 0} and {3, 1, 2}, row 3 gives 3
// - 3 + 2 + 1 = 3, while row 2 falls past the end of the first run and counts as ignored.
talvo_uint64 ParameterSets::MapApplicationParameterSetToDSIIParameterSet(talvo_uint64 in_physicalIndex) const
{
    TALVO_ASSERT(in_physicalIndex < GetTotalNumParameterSets());
    const auto next = std::upper_bound(m_chunks.begin(), m_chunks.end(), in_physicalIndex,
        [](talvo_uint64 in_index, const ParamSetChunk& in_chunk) { return in_index < in_chunk.StartOffset; });
    // The comparison with begin() must come first: when the array starts with ignored rows there
    // may be no run before 'next' to look at.
    const bool isIgnored = (m_chunks.begin() == next) ||
                           (in_physicalIndex >= (next - 1)->StartOffset + (next - 1)->Count);
    TALVO_ASSERT_MSG(!isIgnored, "Ignored parameter set index %zu passed in.", static_cast<size_t>(in_physicalIndex));
    const ParamSetChunk& chunk = *(next - 1);
    return in_physicalIndex - chunk.StartOffset + chunk.DSIIOffset + 1;
}

ParameterSets::Iterator::Iterator(const ParameterSets& in_sets, bool in_moveToFirst) :
    m_numParameterSets(in_sets.GetNumParameterSets()),
    m_end(in_sets.m_chunks.end()),
    m_current(in_sets.m_chunks.begin()),
    m_position(0)
{
    // Otherwise position 0 means "before the first row of the run", and the first
    // GetNextParameterSet call steps onto it.
    if (in_moveToFirst)
    {
        while ((m_end != m_current) && (0 == m_current->Count))
        {
            ++m_current;
        }
        TALVO_ASSERT_MSG(m_end != m_current, "GetNextParameterSet(unused)");
        m_position = 1;
    }
}

talvo_uint64 ParameterSets::Iterator::GetCurrentApplicationRow() const
{
    TALVO_ASSERT_MSG((m_end != m_current) && (0 < m_position), "the iterator stands on a set");
    return m_current->StartOffset + m_position;
}

bool ParameterSets::Iterator::GetNextParameterSet(talvo_uint64& out_applicationRow)
{
    while (m_end != m_current)
    {
        if (m_position < m_current->Count)
        {
            ++m_position;
            // StartOffset is 0-based and the position 1-based, so the sum is already a 1-based
            // row: run {3, 1, 2} at position 1 gives row 4.
            out_applicationRow = m_current->StartOffset + m_position;
            return true;
        }
        ++m_current;
        m_position = 0;
    }
    // m_current stays at the end, so further calls return false again and GetCurrentApplicationRow
    // raises its assertion.
    m_position = 0;
    return false;
}

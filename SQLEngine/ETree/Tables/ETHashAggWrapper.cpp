/*
 * Groups the operand's rows by a byte key and later turns each key back into column values. The
 * first MoveToNextRow drains the operand: for each row FillEntryValsForCurrRow joins one flagged
 * piece per key column in m_keyBuffer, finds or inserts the store entry and updates its aggregate
 * states. After that, each move loads one entry into m_currVals, from which RetrieveData decodes a
 * key piece or reads an aggregate's state. Both phases use m_keyOffsets, for piece lengths while
 * filling and for running offsets while reading. The derived constructors attach m_store, so the
 * base constructor must not use it.
 */
#include "SQLEngine/ETree/Tables/ETHashAggWrapper.h"

#include "DSI/Client/IColumn.h"
#include "DSI/Client/IColumns.h"
#include "DSI/Core/DSIResultTypes.h"
#include "DSI/TemporaryTable/RowList.h"
#include "SQLEngine/Core/SEOperationCanceledException.h"
#include "SQLEngine/DSIExt/DSIExtCustomBehaviorProvider.h"
#include "SQLEngine/DSIExt/DSIExtDataEngineContext.h"
#include "SQLEngine/DSIExt/DSIExtSortKeyGetterFactory.h"
#include "SQLEngine/ETree/Relational/ETRelationalExpr.h"
#include "SQLEngine/ETree/Tables/ETHashMapEntryMerger.h"
#include "SQLEngine/ETree/Tables/ETHashMapFixedLengthAggState.h"
#include "SQLEngine/ETree/Tables/ETHashMapVarLengthAggState.h"
#include "SQLEngine/ETree/Value/ETHashAggrFnWrapper.h"
#include "Support/PlatformAbstraction/EncodingInfo.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

#include <sqlext.h>

#include <algorithm>
#include <cstring>

namespace Talvo
{
namespace SQLEngine
{
namespace
{
    // The flag byte that starts each key column's piece of the group key.
    const unsigned char Null_Flag = 0;
    const unsigned char NonNullNonEmpty_Flag = 1;
    // Stands alone, with no key bytes after it, both for an empty value and for one whose sort key
    // equals the empty value's.
    const unsigned char NonNullEmpty_Flag = 2;

    const size_t INITIAL_KEY_BUFFER_SIZE = 256;

    // Longer CHAR columns are read back as their keys hold them: padding would allocate the
    // whole length.
    const talvo_uint64 LONGEST_PADDED_LENGTH = 1u << 20;

    bool IsCharacterOrBinary(DSI::IColumns& in_columns, talvo_uint16 in_column)
    {
        return in_columns.GetColumn(in_column)->GetMetadata()->IsCharacterOrBinaryType();
    }
}

// An entry's values are the group key at index 0, then the aggregate states, then one
// length-and-tail value per key column. m_entryVals leaves the group key out, so its indexes are
// one lower than those of m_foundVals and m_currVals. The columns and the vector of aggregate
// functions are held by reference and must outlive this object.
ETHashAggWrapper::ETHashAggWrapper(talvo_uint16 in_keyColumnCnt, talvo_uint16 in_aggregateColumnCnt,
                                   DSI::IColumns& in_columns, DSIExtDataEngineContext& in_context,
                                   ETRelationalExpr& in_operand,
                                   const std::vector<ETHashAggrFnWrapper*>& in_aggregateFunctions,
                                   DSI::MemoryManager& in_memoryManager) :
    m_columns(in_columns),
    m_aggregateColumnCnt(in_aggregateColumnCnt),
    m_keyColumnCnt(in_keyColumnCnt),
    m_aggregateFunctions(in_aggregateFunctions),
    m_rowAlignment(1),
    m_currAllocator(nullptr),
    m_context(in_context),
    m_memoryManager(in_memoryManager),
    m_operand(in_operand),
    m_isFilled(false),
    m_keyTails(in_keyColumnCnt),
    m_currTails(in_keyColumnCnt, val_s{nullptr, 0}),
    m_keyOffsets(in_keyColumnCnt + 1, 0),
    m_keyBuffer(INITIAL_KEY_BUFFER_SIZE),
    m_foundVals(1 + in_aggregateColumnCnt + in_keyColumnCnt, val_s{nullptr, 0})
{
    TALVO_ASSERT(m_columns.GetColumnCount() <= (m_keyColumnCnt + m_aggregateColumnCnt));
    TALVO_ASSERT(m_aggregateFunctions.size() == m_aggregateColumnCnt);
    const std::vector<talvo_uint32> alignments = RowAlignments();
    // The row needs the strictest alignment of its columns. The list has at least the group key's
    // entry, so max_element has something to point at.
    m_rowAlignment = *std::max_element(alignments.begin(), alignments.end());
    m_rowForm.reset(new RowForm(static_cast<talvo_uint32>(alignments.size()), alignments));

    DSIExtSortKeyGetterFactory* factory = m_context.GetCustomBehaviorProvider()->GetSortKeyGetterFactory();
    for (talvo_uint16 i = 0; i < m_keyColumnCnt; ++i)
    {
        m_sortKeyGetters.push_back(factory->CreateSortKeyGetter(*m_columns.GetColumn(i)));
        TALVO_ASSERT(!m_sortKeyGetters.back().IsNull());
        // A text whose key is the empty text's (its collation ignores what it holds) groups as
        // the empty text.
        std::vector<unsigned char> emptyKey;
        if (IsCharacterOrBinary(m_columns, i))
        {
            static const unsigned char NOTHING = 0;
            // The first call sizes the buffer and the second returns the length written, to which
            // the buffer is then cut. The address of a real byte goes with the length 0, so the
            // getter is not handed a null pointer.
            emptyKey.resize(m_sortKeyGetters.back()->GetSortKeyLength(&NOTHING, 0));
            emptyKey.resize(m_sortKeyGetters.back()->GetSortKey(&NOTHING, 0, emptyKey.data(), emptyKey.size()));
        }
        m_emptyKeys.push_back(std::move(emptyKey));
        // Keys of text leave its trailing blanks out; CHAR and WCHAR values get them back.
        const Support::SqlTypeMetadata& type = *m_columns.GetColumn(i)->GetMetadata();
        const bool isFixedText = (SQL_CHAR == type.GetSqlType()) || (SQL_WCHAR == type.GetSqlType());
        const bool isPadded = isFixedText && (type.GetColumnSize() <= LONGEST_PADDED_LENGTH);
        // A CHAR(5) key gets 5 and a VARCHAR key 0, which means that no blanks are added on
        // reading.
        m_padLengths.push_back(isPadded ? type.GetColumnSize() : 0);
        m_rebuilt.push_back(type.IsAnyCharacterType() ? std::make_unique<Support::DataRequest>(type, true) : nullptr);
    }
    for (const ETHashAggrFnWrapper* function : m_aggregateFunctions)
    {
        // Each new group is inserted with these initial states; the row that created it is folded
        // in afterwards like any other.
        m_entryVals.push_back(
            val_s{function->GetInitialState(), static_cast<talvo_int64>(function->GetFunction().GetStateSize())});
    }
    for (talvo_uint16 i = 0; i < m_keyColumnCnt; ++i)
    {
        // Only reserves the position: KeepKeyTails replaces it before each insert with the piece
        // length and tail of the new group.
        m_entryVals.push_back(val_s{&m_keyOffsets[i], sizeof(talvo_uint32)});
    }
}

ETHashAggWrapper::~ETHashAggWrapper()
{
    // Members are destroyed in reverse order of declaration, so m_allocator would go before
    // m_store, which was built on it. Releasing the store here keeps the allocator alive for the
    // store's own cleanup.
    m_store.Attach(nullptr);
}

// The group key is plain bytes and gets 1; each key column's value starts with a 32-bit length and
// gets 4. Two aggregates of alignment 8 and one key column give 1, 8, 8, 4. The order must match
// that of the entry's values.
std::vector<talvo_uint32> ETHashAggWrapper::RowAlignments() const
{
    std::vector<talvo_uint32> alignments(1, 1);
    for (const ETHashAggrFnWrapper* function : m_aggregateFunctions)
    {
        alignments.push_back(static_cast<talvo_uint32>(function->GetFunction().GetStateAlignment()));
    }
    alignments.insert(alignments.end(), m_keyColumnCnt, static_cast<talvo_uint32>(sizeof(talvo_uint32)));
    return alignments;
}

bool ETHashAggWrapper::MoveToNextRow()
{
    if (!m_isFilled)
    {
        FetchAndFillHashTable();
        m_isFilled = true;
    }
    if (!m_store->MoveToNextRow())
    {
        return false;
    }
    m_store->GetRow(m_currVals, m_currAllocator);
    // Sums the stored piece lengths into offsets within the group key: lengths 6, 1 and 9 give 0,
    // 6, 7 and 16, so piece i runs from offset i up to offset i + 1.
    m_keyOffsets[0] = 0;
    for (talvo_uint16 i = 0; i < m_keyColumnCnt; ++i)
    {
        talvo_uint32 pieceLength = 0;
        const val_s& stored = m_currVals[1 + m_aggregateColumnCnt + i];
        std::memcpy(&pieceLength, stored.ptr, sizeof(pieceLength));
        m_keyOffsets[i + 1] = m_keyOffsets[i] + pieceLength;
        // The bytes after the length are the tail: a stored value of 7 bytes has a tail of 3, one
        // of 4 bytes has none. The tail points into the current entry and is not a copy.
        m_currTails[i] = val_s{static_cast<const unsigned char*>(stored.ptr) + sizeof(pieceLength),
                               stored.len - static_cast<talvo_int64>(sizeof(pieceLength))};
    }
    return true;
}

bool ETHashAggWrapper::RetrieveData(talvo_uint16 in_column, Support::DataRequest& io_request)
{
    TALVO_ASSERT(in_column < (m_keyColumnCnt + m_aggregateColumnCnt));
    if (in_column >= m_keyColumnCnt)
    {
        // With two key columns, in_column 3 is aggregate 1, whose state is at index 2 of
        // m_currVals because index 0 holds the group key.
        const talvo_uint16 aggregate = in_column - m_keyColumnCnt;
        return m_aggregateFunctions[aggregate]->GetStateManager().RetrieveDataFromState(
            GetGroupAllocator(), io_request, const_cast<void*>(m_currVals[aggregate + 1].ptr));
    }
    const unsigned char* sortKey = static_cast<const unsigned char*>(m_currVals[0].ptr) + m_keyOffsets[in_column];
    const talvo_uint32 keyLen = m_keyOffsets[in_column + 1] - m_keyOffsets[in_column];
    TALVO_ASSERT(sortKey[0] == Null_Flag || sortKey[0] == NonNullNonEmpty_Flag || sortKey[0] == NonNullEmpty_Flag);
    Support::SqlData* value = io_request.GetSqlData();
    switch (sortKey[0])
    {
        case Null_Flag:
            TALVO_ASSERT_MSG(1 == keyLen, "keyLen=%u != 1", keyLen);
            value->SetNull(true);
            return false;
        case NonNullEmpty_Flag:
            TALVO_ASSERT(m_columns.GetColumn(in_column)->GetMetadata()->IsCharacterOrBinaryType());
            value->SetNull(false);
            // An empty CHAR value still needs its blanks, and a value of blanks alone may have
            // been kept as a tail. Both are rebuilt from the empty value's key, since the stored
            // piece is just the flag.
            if ((0 != m_padLengths[in_column]) || (0 != m_currTails[in_column].len))
            {
                const std::vector<unsigned char>& emptyKey = m_emptyKeys[in_column];
                return RetrieveWhole(in_column, emptyKey.data(), static_cast<talvo_uint32>(emptyKey.size()),
                                     io_request);
            }
            value->SetLength(0);
            return false;
        default:
            value->SetNull(false);
            // With padding or a tail, the request's offset counts into the completed value, so
            // that has to be built first. Otherwise the getter can serve the requested part
            // straight from the key.
            if ((0 != m_padLengths[in_column]) || (0 != m_currTails[in_column].len))
            {
                return RetrieveWhole(in_column, sortKey + 1, keyLen - 1, io_request);
            }
            return m_sortKeyGetters[in_column]->RetrieveData(sortKey + 1, keyLen - 1, *value,
                                                             static_cast<long>(io_request.GetOffset()),
                                                             static_cast<long>(io_request.GetMaxSize()));
    }
}

// Only text columns get here, as others have neither a pad length nor a tail. Every call rebuilds
// the whole value in m_padded and then copies out the requested part, so reading a value in pieces
// repeats the rebuilding.
bool ETHashAggWrapper::RetrieveWhole(talvo_uint16 in_column, const unsigned char* in_key, talvo_uint32 in_keyLength,
                                     Support::DataRequest& io_request)
{
    Support::SqlData& value = *io_request.GetSqlData();
    m_sortKeyGetters[in_column]->RetrieveData(in_key, in_keyLength, value, 0, -1);
    const unsigned char* text = static_cast<const unsigned char*>(value.GetBuffer());
    // The request's own buffer served as scratch space for the decoded text, so the text must be
    // moved out before the final part overwrites it.
    m_padded.assign(text, text + value.GetLength());
    const val_s& tail = m_currTails[in_column];
    const unsigned char* tailBytes = static_cast<const unsigned char*>(tail.ptr);
    m_padded.insert(m_padded.end(), tailBytes, tailBytes + tail.len);
    const Support::EncodingType encoding = value.GetMetadata()->GetEncoding();
    const size_t unit = Support::EncodingInfo::GetNumBytesInCodeUnit(encoding);
    const bool isBigEndian = (Support::ENC_UTF16_BE == encoding) || (Support::ENC_UTF32_BE == encoding);
    // The pad length is in characters, not bytes. In UTF-8 the bytes C3 A9 count once, because A9
    // is a continuation byte; in the other encodings each code unit counts as one.
    talvo_uint64 characters = 0;
    for (size_t i = 0; i < m_padded.size(); i += unit)
    {
        // A UTF-8 continuation byte is no character of its own.
        characters += ((Support::ENC_UTF8 == encoding) && (0x80 == (m_padded[i] & 0xC0))) ? 0 : 1;
    }
    // Two characters in a CHAR(5) column get three blanks; a value already at its full length gets
    // none. A UTF-16 blank is the bytes 20 00, or 00 20 when big-endian.
    for (; characters < m_padLengths[in_column]; ++characters)
    {
        for (size_t i = 0; i < unit; ++i)
        {
            const bool isLow = isBigEndian ? (i + 1 == unit) : (0 == i);
            m_padded.push_back(isLow ? 0x20 : 0);
        }
    }
    const size_t offset = static_cast<size_t>(io_request.GetOffset());
    TALVO_ASSERT(offset <= m_padded.size());
    const size_t available = m_padded.size() - offset;
    const talvo_int64 maxSize = io_request.GetMaxSize();
    // A negative maximum means no limit. For 10 bytes and a maximum of 4, offset 4 copies 4 of the
    // 6 available and returns true; offset 8 copies the last 2 and returns false.
    const size_t copied =
        ((0 > maxSize) || (static_cast<size_t>(maxSize) >= available)) ? available : static_cast<size_t>(maxSize);
    value.SetLength(static_cast<talvo_uint32>(copied));
    if (0 != copied)
    {
        // The buffer is asked for again after SetLength, so the copy does not depend on the
        // pointer taken before it.
        std::memcpy(value.GetBuffer(), m_padded.data() + offset, copied);
    }
    return copied < available;
}

// The operand is not rewound here; the caller has to do that before the next move.
void ETHashAggWrapper::Reset()
{
    m_isFilled = false;
    m_store->Reset();
}

void ETHashAggWrapper::FetchAndFillHashTable()
{
    std::vector<Support::DataRequest> requests;
    requests.reserve(m_keyColumnCnt);
    for (talvo_uint16 i = 0; i < m_keyColumnCnt; ++i)
    {
        requests.emplace_back(*m_columns.GetColumn(i)->GetMetadata(), true);
        // A group key must be built from entire values, which is why FillEntryValsForCurrRow can
        // ignore whether RetrieveData reports more data.
        requests.back().SetMaxSize(DSI::RETRIEVE_ALL_DATA);
    }
    while (m_operand.Move(ETMoveRequest(DSI::DSI_DIR_NEXT, 1)))
    {
        // Tested for every row, because this loop reads the whole operand within a single
        // MoveToNextRow call.
        CheckAndThrowIfCanceled(m_context.IsCanceled());
        FillEntryValsForCurrRow(requests);
    }
}

// Values with equal sort keys fall into one group even if their bytes differ. For a NULL and a
// text with a 3-byte sort key, the group key is flag 0, flag 1 and the 3 key bytes: piece lengths
// 1 and 4, keySize 5.
void ETHashAggWrapper::FillEntryValsForCurrRow(std::vector<Support::DataRequest>& io_requests)
{
    size_t keyLength = 0;
    for (talvo_uint16 i = 0; i < m_keyColumnCnt; ++i)
    {
        Support::DataRequest& request = io_requests[i];
        Support::SqlData* value = request.GetSqlData();
        // The requests are reused from row to row, so a NULL left by the previous row is cleared
        // first.
        value->SetNull(false);
        m_operand.RetrieveData(i, request);
        const bool isNull = value->IsNull();
        const talvo_uint32 length = isNull ? 0 : value->GetLength();
        size_t pieceLength = 1;
        if (!isNull && (0 != length))
        {
            pieceLength += m_sortKeyGetters[i]->GetSortKeyLength(value->GetBuffer(), length);
        }
        else if (!isNull)
        {
            TALVO_ASSERT(IsCharacterOrBinary(m_columns, i));
        }
        if (keyLength + pieceLength > m_keyBuffer.size())
        {
            size_t size = m_keyBuffer.size();
            while (size < keyLength + pieceLength)
            {
                // Grows by half or straight to the need, whichever is more: from 256 bytes, a need
                // of 300 gives 384 and a need of 1000 gives 1000.
                size = std::max(static_cast<size_t>(static_cast<double>(size) * 1.5), keyLength + pieceLength);
            }
            m_keyBuffer.resize(size);
        }
        // Taken only after the resize, which may move the buffer; the pieces already written are
        // kept by it.
        unsigned char* piece = m_keyBuffer.data() + keyLength;
        if (isNull)
        {
            piece[0] = Null_Flag;
        }
        else if (0 == length)
        {
            piece[0] = NonNullEmpty_Flag;
        }
        else
        {
            piece[0] = NonNullNonEmpty_Flag;
            // GetSortKeyLength only sized the room; the length that GetSortKey returns decides
            // where the next piece starts.
            pieceLength = 1 + m_sortKeyGetters[i]->GetSortKey(value->GetBuffer(), length, piece + 1, pieceLength - 1);
            const std::vector<unsigned char>& emptyKey = m_emptyKeys[i];
            // With a 2-byte empty key, a text of blanks that yields the same 2 bytes has
            // pieceLength 3 here and is cut to the flag alone, exactly what an empty text
            // produces. Columns of neither text nor bytes have no empty key and skip this.
            if (!emptyKey.empty() && (emptyKey.size() == pieceLength - 1) &&
                std::equal(emptyKey.begin(), emptyKey.end(), piece + 1))
            {
                piece[0] = NonNullEmpty_Flag;
                pieceLength = 1;
            }
        }
        // A length at this point, not an offset; KeepKeyTails reads it as one.
        m_keyOffsets[i] = static_cast<talvo_uint32>(pieceLength);
        keyLength += pieceLength;
    }
    const talvo_uint32 keySize = static_cast<talvo_uint32>(keyLength);
    if (!m_store->Find(m_keyBuffer.data(), keySize, m_foundVals))
    {
        // Must come before Insert, which takes the lengths and tails from m_entryVals. It runs
        // only for new groups, so rows of a known group are spared the decoding.
        KeepKeyTails(io_requests);
        m_store->Insert(m_keyBuffer.data(), keySize, m_entryVals, m_foundVals);
    }
    for (talvo_uint16 j = 0; j < m_aggregateColumnCnt; ++j)
    {
        // Whether the entry was found or just inserted, m_foundVals now refers to its states,
        // which are updated in place.
        m_aggregateFunctions[j]->GetStateUpdater().UpdateState(m_allocator, const_cast<void*>(m_foundVals[j + 1].ptr));
    }
}

// Relies on what FillEntryValsForCurrRow left for the same row: the key in m_keyBuffer, the piece
// lengths in m_keyOffsets and the values in the requests. A text of "ab" and two blanks whose key
// gives back "ab" gets a tail of two blanks.
void ETHashAggWrapper::KeepKeyTails(std::vector<Support::DataRequest>& io_requests)
{
    size_t pieceStart = 0;
    for (talvo_uint16 i = 0; i < m_keyColumnCnt; ++i)
    {
        const talvo_uint32 pieceLength = m_keyOffsets[i];
        std::vector<unsigned char>& entry = m_keyTails[i];
        // Cuts the entry back to its length field, which drops the tail of the group inserted
        // before.
        entry.resize(sizeof(pieceLength));
        std::memcpy(entry.data(), &pieceLength, sizeof(pieceLength));
        Support::SqlData* value = io_requests[i].GetSqlData();
        const unsigned char* piece = m_keyBuffer.data() + pieceStart;
        pieceStart += pieceLength;
        if (m_rebuilt[i] && !value->IsNull() && (0 != value->GetLength()))
        {
            // What the key gives back; the rest of the value is its tail when the key gave back
            // a prefix of it (a collation whose keys change the text keeps no tail).
            talvo_uint32 rebuiltLength = 0;
            const unsigned char* rebuilt = nullptr;
            // A piece of the flag alone has nothing to decode, so rebuiltLength stays 0 and the
            // whole value, such as three blanks, becomes the tail.
            if (NonNullNonEmpty_Flag == piece[0])
            {
                Support::SqlData& into = *m_rebuilt[i]->GetSqlData();
                m_sortKeyGetters[i]->RetrieveData(piece + 1, pieceLength - 1, into, 0, -1);
                rebuiltLength = into.GetLength();
                rebuilt = static_cast<const unsigned char*>(into.GetBuffer());
            }
            const unsigned char* bytes = static_cast<const unsigned char*>(value->GetBuffer());
            const talvo_uint32 length = value->GetLength();
            // The test for 0 comes before memcmp because rebuilt is null in that case. If the key
            // gives back "AB" for "ab" and a blank, the bytes differ, no tail is kept and the
            // group reads back from its key alone.
            if ((rebuiltLength < length) && ((0 == rebuiltLength) || (0 == std::memcmp(rebuilt, bytes, rebuiltLength))))
            {
                entry.insert(entry.end(), bytes + rebuiltLength, bytes + length);
            }
        }
        // Points into m_keyTails, so the entry must stay unchanged until Insert has run. It is set
        // anew for each group because the insert above may have moved the bytes.
        m_entryVals[m_aggregateColumnCnt + i] = val_s{entry.data(), static_cast<talvo_int64>(entry.size())};
    }
}

ETHashAggWrapperFixedLengthState::ETHashAggWrapperFixedLengthState(
    talvo_uint16 in_keyColumnCnt, talvo_uint16 in_aggregateColumnCnt, DSI::IColumns& in_columns,
    DSIExtDataEngineContext& in_context, ETRelationalExpr& in_operand,
    const std::vector<ETHashAggrFnWrapper*>& in_aggregateFunctions,
    DSI::MemoryManager& in_memoryManager)
    : ETHashAggWrapper(in_keyColumnCnt, in_aggregateColumnCnt, in_columns, in_context, in_operand,
                       in_aggregateFunctions, in_memoryManager)
{
    // The base constructor has finished by now, so the row form, the alignment and the allocator
    // that the store needs are ready.
    m_store.Attach(new ETHashMapFixedLengthAggState(
        *m_rowForm, m_rowAlignment,
        Support::AutoPtr<IHashMapEntryMerge>(
            new ETHashMapEntryMerger(m_aggregateFunctions, m_allocator)),
        m_allocator, m_context, m_memoryManager));
}

ETHashAggWrapperVarLengthState::ETHashAggWrapperVarLengthState(
    talvo_uint16 in_keyColumnCnt, talvo_uint16 in_aggregateColumnCnt, DSI::IColumns& in_columns,
    DSIExtDataEngineContext& in_context, ETRelationalExpr& in_operand,
    const std::vector<ETHashAggrFnWrapper*>& in_aggregateFunctions,
    DSI::MemoryManager& in_memoryManager)
    : ETHashAggWrapper(in_keyColumnCnt, in_aggregateColumnCnt, in_columns, in_context, in_operand,
                       in_aggregateFunctions, in_memoryManager)
{
    std::vector<talvo_uint32> varLengthColumns;
    for (talvo_uint32 j = 0; j < m_aggregateColumnCnt; ++j)
    {
        if (m_aggregateFunctions[j]->GetFunction().HasVariableLengthState())
        {
            // Counted as row columns, where the group key is 0: if only the second of three
            // aggregates has such a state, the list holds just 2.
            varLengthColumns.push_back(j + 1);
        }
    }
    m_store.Attach(new ETHashMapVarLengthAggState(
        *m_rowForm, m_rowAlignment, varLengthColumns,
        Support::AutoPtr<IHashMapEntryMerge>(
            new ETHashMapEntryMerger(m_aggregateFunctions, m_allocator)),
        m_allocator, m_context, m_memoryManager));
}

void ETHashAggWrapperVarLengthState::FillEntryValsForCurrRow(
    std::vector<Support::DataRequest>& io_requests)
{
    ETHashAggWrapper::FillEntryValsForCurrRow(io_requests);
    // Comes after all states of the row are updated, because the update works through pointers
    // into the store that a flush could make stale. The cast relies on this class's constructor
    // having attached that type of store.
    static_cast<ETHashMapVarLengthAggState&>(*m_store).TriggerFlush();
}
}
}

/*
 * Turns a row into a bucket number by way of a 64-bit hash, either computed from the key columns
 * or, when m_needHash is false, taken from the row itself. The column hashers are made on the
 * first Hash call that computes, because they are created from the row's columns. Hash leaves the
 * full value in the row, so that a later hasher can pick a bucket from it without touching the
 * keys.
 */
#include "SQLEngine/ETree/Relational/JoinAlgorithms/RowHasher.h"

#include "DSI/Client/DSIBinaryHasher.h"
#include "SQLEngine/DSIExt/DSIExtHasherFactory.h"
#include "SQLEngine/ETree/Relational/JoinAlgorithms/HashRowView.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/NumberCast.h"

namespace Talvo
{
namespace SQLEngine
{
RowHasher::RowHasher(DSIExtHasherFactory& in_hasherFactory, talvo_uint32 in_modulus, talvo_uint8 in_offset,
                     std::mt19937& io_engine, bool in_needHash)
    : m_hasherFactory(in_hasherFactory),
      m_engine(io_engine),
      m_mask(in_modulus - 1),
      m_offset(in_offset),
      m_needHash(in_needHash),
      m_bitsToUse(1)
{
    TALVO_ASSERT(!(in_modulus & (in_modulus - 1)));
    // Counts the bits of the mask: a modulus of 16 gives mask 15, then 7, 3 and 1 are counted on
    // top of the initial 1, making 4.
    for (talvo_uint32 rest = m_mask >> 1; 0 != rest; rest >>= 1)
    {
        ++m_bitsToUse;
    }
}

RowHasher::~RowHasher() = default;

void RowHasher::InitHasher(HashRowView& in_row)
{
    const std::vector<talvo_uint16>& hashColumns = in_row.GetHashColumns();
    TALVO_ASSERT(!hashColumns.empty());
    if (m_partialHashes.GetLength() != hashColumns.size())
    {
        m_partialHashes.Reallocate(hashColumns.size());
    }
    // One draw per key column, in key order, so that two hashers fed from engines in the same
    // state hash alike.
    for (const talvo_uint16 column : hashColumns)
    {
        const talvo_uint32 seed = static_cast<talvo_uint32>(m_engine());
        Support::AutoPtr<Support::IHasher> hasher = m_hasherFactory.CreateHasher(*in_row.GetColumn(column), seed);
        TALVO_ASSERT(!hasher.IsNull());
        m_hashers.TakeOwnership(hasher);
    }
    // Several keys need one more hasher to combine their hashes; it sits behind the column
    // hashers, at the index equal to the key count.
    if (2 <= hashColumns.size())
    {
        m_hashers.push_back(new DSI::DSIBinaryHasher());
    }
}

// The next computing Hash call builds new hashers with newly drawn seeds, so its values cannot be
// compared with earlier ones unless the engine is back in the same state.
void RowHasher::ClearHashers()
{
    m_hashers.clear();
}

talvo_uint32 RowHasher::Hash(HashRowView& io_row, talvo_uint64* out_fullHash)
{
    talvo_uint64 hash = 0;
    if (!m_needHash)
    {
        hash = io_row.GetHashValue();
    }
    else
    {
        if (m_hashers.empty())
        {
            InitHasher(io_row);
        }
        const std::vector<talvo_uint16>& hashColumns = io_row.GetHashColumns();
        TALVO_ASSERT((1 == m_hashers.size()) || (hashColumns.size() == (m_hashers.size() - 1)));
        // A key's column number also selects its hasher and partial hash, so this relies on the
        // keys being columns 0 to n-1 in key order.
        for (const talvo_uint16 column : hashColumns)
        {
            talvo_uint32 length = 0;
            const void* cell = io_row.GetColumn(length, column);
            m_partialHashes[column] = m_hashers[column]->Hash(static_cast<const unsigned char*>(cell), length);
        }
        if (1 == hashColumns.size())
        {
            hash = m_partialHashes[0];
        }
        else
        {
            // The partial hashes are hashed as one run of bytes, 24 for three keys.
            const talvo_uint32 bytes = Support::talvo_number_cast<talvo_uint32>(
                static_cast<talvo_uint64>(hashColumns.size()) * sizeof(talvo_uint64));
            hash = m_hashers[hashColumns.size()]->Hash(reinterpret_cast<const unsigned char*>(m_partialHashes.Get()),
                                                       bytes);
        }
    }
    if (nullptr != out_fullHash)
    {
        *out_fullHash = hash;
    }
    io_row.SetHashValue(hash);
    // The stored hash now belongs to the row's current cells.
    io_row.SetIsInfoStale(false);
    return BucketOf(hash);
}
}
}

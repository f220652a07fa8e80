#pragma once
// Hashes a join row's key columns to a 64-bit value and a bucket number: one seeded hasher per key
// column, chosen for its type, and a byte hasher that combines their results. The bucket is a bit
// field of the full hash, so a bucket can be split further by a larger offset without hashing the
// keys again.

#include "Support/PlatformAbstraction/AutoArrayPtr.h"
#include "Support/PlatformAbstraction/AutoVector.h"
#include "Tools/TalvoTypes.h"

#include <random>

namespace Talvo
{
namespace Support
{
    class IHasher;
}

namespace SQLEngine
{
    class DSIExtHasherFactory;
    class HashRowView;

    class RowHasher
    {
    public:
        /// in_modulus, the number of buckets, is a power of two (assertion). The engine supplies
        /// the hashers' seeds; both are borrowed.
        RowHasher(DSIExtHasherFactory& in_hasherFactory, talvo_uint32 in_modulus, talvo_uint8 in_offset,
                  std::mt19937& io_engine, bool in_needHash);

        ~RowHasher();

        /// The row's bucket. The full hash is computed from the keys, or with need-hash off read
        /// from the row; either way it is stored in the row and written to out_fullHash when given.
        talvo_uint32 Hash(HashRowView& io_row, talvo_uint64* out_fullHash);

        /// New hashers, seeded from the engine, one per key column of in_row.
        void InitHasher(HashRowView& in_row);

        /// The next Hash draws new seeds.
        void ClearHashers();

        talvo_uint8 GetOffset() const { return m_offset; }

        void SetOffset(talvo_uint8 in_offset) { m_offset = in_offset; }

        void SetNeedHash(bool in_needHash) { m_needHash = in_needHash; }

        bool GetNeedHash() const { return m_needHash; }

        /// The bucket of a full hash: its bits from the offset on, masked by the modulus.
        talvo_uint32 BucketOf(talvo_uint64 in_hash) const
        {
            // A shift by the width of the hash or more would be undefined; no bit is left then.
            return static_cast<talvo_uint32>(((m_offset < 64) ? (in_hash >> m_offset) : 0) & m_mask);
        }

        /// The bit length of the modulus minus one, at least 1.
        talvo_uint8 GetBitsToUse() const { return m_bitsToUse; }

    private:
        DSIExtHasherFactory& m_hasherFactory;

        // One hash per key column, reused for every row.
        Support::AutoArrayPtr<talvo_uint64> m_partialHashes;

        // The key columns' hashers in key order, then the combining one when there are two or
        // more keys.
        Support::AutoVector<Support::IHasher> m_hashers;

        std::mt19937& m_engine;

        talvo_uint32 m_mask;

        talvo_uint8 m_offset;

        bool m_needHash;

        talvo_uint8 m_bitsToUse;
    };
}
}

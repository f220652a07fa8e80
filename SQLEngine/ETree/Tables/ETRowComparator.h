#pragma once
// Applies a key set to two rows held in row blocks, in raw row buffers or in two vectors of
// values.

#include "SQLEngine/DSIExt/ICellComparator.h"
#include "SQLEngine/ETree/Tables/ETKeySet.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Tools/TalvoTypes.h"

#include <vector>

namespace Talvo
{
namespace DSI
{
    class RowBlock;
    class RowProperties;
}
namespace Support
{
    class SqlData;
}
namespace SQLEngine
{
    /// One key cell of a row, read once so that repeated comparisons of the row skip the block's
    /// cell lookup: its bytes and length, null for NULL.
    struct ETKeyCell
    {
        const void* m_data;
        talvo_uint32 m_length;
        /// Where m_data may be only the first bytes of a long value: what the long key reader
        /// reads the whole value through. Null otherwise.
        const void* m_longValue;
    };

    /// Reads again, whole, the long key values that a temporary table's rows keep only the first
    /// bytes of, so that such keys compare as the values they are.
    class ETLongKeyReader
    {
    public:
        virtual ~ETLongKeyReader() {}

        /// What ReadLongKey reads the value of the long key cell of in_column of row in_row of
        /// in_block through, when the cell's in_length bytes may not be all of it; else null.
        virtual const void* FindLongKey(DSI::RowBlock& in_block, talvo_uint64 in_row,
                                        talvo_uint16 in_column, talvo_uint32 in_length) = 0;

        /// The whole value behind in_longValue, in a buffer of the left or the right row (by
        /// in_isLeft) that stays valid until that row's next read.
        virtual const void* ReadLongKey(talvo_uint16 in_column, const void* in_longValue,
                                        bool in_isLeft, talvo_uint32& out_length) = 0;
    };

    /// Holds pointers only (none owned), so the sort and heap algorithms copy it freely. Point
    /// it at the data with SetData before each batch of comparisons.
    class ETRowComparator
    {
    public:
        ETRowComparator();

        explicit ETRowComparator(const DSI::RowProperties* in_rowProperties);

        explicit ETRowComparator(const ETKeySet& in_keySet);

        /// Keeps in_keySet's entries, which must outlive this comparator.
        void SetKeySet(const ETKeySet& in_keySet);

        /// In row-block mode, long keys whose cells hold only their values' first bytes compare
        /// whole through in_reader (not owned; null: on the bytes the rows hold).
        void SetLongKeyReader(ETLongKeyReader* in_reader);

        /// Row-block mode: left rows lie in in_left, right rows in in_right.
        void SetData(DSI::RowBlock* in_left, DSI::RowBlock* in_right);

        /// Row-block mode, both rows in one block.
        void SetData(DSI::RowBlock* in_data);

        /// Value mode: the left row is 0 and the right row 1, their cells indexed by column.
        void SetData(const std::vector<Support::SqlData*>* in_left, const std::vector<Support::SqlData*>* in_right);

        /// Whether the left row sorts strictly before the right one (table row numbers in
        /// row-block mode).
        bool operator()(talvo_uint64 in_leftRow, talvo_uint64 in_rightRow) const;

        /// The same over two uncompressed row records laid out by the row properties.
        bool operator()(const void* in_rowBuffer1, const void* in_rowBuffer2) const;

        /// Equal on every key; two NULLs are equal, a NULL and a value never. Direction and NULL
        /// placement play no part.
        bool AreEqual(talvo_uint64 in_leftRow, talvo_uint64 in_rightRow) const;

        /// The number of keys: the cells GetKeyCells writes.
        size_t GetKeyCount() const;

        /// Reads the key cells of row in_row of in_block into out_cells, one per key in key order.
        /// They stay valid while the block stays resident and its rows in place.
        void GetKeyCells(DSI::RowBlock& in_block, talvo_uint64 in_row, ETKeyCell* out_cells) const;

        /// The three-way comparison of two rows' key cells: negative when the left row sorts
        /// first, 0 when equal on every key (as AreEqual), positive when the right row sorts first.
        int CompareKeyCells(const ETKeyCell* in_left, const ETKeyCell* in_right) const
        {
            // Here, inline, rather than through CompareRows: the merge's heap calls it for every
            // step it takes.
            TALVO_ASSERT(IsKeySetSet());
            const std::vector<ETKeySetEntry>& keys = *m_keySet;
            if (!m_readsLongKeys)
            {
                // Every cell is its whole value: no key needs the long values' test.
                for (size_t k = 0; k < keys.size(); ++k)
                {
                    const int answer = CompareKey(keys[k], in_left[k].m_data, in_left[k].m_length,
                                                  in_right[k].m_data, in_right[k].m_length);
                    if (0 != answer)
                    {
                        return answer;
                    }
                }
                return 0;
            }
            for (size_t k = 0; k < keys.size(); ++k)
            {
                const int answer = CompareCells(keys[k], in_left[k], in_right[k]);
                if (0 != answer)
                {
                    return answer;
                }
            }
            return 0;
        }

        /// The cell of a left (in_isLeft) or right row and its length; null for NULL.
        const void* GetCellData(talvo_uint32& out_length, talvo_uint16 in_column, talvo_uint64 in_rowNum,
                                bool in_isLeft) const;

        bool IsKeySetSet() const { return nullptr != m_keySet; }

    private:
        /// Three-way, key by key over the cells that in_getCell(key, is-left) hands out.
        template <typename GetCell>
        int CompareRows(GetCell in_getCell) const;

        /// The cell of in_key in row in_row of in_block, with what its whole value is read
        /// through when it may hold only the value's first bytes.
        ETKeyCell GetKeyCell(DSI::RowBlock& in_block, const ETKeySetEntry& in_key,
                             talvo_uint64 in_row) const;

        /// The cell of in_key in a left (in_isLeft) or right row of the data set last.
        ETKeyCell RowCell(const ETKeySetEntry& in_key, talvo_uint64 in_rowNum,
                          bool in_isLeft) const;

        /// Three-way for one key's cells, long values whole.
        int CompareCells(const ETKeySetEntry& in_key, const ETKeyCell& in_left,
                         const ETKeyCell& in_right) const
        {
            if ((nullptr != in_left.m_longValue) || (nullptr != in_right.m_longValue))
            {
                return CompareLongCells(in_key, in_left, in_right);
            }
            return CompareKey(in_key, in_left.m_data, in_left.m_length, in_right.m_data,
                              in_right.m_length);
        }

        /// CompareCells where a cell holds only the first bytes of its value.
        int CompareLongCells(const ETKeySetEntry& in_key, const ETKeyCell& in_left,
                             const ETKeyCell& in_right) const;

        /// Three-way for one key: negative when the left cell sorts first, 0 when equal.
        static int CompareKey(const ETKeySetEntry& in_key, const void* in_left, talvo_uint32 in_leftLength,
                              const void* in_right, talvo_uint32 in_rightLength)
        {
            TALVO_ASSERT(in_key.m_cellComparator);
            if ((nullptr == in_left) || (nullptr == in_right))
            {
                if (in_left == in_right)
                {
                    // Two NULLs are equal.
                    return 0;
                }
                // A NULL left row goes first exactly when NULLs go first.
                return ((nullptr == in_left) == in_key.m_isNullFirst) ? -1 : 1;
            }
            const talvo_int32 rc = in_key.m_cellComparator->Compare(in_left, in_leftLength, in_right, in_rightLength);
            // Only the sign counts, and no branch on it: in a sort it is a coin toss.
            const int sign = static_cast<int>(0 < rc) - static_cast<int>(rc < 0);
            return in_key.m_isAscending ? sign : -sign;
        }

        DSI::RowBlock* m_data0;
        DSI::RowBlock* m_data1;
        const std::vector<Support::SqlData*>* m_leftValues;
        const std::vector<Support::SqlData*>* m_rightValues;
        const std::vector<ETKeySetEntry>* m_keySet;
        const DSI::RowProperties* m_rowProperties;
        ETLongKeyReader* m_longKeyReader;
        /// A long key reader is set and some key is long: only then may a cell stand for a
        /// longer value.
        bool m_readsLongKeys;
        bool m_isRowBlockMode;
    };
}
}

#pragma once
// Applies a key set to two rows held in row blocks, in raw row buffers or in two vectors of
// values.

#include "SQLEngine/TemporaryTable/ETKeySet.h"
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

        /// The cell of a left (in_isLeft) or right row and its length; null for NULL.
        const void* GetCellData(talvo_uint32& out_length, talvo_uint16 in_column, talvo_uint64 in_rowNum,
                                bool in_isLeft) const;

        bool IsKeySetSet() const { return nullptr != m_keySet; }

    private:
        /// Key by key over the cells that in_getCell(column, is-left, out length) hands out.
        template <typename GetCell>
        bool SortsBefore(GetCell in_getCell) const;

        /// The answer of one key to "left before right": 1 yes, 0 no, -1 equal so far.
        static int CompareKey(const ETKeySetEntry& in_key, const void* in_left, talvo_uint32 in_leftLength,
                              const void* in_right, talvo_uint32 in_rightLength);

        DSI::RowBlock* m_data0;
        DSI::RowBlock* m_data1;
        const std::vector<Support::SqlData*>* m_leftValues;
        const std::vector<Support::SqlData*>* m_rightValues;
        const std::vector<ETKeySetEntry>* m_keySet;
        const DSI::RowProperties* m_rowProperties;
        bool m_isRowBlockMode;
    };
}
}

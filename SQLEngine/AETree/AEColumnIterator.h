#pragma once
// The columns of a range of named relations, relation by relation.

#include "SQLEngine/AETree/AETableSymbols.h"
#include "SQLEngine/AETree/Value/AEColumnInfo.h"

namespace Talvo
{
namespace SQLEngine
{
    class AEColumnIterator
    {
    public:
        /// An empty range throws SEInvalidArgumentException.
        AEColumnIterator(AETableSymbols::Iterator in_begin, AETableSymbols::Iterator in_end);

        bool HasNext() const { return m_current != m_end; }

        /// The next column's relation and number; past the end, SEInvalidOperationException.
        AEColumnInfo Next();

    private:
        void SkipRelationsWithoutColumns();

        AETableSymbols::Iterator m_current;
        AETableSymbols::Iterator m_end;
        talvo_uint16 m_curColIndex;
    };
}
}

/*
 * Presents two operands as one row, with column numbers and bookmark bytes both running through
 * the left operand first and then the right. Column lookups go down a tree of joins in a loop,
 * each step turning the number into the chosen operand's own, until an operand that is not a join
 * answers. Bookmark sizes are read once and kept; GetBookmark and GotoBookmark use them to find
 * the right part, so GetBookmarkSize has to be called before either.
 */
#include "SQLEngine/ETree/Relational/ETJoin.h"

#include "DSI/Client/IColumn.h"

#include <limits>
#include <vector>

namespace Talvo
{
namespace SQLEngine
{
namespace
{
    constexpr talvo_uint16 BOOKMARK_NOT_SUPPORTED = 0;
    constexpr talvo_uint16 UNKNOWN_BOOKMARK_SIZE = std::numeric_limits<talvo_uint16>::max();
}

// The left count is read through m_leftOperand because in_left has already been moved from when
// the members are initialised.
ETJoin::ETJoin(Support::AutoPtr<ETRelationalExpr> in_left, Support::AutoPtr<ETRelationalExpr> in_right)
    : ETBinaryRelationalExpr(std::move(in_left), std::move(in_right)),
      m_leftColumnCount(m_leftOperand->GetColumnCount()),
      m_bookmarkSizesCached(false),
      m_leftBookmarkSize(UNKNOWN_BOOKMARK_SIZE),
      m_rightBookmarkSize(UNKNOWN_BOOKMARK_SIZE)
{
}

ETJoin::~ETJoin()
{
    // Taken apart one join at a time from a work list: each inner join that allows it goes with
    // its operands already detached, so a chain down either side does not deepen the stack.
    std::vector<Support::AutoPtr<ETRelationalExpr>> pending;
    pending.push_back(Support::AutoPtr<ETRelationalExpr>(m_leftOperand.Detach()));
    pending.push_back(Support::AutoPtr<ETRelationalExpr>(m_rightOperand.Detach()));
    while (!pending.empty())
    {
        // Moved out and popped before anything is pushed, since push_back may reallocate the
        // vector. The node itself is destroyed at the end of each pass, after its operands have
        // gone to the list.
        Support::AutoPtr<ETRelationalExpr> node(std::move(pending.back()));
        pending.pop_back();
        // A join that refuses is destroyed with its operands in place, and its own ETJoin
        // destructor then starts a work list for them.
        if (!node.IsNull() && node->IsJoinExpr() && static_cast<ETJoin*>(node.Get())->CanLoseOperandsFirst())
        {
            ETJoin* join = static_cast<ETJoin*>(node.Get());
            pending.push_back(Support::AutoPtr<ETRelationalExpr>(join->m_leftOperand.Detach()));
            pending.push_back(Support::AutoPtr<ETRelationalExpr>(join->m_rightOperand.Detach()));
        }
    }
}

ETRelationalExpr* ETJoin::ColumnOperand(talvo_uint16& io_column)
{
    if (io_column < m_leftColumnCount)
    {
        return m_leftOperand.Get();
    }
    // With 3 left columns, column 4 becomes column 1 of the right operand.
    io_column = static_cast<talvo_uint16>(io_column - m_leftColumnCount);
    return m_rightOperand.Get();
}

ETRelationalExpr* ETJoin::DataNeededOperand(talvo_uint16& io_column)
{
    // The left operand is asked afresh: its count may have changed since construction.
    const talvo_uint16 leftCount = m_leftOperand->GetColumnCount();
    if (io_column < leftCount)
    {
        return m_leftOperand.Get();
    }
    if (io_column >= GetColumnCount())
    {
        SE_THROW_INVALID_ARG();
    }
    io_column = static_cast<talvo_uint16>(io_column - leftCount);
    return m_rightOperand.Get();
}

DSI::IColumn* ETJoin::GetColumn(talvo_uint16 in_column)
{
    ETRelationalExpr* operand = ColumnOperand(in_column);
    // The number is passed by reference and shrinks on the way down. For ((A, B), C) with 2
    // columns each, column 3 is below the outer left count of 4 and stays 3; the inner join takes
    // off 2, and B answers for its column 1.
    while (operand->IsJoinExpr())
    {
        operand = static_cast<ETJoin*>(operand)->ColumnOperand(in_column);
    }
    return operand->GetColumn(in_column);
}

talvo_uint16 ETJoin::GetColumnCount()
{
    return static_cast<talvo_uint16>(m_leftColumnCount + m_rightOperand->GetColumnCount());
}

bool ETJoin::GetDataNeeded(talvo_uint16 in_column)
{
    ETRelationalExpr* operand = DataNeededOperand(in_column);
    while (operand->IsJoinExpr())
    {
        operand = static_cast<ETJoin*>(operand)->DataNeededOperand(in_column);
    }
    return operand->GetDataNeeded(in_column);
}

DSI::IColumn* ETJoin::GetColumn(talvo_uint16 in_column) const
{
    // Both overloads share one lookup; the cast only reaches the non-const body.
    return const_cast<ETJoin*>(this)->GetColumn(in_column);
}

talvo_uint16 ETJoin::GetColumnCount() const
{
    return const_cast<ETJoin*>(this)->GetColumnCount();
}

void ETJoin::LogColumns(Support::ILogger* in_log) const
{
    const talvo_uint16 count = GetColumnCount();
    for (talvo_uint16 i = 0; i < count; ++i)
    {
        GetColumn(i)->LogColumn(in_log);
    }
}

void ETJoin::CacheBookmarkSizes()
{
    // The flag is never cleared, so each operand is asked for its size at most once in the join's
    // life.
    if (!m_bookmarkSizesCached)
    {
        m_leftBookmarkSize = m_leftOperand->GetBookmarkSize();
        m_rightBookmarkSize = m_rightOperand->GetBookmarkSize();
        m_bookmarkSizesCached = true;
    }
}

talvo_uint16 ETJoin::GetBookmarkSize()
{
    CacheBookmarkSizes();
    if ((BOOKMARK_NOT_SUPPORTED == m_leftBookmarkSize) || (BOOKMARK_NOT_SUPPORTED == m_rightBookmarkSize))
    {
        return BOOKMARK_NOT_SUPPORTED;
    }
    // A sum past 16 bits would wrap, and the caller would size its buffer from the wrapped one.
    const unsigned size = static_cast<unsigned>(m_leftBookmarkSize) + m_rightBookmarkSize;
    // For example, 40000 + 30000 is 70000, which 16 bits would turn into 4464; the join reports no
    // bookmark support instead.
    return (size >= UNKNOWN_BOOKMARK_SIZE) ? BOOKMARK_NOT_SUPPORTED : static_cast<talvo_uint16>(size);
}

void ETJoin::GetBookmark(talvo_uint8* out_bookmark)
{
    TALVO_ASSERT(m_bookmarkSizesCached);
    TALVO_ASSERT(BOOKMARK_NOT_SUPPORTED != this->GetBookmarkSize());
    m_leftOperand->GetBookmark(out_bookmark);
    // With a left size of 4 and a right size of 8, the right part fills bytes 4 to 11.
    m_rightOperand->GetBookmark(out_bookmark + m_leftBookmarkSize);
}

bool ETJoin::GotoBookmark(const talvo_uint8* in_bookmark)
{
    TALVO_ASSERT(m_bookmarkSizesCached);
    TALVO_ASSERT(BOOKMARK_NOT_SUPPORTED != this->GetBookmarkSize());
    // After a false the right operand may not have been positioned, so the two operands need not
    // stand on the same joined row.
    if (!m_leftOperand->GotoBookmark(in_bookmark))
    {
        return false;
    }
    return m_rightOperand->GotoBookmark(in_bookmark + m_leftBookmarkSize);
}
}
}

/*
 * Reads the operands of a left-deep chain of unions one after another from the outermost node.
 * That node lists the chain once, and m_level marks the operand being read: it starts at the
 * chain's length, which stands for the first operand, and drops by one as each operand runs out,
 * down to 0 for the outermost right operand. Open, Close and Reset set it back to the start, while
 * moves, reads and bookmarks go through it. A bookmark holds the current operand's own bytes and
 * then tag bytes, from which GotoBookmark finds the operand and restores the level.
 */
#include "SQLEngine/ETree/Relational/ETUnionAll.h"

#include "SQLEngine/ETree/ETNodeVisitor.h"

#include <limits>

namespace Talvo
{
namespace SQLEngine
{
namespace
{
    constexpr talvo_uint16 BOOKMARK_NOT_SUPPORTED = 0;

    // 1 in a union's last bookmark byte names its left operand, 0 its right one.
    constexpr talvo_uint8 LEFT_TAG = 1;
}

ETUnionAll::ETUnionAll(Support::AutoPtr<ETRelationalExpr> in_left, Support::AutoPtr<ETRelationalExpr> in_right,
                       Support::AutoPtr<DSI::IColumns> in_columns)
    : ETBinaryRelationalExpr(std::move(in_left), std::move(in_right)),
      m_columns(std::move(in_columns)),
      m_bookmarkSize(ComputeBookmarkSize(m_leftOperand->GetBookmarkSize(), m_rightOperand->GetBookmarkSize())),
      m_level(0)
{
    // Column numbers are passed to the operands unchanged, so the three counts must agree, or a
    // number valid for the union could be out of range in an operand.
    if (m_columns.IsNull() || (m_columns->GetColumnCount() != m_leftOperand->GetColumnCount()) ||
        (m_columns->GetColumnCount() != m_rightOperand->GetColumnCount()))
    {
        SE_THROW_INVALID_ARG();
    }
}

ETUnionAll::~ETUnionAll()
{
    // Taken apart down the chain one node at a time: each inner union goes with its left
    // operand already detached.
    Support::AutoPtr<ETRelationalExpr> pending(m_leftOperand.Detach());
    while (!pending.IsNull() && (ET_NT_UNION_ALL == pending->GetNodeType()))
    {
        Support::AutoPtr<ETRelationalExpr> inner(static_cast<ETUnionAll*>(pending.Get())->m_leftOperand.Detach());
        // This destroys the union pending held. Its destructor finds a null left operand and skips
        // the loop, so the call depth does not grow with the chain; detaching after this step
        // would be too late.
        pending = std::move(inner);
    }
}

talvo_uint16 ETUnionAll::ComputeBookmarkSize(talvo_uint16 in_left, talvo_uint16 in_right)
{
    const talvo_uint16 invalid = std::numeric_limits<talvo_uint16>::max();
    if ((invalid == in_left) || (invalid == in_right))
    {
        SE_THROW_INVALID_ARG();
    }
    if ((BOOKMARK_NOT_SUPPORTED == in_left) || (BOOKMARK_NOT_SUPPORTED == in_right))
    {
        return BOOKMARK_NOT_SUPPORTED;
    }
    // Sizes 8 and 12 give 13. A larger size of 65534 gives 65535, the value refused above as an
    // operand's size, so the union reports no bookmarks instead.
    const unsigned size = static_cast<unsigned>(std::max(in_left, in_right)) + 1;
    return (invalid == size) ? BOOKMARK_NOT_SUPPORTED : static_cast<talvo_uint16>(size);
}

void ETUnionAll::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TALVO_ASSERT(in_visitor);
    in_visitor->VisitUnionAll(this);
}

Support::talvo_wstring ETUnionAll::GetLogString() const
{
    return Support::talvo_wstring(L"ETUnionAll");
}

const std::vector<ETUnionAll*>& ETUnionAll::Chain()
{
    // The list always contains this node once built, so empty means not built yet. It holds plain
    // pointers into the tree and stays valid only while the left operands of the chain are not
    // replaced.
    if (m_chain.empty())
    {
        m_chain.push_back(this);
        while (ET_NT_UNION_ALL == m_chain.back()->m_leftOperand->GetNodeType())
        {
            m_chain.push_back(static_cast<ETUnionAll*>(m_chain.back()->m_leftOperand.Get()));
        }
        // Set along with the list, so that Current names the first operand even before Open.
        m_level = m_chain.size();
    }
    return m_chain;
}

ETRelationalExpr* ETUnionAll::First()
{
    return Chain().back()->m_leftOperand.Get();
}

ETRelationalExpr* ETUnionAll::Current()
{
    const std::vector<ETUnionAll*>& chain = Chain();
    // For (A union B) union C the chain has length 2: level 2 is A, level 1 is B, the inner
    // union's right operand, and level 0 is C.
    return (chain.size() == m_level) ? First() : chain[m_level]->m_rightOperand.Get();
}

template <typename CallT>
bool ETUnionAll::EachOperand(CallT in_call)
{
    const std::vector<ETUnionAll*>& chain = Chain();
    bool result = in_call(*First());
    // The test compares before it decrements, so the body sees size - 1 down to 0: the innermost
    // right operand first, the outermost last. A false from the first operand skips the loop
    // altogether.
    for (size_t i = chain.size(); result && (0 < i--);)
    {
        result = in_call(*chain[i]->m_rightOperand);
    }
    return result;
}

void ETUnionAll::Close()
{
    EachOperand([](ETRelationalExpr& io_operand) {
        io_operand.Close();
        return true;
    });
    m_level = Chain().size();
}

bool ETUnionAll::IsOpen()
{
    return EachOperand([](ETRelationalExpr& io_operand) { return io_operand.IsOpen(); });
}

void ETUnionAll::Reset()
{
    EachOperand([](ETRelationalExpr& io_operand) {
        io_operand.Reset();
        return true;
    });
    m_level = Chain().size();
}

void ETUnionAll::DisableCacheSelectivelyInSubtree()
{
    EachOperand([](ETRelationalExpr& io_operand) {
        io_operand.DisableCacheSelectivelyInSubtree();
        return true;
    });
    // Innermost first, so each union reads its left operand's new size.
    const std::vector<ETUnionAll*>& chain = Chain();
    for (size_t i = chain.size(); 0 < i--;)
    {
        ETUnionAll* node = chain[i];
        node->m_bookmarkSize =
            ComputeBookmarkSize(node->m_leftOperand->GetBookmarkSize(), node->m_rightOperand->GetBookmarkSize());
    }
}

void ETUnionAll::Open(const Context& in_context)
{
    // All operands are opened up front with the same context, so a row limit in it applies to each
    // operand separately and not to their sum.
    EachOperand([&in_context](ETRelationalExpr& io_operand) {
        io_operand.Open(in_context);
        return true;
    });
    m_level = Chain().size();
}

bool ETUnionAll::GetRowCount(talvo_uint64& out_rowCount)
{
    talvo_uint64 total = 0;
    const bool known = EachOperand([&total](ETRelationalExpr& io_operand) {
        talvo_uint64 count = 0;
        // Comparing with the room left avoids an addition that could wrap. An unknown count and a
        // sum past 64 bits both end the walk, and out_rowCount is then left unwritten.
        if (!io_operand.GetRowCount(count) || (std::numeric_limits<talvo_uint64>::max() - total < count))
        {
            return false;
        }
        total += count;
        return true;
    });
    if (known)
    {
        out_rowCount = total;
    }
    return known;
}

bool ETUnionAll::IsOffsetSupported()
{
    return EachOperand([](ETRelationalExpr& io_operand) { return io_operand.IsOffsetSupported(); });
}

bool ETUnionAll::DoMove(const ETMoveRequest& in_request)
{
    // The inner unions of the chain are stepped through here, not moved themselves: none of
    // them is a relation that another operator depends on, so none has listeners to tell.
    Chain();
    // The operand that failed is left behind and the same request goes to the next one, so empty
    // operands are passed over within one call. At level 0 nothing follows, and the level stays
    // there.
    while (!Current()->Move(in_request))
    {
        if (0 == m_level)
        {
            return false;
        }
        --m_level;
    }
    return true;
}

void ETUnionAll::GetBookmark(talvo_uint8* out_bookmark)
{
    TALVO_ASSERT(BOOKMARK_NOT_SUPPORTED != m_bookmarkSize);
    const std::vector<ETUnionAll*>& chain = Chain();
    // With 4-byte bookmarks in (A union B) union C, the inner size is 5 and the outer 6. On A
    // bytes 4 and 5 are both 1; on B byte 5 is 1 and byte 4 is 0; on C byte 5 is 0.
    Current()->GetBookmark(out_bookmark);
    // Each level holding the current operand writes its own tag, past the bytes of the levels
    // within it.
    for (size_t i = 0; (i < m_level) && (i < chain.size()); ++i)
    {
        out_bookmark[chain[i]->m_bookmarkSize - 1] = LEFT_TAG;
    }
    if (m_level < chain.size())
    {
        out_bookmark[chain[m_level]->m_bookmarkSize - 1] = 0;
    }
}

bool ETUnionAll::GotoBookmark(const talvo_uint8* in_bookmark)
{
    TALVO_ASSERT(BOOKMARK_NOT_SUPPORTED != m_bookmarkSize);
    const std::vector<ETUnionAll*>& chain = Chain();
    // Tags are read from the outermost level inwards, and the first 0 names the level whose right
    // operand made the bookmark; if all are 1, it came from the first operand. The level changes
    // only when the row is found.
    for (size_t i = 0; i < chain.size(); ++i)
    {
        if (0 == in_bookmark[chain[i]->m_bookmarkSize - 1])
        {
            const bool found = chain[i]->m_rightOperand->GotoBookmark(in_bookmark);
            if (found)
            {
                m_level = i;
            }
            return found;
        }
    }
    const bool found = First()->GotoBookmark(in_bookmark);
    if (found)
    {
        m_level = chain.size();
    }
    return found;
}
}
}

/*
 * Supplies the default behaviour of relational operators and the one move step that wraps the
 * virtual DoMove. After a move, the registered listeners are marked invalidated, so that what was
 * cached for the previous row is not taken for the new one. The cache and reopen settings spread
 * from a node to the relational nodes under it.
 */
#include "SQLEngine/ETree/Relational/ETRelationalExpr.h"

#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/ETree/ETCacheInvalidationListener.h"
#include "SQLEngine/ETree/ETTreeWalker.h"

#include <algorithm>

namespace Talvo
{
namespace SQLEngine
{
bool ETRelationalExpr::IsOutputReadByColumnReferences() const
{
    switch (GetNodeType())
    {
    case ET_NT_CONDITIONED_JOIN:
    case ET_NT_CROSS_JOIN:
    case ET_NT_FULL_OUTER_JOIN:
    case ET_NT_LEFT_OUTER_JOIN:
    case ET_NT_RIGHT_OUTER_JOIN:
        return true;
    default:
        return false;
    }
}

talvo_uint64 ETRelationalExpr::Context::GetRowLimit() const
{
    if (!m_hasRowLimit)
    {
        SE_THROW_INVALID_OPR("GetRowLimit");
    }
    return m_rowLimit;
}

// Only forwards the call: a node with caches of its own has to override this. Children that are
// not relational are skipped and not searched.
void ETRelationalExpr::DisableCacheSelectivelyInSubtree()
{
    const size_t count = GetChildCount();
    for (size_t i = 0; i < count; ++i)
    {
        ETNode* child = GetChild(i);
        if (child->IsRelationalExpr())
        {
            static_cast<ETRelationalExpr*>(child)->DisableCacheSelectivelyInSubtree();
        }
    }
}

ETTable* ETRelationalExpr::GetAsTable()
{
    SE_THROW_INVALID_OPR("GetAsTable");
}

ETUpdatableRelationalExpr* ETRelationalExpr::GetAsUpdatableRelationalExpr()
{
    SE_THROW_INVALID_OPR("GetAsUpdatableRelationalExpr");
}

ETJoinExpr* ETRelationalExpr::GetAsJoin()
{
    SE_THROW_INVALID_OPR("GetAsJoin");
}

bool ETRelationalExpr::GetDataNeeded(talvo_uint16)
{
    return true;
}

void ETRelationalExpr::SetCanReopenAfterClose()
{
    // A marked node is taken to have a marked subtree, so the tree must be complete before the
    // first call; a child attached later would not be reached from here.
    if (m_canReopenAfterClose)
    {
        return;
    }
    ETTreeWalker walker(this);
    while (walker.HasMore())
    {
        ETNode* node = walker.GetNext();
        if (node->IsRelationalExpr())
        {
            static_cast<ETRelationalExpr*>(node)->m_canReopenAfterClose = true;
        }
    }
}

bool ETRelationalExpr::Move(const ETMoveRequest& in_request)
{
    // Listeners are told after the move and before the caller sees the result, so anything
    // evaluated next already finds them invalidated.
    const bool hasRow = DoMove(in_request);
    if (!m_listeners.empty())
    {
        NotifyCacheInvalidationListeners();
    }
    return hasRow;
}

void ETRelationalExpr::NotifyCacheInvalidationListeners()
{
    for (ETCacheInvalidationListener* listener : m_listeners)
    {
        listener->SetInvalidated(true);
    }
}

void ETRelationalExpr::RegisterCacheInvalidationListener(ETCacheInvalidationListener* in_listener)
{
    if (nullptr == in_listener)
    {
        SE_THROW_INVALID_ARG();
    }
    // A linear search keeps the list free of duplicates: registering the same listener twice
    // leaves one entry and one notification per move.
    if (m_listeners.end() == std::find(m_listeners.begin(), m_listeners.end(), in_listener))
    {
        m_listeners.push_back(in_listener);
    }
}
}
}

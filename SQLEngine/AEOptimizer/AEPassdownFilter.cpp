/*
 * Offers a condition to the handler whole, then, if that is refused and there are several clauses,
 * one clause at a time. The walker built over the caller's condition does the cutting, and only
 * once the handler has given a result set.
 */
#include "SQLEngine/AEOptimizer/AEPassdownFilter.h"

#include "SQLEngine/AEOptimizer/AECNFWalker.h"
#include "SQLEngine/AETree/Boolean/AEBooleanExpr.h"
#include "SQLEngine/DSIExt/DSIExtResultSet.h"
#include "SQLEngine/DSIExt/IBooleanExprHandler.h"
#include "Support/Exceptions/AssertHelpers.h"

#include <vector>

using namespace Talvo::SQLEngine;
using Talvo::Support::AutoPtr;
using Talvo::Support::SharedPtr;

AEPassdownFilter::AEPassdownFilter(IBooleanExprHandler* in_filterHandler) : m_filterHandler(in_filterHandler)
{
    TALVO_ASSERT_MSG(in_filterHandler, "%s", "in_filterHandler");
}

SharedPtr<DSIExtResultSet> AEPassdownFilter::Passdown(AutoPtr<AEBooleanExpr>& io_filter)
{
    TALVO_ASSERT_MSG(!io_filter.IsNull(), "%s", "!in_filter.IsNull()");
    AECNFWalker condWalker(io_filter);
    const size_t clauseCount = condWalker.GetClauseCount();
    TALVO_ASSERT_MSG(clauseCount > 0, "%s", "condWalker.GetClauseCount() > 0");
    if (m_filterHandler->HandleCondition(io_filter.Get()))
    {
        SharedPtr<DSIExtResultSet> filterResult = m_filterHandler->TakeResult();
        TALVO_ASSERT_MSG(!filterResult.IsNull(), "%s", "!filterResult.IsNull()");
        condWalker.RemoveAll();
        return filterResult;
    }
    if (1 < clauseCount)
    {
        return PassdownClauseWise(condWalker, clauseCount);
    }
    // A lone clause was already refused as the whole condition, so it is not offered twice;
    // io_filter stays uncut.
    return m_filterHandler->TakeResult();
}

SharedPtr<DSIExtResultSet> AEPassdownFilter::PassdownClauseWise(AECNFWalker& io_walker, size_t in_clauseCount)
{
    // Positions of the accepted clauses, in rising order. Nothing is cut during this walk, since a
    // null result must leave the condition whole.
    std::vector<size_t> taken;
    for (size_t index = 0; io_walker.HasMoreClauses(); ++index)
    {
        if (m_filterHandler->HandleCondition(io_walker.GetNextClause()))
        {
            taken.push_back(index);
        }
        // Asked after a refused clause too; clauses past the break are not in taken and so stay in
        // the condition.
        if (!m_filterHandler->AcceptsMoreClauses())
        {
            break;
        }
    }
    SharedPtr<DSIExtResultSet> result = m_filterHandler->TakeResult();
    if (result.IsNull())
    {
        return result;
    }
    io_walker.Reset();
    if (taken.size() == in_clauseCount)
    {
        io_walker.RemoveAll();
        return result;
    }
    // The numbers are those of the first walk: a cut clause's successor stays next.
    size_t walked = 0;
    // With three clauses and taken {0, 2}, the first round reads clause 0 and cuts it; the second
    // reads 1 and 2 and cuts 2, leaving clause 1.
    for (const size_t index : taken)
    {
        TALVO_ASSERT_MSG(index < in_clauseCount, "%s", "index < clauseCount");
        for (; walked <= index; ++walked)
        {
            TALVO_ASSERT_MSG(io_walker.HasMoreClauses(), "%s", "in_walker.HasMoreClauses()");
            io_walker.GetNextClause();
        }
        io_walker.RemoveCurClause().Clear();
    }
    return result;
}

/*
 * Chains result lists in the order they were added and owns them. One index names the list being
 * read, and that list's own cursor names the result in it, so questions about the current result
 * go to that list. At the end the index rests one past the last list.
 */
#include "SQLEngine/ETree/ETResults.h"

#include "Support/Exceptions/AssertHelpers.h"

#include <limits>

namespace Talvo
{
namespace SQLEngine
{
ETResults::ETResults() : m_outerPos(0), m_numResults(0) {}

ETResults::~ETResults() {}

void ETResults::AddResults(Support::AutoPtr<DSI::IResults> in_results)
{
    TALVO_ASSERT(!in_results.IsNull());
    // The count is taken now, so an ETRowCountResult must be frozen before it is added.
    const size_t count = in_results->GetResultsCount();
    TALVO_ASSERT(m_numResults + count <= std::numeric_limits<talvo_uint16>::max());
    m_results.emplace_back(in_results.Detach());
    m_numResults = static_cast<talvo_uint16>(m_numResults + count);
}

DSI::IResult* ETResults::GetCurrentResult()
{
    return (m_outerPos < m_results.size()) ? m_results[m_outerPos]->GetCurrentResult() : nullptr;
}

bool ETResults::GetSourceParameterSet(talvo_uintnative& out_paramSet) const
{
    TALVO_ASSERT(m_outerPos < m_results.size());
    return m_results[m_outerPos]->GetSourceParameterSet(out_paramSet);
}

talvo_uint16 ETResults::GetResultsCount()
{
    if (0 != m_numResults)
    {
        return m_numResults;
    }
    size_t total = 0;
    for (const std::unique_ptr<DSI::IResults>& results : m_results)
    {
        total += results->GetResultsCount();
        TALVO_ASSERT(total <= std::numeric_limits<talvo_uint16>::max());
    }
    m_numResults = static_cast<talvo_uint16>(total);
    return m_numResults;
}

bool ETResults::Next()
{
    if (m_outerPos >= m_results.size())
    {
        return false;
    }
    if (m_results[m_outerPos]->Next())
    {
        return true;
    }
    ++m_outerPos;
    if (m_outerPos >= m_results.size())
    {
        return false;
    }
    // Reset rewinds just the first list, so a later one read in an earlier walk is rewound as it
    // is reached.
    m_results[m_outerPos]->Reset();
    return true;
}

void ETResults::Reset()
{
    m_outerPos = 0;
    if (!m_results.empty())
    {
        m_results[0]->Reset();
    }
}
}
}

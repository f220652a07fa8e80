#include "DSI/Client/DSIResults.h"

#include "DSI/Core/IResult.h"
#include "Support/Exceptions/AssertHelpers.h"

#include <algorithm>

using namespace Talvo::Support;

namespace Talvo
{
namespace DSI
{
DSIResults::DSIResults() : m_currentIndex(0)
{
}

DSIResults::DSIResults(talvo_uintnative in_expectedCount) : m_currentIndex(0)
{
    if (0 != in_expectedCount)
    {
        m_results.reserve(in_expectedCount);
    }
}

DSIResults::~DSIResults()
{
}

void DSIResults::AddResult(IResult* in_result)
{
    AddResult(AutoPtr<IResult>(in_result), 0);
}

void DSIResults::AddResult(AutoPtr<IResult> in_result, talvo_uintnative in_paramSet)
{
    TALVO_ASSERT_MSG(!in_result.IsNull(), "%s", "!Result.IsNull()");
    // When the append fails the record still holds the result, which then goes with it.
    Record record{std::move(in_result), in_paramSet};
    m_results.push_back(std::move(record));
}

IResult* DSIResults::GetCurrentResult()
{
    return (m_currentIndex < m_results.size()) ? m_results[m_currentIndex].Result.Get() : nullptr;
}

bool DSIResults::GetSourceParameterSet(talvo_uintnative& out_paramSet) const
{
    if (m_currentIndex >= m_results.size())
    {
        return false;
    }
    out_paramSet = m_results[m_currentIndex].SourceParameterSet;
    return 0 != out_paramSet;
}

talvo_uint16 DSIResults::GetResultsCount()
{
    return static_cast<talvo_uint16>(std::min<talvo_size_t>(m_results.size(), 0xFFFF));
}

bool DSIResults::Next()
{
    if (m_currentIndex < m_results.size())
    {
        ++m_currentIndex;
        return m_currentIndex < m_results.size();
    }
    return false;
}

void DSIResults::Reset()
{
    m_currentIndex = 0;
}
}
}

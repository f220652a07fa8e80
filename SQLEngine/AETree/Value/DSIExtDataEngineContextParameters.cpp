// The data-engine context's list of the statement's parameter markers, read from the algebra
// tree's parameter nodes as the builder registers them and as the build ends.

#include "SQLEngine/DSIExt/DSIExtDataEngineContext.h"

#include "SQLEngine/AETree/Value/AEParameter.h"
#include "Support/Exceptions/AssertHelpers.h"

#include <algorithm>
#include <cstddef>
#include <unordered_set>

namespace Talvo
{
namespace SQLEngine
{
void DSIExtDataEngineContext::AddParameter(AEParameter* in_parameter)
{
    m_parameters.push_back(in_parameter);
    (in_parameter->UseDefaultValue() ? m_defaultParameters : m_nonDefaultParameters).push_back(in_parameter);
}

void DSIExtDataEngineContext::SettleParameters(size_t in_mark, bool in_keep)
{
    TALVO_ASSERT(in_mark <= m_parameters.size());
    std::vector<AEParameter*> added(m_parameters.begin() + static_cast<std::ptrdiff_t>(in_mark), m_parameters.end());
    if (!in_keep)
    {
        // Back to the lists before the build. The earlier entries are never read: their tree may
        // be gone; the dropped ones are told apart by address alone.
        m_parameters.resize(in_mark);
        const std::unordered_set<const AEParameter*> dropped(added.begin(), added.end());
        const auto isDropped = [&dropped](const AEParameter* in_parameter) { return 0 != dropped.count(in_parameter); };
        m_defaultParameters.erase(std::remove_if(m_defaultParameters.begin(), m_defaultParameters.end(), isDropped),
                                  m_defaultParameters.end());
        m_nonDefaultParameters.erase(
            std::remove_if(m_nonDefaultParameters.begin(), m_nonDefaultParameters.end(), isDropped),
            m_nonDefaultParameters.end());
        return;
    }
    // The built statement's own markers, once each, in marker order.
    std::stable_sort(added.begin(), added.end(), [](const AEParameter* in_left, const AEParameter* in_right) {
        return in_left->GetIndex() < in_right->GetIndex();
    });
    m_parameters.clear();
    m_defaultParameters.clear();
    m_nonDefaultParameters.clear();
    for (AEParameter* parameter : added)
    {
        // Omitted procedure arguments share one index, and each keeps its default.
        if (m_parameters.empty() || parameter->UseDefaultValue() ||
            (m_parameters.back()->GetIndex() != parameter->GetIndex()))
        {
            m_parameters.push_back(parameter);
            (parameter->UseDefaultValue() ? m_defaultParameters : m_nonDefaultParameters).push_back(parameter);
        }
    }
}
}
}

#pragma once
// The listener of a single-value conversion: it keeps the one result that matters.

#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/TypedDataWrapper/ConversionResult.h"
#include "Support/TypedDataWrapper/IConversionListener.h"

namespace Talvo
{
namespace Support
{
    /// Keeps a copy of the most severe result posted: an error replaces anything, a warning
    /// replaces only a warning (the newest one wins among equals). So a routine that finds an
    /// error and then a truncation still reports the error. Nothing is allocated until a result
    /// is posted.
    class SingleRowConversionListener : public IConversionListener
    {
    public:
        SingleRowConversionListener() {}

        void Post(const ConversionResult& in_result) override
        {
            if (!m_result.IsNull() && !m_result->IsWarning() && in_result.IsWarning())
            {
                return;
            }
            m_result.Attach(in_result.Clone());
        }

        bool HasResult() const { return !m_result.IsNull(); }

        /// The result kept so far, or null.
        const ConversionResult* GetResult() const { return m_result.Get(); }

        /// Hands the kept result (or null) to the caller.
        AutoPtr<ConversionResult> TakeResult() { return AutoPtr<ConversionResult>(m_result.Detach()); }

    private:
        AutoPtr<ConversionResult> m_result;
    };
}
}

#pragma once
// The results of one execution of a statement: its result lists walked as one list.

#include "DSI/Client/IResults.h"
#include "Support/PlatformAbstraction/AutoPtr.h"

#include <memory>
#include <vector>

namespace Talvo
{
namespace SQLEngine
{
    class ETResults : public DSI::IResults
    {
    public:
        ETResults();

        ~ETResults() override;

        /// A null list fails an assertion.
        void AddResults(Support::AutoPtr<DSI::IResults> in_results);

        DSI::IResult* GetCurrentResult() override;

        /// Past the last list fails an assertion.
        bool GetSourceParameterSet(talvo_uintnative& out_paramSet) const override;

        /// The results of every list; more than 65535 fail an assertion.
        talvo_uint16 GetResultsCount() override;

        bool Next() override;

        void Reset() override;

    private:
        std::vector<std::unique_ptr<DSI::IResults>> m_results;
        size_t m_outerPos;
        talvo_uint16 m_numResults;
    };
}
}

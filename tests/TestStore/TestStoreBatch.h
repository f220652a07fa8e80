#pragma once
// Batches of test-store statements:
//   part; part; ...      the parts run in order and their results follow one another; empty
//                        parts are skipped, and a batch describes no columns when prepared
//                        (its first result set is only known once it runs)

#include "DSI/Client/DSIResults.h"
#include "DSI/Client/IResults.h"
#include "DSI/Core/IQueryExecutor.h"
#include "Support/PlatformAbstraction/talvo_wstring.h"

#include <vector>

namespace Talvo
{
namespace DSI
{
    class IStatement;
}
}

namespace TalvoTest
{
    /// The executor of a batch, or null for a text without ";".
    Talvo::Support::AutoPtr<Talvo::DSI::IQueryExecutor> MakeBatchExecutor(Talvo::DSI::IStatement& in_statement,
                                                                            const Talvo::Support::talvo_wstring& in_text);

    class TestStoreBatchExecutor : public Talvo::DSI::IQueryExecutor, private Talvo::DSI::IResults
    {
    public:
        explicit TestStoreBatchExecutor(std::vector<Talvo::Support::AutoPtr<Talvo::DSI::IQueryExecutor>> in_parts)
            : m_parts(std::move(in_parts))
        {
        }

        void CancelExecute() override;
        void ClearCancel() override;
        Talvo::DSI::IColumns* GetPrepareMetadata() override { return nullptr; }
        void PopulateParameters(Talvo::DSI::IParameterManager*) override {}
        void PushParamData(talvo_uint64, Talvo::DSI::IParameterSource*) override {}
        void FinalizePushedParamData() override {}
        void Execute(Talvo::Support::IWarningListener* in_warningListener, Talvo::DSI::IParameterSetIter* in_inputs,
                     Talvo::DSI::IParameterSetIter* in_outputs, Talvo::DSI::IParameterSetStatusSet* in_statuses) override;
        Talvo::DSI::IResults* GetResults() override { return this; }
        using IQueryExecutor::GetResults;
        talvo_uint16 GetNumParams() override { return 0; }

    private:
        // The parts' results one after the other.
        Talvo::DSI::IResult* GetCurrentResult() override;
        talvo_uint16 GetResultsCount() override;
        bool Next() override;
        void Reset() override;

        std::vector<Talvo::Support::AutoPtr<Talvo::DSI::IQueryExecutor>> m_parts;
        size_t m_current = 0;
    };

}

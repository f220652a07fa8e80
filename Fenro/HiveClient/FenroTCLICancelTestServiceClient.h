#pragma once
// The backend client made while "EnableQueryCancellationTest" is on: every execution must end
// in a cancellation, and within QueryCancellationTestMaxDuration seconds of its start.

#include "Fenro/HiveClient/FenroTCLIServiceClient.h"

namespace Talvo
{
namespace Fenro
{
    class FenroTCLICancelTestServiceClient : public FenroTCLIServiceClient
    {
    public:
        /// The arguments of FenroTCLIServiceClient.
        FenroTCLICancelTestServiceClient(Support::ILogger& in_log, FenroSettings& in_settings,
                                         Support::IWarningListener& in_warningListener,
                                         Support::IWarningListener* in_secondWarningListener, FenroHiveCxnPool& in_pool,
                                         FenroSessionManager& in_sessionManager,
                                         const std::vector<FenroSSPropertyManager*>* in_ssPropertyManagers = nullptr);

        ~FenroTCLICancelTestServiceClient() override;

        /// Throws the cancellation when it came in time, "FenroExceededMaxQueryCancellationTime"
        /// when it came late, and "FenroQueryCancelNotCompleted" for any other end.
        void Execute(FenroQueryExecutionContext& io_context) override;
        using FenroTCLIServiceClient::Execute;

    protected:
        /// Wall-clock whole seconds; tests replace it.
        virtual talvo_int64 GetWallClockSeconds();

    private:
        Support::ILogger& m_testLog;
        const FenroSettings& m_testSettings;
    };
}
}

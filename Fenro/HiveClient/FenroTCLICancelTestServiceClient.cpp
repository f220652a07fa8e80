/*
 * Wraps the base client's execution in a timed check, so that even a statement that succeeds ends
 * in an exception. Execute reads the clock, runs the base call and picks the exception to throw
 * from how that call ended. Statements run through the string overload go to the base directly and
 * are not checked.
 */
#include "Fenro/HiveClient/FenroTCLICancelTestServiceClient.h"

#include "Fenro/Utils/FenroSettings.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/OperationCanceledException.h"
#include "Support/Logging/LogHelpers.h"

#include <ctime>

using namespace Talvo::Support;

namespace Talvo
{
namespace Fenro
{
namespace
{
    const char* const LOG_NAMESPACE = "Talvo::Gravlin";
    const char* const LOG_CLASS = "GVTCLICancelTestServiceClient";

    [[noreturn]] void Throw(const wchar_t* in_key)
    {
        TALVO_THROW(ErrorException(DIAG_GENERAL_ERROR, FENRO_ERROR, talvo_wstring(in_key)));
    }
}

FenroTCLICancelTestServiceClient::FenroTCLICancelTestServiceClient(
    ILogger& in_log, FenroSettings& in_settings, IWarningListener& in_warningListener,
    IWarningListener* in_secondWarningListener, FenroHiveCxnPool& in_pool, FenroSessionManager& in_sessionManager,
    const std::vector<FenroSSPropertyManager*>* in_ssPropertyManagers) :
    FenroTCLIServiceClient(in_log, in_settings, in_warningListener, in_secondWarningListener, in_pool,
                           in_sessionManager, in_ssPropertyManagers),
    m_testLog(in_log),
    m_testSettings(in_settings)
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_testLog, LOG_NAMESPACE, LOG_CLASS, "GVTCLICancelTestServiceClient");
}

FenroTCLICancelTestServiceClient::~FenroTCLICancelTestServiceClient()
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_testLog, LOG_NAMESPACE, LOG_CLASS, "~GVTCLICancelTestServiceClient");
}

talvo_int64 FenroTCLICancelTestServiceClient::GetWallClockSeconds()
{
    return static_cast<talvo_int64>(std::time(nullptr));
}

void FenroTCLICancelTestServiceClient::Execute(FenroQueryExecutionContext& io_context)
{
    TALVO_LOG_FUNCTION_ENTRANCE(&m_testLog, LOG_NAMESPACE, LOG_CLASS, "Execute");
    // Taken before the base call, so connecting, sending and polling all count towards the limit.
    const talvo_int64 start = GetWallClockSeconds();
    try
    {
        FenroTCLIServiceClient::Execute(io_context);
    }
    catch (const DSI::OperationCanceledException& e)
    {
        // Whole seconds are compared and the limit itself still passes: with a limit of 5, a
        // difference of 5 is in time and 6 is late.
        if (GetWallClockSeconds() - start > m_testSettings.m_queryCancellationTestMaxDuration)
        {
            Throw(L"FenroExceededMaxQueryCancellationTime");
        }
        throw DSI::OperationCanceledException(e);
    }
    catch (...)
    {
        // Any other failure, a query time-out included, is replaced by this error and its own
        // message is lost.
        Throw(L"FenroQueryCancelNotCompleted");
    }
    // Reached when the base call returns normally, as it also does at once for a context already
    // executed.
    Throw(L"FenroQueryCancelNotCompleted");
}
}
}

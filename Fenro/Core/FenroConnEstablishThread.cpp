#include "Fenro/Core/FenroConnEstablishThread.h"

#include "Fenro/Core/FenroConnection.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"

#include <algorithm>
#include <limits>

using namespace Talvo::Support;

namespace Talvo
{
namespace Fenro
{
FenroConnEstablishThread::FenroConnEstablishThread(FenroConnection& in_connection,
                                                   talvo_uint64 in_timeoutMilliseconds) :
    m_connection(in_connection),
    m_timeoutMilliseconds(in_timeoutMilliseconds),
    m_isSuccess(false),
    m_isFinished(false)
{
}

FenroConnEstablishThread::~FenroConnEstablishThread()
{
    Join();
}

void FenroConnEstablishThread::DoExecute()
{
    try
    {
        m_connection.Establish();
        CriticalSectionLock lock(m_lock);
        m_isSuccess = true;
    }
    catch (const ErrorException& e)
    {
        CriticalSectionLock lock(m_lock);
        m_error.Attach(new ErrorException(e));
    }
    catch (...)
    {
        // Reported as the unknown failure by ThrowIfNotSuccess.
    }
    {
        CriticalSectionLock lock(m_lock);
        m_isFinished = true;
    }
    m_semaphore.Up();
}

bool FenroConnEstablishThread::IsFinished() const
{
    CriticalSectionLock lock(m_lock);
    return m_isFinished;
}

void FenroConnEstablishThread::ThrowIfNotSuccess()
{
    // Semaphore waits take 32-bit milliseconds; longer time-outs are waited in pieces so that
    // they never wrap into a short one.
    talvo_uint64 remaining = m_timeoutMilliseconds;
    bool isSignalled = false;
    do
    {
        const talvo_uint64 piece = std::min<talvo_uint64>(remaining, std::numeric_limits<talvo_uint32>::max());
        isSignalled = m_semaphore.Down(static_cast<talvo_uint32>(piece));
        remaining -= piece;
    } while (!isSignalled && (0 < remaining));

    if (!isSignalled)
    {
        // The deadline of a connect is a login time-out (HYT00), whichever setting gave it; HYT01
        // is the time-out of requests on an open connection.
        TALVO_THROW(ErrorException(DIAG_TIMEOUT_EXPIRED, FENRO_ERROR, talvo_wstring(L"FenroConnTimeoutError")));
    }
    CriticalSectionLock lock(m_lock);
    if (m_isSuccess)
    {
        return;
    }
    if (!m_error.IsNull())
    {
        TALVO_THROW(ErrorException(*m_error));
    }
    TALVO_THROW(ErrorException(DIAG_GENERAL_ERROR, FENRO_ERROR, talvo_wstring(L"FenroFailedToConnectWithUnknownError")));
}
}
}

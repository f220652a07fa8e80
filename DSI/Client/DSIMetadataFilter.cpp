/*
 * Holds what the catalog filters share: the column tag, a Clone that refuses, and helpers for
 * logging a filter without letting a logging failure spread.
 */
#include "DSI/Client/DSIMetadataFilter.h"

#include "Support/Exceptions/AssertHelpers.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Exceptions/InvalidOperationException.h"
#include "Support/Exceptions/LocalizableStringVecBuilder.h"
#include "Support/Exceptions/SupportError.h"
#include "Support/Logging/ILogger.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Tools/TalvoTrace.h"

using namespace Talvo::DSI;
using namespace Talvo::Support;

DSIMetadataFilter::DSIMetadataFilter(DSIOutputMetadataColumnTag in_tag) : m_tag(in_tag)
{
}

DSIMetadataFilter::~DSIMetadataFilter()
{
}

// Makes no copy: it throws, naming the method, file and line, so a filter that is to be copied
// needs its own Clone.
AutoPtr<DSIMetadataFilter> DSIMetadataFilter::Clone() const
{
    LocalizableStringVecBuilder parameters(3);
    parameters.AddParameter("DSIMetadataFilter::Clone").AddParameter(__FILE__).AddParameter(
        NumberConverter::ConvertInt32ToWString(__LINE__));
    TALVO_THROW(InvalidOperationException(SupportError(QV_ERR_INVALID_OPR), parameters.GetParameters()));
}

bool DSIMetadataFilter::IsTraceOn(ILogger* in_log)
{
    TALVO_ASSERT(in_log);
    // Either switch is enough. The comparison is strict, so a log set exactly to LOG_DEBUG does
    // not count.
    return (LOG_DEBUG < in_log->GetLogLevel()) || (4 <= talvo_trace_level());
}

void DSIMetadataFilter::LogSwallowedException(ILogger* in_log, const char* in_className, const char* in_guardName)
{
    // Must run inside a catch handler, as it logs the current exception. If that logging throws
    // too, the trace takes over without using in_log.
    try
    {
        ErrorException::LogCurrentException(in_log, __FILE__, "Talvo::DSI", in_className, "LogFilter", __LINE__);
    }
    catch (...)
    {
        talvo_trace(1, "LogFilter", __FILE__, __LINE__, "Exception thrown during %s", in_guardName);
    }
}

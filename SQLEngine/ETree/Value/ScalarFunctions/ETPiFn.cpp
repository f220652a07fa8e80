/*
 * Writes the constant SE_PI as a double for each request, with no arguments to fetch and no state.
 */
#include "SQLEngine/ETree/Value/ScalarFunctions/ETPiFn.h"

#include "SQLEngine/Core/SEDefinitions.h"

namespace Talvo
{
namespace SQLEngine
{
Support::talvo_wstring ETPiFn::GetLogString() const
{
    return Support::talvo_wstring(L"ETPiFn");
}

bool ETPiFn::RetrieveData(Support::DataRequest& io_data)
{
    ETResultValue<double>(io_data) = SE_PI;
    return false;
}
}
}

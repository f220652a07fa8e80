#include "SQLEngine/ETree/Value/ScalarFunctions/ETATan2Fn.h"

#include "SQLEngine/Core/SEScalarFnArgChecks.h"

#include <cmath>

namespace Talvo
{
namespace SQLEngine
{
Support::talvo_wstring ETATan2Fn::GetLogString() const
{
    return Support::talvo_wstring(L"ETATan2Fn");
}

bool ETATan2Fn::RetrieveData(Support::DataRequest& io_data)
{
    if (RetrieveArguments(io_data))
    {
        SEScalarFnArgChecks::ValidateATan2Args(*m_firstTypeData, *m_secondTypeData);
        ETResultValue<double>(io_data) = std::atan2(*m_firstTypeData, *m_secondTypeData);
    }
    return false;
}
}
}

#include "SQLEngine/ETree/Value/ScalarFunctions/ETClockFn.h"

#include "SQLEngine/ETree/Value/ScalarFunctions/ETScalarUtils.h"

namespace Talvo
{
namespace SQLEngine
{
void ETClockFn::Open()
{
    talvo_uint32 fraction = 0;
    ETScalarUtils::SampleLocalTime(m_time, fraction);
}
}
}

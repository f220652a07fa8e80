/*
 * Keeps one random draw per Open and copies it out for each row, so RetrieveData never advances
 * the generator.
 */
#include "SQLEngine/ETree/Value/ScalarFunctions/ETRand0Fn.h"

#include "SQLEngine/DSIExt/DSIExtExecutorContext.h"

namespace Talvo
{
namespace SQLEngine
{
ETRand0Fn::ETRand0Fn(DSIExtExecutorContext& in_context) : m_rng(&in_context.GetRNG()), m_value(0) {}

Support::talvo_wstring ETRand0Fn::GetLogString() const
{
    return Support::talvo_wstring(L"ETRand0Fn");
}

void ETRand0Fn::Open()
{
    // Opening again replaces the value and moves on the generator that the context shares.
    m_value = m_rng->GetNext();
}

bool ETRand0Fn::RetrieveData(Support::DataRequest& io_data)
{
    ETResultValue<double>(io_data) = m_value;
    return false;
}
}
}

/*
 * Returns the first draw after seeding and caches it with its seed, so consecutive rows with an
 * equal seed do not touch the context's shared generator.
 */
#include "SQLEngine/ETree/Value/ScalarFunctions/ETRand1Fn.h"

#include "SQLEngine/DSIExt/DSIExtExecutorContext.h"

namespace Talvo
{
namespace SQLEngine
{
ETRand1Fn::ETRand1Fn(ETArgsMetadata in_argsMetadata, Support::AutoPtr<ETValueList> in_arguments,
                     DSIExtExecutorContext& in_context)
    : ETUnaryFnT(in_argsMetadata, std::move(in_arguments)),
      m_rng(&in_context.GetRNG()),
      m_value(0),
      m_seed(0),
      m_hasValue(false)
{
}

Support::talvo_wstring ETRand1Fn::GetLogString() const
{
    return Support::talvo_wstring(L"ETRand1Fn");
}

void ETRand1Fn::Open()
{
    ETUnaryFnT::Open();
    m_hasValue = false;
}

bool ETRand1Fn::RetrieveData(Support::DataRequest& io_data)
{
    if (!RetrieveArguments(io_data))
    {
        // A NULL seed ends the run: seeds 5, NULL, 5 seed the generator twice.
        m_hasValue = false;
        return false;
    }
    const int seed = *m_typeData;
    // The flag is needed because m_seed starts at 0, which a real seed of 0 would match before any
    // draw. Seeds 5, 5, 7, 5 draw on rows one, three and four.
    if (!m_hasValue || (seed != m_seed))
    {
        m_rng->Seed(seed);
        m_value = m_rng->GetNext();
        m_seed = seed;
        m_hasValue = true;
    }
    ETResultValue<double>(io_data) = m_value;
    return false;
}
}
}

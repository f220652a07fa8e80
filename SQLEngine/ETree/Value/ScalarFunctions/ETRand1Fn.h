#pragma once
// RAND(seed): the first draw after seeding with the seed, kept while the seed repeats.

#include "SQLEngine/ETree/Value/ScalarFunctions/ETUnaryFnT.h"

namespace Talvo
{
namespace SQLEngine
{
    class DSIExtExecutorContext;
    class DSIExtRNG;

    class ETRand1Fn : public ETUnaryFnT<int>
    {
    public:
        /// Seeds and draws from the context's generator, which outlives the node.
        ETRand1Fn(ETArgsMetadata in_argsMetadata, Support::AutoPtr<ETValueList> in_arguments,
                  DSIExtExecutorContext& in_context);

        Support::talvo_wstring GetLogString() const override;

        /// Opens the argument and forgets the kept draw.
        void Open() override;

        /// A NULL seed gives NULL; a new seed reseeds the context's generator, which later
        /// draws of RAND() follow.
        bool RetrieveData(Support::DataRequest& io_data) override;

    private:
        DSIExtRNG* m_rng;
        double m_value;
        int m_seed;
        bool m_hasValue;
    };
}
}

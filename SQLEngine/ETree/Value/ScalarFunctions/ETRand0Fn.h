#pragma once
// RAND(): one draw per execution, taken at Open, so every row of an execution sees it.

#include "SQLEngine/ETree/Value/ScalarFunctions/ETNullaryFn.h"

namespace Talvo
{
namespace SQLEngine
{
    class DSIExtExecutorContext;
    class DSIExtRNG;

    class ETRand0Fn : public ETNullaryFn
    {
    public:
        /// Draws from the context's generator, which outlives the node.
        explicit ETRand0Fn(DSIExtExecutorContext& in_context);

        Support::talvo_wstring GetLogString() const override;

        /// Draws the value of this execution.
        void Open() override;

        bool RetrieveData(Support::DataRequest& io_data) override;

    private:
        DSIExtRNG* m_rng;
        double m_value;
    };
}
}

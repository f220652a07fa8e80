#pragma once
// The optimizer: the passes a statement goes through right before it is materialized, with the
// tree dumps between them that data-engine property 4 switches on.

#include "SQLEngine/AEOptimizer/AEOptimizer.h"

namespace Talvo
{
namespace SQLEngine
{
    class DSIExtDataEngineContext;
    class DSIExtExecutorContext;
    class DSIExtOperationHandlerFactory;
    class DSIExtPassdownInformation;

    class AETalvoOptimizer : public AEOptimizer
    {
    public:
        /// Takes the operation-handler factory, the pass-down information and the data-engine
        /// context from the statement's executor context. The factory may be null (this driver
        /// has none); when it is not, it is told in_parameterSetCount at once. A null pass-down
        /// information or data-engine context fails an assertion.
        AETalvoOptimizer(DSIExtExecutorContext& in_context, unsigned long in_parameterSetCount);

        /// With property 3 "Y": De Morgan, and for a query the join reorderer, filter push-down
        /// and COUNT(literal) to COUNT(*). Then, always, the operation pass-down; with property 2
        /// "Y", every relational node decides what it caches. Nothing is caught: a failure leaves
        /// the rewrites made so far. A null statement fails an assertion.
        void Optimize(AEStatement* io_node) override;

    private:
        DSIExtOperationHandlerFactory* m_factory;
        DSIExtPassdownInformation* m_passdownInfo;
        DSIExtDataEngineContext* m_context;
    };
}
}

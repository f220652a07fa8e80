#pragma once
// A native expression as a data engine that evaluates native text makes it: opaque to the engine,
// shared by the algebra and execution trees.

#include "Support/PlatformAbstraction/AutoVector.h"
#include "Support/PlatformAbstraction/UnsafeSharedObject.h"

namespace Talvo
{
namespace Support
{
    class SqlTypeMetadata;
}

namespace SQLEngine
{
    class DSIExtNativeValueExpression : public Support::UnsafeSharedObject
    {
    public:
        /// Receives the declared types of the passed values, which it may complete or change;
        /// in_isFirst is true when the builder first hands them over.
        virtual void SetParameterMetadata(Support::AutoVector<Support::SqlTypeMetadata>& io_parameterTypes,
                                          bool in_isFirst) = 0;

    protected:
        DSIExtNativeValueExpression() {}
    };
}
}

#pragma once
// A native expression as a data engine that evaluates native text makes it: opaque to the engine,
// shared by the algebra and execution trees.

#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/AutoVector.h"
#include "Support/PlatformAbstraction/UnsafeSharedObject.h"

#include <vector>

namespace Talvo
{
namespace Support
{
    class DataRequest;
    class SqlTypeMetadata;
}

namespace SQLEngine
{
    class DSIExtNamedInputParameterValue;

    /// What one evaluation of a native expression gives.
    class DSIExtNativeValueResult
    {
    public:
        virtual ~DSIExtNativeValueResult() {}

        /// Writes the value into the request, from its offset and at most its maximum size of a
        /// character or binary value; true while more remains.
        virtual bool RetrieveData(Support::DataRequest& io_request) = 0;
    };

    class DSIExtNativeValueExpression : public Support::UnsafeSharedObject
    {
    public:
        /// Receives the declared types of the passed values, which it may complete or change;
        /// in_isFirst is true when the builder first hands them over.
        virtual void SetParameterMetadata(Support::AutoVector<Support::SqlTypeMetadata>& io_parameterTypes,
                                          bool in_isFirst) = 0;

        /// Evaluates the expression over the PASSING values, in their order. An engine that
        /// evaluates no native expression refuses (SEInvalidOperationException).
        virtual Support::AutoPtr<DSIExtNativeValueResult> Execute(
            std::vector<DSIExtNamedInputParameterValue>& in_parameters);

        /// Sets io_expected to the type the expression will return for a result of in_metadata;
        /// true when that type must be converted to in_metadata. Refused as Execute is.
        virtual bool UpdateReturningMetadata(const Support::SqlTypeMetadata& in_metadata,
                                             Support::AutoPtr<Support::SqlTypeMetadata>& io_expected);

    protected:
        DSIExtNativeValueExpression() {}
    };
}
}

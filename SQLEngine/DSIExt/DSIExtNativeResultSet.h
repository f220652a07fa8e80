#pragma once
// The result of a native query, as a data engine that runs native statements describes it. The
// engine shares it with the algebra and execution trees.

#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/AutoVector.h"
#include "Support/PlatformAbstraction/UnsafeSharedObject.h"

namespace Talvo
{
namespace DSI
{
    class DSIResultSetColumns;
}

namespace Support
{
    class SqlTypeMetadata;
}

namespace SQLEngine
{
    class AEValueList;

    class DSIExtNativeResultSet : public Support::UnsafeSharedObject
    {
    public:
        /// The columns of the result for the given PASSING parameters (null without any), owned
        /// by the caller.
        virtual Support::AutoPtr<DSI::DSIResultSetColumns> DescribeResultColumns(AEValueList* in_parameters) = 0;

        /// Receives the parameters' types, which it may complete or change; in_isFirst is true when
        /// the builder first hands them over and false when the node refreshes them.
        virtual void SetParameterMetadata(Support::AutoVector<Support::SqlTypeMetadata>& io_parameterTypes,
                                          bool in_isFirst) = 0;

    protected:
        DSIExtNativeResultSet() {}
    };
}
}

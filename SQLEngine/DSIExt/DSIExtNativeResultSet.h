#pragma once
// The result of a native query, as a data engine that runs native statements describes it. The
// engine shares it with the algebra and execution trees.

#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/AutoVector.h"
#include "Support/PlatformAbstraction/SharedPtr.h"
#include "Support/PlatformAbstraction/UnsafeSharedObject.h"

#include <vector>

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
    class DSIExtNamedInputParameterValue;
    class DSIExtResultSet;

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

        /// Runs the query with the PASSING values, in their order, and returns its rows. An
        /// engine that runs no native query refuses (SEInvalidOperationException).
        virtual Support::SharedPtr<DSIExtResultSet> Execute(std::vector<DSIExtNamedInputParameterValue>& in_parameters);

        /// Given the types of the in_count columns, fills io_expected (one entry per column) with
        /// the types the result will deliver; true when those must be converted to the columns'
        /// types. Refused as Execute is.
        virtual bool UpdateColumnMetadata(const Support::SqlTypeMetadata* const* in_columnTypes, size_t in_count,
                                          Support::AutoVector<Support::SqlTypeMetadata>& io_expected);

        /// The size of the bookmarks of every executed result; 0 for none.
        virtual talvo_uint16 GetBookmarkSize() { return 0; }

    protected:
        DSIExtNativeResultSet() {}
    };
}
}

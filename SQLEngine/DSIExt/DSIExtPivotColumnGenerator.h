#pragma once
// Names the result columns of a PIVOT. A data store changes the names by deriving and overriding
// GenerateColumnName; the behaviour provider owns one per data engine.

#include "Support/PlatformAbstraction/talvo_wstring.h"

#include <vector>

namespace Talvo
{
namespace SQLEngine
{
    class AEPivotColumn;
    class PSParseNode;

    class DSIExtPivotColumnGenerator
    {
    public:
        virtual ~DSIExtPivotColumnGenerator() {}

        /// The name of the column of one aggregate (alias NULL when it has none) and one IN item
        /// whose values, as written, are in_values: the item's alias when it has one, otherwise
        /// the values' texts joined by "_"; then "_" and the aggregate's alias when there is one.
        /// An expression gives its SQL text, a quoted literal its text without the quotes, any
        /// other leaf its text.
        virtual Support::talvo_wstring GenerateColumnName(const Support::talvo_wstring& in_aggregateAlias,
                                                          const AEPivotColumn& in_pivotColumn,
                                                          std::vector<PSParseNode*>& in_values);
    };
}
}

#pragma once
// The hash-aggregation store of aggregates whose states live entirely in the rows.

#include "SQLEngine/ETree/Tables/ETHashMap.h"

namespace Talvo
{
namespace SQLEngine
{
class ETHashMapFixedLengthAggState : public ETHashMap
{
public:
    using ETHashMap::ETHashMap;

protected:
    Support::AutoPtr<ETSortedHashMapMerger> CreateHashmapMerger() override;
};
}  // namespace SQLEngine
}  // namespace Talvo

#pragma once
// Reads from a LIKE's algebra node what its execution predicate is compiled from.

#include "SQLEngine/ETree/Boolean/ETLikePredicate.h"

namespace Talvo
{
namespace SQLEngine
{
    class AELikePredicate;

    /// The node's type and its column's collation, and the relations and parameters its match
    /// value, and its pattern and escape, refer to. The operands must be materialized up to those
    /// nodes (assertion).
    ETLikePredicate::Description DescribeLikePredicate(AELikePredicate& in_node);
}
}

// Reads from a LIKE's algebra node what its execution predicate is compiled from.
#include "SQLEngine/Materializer/ETLikeDescription.h"

#include "DSI/Client/DSIColumnMetadata.h"
#include "SQLEngine/AETree/Boolean/AELikePredicate.h"
#include "SQLEngine/Materializer/ETDependencyCollector.h"

namespace Talvo
{
namespace SQLEngine
{
ETLikePredicate::Description DescribeLikePredicate(AELikePredicate& in_node)
{
    ETLikePredicate::Description description{
        in_node.GetMetadata(), in_node.GetColumnMetadata()->m_collation, {}, {}};
    ETDependencyCollector::CollectDependencies(in_node.GetLeftOperand(), nullptr,
                                               description.m_matchDependencies);
    ETDependencyCollector::CollectDependencies(in_node.GetRightOperand(), nullptr,
                                               description.m_patternDependencies);
    if (in_node.HasEscapeCharacter())
    {
        ETDependencyCollector::CollectDependencies(in_node.GetEscapeCharacter(), nullptr,
                                                   description.m_patternDependencies);
    }
    return description;
}
}
}

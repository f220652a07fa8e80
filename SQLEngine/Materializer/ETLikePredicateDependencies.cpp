// What a LIKE predicate depends on is read from its algebra node, so this constructor lives with
// the materializer, which may read algebra trees.
#include "SQLEngine/ETree/Boolean/ETLikePredicate.h"

#include "DSI/Client/DSIColumnMetadata.h"
#include "SQLEngine/AETree/Boolean/AELikePredicate.h"

namespace Talvo
{
namespace SQLEngine
{
ETLikePredicate::ETLikePredicate(AELikePredicate* in_node, bool in_isEmptyStringNull,
                                 Support::SharedPtr<ETValueExpr> in_matchValue, Support::SharedPtr<ETValueExpr> in_pattern,
                                 Support::SharedPtr<ETValueExpr> in_escape)
    : ETLikePredicate(*in_node->GetMetadata(), in_node->GetColumnMetadata()->m_collation, in_isEmptyStringNull,
                      std::move(in_matchValue), std::move(in_pattern), std::move(in_escape))
{
    m_matchListener.RegisterDependencies(in_node->GetLeftOperand(), nullptr);
    m_patternListener.RegisterDependencies(in_node->GetRightOperand(), nullptr);
    if (in_node->HasEscapeCharacter())
    {
        m_patternListener.RegisterDependencies(in_node->GetEscapeCharacter(), nullptr);
    }
}
}
}

/*
 * Turns one algebra relational node into its executable operator by double dispatch. Materialize
 * sends the node this visitor, the node calls back the Visit method of its kind, and that method
 * has the materializer build the operator and leaves it in m_etRelExpr, from where Materialize
 * hands it to the caller. The member is thus the only channel between a visit and its result,
 * because the Visit methods return nothing. The visitor does not walk a node's operands itself,
 * except to step through a WITH scope to the query it wraps.
 */
#include "SQLEngine/Materializer/ETRelationalExprMaterializer.h"

#include "SQLEngine/AETree/Relational/AEAggregate.h"
#include "SQLEngine/AETree/Relational/AECommonTableExpr.h"
#include "SQLEngine/AETree/Relational/AECommonTableExprScope.h"
#include "SQLEngine/AETree/Relational/AECrossJoin.h"
#include "SQLEngine/AETree/Relational/AEDistinct.h"
#include "SQLEngine/AETree/Relational/AEDummyTable.h"
#include "SQLEngine/AETree/Relational/AEExcept.h"
#include "SQLEngine/AETree/Relational/AEInsertionTable.h"
#include "SQLEngine/AETree/Relational/AEIntersect.h"
#include "SQLEngine/AETree/Relational/AEJoin.h"
#include "SQLEngine/AETree/Relational/AENativeRelationalExpr.h"
#include "SQLEngine/AETree/Relational/AEProcedure.h"
#include "SQLEngine/AETree/Relational/AEProject.h"
#include "SQLEngine/AETree/Relational/AESelect.h"
#include "SQLEngine/AETree/Relational/AESort.h"
#include "SQLEngine/AETree/Relational/AESubQuery.h"
#include "SQLEngine/AETree/Relational/AETable.h"
#include "SQLEngine/AETree/Relational/AETableConstructor.h"
#include "SQLEngine/AETree/Relational/AETop.h"
#include "SQLEngine/AETree/Relational/AETopNSort.h"
#include "SQLEngine/AETree/Relational/AEUnion.h"
#include "SQLEngine/AETree/Relational/AEUnpivot.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/ETree/Relational/ETRelationalExpr.h"
#include "SQLEngine/Materializer/ETMaterializer.h"

namespace Talvo
{
namespace SQLEngine
{
ETRelationalExprMaterializer::ETRelationalExprMaterializer(ETMaterializer* in_materializer, IPushDownContainer* in_container)
    : m_materializer(in_materializer), m_container(in_container)
{
    // Refused here because the Visit methods dereference the materializer without a check. The
    // container is stored as it comes, so a materializer operation that receives it must be ready
    // for null.
    if (nullptr == in_materializer)
    {
        SE_THROW_INVALID_ARG();
    }
}

// Defined here, where ETRelationalExpr is a complete type, because the header only declares it and
// destroying m_etRelExpr may have to delete an operator.
ETRelationalExprMaterializer::~ETRelationalExprMaterializer() {}

ETRelationalExpr* ETRelationalExprMaterializer::Materialize(AERelationalExpr* in_node)
{
    if (nullptr == in_node)
    {
        SE_THROW_INVALID_ARG();
    }
    // An exception from the visit passes straight to the caller, and m_etRelExpr still owns
    // whatever was attached by then.
    in_node->AcceptVisitor(*this);
    TALVO_ASSERT(!m_etRelExpr.IsNull());
    // Detach gives up ownership and leaves the member empty, so the same visitor can materialize
    // another node with the same container.
    return m_etRelExpr.Detach();
}

void ETRelationalExprMaterializer::VisitCommonTableExpr(AECommonTableExpr* in_node)
{
    TALVO_ASSERT(in_node);
    // References to a named query have been replaced by the query itself, so reaching its
    // definition means the tree was not prepared that way.
    SE_THROW_INVALID_OPR("VisitCommonTableExpr");
}

// The WITH clause itself is not visited: its queries were put in place of their references.
void ETRelationalExprMaterializer::VisitCommonTableExprScope(AECommonTableExprScope* in_node)
{
    TALVO_ASSERT(in_node);
    // The scope gets no operator of its own: the visit of the right operand fills m_etRelExpr,
    // with the same container, as if the scope were not there.
    in_node->GetRightOperand()->AcceptVisitor(*this);
}

void ETRelationalExprMaterializer::VisitAggregate(AEAggregate* in_node)
{
    // The materializer returns a raw pointer that this object must own, so it is attached at once.
    // The visits below follow the same pattern, and a new node kind needs an override that does so
    // too, or the assertion in Materialize finds nothing.
    m_etRelExpr.Attach(m_materializer->MaterializeAggregate(in_node, m_container));
}

void ETRelationalExprMaterializer::VisitCrossJoin(AECrossJoin* in_node)
{
    m_etRelExpr.Attach(m_materializer->MaterializeCrossJoin(in_node, m_container));
}

void ETRelationalExprMaterializer::VisitDistinct(AEDistinct* in_node)
{
    m_etRelExpr.Attach(m_materializer->MaterializeDistinct(in_node, m_container));
}

void ETRelationalExprMaterializer::VisitDummyTable(AEDummyTable* in_node)
{
    m_etRelExpr.Attach(m_materializer->MaterializeDummyTable(in_node, m_container));
}

void ETRelationalExprMaterializer::VisitExcept(AEExcept* in_node)
{
    m_etRelExpr.Attach(m_materializer->MaterializeExcept(in_node, m_container));
}

void ETRelationalExprMaterializer::VisitIntersect(AEIntersect* in_node)
{
    m_etRelExpr.Attach(m_materializer->MaterializeIntersect(in_node, m_container));
}

void ETRelationalExprMaterializer::VisitJoin(AEJoin* in_node)
{
    m_etRelExpr.Attach(m_materializer->MaterializeJoin(in_node, m_container));
}

void ETRelationalExprMaterializer::VisitProject(AEProject* in_node)
{
    m_etRelExpr.Attach(m_materializer->MaterializeProject(in_node, m_container));
}

void ETRelationalExprMaterializer::VisitSelect(AESelect* in_node)
{
    m_etRelExpr.Attach(m_materializer->MaterializeSelect(in_node, m_container));
}

void ETRelationalExprMaterializer::VisitSubQuery(AESubQuery* in_node)
{
    m_etRelExpr.Attach(m_materializer->MaterializeSubQuery(in_node, m_container));
}

void ETRelationalExprMaterializer::VisitTable(AETable* in_node)
{
    m_etRelExpr.Attach(m_materializer->MaterializeTable(in_node, m_container));
}

void ETRelationalExprMaterializer::VisitTableConstructor(AETableConstructor* in_node)
{
    m_etRelExpr.Attach(m_materializer->MaterializeTableConstructor(in_node, m_container));
}

void ETRelationalExprMaterializer::VisitTop(AETop* in_node)
{
    m_etRelExpr.Attach(m_materializer->MaterializeTop(in_node, m_container));
}

void ETRelationalExprMaterializer::VisitTopNSort(AETopNSort* in_node)
{
    m_etRelExpr.Attach(m_materializer->MaterializeTopNSort(in_node, m_container));
}

void ETRelationalExprMaterializer::VisitUnion(AEUnion* in_node)
{
    m_etRelExpr.Attach(m_materializer->MaterializeUnion(in_node, m_container));
}

void ETRelationalExprMaterializer::VisitNativeRelationalExpr(AENativeRelationalExpr* in_node)
{
    m_etRelExpr.Attach(m_materializer->MaterializeNativeRelationalExpr(in_node, m_container));
}

void ETRelationalExprMaterializer::VisitProcedure(AEProcedure* in_node)
{
    // The container is not handed on, so a procedure is offered no filter, sort or dependency
    // record through this call.
    m_etRelExpr.Attach(m_materializer->MaterializeProcedure(in_node));
}

void ETRelationalExprMaterializer::VisitSort(AESort* in_node)
{
    m_etRelExpr.Attach(m_materializer->MaterializeSort(in_node, m_container));
}

void ETRelationalExprMaterializer::VisitInsertionTable(AEInsertionTable* in_node)
{
    m_etRelExpr.Attach(m_materializer->MaterializeInsertionTable(in_node, m_container));
}

void ETRelationalExprMaterializer::VisitUnpivot(AEUnpivot* in_node)
{
    // As with a procedure, the container stays behind, so filters and a sort from above are not
    // offered to the unpivot.
    m_etRelExpr.Attach(m_materializer->MaterializeUnpivot(in_node));
}

}
}

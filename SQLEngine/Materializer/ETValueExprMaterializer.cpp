#include "SQLEngine/Materializer/ETValueExprMaterializer.h"

#include "SQLEngine/AETree/Value/AECastFn.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/ETree/ETValueExpr.h"
#include "SQLEngine/Materializer/ETMaterializer.h"

namespace Talvo
{
namespace SQLEngine
{
ETValueExprMaterializer::ETValueExprMaterializer(ETMaterializer* in_materializer) : m_materializer(in_materializer)
{
    if (nullptr == in_materializer)
    {
        SE_THROW_INVALID_ARG();
    }
}

ETValueExprMaterializer::~ETValueExprMaterializer() {}

Support::SharedPtr<ETValueExpr> ETValueExprMaterializer::Materialize(AEValueExpr* in_node)
{
    if (nullptr == in_node)
    {
        SE_THROW_INVALID_ARG();
    }
    in_node->AcceptVisitor(*this);
    TALVO_ASSERT(!m_etValExpr.IsNull());
    in_node->SetMaterializedValueExpr(m_etValExpr.Get());
    Support::SharedPtr<ETValueExpr> result = m_etValExpr;
    m_etValExpr.Reset(nullptr);
    return result;
}

void ETValueExprMaterializer::VisitCastFn(AECastFn* in_node)
{
    if ((SE_FN_CAST == in_node->GetScalarFnID()) && !in_node->GetFormatString().IsNull())
    {
        TALVO_THROW(SESqlErrorException(SESqlError(SE_ERR_CAST_FORMAT_NOT_SUPPORTED)));
    }
    VisitScalarFn(in_node);
}

void ETValueExprMaterializer::VisitBooleanValue(AEBooleanValueExpr* in_node)
{
    m_etValExpr = m_materializer->MaterializeBooleanValue(in_node);
}

void ETValueExprMaterializer::VisitNativeValueExpr(AENativeValueExpr* in_node)
{
    m_etValExpr = m_materializer->MaterializeNativeValue(in_node);
}

void ETValueExprMaterializer::VisitAdd(AEAdd* in_node)
{
    m_etValExpr = m_materializer->MaterializeAdd(in_node);
}

void ETValueExprMaterializer::VisitAggrFunction(AEAggrFunction* in_node)
{
    m_etValExpr = m_materializer->MaterializeAggrFunction(in_node);
}

void ETValueExprMaterializer::VisitColumn(AEColumn* in_node)
{
    m_etValExpr = m_materializer->MaterializeColumn(in_node);
}

void ETValueExprMaterializer::VisitCountStarAggrFunction(AECountStarAggrFunction* in_node)
{
    m_etValExpr = m_materializer->MaterializeCountStarAggrFunction(in_node);
}

void ETValueExprMaterializer::VisitCustomAggregateFn(AECustomAggregateFn* in_node)
{
    m_etValExpr = m_materializer->MaterializeCustomAggregateFn(in_node);
}

void ETValueExprMaterializer::VisitCustomScalarFn(AECustomScalarFn* in_node)
{
    m_etValExpr = m_materializer->MaterializeCustomScalarFn(in_node);
}

void ETValueExprMaterializer::VisitDefault(AEDefault* in_node)
{
    m_etValExpr = m_materializer->MaterializeDefault(in_node);
}

void ETValueExprMaterializer::VisitDivide(AEDivide* in_node)
{
    m_etValExpr = m_materializer->MaterializeDivide(in_node);
}

void ETValueExprMaterializer::VisitLiteral(AELiteral* in_node)
{
    m_etValExpr = m_materializer->MaterializeLiteral(in_node);
}

void ETValueExprMaterializer::VisitIntervalLiteral(AEIntervalLiteral* in_node)
{
    m_etValExpr = m_materializer->MaterializeIntervalLiteral(in_node);
}

void ETValueExprMaterializer::VisitMultiply(AEMultiply* in_node)
{
    m_etValExpr = m_materializer->MaterializeMultiply(in_node);
}

void ETValueExprMaterializer::VisitNegate(AENegate* in_node)
{
    m_etValExpr = m_materializer->MaterializeNegate(in_node);
}

void ETValueExprMaterializer::VisitNull(AENull* in_node)
{
    m_etValExpr = m_materializer->MaterializeNull(in_node);
}

void ETValueExprMaterializer::VisitParameter(AEParameter* in_node)
{
    m_etValExpr = m_materializer->MaterializeParameter(in_node);
}

void ETValueExprMaterializer::VisitProxyColumn(AEProxyColumn* in_node)
{
    m_etValExpr = m_materializer->MaterializeProxyColumn(in_node);
}

void ETValueExprMaterializer::VisitRename(AERename* in_node)
{
    m_etValExpr = m_materializer->MaterializeRename(in_node);
}

void ETValueExprMaterializer::VisitScalarFn(AEScalarFn* in_node)
{
    m_etValExpr = m_materializer->MaterializeScalarFn(in_node);
}

void ETValueExprMaterializer::VisitSearchedCase(AESearchedCase* in_node)
{
    m_etValExpr = m_materializer->MaterializeSearchedCase(in_node);
}

void ETValueExprMaterializer::VisitSearchedWhenClause(AESearchedWhenClause* in_node)
{
    m_etValExpr = m_materializer->MaterializeSearchedWhenClause(in_node);
}

void ETValueExprMaterializer::VisitSimpleCase(AESimpleCase* in_node)
{
    m_etValExpr = m_materializer->MaterializeSimpleCase(in_node);
}

void ETValueExprMaterializer::VisitSimpleWhenClause(AESimpleWhenClause* in_node)
{
    m_etValExpr = m_materializer->MaterializeSimpleWhenClause(in_node);
}

void ETValueExprMaterializer::VisitSubtract(AESubtract* in_node)
{
    m_etValExpr = m_materializer->MaterializeSubtract(in_node);
}

void ETValueExprMaterializer::VisitValueSubQuery(AEValueSubQuery* in_node)
{
    m_etValExpr = m_materializer->MaterializeValueSubQuery(in_node);
}

}
}

#include "SQLEngine/AETree/Relational/AERelationalExpr.h"

#include "SQLEngine/Core/SESqlEngineException.h"

#include <vector>

namespace Talvo
{
namespace SQLEngine
{
bool AERelationalExpr::FindQColumn(const AEQColumnName&, bool, bool, AEColumnInfo&)
{
    SE_THROW_INVALID_OPR("FindQColumn");
}

void AERelationalExpr::EvaluateUseCaching() {}

bool AERelationalExpr::IsNamed() const
{
    return false;
}

bool AERelationalExpr::IsUnaryRelationalExpr() const
{
    return false;
}

bool AERelationalExpr::IsBinaryRelationalExpr() const
{
    return false;
}

void AERelationalExpr::SetCanUseCache(bool in_canUseCache)
{
    std::vector<AERelationalExpr*> pending{this};
    while (!pending.empty())
    {
        AERelationalExpr* node = pending.back();
        pending.pop_back();
        node->m_canUseCache = in_canUseCache;
        for (size_t i = node->GetChildCount(); i-- > 0;)
        {
            AENode* child = node->GetChild(i);
            if ((nullptr != child) && child->IsRelationalExpr())
            {
                pending.push_back(child->GetAsRelationalExpr());
            }
        }
    }
}

AEAggregate* AERelationalExpr::GetAsAggregate()
{
    SE_THROW_INVALID_OPR("GetAsAggregate");
}

const AEAggregate* AERelationalExpr::GetAsAggregate() const
{
    SE_THROW_INVALID_OPR("GetAsAggregate");
}

AEBinaryRelationalExpr* AERelationalExpr::GetAsBinaryRelationalExpr()
{
    SE_THROW_INVALID_OPR("GetAsBinaryRelationalExpr");
}

const AEBinaryRelationalExpr* AERelationalExpr::GetAsBinaryRelationalExpr() const
{
    SE_THROW_INVALID_OPR("GetAsBinaryRelationalExpr");
}

AECrossJoin* AERelationalExpr::GetAsCrossJoin()
{
    SE_THROW_INVALID_OPR("GetAsCrossJoin");
}

const AECrossJoin* AERelationalExpr::GetAsCrossJoin() const
{
    SE_THROW_INVALID_OPR("GetAsCrossJoin");
}

AEDistinct* AERelationalExpr::GetAsDistinct()
{
    SE_THROW_INVALID_OPR("GetAsDistinct");
}

const AEDistinct* AERelationalExpr::GetAsDistinct() const
{
    SE_THROW_INVALID_OPR("GetAsDistinct");
}

AEDummyTable* AERelationalExpr::GetAsDummyTable()
{
    SE_THROW_INVALID_OPR("GetAsDummyTable");
}

const AEDummyTable* AERelationalExpr::GetAsDummyTable() const
{
    SE_THROW_INVALID_OPR("GetAsDummyTable");
}

AEExcept* AERelationalExpr::GetAsExcept()
{
    SE_THROW_INVALID_OPR("GetAsExcept");
}

const AEExcept* AERelationalExpr::GetAsExcept() const
{
    SE_THROW_INVALID_OPR("GetAsExcept");
}

AEIntersect* AERelationalExpr::GetAsIntersect()
{
    SE_THROW_INVALID_OPR("GetAsIntersect");
}

const AEIntersect* AERelationalExpr::GetAsIntersect() const
{
    SE_THROW_INVALID_OPR("GetAsIntersect");
}

AEJoin* AERelationalExpr::GetAsJoin()
{
    SE_THROW_INVALID_OPR("GetAsJoin");
}

const AEJoin* AERelationalExpr::GetAsJoin() const
{
    SE_THROW_INVALID_OPR("GetAsJoin");
}

AEInsertionTable* AERelationalExpr::GetAsInsertionTable()
{
    SE_THROW_INVALID_OPR("GetAsInsertionTable");
}

const AEInsertionTable* AERelationalExpr::GetAsInsertionTable() const
{
    SE_THROW_INVALID_OPR("GetAsInsertionTable");
}

AENamedRelationalExpr* AERelationalExpr::GetAsNamedRelationalExpr()
{
    SE_THROW_INVALID_OPR("GetAsNamedRelationalExpr");
}

const AENamedRelationalExpr* AERelationalExpr::GetAsNamedRelationalExpr() const
{
    SE_THROW_INVALID_OPR("GetAsNamedRelationalExpr");
}

AENativeRelationalExpr* AERelationalExpr::GetAsNativeRelationalExpr()
{
    SE_THROW_INVALID_OPR("GetAsNativeRelationalExpr");
}

const AENativeRelationalExpr* AERelationalExpr::GetAsNativeRelationalExpr() const
{
    SE_THROW_INVALID_OPR("GetAsNativeRelationalExpr");
}

AEPivot* AERelationalExpr::GetAsPivot()
{
    SE_THROW_INVALID_OPR("GetAsPivot");
}

const AEPivot* AERelationalExpr::GetAsPivot() const
{
    SE_THROW_INVALID_OPR("GetAsPivot");
}

AEUnaryRelationalExpr* AERelationalExpr::GetAsUnaryRelationalExpr()
{
    SE_THROW_INVALID_OPR("GetAsUnaryRelationalExpr");
}

const AEUnaryRelationalExpr* AERelationalExpr::GetAsUnaryRelationalExpr() const
{
    SE_THROW_INVALID_OPR("GetAsUnaryRelationalExpr");
}

AEUnpivot* AERelationalExpr::GetAsUnpivot()
{
    SE_THROW_INVALID_OPR("GetAsUnpivot");
}

const AEUnpivot* AERelationalExpr::GetAsUnpivot() const
{
    SE_THROW_INVALID_OPR("GetAsUnpivot");
}
}
}

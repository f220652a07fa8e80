#include "SQLEngine/ETree/Value/ETSeekConditionDataSource.h"

#include "SQLEngine/Core/SESqlEngineException.h"

namespace Talvo
{
namespace SQLEngine
{
ETSeekConditionDataSource::ETSeekConditionDataSource(Support::SharedPtr<ETValueExpr> in_valueExpr)
    : ETCacheInvalidationListener(true), m_valueExpr(std::move(in_valueExpr))
{
    if (m_valueExpr.IsNull())
    {
        SE_THROW_INVALID_ARG();
    }
}

DSIExtKeySegment ETSeekConditionDataSource::GetData() const
{
    if ((ET_SEEK_DATA_BELOW_RANGE == m_conversionStatus) ||
        (ET_SEEK_DATA_ABOVE_RANGE == m_conversionStatus))
    {
        SE_THROW_INVALID_OPR("GetData");
    }
    return m_seekData;
}
}
}

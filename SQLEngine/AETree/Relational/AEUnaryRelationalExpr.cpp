#include "SQLEngine/AETree/Relational/AEUnaryRelationalExpr.h"

#include "SQLEngine/AEBuilder/AEInvalidAetException.h"

namespace Talvo
{
namespace SQLEngine
{
void AEUnaryRelationalExpr::SetDataNeeded(talvo_uint16 in_column, bool in_isNeeded)
{
    PresentOperand().SetDataNeeded(in_column, in_isNeeded);
}

AERelationalExpr& AEUnaryRelationalExpr::PresentOperand() const
{
    AERelationalExpr* operand = GetOperand();
    if (nullptr == operand)
    {
        AE_THROW_INVALID_AET();
    }
    return *operand;
}
}
}

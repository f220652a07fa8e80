#include "SQLEngine/AETree/Relational/AEUnaryRelationalExpr.h"

namespace Talvo
{
namespace SQLEngine
{
void AEUnaryRelationalExpr::SetDataNeeded(talvo_uint16 in_column, bool in_isNeeded)
{
    PresentOperand().SetDataNeeded(in_column, in_isNeeded);
}
}
}

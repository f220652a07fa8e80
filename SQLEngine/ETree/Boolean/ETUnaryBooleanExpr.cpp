/*
 * Hands the operand to ETBooleanChain before the holder's own destructor runs.
 */
#include "SQLEngine/ETree/Boolean/ETUnaryBooleanExpr.h"

#include "SQLEngine/ETree/Boolean/ETBooleanChain.h"

namespace Talvo
{
namespace SQLEngine
{
ETUnaryBooleanExpr::~ETUnaryBooleanExpr()
{
    ETBooleanChain::Destroy(m_operand);
}
}
}

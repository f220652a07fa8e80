#include "DSI/Core/IStatement.h"

namespace Talvo
{
namespace DSI
{
IStatement::IStatement()
{
}

IStatement::~IStatement()
{
}
}
}

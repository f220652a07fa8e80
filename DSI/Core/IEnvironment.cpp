#include "DSI/Core/IEnvironment.h"

namespace Talvo
{
namespace DSI
{
IEnvironment::IEnvironment()
{
}

IEnvironment::~IEnvironment()
{
}
}
}

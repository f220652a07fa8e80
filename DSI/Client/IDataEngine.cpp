#include "DSI/Client/IDataEngine.h"

namespace Talvo
{
namespace DSI
{
IDataEngine::IDataEngine()
{
}

IDataEngine::~IDataEngine()
{
}
}
}

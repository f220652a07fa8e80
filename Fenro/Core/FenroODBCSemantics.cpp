#include "Fenro/Core/FenroODBCSemantics.h"

namespace Talvo
{
namespace Fenro
{
}
}

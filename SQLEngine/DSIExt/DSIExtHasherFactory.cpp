/*
 * Forwards hasher creation to the data-store layer's factory; the method is virtual, so a derived
 * factory can supply other hashers.
 */
#include "SQLEngine/DSIExt/DSIExtHasherFactory.h"

#include "DSI/Client/DSIHasherFactory.h"
#include "DSI/Client/IHasher.h"

namespace Talvo
{
namespace SQLEngine
{
Support::AutoPtr<Support::IHasher> DSIExtHasherFactory::CreateHasher(const DSI::IColumn& in_column, talvo_uint32 in_seed)
{
    return DSI::DSIHasherFactory::CreateHasher(in_column, in_seed);
}
}
}

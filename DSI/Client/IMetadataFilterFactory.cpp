#include "DSI/Client/IMetadataFilterFactory.h"

#include "DSI/Client/IsNullOrEmptyMetadataFilter.h"

using namespace Talvo::DSI;
using namespace Talvo::Support;

IMetadataFilterFactory::IMetadataFilterFactory()
{
}

IMetadataFilterFactory::~IMetadataFilterFactory()
{
}

AutoPtr<DSIMetadataFilter> IMetadataFilterFactory::CreateIsNullOrEmptyFilter(
    IConnection* in_connection,
    DSIMetadataTableID /* in_tableID */,
    DSIOutputMetadataColumnTag in_tag,
    bool in_isWide)
{
    return AutoPtr<DSIMetadataFilter>(new IsNullOrEmptyMetadataFilter(in_connection, in_tag, in_isWide));
}

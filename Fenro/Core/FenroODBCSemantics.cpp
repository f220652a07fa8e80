#include "Fenro/Core/FenroODBCSemantics.h"

namespace Talvo
{
namespace Fenro
{
Support::talvo_wstring FenroODBCSemantics::GetFilterForNullCatalog(DSI::DSIMetadataTableID in_tableId,
                                                                  DSI::IStatement& in_statement)
{
    if (DSI::DSI_MT_PRIMARY_KEYS == in_tableId)
    {
        return Support::talvo_wstring();
    }
    return DSODBCSemantics::GetFilterForNullCatalog(in_tableId, in_statement);
}
}
}

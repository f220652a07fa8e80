#pragma once
// This driver's ODBC-behaviour hooks.

#include "DriverSupport/Core/DSODBCSemantics.h"

namespace Talvo
{
namespace Fenro
{
    class FenroODBCSemantics : public DriverSupport::DSODBCSemantics
    {
    public:
        /// No catalog filter for SQLPrimaryKeys with a NULL catalog; the current catalog for
        /// every other catalog function.
        Support::talvo_wstring GetFilterForNullCatalog(DSI::DSIMetadataTableID in_tableId,
                                                      DSI::IStatement& in_statement) override;
    };
}
}

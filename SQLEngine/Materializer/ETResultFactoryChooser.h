#pragma once
// Chooses the result factory of a prepared statement from its algebra tree.

#include "SQLEngine/ETree/ETResultFactory.h"
#include "Support/PlatformAbstraction/AutoPtr.h"

namespace Talvo
{
namespace SQLEngine
{
    class AEStatement;
    class DSIExtExecutorContext;

    class ETResultFactoryChooser
    {
    public:
        /// The factory for the statement's kind: a query, modified rows and a procedure call get
        /// their own, every other statement counts rows; ALTER TABLE, views, GRANT, REVOKE, SET
        /// CATALOG and SET SCHEMA raise SEInvalidOperationException.
        static Support::AutoPtr<ETResultFactory> Create(AEStatement& in_statement,
                                                        DSIExtExecutorContext& in_context);
    };
}
}

#pragma once
// The base of the statement builders: no scope of their own, the data engine instead.

#include "SQLEngine/AEBuilder/AEBuilderBaseT.h"
#include "SQLEngine/AETree/Statement/AEStatement.h"

namespace Talvo
{
namespace SQLEngine
{
    class DSIExtSqlDataEngine;

    class AEStatementBuilderBase : public AEBuilderBaseT<AEStatement, Support::AutoPtr<AEStatement>>
    {
    public:
        /// Not owned; null: SEInvalidArgumentException.
        explicit AEStatementBuilderBase(DSIExtSqlDataEngine* in_dataEngine);

        DSIExtSqlDataEngine* GetDataEngine() const { return m_dataEngine; }

    private:
        DSIExtSqlDataEngine* m_dataEngine;
    };
}
}

#include "SQLEngine/AEBuilder/AEAetBuilder.h"

#include "SQLEngine/AEBuilder/Statement/AEStatementBuilder.h"

using namespace Talvo::SQLEngine;

Talvo::Support::AutoPtr<AEStatement> AEAetBuilder::Build(PSParseNode* in_root, DSIExtSqlDataEngine* in_engine)
{
    AEStatementBuilder builder(in_engine);
    return builder.Build(in_root);
}

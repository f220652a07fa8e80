#include "SQLEngine/AEBuilder/AEAetBuilder.h"

#include "SQLEngine/AEBuilder/Statement/AEStatementBuilder.h"
#include "SQLEngine/DSIExt/DSIExtDataEngineContext.h"
#include "SQLEngine/DSIExt/DSIExtSqlDataEngine.h"

using namespace Talvo::SQLEngine;

Talvo::Support::AutoPtr<AEStatement> AEAetBuilder::Build(PSParseNode* in_root, DSIExtSqlDataEngine* in_engine)
{
    // Parse nodes built twice, or out of marker order, register their parameters as they are
    // built; the context ends with the statement's markers once each, in marker order, or as it
    // was on failure.
    Support::SharedPtr<DSIExtDataEngineContext> context =
        (nullptr == in_engine) ? Support::SharedPtr<DSIExtDataEngineContext>() : in_engine->GetContext();
    const size_t mark = context.IsNull() ? 0 : context->GetParameters().size();
    AEStatementBuilder builder(in_engine);
    Support::AutoPtr<AEStatement> statement;
    try
    {
        statement = builder.Build(in_root);
    }
    catch (...)
    {
        if (!context.IsNull())
        {
            context->SettleParameters(mark, false);
        }
        throw;
    }
    if (!context.IsNull())
    {
        context->SettleParameters(mark, true);
    }
    return statement;
}

#pragma once
// The entry of the algebra tree builders.

#include "SQLEngine/AETree/Statement/AEStatement.h"
#include "Support/PlatformAbstraction/AutoPtr.h"

namespace Talvo
{
namespace SQLEngine
{
    class DSIExtSqlDataEngine;
    class PSParseNode;

    class AEAetBuilder
    {
    public:
        /// The statement of in_root's parse tree (which stays the caller's), owned by the caller.
        static Support::AutoPtr<AEStatement> Build(PSParseNode* in_root, DSIExtSqlDataEngine* in_engine);
    };
}
}

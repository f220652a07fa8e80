#pragma once
// The SQL engine's parser entry.

#include "Support/PlatformAbstraction/talvo_wstring.h"

namespace Talvo
{
namespace DSI
{
    class IConnection;
}
namespace SQLEngine
{
    class PSRootParseNode;

    class PSParser
    {
    public:
        /// Parses one statement of the engine's dialect with the connection's limits (only the
        /// identifier length with in_ignoreLimits) and reserved words. The root is the caller's.
        /// Throws PSParserException, PSParserLogicException, SESqlErrorException (a limit) or
        /// std::bad_alloc.
        static PSRootParseNode* Parse(DSI::IConnection* in_connection, const Support::talvo_wstring& in_statement,
                                      bool in_ignoreLimits);
    };
}
}

#include "SQLEngine/Parser/PSParser.h"

#include "SQLEngine/Parser/PSLimitChecker.h"
#include "SQLEngine/Parser/PSParseTreeBuilder.h"
#include "Support/Exceptions/AssertHelpers.h"

namespace Talvo
{
namespace SQLEngine
{
PSRootParseNode* PSParser::Parse(DSI::IConnection* in_connection, const Support::talvo_wstring& in_statement,
                                 bool in_ignoreLimits)
{
    TALVO_ASSERT(nullptr != in_connection);
    PSLimitChecker checker(in_connection, true, in_ignoreLimits);
    PSParseTreeBuilder builder(*in_connection, checker, in_statement);
    return builder.BuildParseTree();
}
}
}

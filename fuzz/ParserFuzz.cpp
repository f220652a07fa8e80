// Feeds arbitrary bytes to the SQL parser as one UTF-8 statement, through the parser tests'
// connection. The first byte picks the connection: bit 0 a connection with small limits, the
// data source keywords CACHE and WINDOW and every return-escape statement allowed but UPDATE;
// bit 1 limits ignored. Every input ends in a tree or in one of the parser's documented
// exceptions; a tree is walked, cloned and printed, and the clone prints the same.

#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/Parser/PSParser.h"
#include "SQLEngine/Parser/PSParserException.h"
#include "SQLEngine/Parser/PSRootParseNode.h"
#include "SQLEngine/Parser/ParseTreePrinter.h"
#include "SQLEngine/Parser/ParserTestConnection.h"

#include "ParserFuzzConnection.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

using namespace Talvo::SQLEngine;

namespace
{
    void Check(bool in_ok, const char* in_what)
    {
        if (!in_ok)
        {
            std::fprintf(stderr, "Parser invariant broken: %s\n", in_what);
            std::abort();
        }
    }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* in_data, std::size_t in_size)
{
    if ((0 == in_size) || (in_size > 65536))
    {
        return 0;
    }
    TalvoTest::ParserTestConnection* connection = TalvoFuzz::PickConnection(in_data[0]);
    const bool ignoreLimits = (0 != (in_data[0] & 2));
    const Talvo::Support::talvo_wstring statement(in_data + 1, static_cast<talvo_int32>(in_size - 1),
                                                  Talvo::Support::ENC_UTF8);
    try
    {
        Talvo::Support::AutoPtr<PSRootParseNode> root(PSParser::Parse(connection, statement, ignoreLimits));
        Check(!root.IsNull() && (nullptr != root->GetRootNode()), "a parse without an exception gives a tree");
        Check(PSMeasureTreeDepth(root->GetRootNode(), PS_MAX_PARSE_TREE_DEPTH) <= PS_MAX_PARSE_TREE_DEPTH,
              "no tree passes the depth limit");
        const std::string printed = TalvoTest::PrintParseTree(root->GetRootNode());
        PSParseNode* clone = root->GetRootNode()->Clone();
        const std::string clonePrinted = TalvoTest::PrintParseTree(clone);
        PSDeleteTree(clone);
        Check(printed == clonePrinted, "the clone prints as the tree");
    }
    catch (const PSParserException&)
    {
    }
    catch (const PSParserLogicException&)
    {
    }
    catch (const SESqlErrorException&)
    {
        // A limit, a reserved word of the data source, a statement a return escape may not wrap.
    }
    catch (const SEInvalidParseTreeException&)
    {
        // A return escape over a statement that is no INSERT, UPDATE or DELETE.
    }
    catch (const std::bad_alloc&)
    {
    }
    return 0;
}

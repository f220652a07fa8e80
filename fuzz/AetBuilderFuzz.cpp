// Feeds arbitrary bytes to the parser and the algebra-tree builders as one UTF-8 statement, over
// the builder tests' fixture engine (t, u, procedure p). The first byte's bit 1 ignores the
// parser's limits. A statement that parses ends in a tree or in a refusal the builders state
// (a statement error, a statement kind or shape the engine does not build, "FuncNotSupported",
// the type layer's own error for a literal or a column type attribute that is no value of its
// kind); anything else aborts. A tree is printed, copied, and the copy printed the same after
// the source is gone.

#include "SQLEngine/AEBuilder/BuilderFixtureEngine.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

using namespace Talvo::SQLEngine;
using namespace RelationalTest;

namespace
{
    [[noreturn]] void Finding(const std::string& in_what)
    {
        std::fprintf(stderr, "Builder finding: %s\n", in_what.c_str());
        std::abort();
    }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* in_data, std::size_t in_size)
{
    if ((0 == in_size) || (in_size > 16384))
    {
        return 0;
    }
    TalvoTest::InstallEngineTypes();
    const bool ignoreLimits = (0 != (in_data[0] & 2));
    const std::string sql(reinterpret_cast<const char*>(in_data + 1), in_size - 1);
    FixtureWorld world;
    std::unique_ptr<PSRootParseNode> root;
    try
    {
        root.reset(PSParser::Parse(&world.m_parserConnection, TalvoTest::ParserWide(sql), ignoreLimits));
    }
    catch (...)
    {
        // The parser's own refusals are its fuzz target's concern.
        return 0;
    }
    if (!root || (nullptr == root->GetRootNode()))
    {
        return 0;
    }
    try
    {
        AutoPtr<AEStatement> statement = AEAetBuilder::Build(root->GetRootNode(), &world.m_engine);
        if (statement.IsNull())
        {
            Finding("a build without an exception gives no tree");
        }
        const std::string printed = PrintAet(statement.Get(), nullptr);
        AutoPtr<AENode> copy(statement->Clone());
        statement = AutoPtr<AEStatement>();
        const std::string copyPrinted = PrintAet(copy.Get(), nullptr);
        if (printed != copyPrinted)
        {
            Finding("a copy prints as its source:\n" + printed + "--- the copy:\n" + copyPrinted);
        }
    }
    catch (const Support::ErrorException& e)
    {
        const std::string errorClass = ErrorClass(e);
        const std::string key = TextOf(e.GetMessageKeyOrText());
        const bool statedParseTreeRefusal =
            ("SEInvalidParseTreeException" == errorClass) && IsStatedParseTreeRefusal(root->GetRootNode());
        if (!IsStatedRefusal(errorClass, key) && !statedParseTreeRefusal)
        {
            Finding(errorClass + " " + key);
        }
    }
    catch (const std::bad_alloc&)
    {
    }
    return 0;
}

// Feeds arbitrary bytes to the SQL parser as ParserFuzz does (the first byte picks the
// connection) and prints every tree that parses back as SQL text: the statement and each
// non-terminal under it. Only the generator's own refusals may be thrown, and a printed
// statement parses again, bar the forms the grammar does not take back: a FROM list prints as a
// chain of CROSS JOIN, which takes no outer-join escape on its right and no joined table as a
// set operand; a trailing LIMIT, which a query without FROM does not take; an interval SECOND
// type, whose text holds its fractional precision where the grammar reads a leading one, which
// may not be 0; and POSITION, which prints as a call of LOCATE, a name longer than the limited
// connection's identifier limit, which holds with limits ignored too.

#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/Parser/PSParser.h"
#include "SQLEngine/Parser/PSParserException.h"
#include "SQLEngine/Parser/PSRootParseNode.h"
#include "SQLEngine/Parser/PSSql92Generator.h"
#include "SQLEngine/Parser/ParserTestConnection.h"

#include "ParserFuzzConnection.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>

using namespace Talvo::SQLEngine;
using Talvo::Support::talvo_wstring;

namespace
{
    [[noreturn]] void Fail(const char* in_what, const talvo_wstring& in_text)
    {
        std::fprintf(stderr, "SQL-92 generator invariant broken: %s\n%s\n", in_what,
                     in_text.GetAsAnsiString(Talvo::Support::ENC_UTF8).c_str());
        std::abort();
    }

    // Runs in_call; the generator's documented refusals end it quietly, anything else aborts.
    template <typename Call>
    bool PrintsOrRefuses(Call in_call)
    {
        try
        {
            in_call();
            return true;
        }
        catch (const SESqlErrorException&)
        {
            // A statement kind the generator does not print.
        }
        catch (const SEInvalidArgumentException&)
        {
        }
        catch (const SEInvalidOperationException&)
        {
        }
        catch (const SEInvalidParseTreeException&)
        {
        }
        return false;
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
    const bool trailingLimit = (0 != (in_data[0] & 4));
    const talvo_wstring statement(in_data + 1, static_cast<talvo_int32>(in_size - 1), Talvo::Support::ENC_UTF8);
    std::unique_ptr<PSRootParseNode> root;
    try
    {
        root.reset(PSParser::Parse(connection, statement, ignoreLimits));
    }
    catch (const std::exception&)
    {
        // The parser's own refusals are ParserFuzz's concern.
        return 0;
    }

    PSSql92Generator generator(false, trailingLimit);
    for (PSParseNode* node : root->GetPool())
    {
        if ((nullptr != node) && (PS_DT_PARENT == node->GetDataType()))
        {
            PrintsOrRefuses([&] { generator.GenerateSqlFragment(node); });
        }
    }
    talvo_wstring text;
    if (!PrintsOrRefuses([&] { text = generator.GenerateSqlStatement(root->GetRootNode()); }))
    {
        return 0;
    }
    try
    {
        std::unique_ptr<PSRootParseNode> again(PSParser::Parse(connection, text, true));
    }
    catch (const std::bad_alloc&)
    {
    }
    catch (const std::exception& e)
    {
        const SESqlErrorException* refusal = dynamic_cast<const SESqlErrorException*>(&e);
        const bool locateTooLong = (nullptr != refusal) &&
                                   (talvo_wstring("MaxIdentifierLenExceeded") == refusal->GetMessageKeyOrText()) &&
                                   !refusal->GetMessageParams().empty() &&
                                   (talvo_wstring("LOCATE") == refusal->GetMessageParams()[0].GetText());
        const bool knownForm = (0 <= text.Find(talvo_wstring("CROSS JOIN"))) ||
                               (trailingLimit && (0 <= text.Find(talvo_wstring(" LIMIT ")))) ||
                               (0 <= text.Find(talvo_wstring("INTERVAL SECOND(0)"))) || locateTooLong;
        if (!knownForm)
        {
            Fail("a printed statement does not parse again", text);
        }
    }
    return 0;
}

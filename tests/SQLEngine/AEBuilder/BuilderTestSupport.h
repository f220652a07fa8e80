#pragma once
// For the builder tests: the refusal a build ends in, as text, and statements built from SQL.

#include "SQLEngine/AETree/Relational/RelationalTestSupport.h"
#include "SQLEngine/Parser/ParserTestConnection.h"
#include "SQLEngine/Parser/ParserTestText.h"

#include "SQLEngine/AEBuilder/AEAetBuilder.h"
#include "SQLEngine/Parser/PSParser.h"
#include "SQLEngine/Parser/PSRootParseNode.h"

#include <functional>
#include <memory>
#include <string>

namespace RelationalTest
{
    /// "" when in_call passes; an unfinished path or a refused statement names its operation, an
    /// invalid tree is "InvalidParseTree", anything else as Raised tells it.
    inline std::string BuilderRefusal(const std::function<void()>& in_call)
    {
        try
        {
            in_call();
        }
        catch (const SEInvalidOperationException& e)
        {
            return "InvalidOperation " + TextOf(e.GetMessageParams().at(0).GetText());
        }
        catch (const SEInvalidParseTreeException&)
        {
            return "InvalidParseTree";
        }
        catch (...)
        {
            return Raised([] { throw; });
        }
        return "";
    }

    class BuilderTest : public RelationalNodeTest
    {
    protected:
        /// "built", or the refusal of building in_sql's statement.
        std::string Build(const std::string& in_sql)
        {
            std::unique_ptr<PSRootParseNode> root(
                PSParser::Parse(&m_parserConnection, TalvoTest::ParserWide(in_sql), false));
            const std::string refusal =
                BuilderRefusal([&] { AEAetBuilder::Build(root->GetRootNode(), &m_engine); });
            return refusal.empty() ? "built" : refusal;
        }

        TalvoTest::ParserTestConnection m_parserConnection;
    };
}

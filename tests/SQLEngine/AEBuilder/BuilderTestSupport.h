#pragma once
// For the builder tests: the refusal a build ends in, as text, and statements built from SQL.

#include "SQLEngine/AETree/Relational/RelationalTestSupport.h"
#include "SQLEngine/DSIExt/TableResultSetDouble.h"
#include "SQLEngine/Parser/ParserTestConnection.h"
#include "SQLEngine/Parser/ParserTestText.h"

#include "SQLEngine/AEBuilder/AEAetBuilder.h"
#include "SQLEngine/Parser/PSParser.h"
#include "SQLEngine/Parser/PSRootParseNode.h"

#include <cctype>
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

    /// Opens the tables of m_tables by name, whatever the case, and records each request as
    /// "catalog|schema|table|open type"; another name answers null.
    class TableEngine : public TestEngine
    {
    public:
        using TestEngine::TestEngine;

        SharedPtr<DSIExtResultSet> OpenTable(const talvo_wstring& in_catalog, const talvo_wstring& in_schema,
                                             const talvo_wstring& in_table, DSIExtTableOpenType in_openType) override
        {
            m_opened.push_back(TextOf(in_catalog) + "|" + TextOf(in_schema) + "|" + TextOf(in_table) + "|" +
                               std::to_string(in_openType));
            for (const TalvoTest::TableDescription& table : m_tables)
            {
                if (Upper(table.table) == Upper(TextOf(in_table)))
                {
                    return TalvoTest::TableResultSetDouble::Make(table);
                }
            }
            return SharedPtr<DSIExtResultSet>();
        }

        std::vector<TalvoTest::TableDescription> m_tables{
            {"main", "s", "t", {{"a", SQL_INTEGER}, {"b", SQL_INTEGER}, {"c", SQL_VARCHAR}}},
            {"main", "s", "u", {{"a", SQL_INTEGER}, {"x", SQL_INTEGER}, {"y", SQL_INTEGER}, {"k", SQL_INTEGER}}},
        };
        std::vector<std::string> m_opened;

    private:
        static std::string Upper(std::string in_text)
        {
            for (char& c : in_text)
            {
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            }
            return in_text;
        }
    };

    class BuilderTest : public RelationalNodeTest
    {
    protected:
        BuilderTest()
        {
            using Support::AttributeData;
            m_statement.m_engineConnection.Set(DSI::DSI_CONN_SCHEMA_TERM,
                                               AttributeData::MakeNewWStringAttributeData(talvo_wstring(L"schema")));
            m_statement.m_engineConnection.Set(DSI::DSI_CONN_CATALOG_NAME_SEPARATOR,
                                               AttributeData::MakeNewWStringAttributeData(talvo_wstring(L".")));
        }

        /// "built", or the refusal of building in_sql's statement.
        std::string Build(const std::string& in_sql)
        {
            std::unique_ptr<PSRootParseNode> root(
                PSParser::Parse(&m_parserConnection, TalvoTest::ParserWide(in_sql), false));
            const std::string refusal =
                BuilderRefusal([&] { AEAetBuilder::Build(root->GetRootNode(), &m_tableEngine); });
            return refusal.empty() ? "built" : refusal;
        }

        TalvoTest::ParserTestConnection m_parserConnection;
        TableEngine m_tableEngine{&m_statement};
    };

    /// The first node of that kind in a parse tree, depth first; null when there is none.
    inline PSParseNode* FindNode(PSParseNode* in_node, PSNonTerminalType in_type)
    {
        if ((nullptr == in_node) || (PS_DT_PARENT != in_node->GetDataType()))
        {
            return nullptr;
        }
        if (in_type == in_node->GetNonTerminalType())
        {
            return in_node;
        }
        for (size_t i = 0; i < in_node->GetChildCount(); ++i)
        {
            if (PSParseNode* found = FindNode(in_node->GetChild(i), in_type))
            {
                return found;
            }
        }
        return nullptr;
    }
}

#include "ETreeTestNodes.h"

#include "SQLEngine/DSIExt/TableSpecification.h"
#include "SQLEngine/ETree/Statement/ETCreateTableStatement.h"
#include "SQLEngine/ETree/Statement/ETDropTableStatement.h"

#include <gtest/gtest.h>

#include <set>

using namespace ETreeTest;

namespace
{
    // Tables by name, and the calls that reach the engine.
    class TableEngine : public TalvoTest::MemoryEngine
    {
    public:
        using MemoryEngine::MemoryEngine;

        bool DoesTableExist(const Support::talvo_wstring& in_catalog, const Support::talvo_wstring& in_schema,
                            const Support::talvo_wstring& in_table) override
        {
            m_calls.push_back("DoesTableExist " + Name(in_catalog, in_schema, in_table));
            return 0 != m_tables.count(Name(in_catalog, in_schema, in_table));
        }

        void CreateTable(SharedPtr<TableSpecification> in_specification) override
        {
            const std::string name = Name(in_specification->GetCatalog(), in_specification->GetSchema(), in_specification->GetName());
            m_calls.push_back("CreateTable " + name);
            m_tables.insert(name);
        }

        void DropTable(const Support::talvo_wstring& in_catalog, const Support::talvo_wstring& in_schema,
                       const Support::talvo_wstring& in_table, DSIExtTableDropOption in_option) override
        {
            m_calls.push_back("DropTable " + Name(in_catalog, in_schema, in_table) + " " + std::to_string(in_option));
            m_tables.erase(Name(in_catalog, in_schema, in_table));
        }

        static std::string Name(const Support::talvo_wstring& in_catalog, const Support::talvo_wstring& in_schema,
                                const Support::talvo_wstring& in_table)
        {
            return in_catalog.GetAsAnsiString(Support::ENC_UTF8) + "." + in_schema.GetAsAnsiString(Support::ENC_UTF8) + "." +
                   in_table.GetAsAnsiString(Support::ENC_UTF8);
        }

        std::set<std::string> m_tables;
        std::vector<std::string> m_calls;
    };

    // The message key of the engine error in_call raises; "" for none.
    std::string ErrorKey(const std::function<void()>& in_call)
    {
        try
        {
            in_call();
        }
        catch (const SESqlErrorException& e)
        {
            return e.GetMessageKeyOrText().GetAsAnsiString(Support::ENC_UTF8);
        }
        return "";
    }

    SharedPtr<TableSpecification> Specification(const char* in_name)
    {
        Support::AutoVector<TableConstraint> constraints;
        return SharedPtr<TableSpecification>(new TableSpecification(Support::talvo_wstring("c"), Support::talvo_wstring("s"),
                                                                    Support::talvo_wstring(in_name), constraints,
                                                                    Support::AutoPtr<DSI::IColumns>()));
    }
}

TEST(ETDDLStatementTest, ExistenceAndKindGiveTheCallsOrTheError)
{
    InstallValueTypes();
    TalvoTest::EngineTestStatement statement;
    TableEngine engine(&statement);
    DSIExtDataEngineContext* context = engine.GetContext().Get();
    SharedPtr<ETCreateTableStatement> create(new ETCreateTableStatement(context, Specification("t")));
    SharedPtr<ETDropTableStatement> drop(new ETDropTableStatement(Support::talvo_wstring("c"), Support::talvo_wstring("s"),
                                                                  Support::talvo_wstring("t"), context));
    struct Case
    {
        ETRowCountStatement* m_statement;
        std::string m_error;
        std::vector<std::string> m_calls;
    };
    const Case cases[] = {
        {create.Get(), "", {"DoesTableExist c.s.t", "CreateTable c.s.t"}},
        {create.Get(), "TableOrViewAlreadyExists", {"DoesTableExist c.s.t"}},
        {drop.Get(), "", {"DoesTableExist c.s.t", "DropTable c.s.t 2"}},
        {drop.Get(), "TableOrViewNotFound", {"DoesTableExist c.s.t"}},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.m_statement->GetLogString().GetAsAnsiString(Support::ENC_UTF8) + " " + test.m_error);
        engine.m_calls.clear();
        test.m_statement->BeginExecution(1);
        EXPECT_EQ(test.m_error, ErrorKey([&] { test.m_statement->ExecuteCurrentParamSet(); }));
        test.m_statement->EndExecution();
        EXPECT_EQ(test.m_calls, engine.m_calls);
        talvo_uint64 count = 0;
        EXPECT_FALSE(test.m_statement->GetRowCount(count));
    }
    EXPECT_EQ(ET_NT_CREATE_TABLE_STATEMENT, create->GetNodeType());
    EXPECT_EQ(ET_NT_DROP_TABLE_STATEMENT, drop->GetNodeType());
    EXPECT_EQ(0u, create->GetChildCount());
    EXPECT_THROW(create->GetChild(0), SEInvalidArgumentException);
    EXPECT_THROW(ETCreateTableStatement(context, SharedPtr<TableSpecification>()), SEInvalidArgumentException);
}

/*
 * Checks how the nodes of an expression tree are walked, iterated, dumped and kept alive. One
 * four-node tree serves both the walker and the log tests, so the order and levels the walker
 * reports are the ones the dumps show as indentation. The value tests follow shared ownership to
 * the last holder, with and without a parent node in between. Calls that must be refused go
 * through a helper whose answer is compared with a method name.
 */
#include "ETreeTestNodes.h"

#include "common/FileText.h"
#include "common/TempDirectory.h"

#include "SQLEngine/ETree/ETNodeIterator.h"
#include "SQLEngine/ETree/ETTreeLog.h"
#include "SQLEngine/ETree/ETTreeWalker.h"
#include "SQLEngine/ETree/ETUnaryExprT.h"
#include "SQLEngine/ETree/Value/ETParameter.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>

using namespace ETreeTest;

namespace
{

    // root(first(grandchild), second)
    struct FourNodes
    {
        // Members are initialised in the order they are declared, so children stand above the
        // parents that take their addresses. With root first, it would be given pointers to nodes
        // not yet constructed.
        PlainNode grandchild{"grandchild"};
        PlainNode second{"second"};
        PlainNode first{"first", {&grandchild}};
        PlainNode root{"root", {&first, &second}};
    };
}

TEST(ETTreeWalkerTest, VisitsParentsBeforeChildrenWithTheirLevels)
{
    FourNodes tree;
    ETTreeWalker walker(&tree.root);
    std::vector<std::pair<std::string, size_t>> seen;
    while (walker.HasMore())
    {
        // The level belongs to the node GetNext is about to return, so it is read first. Read
        // afterwards, it would pair root with 1, the level of first, and be refused after the last
        // node.
        const size_t level = walker.GetNextLevel();
        seen.emplace_back(static_cast<PlainNode*>(walker.GetNext())->m_name, level);
    }
    const std::vector<std::pair<std::string, size_t>> expected = {
        {"root", 0}, {"first", 1}, {"grandchild", 2}, {"second", 1}};
    EXPECT_EQ(expected, seen);
    EXPECT_EQ("GetNext", RefusedOperation([&] { walker.GetNext(); }));
    EXPECT_EQ("GetNextLevel", RefusedOperation([&] { walker.GetNextLevel(); }));
}

TEST(ETTreeWalkerTest, SingleNodeAndNullRoot)
{
    PlainNode leaf("leaf");
    ETTreeWalker walker(&leaf);
    EXPECT_EQ(0u, walker.GetNextLevel());
    EXPECT_EQ(&leaf, walker.GetNext());
    EXPECT_FALSE(walker.HasMore());
    EXPECT_THROW(ETTreeWalker(nullptr), SEInvalidArgumentException);
}

TEST(ETNodeIteratorTest, EndsAfterTheLastChild)
{
    PlainNode a("a"), b("b"), c("c");
    PlainNode parent("parent", {&a, &b, &c});
    ETNodeIterator children = parent.GetChildren();
    for (ETNode* child : {&a, &b, &c})
    {
        ASSERT_TRUE(children.HasMore());
        EXPECT_EQ(child, children.GetNext());
    }
    EXPECT_FALSE(children.HasMore());
    EXPECT_EQ("GetNext", RefusedOperation([&] { children.GetNext(); }));
    EXPECT_THROW(ETNodeIterator(nullptr), SEInvalidArgumentException);
}

class ETTreeLogTest : public ::testing::Test
{
protected:
    TalvoTest::TempDirectory m_folder;
    const std::string m_path = m_folder.File("ETree.log");
};

TEST_F(ETTreeLogTest, DumpToStringIndentsFourBlanksALevel)
{
    ETTreeLog log{Support::talvo_wstring(m_path)};
    FourNodes tree;
    // A node's level times four gives its blanks: grandchild at level 2 gets eight. Line breaks
    // stand only between nodes, so a single leaf is just its name.
    EXPECT_EQ("root\n    first\n        grandchild\n    second",
              log.DumpToString(&tree.root).GetAsAnsiString(Support::ENC_UTF8));
    PlainNode leaf("leaf");
    EXPECT_EQ("leaf", log.DumpToString(&leaf).GetAsAnsiString(Support::ENC_UTF8));
    // EXPECT_THROW could not look at the message, which has to name the asserting function and end
    // with in_root. If nothing is thrown, ADD_FAILURE records that.
    try
    {
        log.DumpToString(nullptr);
        ADD_FAILURE() << "a null root was dumped";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_TRUE(std::regex_search(e.what(), std::regex("^Assertion Failed at CountNodes:.*in_root$"))) << e.what();
    }
}

TEST_F(ETTreeLogTest, DumpToLogWritesBareLinesBesideOrdinaryOnes)
{
    {
        // The log lives only in this block, so it is already destroyed when the file is read back
        // below.
        ETTreeLog log{Support::talvo_wstring(m_path)};
        log.LogTrace("Talvo::SQLEngine", "ETResultFactory", "Create", "header");
        FourNodes tree;
        log.DumpToLog(&tree.root);
    }
    std::istringstream lines(TalvoTest::ReadFileText(m_path));
    std::string line;
    ASSERT_TRUE(std::getline(lines, line));
    EXPECT_NE(std::string::npos, line.find("ETResultFactory::Create: header")) << line;
    const std::vector<std::string> expected = {"root", "    first", "        grandchild", "    second"};
    for (const std::string& text : expected)
    {
        ASSERT_TRUE(std::getline(lines, line));
        // regex_match has to cover the whole line, so any prefix before the blanks would fail
        // here. Unlike in DumpToString, the node's address follows its name.
        EXPECT_TRUE(std::regex_match(line, std::regex(text + " \\(Node=0x[0-9a-f]+\\)"))) << line;
    }
    EXPECT_FALSE(std::getline(lines, line));
}

TEST(ETValueExprTest, SharedValueLivesUntilItsLastHolderLetsGo)
{
    int destroyed = 0;
    SharedPtr<ETValueExpr> first(new CountingValue(&destroyed));
    SharedPtr<ETValueExpr> second(first);
    first.Reset(nullptr);
    EXPECT_EQ(0, destroyed);
    second.Reset(nullptr);
    EXPECT_EQ(1, destroyed);
}

TEST(ETValueExprTest, ReleaseWithoutAHolderEndsTheProcess)
{
    // The statement runs in a child process, so its end does not take the other tests with it. The
    // value was never given to a SharedPtr, and the error output must mention m_refCount.
    EXPECT_DEATH(
        {
            CountingValue* value = new CountingValue();
            value->Release();
        },
        "m_refCount");
}

TEST(ETValueExprTest, DefaultsAndKindsAskedOfAValue)
{
    SharedPtr<CountingValue> value(new CountingValue());
    EXPECT_TRUE(value->IsValueExpr());
    EXPECT_FALSE(value->IsRelationalExpr());
    EXPECT_FALSE(value->MarkCell());
    ETValueExpr& base = *value;
    const ETValueExpr& constBase = *value;
    // The two references pick the non-const and the const overload of a method, and both must be
    // refused under the same name.
    const std::vector<std::pair<std::string, std::function<void()>>> refused = {
        {"GetAsETConvertBase", [&] { base.GetAsETConvertBase(); }},
        {"GetAsParameter", [&] { base.GetAsParameter(); }},
        {"GetAsParameter", [&] { constBase.GetAsParameter(); }},
        {"GetAsColumnRef", [&] { base.GetAsColumnRef(); }},
        {"GetAsColumnRef", [&] { constBase.GetAsColumnRef(); }},
        {"GetAsNativeValueExpr", [&] { base.GetAsNativeValueExpr(); }},
        {"GetAsNativeValueExpr", [&] { constBase.GetAsNativeValueExpr(); }},
        {"GetAsHashAggrFnWrapper", [&] { base.GetAsHashAggrFnWrapper(); }},
        {"GetAsHashAggrFnWrapper", [&] { constBase.GetAsHashAggrFnWrapper(); }},
    };
    for (const auto& call : refused)
    {
        EXPECT_EQ(call.first, RefusedOperation(call.second));
    }

    SharedPtr<ETValueExpr> parameter(new ETParameter(SharedPtr<ETParameterData>(new ETParameterData("x", 1, false, nullptr))));
    EXPECT_EQ(parameter.Get(), parameter->GetAsParameter());
    EXPECT_EQ(ET_NT_PARAMETER, parameter->GetNodeType());
}

namespace
{
    // A concrete node over the one-operand template. Its own methods are stubs, so the child
    // count, the child access and the hold on the operand that the test checks come from the base.
    class Negation : public ETUnaryExprT<ETValueExpr, ETValueExpr, SharedPtr<ETValueExpr>>
    {
    public:
        explicit Negation(SharedPtr<ETValueExpr> in_operand) : ETUnaryExprT(std::move(in_operand)) {}
        void AcceptVisitor(ETNodeVisitor* in_visitor) override { in_visitor->DefaultVisit(this); }
        ETNodeType GetNodeType() const override { return ET_NT_NEGATE; }
        Support::talvo_wstring GetLogString() const override { return Support::talvo_wstring("Negation"); }
        void Open() override {}
        void Close() override {}
        bool IsOpen() override { return false; }
        bool RetrieveData(Support::DataRequest&) override { return false; }
    };
}

TEST(ETValueExprTest, OneOperandTemplateSharesItsOperand)
{
    int destroyed = 0;
    SharedPtr<ETValueExpr> operand(new CountingValue(&destroyed));
    {
        SharedPtr<ETValueExpr> negation(new Negation(operand));
        // From here the negation is the only holder. The operand must survive this reset with
        // destroyed at 0 and die with the negation at the end of the block, which makes it 1.
        operand.Reset(nullptr);
        EXPECT_EQ(1u, negation->GetChildCount());
        EXPECT_NE(nullptr, negation->GetChild(0));
        EXPECT_THROW(negation->GetChild(1), SEInvalidArgumentException);
        EXPECT_EQ(0, destroyed);
    }
    EXPECT_EQ(1, destroyed);
    EXPECT_THROW(Negation(SharedPtr<ETValueExpr>()), SEInvalidArgumentException);
}

// Value lists: their elements seen as columns, equality by count, copies and the dynamic-parameter
// test.

#include "../AETreeTestNodes.h"

#include "SQLEngine/AETree/TypedLiteral.h"
#include "SQLEngine/AETree/Value/AELiteral.h"
#include "SQLEngine/AETree/Value/AEValueList.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "common/RecordingLogger.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

namespace AETreeTest
{
namespace
{
    SharedPtr<AEValueExpr> ListValue(const char* in_name, talvo_int16 in_type = SQL_INTEGER)
    {
        return SharedPtr<AEValueExpr>(new Value(in_type, in_name));
    }

    // Each literal carries its digits as text beside an INTEGER type, so two of them can share a
    // type and still differ in content, which the equivalence checks below depend on.
    SharedPtr<AEValueExpr> ListLiteral(const char* in_text)
    {
        return SharedPtr<AEValueExpr>(
            new TypedLiteral(PS_LITERAL_USINT, Support::talvo_wstring(in_text), Types().CreateNewSqlTypeMetadata(SQL_INTEGER)));
    }

    // Elements are added in vector order, so in_elements[i] becomes child i and column i. The
    // tests rely on that when they address an element by index.
    SharedPtr<AEValueList> ListOf(const std::vector<SharedPtr<AEValueExpr>>& in_elements)
    {
        SharedPtr<AEValueList> list(new AEValueList());
        for (const SharedPtr<AEValueExpr>& element : in_elements)
        {
            list->AddNode(element);
        }
        return list;
    }

    // Marks itself as a dynamic parameter, as a parameter node does.
    class ListMarkerBase : public AETerminalExprT<AEValueExpr>
    {
    public:
        // The flag is set at construction, so the list can find it on the element without the test
        // building a real parameter node.
        ListMarkerBase() { m_hasDynamicParameter = true; }
        ListMarkerBase(const ListMarkerBase& in_other) : AETerminalExprT(in_other) {}
    };
    typedef Counted<ListMarkerBase, AE_NT_VX_PARAMETER> ListMarker;

    // Takes every trace line, whatever the level, so the test sees what each element logs.
    class ListTraceLogger : public TalvoTest::RecordingLogger
    {
    public:
        ListTraceLogger() : RecordingLogger(Support::LOG_DEBUG) {}

        // Keeps the formatted message and drops the three leading strings, so the expected text
        // needs no source location.
        void LogTrace(const char*, const char*, const char*, const char* fmt, ...) override
        {
            // vsnprintf is given the buffer size, so a message over 255 characters is cut rather
            // than written past the end.
            char buffer[256];
            va_list args;
            va_start(args, fmt);
            std::vsnprintf(buffer, sizeof(buffer), fmt, args);
            va_end(args);
            m_lines.push_back(buffer);
        }

        std::vector<std::string> m_lines;
    };
}

TEST(AEValueListTest, AnEmptyList)
{
    AEValueList list;
    EXPECT_EQ(0, list.GetColumnCount());
    EXPECT_FALSE(list.HasDynamicParameterExpr());
    // Index 0 already equals the count here, so the first index is out of range.
    EXPECT_THROW(list.GetColumn(0), SEInvalidArgumentException);
    ListTraceLogger log;
    list.LogColumns(&log);
    EXPECT_TRUE(log.m_lines.empty());
    EXPECT_EQ(AE_NT_VALUELIST, list.GetNodeType());
    EXPECT_EQ("AEValueList", TextOf(list.GetLogString()));
}

TEST(AEValueListTest, ColumnsAreTheElements)
{
    SharedPtr<AEValueList> list = ListOf({ListValue("a"), ListValue("b", SQL_VARCHAR)});
    ASSERT_EQ(2, list->GetColumnCount());
    for (talvo_uint16 i = 0; i < 2; ++i)
    {
        // The child is cast through AEValueExpr to IColumn so that both sides are the same
        // base-class pointer. Equality then means the column is the element itself, not a copy or
        // a wrapper.
        EXPECT_EQ(static_cast<DSI::IColumn*>(static_cast<AEValueExpr*>(list->GetChild(i))), list->GetColumn(i));
    }
    EXPECT_EQ("b", NameOf(list->GetColumn(1)));
    EXPECT_THROW(list->GetColumn(2), SEInvalidArgumentException);
    ListTraceLogger log;
    list->LogColumns(&log);
    // Two elements give four lines: names at indexes 0 and 2, types at 1 and 3.
    ASSERT_EQ(4u, log.m_lines.size()) << "a name and a type line per element";
    EXPECT_EQ("\tName: a", log.m_lines[0]);
    EXPECT_EQ("\tName: b", log.m_lines[2]);
}

TEST(AEValueListTest, DynamicParameterOfAnyElement)
{
    SharedPtr<AEValueList> list = ListOf({ListLiteral("1"), SharedPtr<AEValueExpr>(new ListMarker()), ListValue("c")});
    EXPECT_TRUE(list->HasDynamicParameterExpr());
    // Index 1 holds the marker, the one element with the flag. Once it is replaced the answer must
    // turn false, so a flag remembered from the time of adding would fail here.
    list->ReplaceNode(1, ListLiteral("2"));
    EXPECT_FALSE(list->HasDynamicParameterExpr());
}

TEST(AEValueListTest, EqualByCountEquivalentByElements)
{
    SharedPtr<AEValueList> numbers = ListOf({ListLiteral("1"), ListLiteral("2")});
    SharedPtr<AEValueList> others = ListOf({ListLiteral("1"), ListLiteral("3")});
    SharedPtr<AEValueList> longer = ListOf({ListLiteral("1"), ListLiteral("2"), ListLiteral("3")});
    // Both lists hold two elements, so they are equal although the second literals are 2 and 3.
    // IsEquivalent goes on to the elements and tells them apart.
    EXPECT_TRUE(numbers->IsEqual(others.Get()));
    EXPECT_FALSE(numbers->IsEquivalent(others.Get()));
    // Two elements against three: the count alone makes these unequal.
    EXPECT_FALSE(numbers->IsEqual(longer.Get()));
    EXPECT_FALSE(numbers->IsEqual(numbers->GetChild(0))) << "another node type";
    SharedPtr<AEValueList> copy(numbers->Clone());
    EXPECT_TRUE(copy->IsEquivalent(numbers.Get()));
}

TEST(AEValueListTest, ACopyHasItsOwnElementsInOrder)
{
    // Taken before any node of this test exists. The inner block destroys both lists, so a
    // different count afterwards means a leaked or doubly released element.
    const int before = LiveNodes::Count();
    {
        SharedPtr<AEValueList> list = ListOf({ListValue("a"), ListValue("b"), ListValue("c")});
        SharedPtr<AEValueList> copy(list->Clone());
        EXPECT_EQ(nullptr, copy->GetParent());
        ASSERT_EQ(3u, copy->GetChildCount());
        for (size_t i = 0; i < 3; ++i)
        {
            // Cloning must create new elements and point their parents at the copy, while the
            // source's elements keep the source as parent.
            EXPECT_NE(list->GetChild(i), copy->GetChild(i));
            EXPECT_EQ(copy.Get(), copy->GetChild(i)->GetParent());
            EXPECT_EQ(list.Get(), list->GetChild(i)->GetParent());
        }
        // The source goes before the names are read, so they have to come from elements the copy
        // owns.
        list.Reset();
        EXPECT_EQ((std::vector<std::string>{"a", "b", "c"}),
                  (std::vector<std::string>{NameOf(copy->GetColumn(0)), NameOf(copy->GetColumn(1)),
                                            NameOf(copy->GetColumn(2))}));
    }
    EXPECT_EQ(before, LiveNodes::Count());
}
}

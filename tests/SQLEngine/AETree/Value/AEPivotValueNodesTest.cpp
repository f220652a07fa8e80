// The entries of PIVOT and UNPIVOT clauses and their lists: children, names, refusals, copies
// that outlive their sources, and the visitor slots.

#include "../Relational/RelationalTestSupport.h"

#include "SQLEngine/AETree/Relational/AEPivotColumn.h"
#include "SQLEngine/AETree/Relational/AEUnpivotGroupDefinition.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace AEPivotValueNodesTestScope
{
using namespace AETreeTest;
using RelationalTest::Raised;
using Support::talvo_wstring;

namespace
{
    /// A value list of leaf values named after in_names.
    SharedPtr<AEValueList> PivotValues(const std::vector<const char*>& in_names)
    {
        SharedPtr<AEValueList> list(new AEValueList());
        for (const char* name : in_names)
        {
            list->AddNode(SharedPtr<AEValueExpr>(new Value(SQL_INTEGER, name)));
        }
        return list;
    }

    AutoPtr<AEValueList> OwnedValues(const std::vector<const char*>& in_names)
    {
        return AutoPtr<AEValueList>(PivotValues(in_names)->Clone());
    }

    std::vector<std::string> ValueNames(const AENode* in_list)
    {
        std::vector<std::string> names;
        for (size_t i = 0; i < in_list->GetChildCount(); ++i)
        {
            names.push_back(NameOf(static_cast<const AEValueExpr*>(in_list->GetChild(i))));
        }
        return names;
    }

    /// Every node of the copy is new and points to its copied parent; the source's nodes are
    /// untouched.
    void ExpectOwnCopy(const AENode* in_source, const AENode* in_copy)
    {
        ASSERT_EQ(in_source->GetChildCount(), in_copy->GetChildCount());
        for (size_t i = 0; i < in_source->GetChildCount(); ++i)
        {
            const AENode* mine = in_copy->GetChild(i);
            EXPECT_NE(in_source->GetChild(i), mine);
            EXPECT_EQ(in_copy, mine->GetParent());
            EXPECT_EQ(in_source, in_source->GetChild(i)->GetParent());
            ExpectOwnCopy(in_source->GetChild(i), mine);
        }
    }

    struct SlotVisitor : AENodeVisitor
    {
        void VisitPivotColumn(AEPivotColumn*) override { m_slot = "VisitPivotColumn"; }
        void VisitPivotColumnList(AEPivotColumnList*) override { m_slot = "VisitPivotColumnList"; }
        void VisitUnpivotGroupDefinition(AEUnpivotGroupDefinition*) override
        {
            m_slot = "VisitUnpivotGroupDefinition";
        }
        void VisitUnpivotGroupDefinitionList(AEUnpivotGroupDefinitionList*) override
        {
            m_slot = "VisitUnpivotGroupDefinitionList";
        }
        std::string m_slot;
    };

    AEPivotColumn* NamedPivotColumn(const std::vector<const char*>& in_values, const char* in_name)
    {
        AEPivotColumn* column = new AEPivotColumn(PivotValues(in_values));
        if (nullptr != in_name)
        {
            column->SetName(talvo_wstring(in_name));
        }
        return column;
    }

    struct NodeCase
    {
        const char* name;
        std::function<AENode*()> make;
        AENodeType type;
        const char* log;
        const char* slot;
        // The values of each child, in child order.
        std::vector<std::vector<std::string>> children;
    };

    const NodeCase NODE_CASES[] = {
        {"pivot item without alias", [] { return NamedPivotColumn({"a", "b"}, nullptr); }, AE_NT_PIVOT_COLUMN,
         "AEPivotColumn", "VisitPivotColumn", {{"a", "b"}}},
        {"pivot item with alias", [] { return NamedPivotColumn({"a"}, "q1"); }, AE_NT_PIVOT_COLUMN,
         "AEPivotColumn: q1", "VisitPivotColumn", {{"a"}}},
        {"pivot item list",
         [] {
             AEPivotColumnList* list = new AEPivotColumnList();
             list->AddNode(SharedPtr<AEPivotColumn>(NamedPivotColumn({"a"}, "x")));
             list->AddNode(SharedPtr<AEPivotColumn>(NamedPivotColumn({"b"}, nullptr)));
             list->AddNode(SharedPtr<AEPivotColumn>(NamedPivotColumn({"c"}, "z")));
             return list;
         },
         AE_NT_PIVOT_COLUMN_LIST, "AEPivotColumnList", "VisitPivotColumnList", {{"<list>"}, {"<list>"}, {"<list>"}}},
        {"empty pivot item list", [] { return new AEPivotColumnList(); }, AE_NT_PIVOT_COLUMN_LIST,
         "AEPivotColumnList", "VisitPivotColumnList", {}},
        {"unpivot group without aliases",
         [] { return new AEUnpivotGroupDefinition(OwnedValues({"jan", "feb"}), AutoPtr<AEValueList>()); },
         AE_NT_UNPIVOT_GROUP_DEF, "AEUnpivotGroupDefinition", "VisitUnpivotGroupDefinition", {{"jan", "feb"}}},
        {"unpivot group with aliases",
         [] { return new AEUnpivotGroupDefinition(OwnedValues({"jan", "feb"}), OwnedValues({"m1"})); },
         AE_NT_UNPIVOT_GROUP_DEF, "AEUnpivotGroupDefinition", "VisitUnpivotGroupDefinition",
         {{"jan", "feb"}, {"m1"}}},
        {"unpivot group list",
         [] {
             AEUnpivotGroupDefinitionList* list = new AEUnpivotGroupDefinitionList();
             list->AddNode(SharedPtr<AEUnpivotGroupDefinition>(
                 new AEUnpivotGroupDefinition(OwnedValues({"a"}), AutoPtr<AEValueList>())));
             list->AddNode(SharedPtr<AEUnpivotGroupDefinition>(
                 new AEUnpivotGroupDefinition(OwnedValues({"b"}), OwnedValues({"x"}))));
             return list;
         },
         AE_NT_UNPIVOT_GROUP_DEF_LIST, "AEUnpivotGroupDefinitionList", "VisitUnpivotGroupDefinitionList",
         {{"<list>"}, {"<list>", "<list>"}}},
    };

    std::vector<std::vector<std::string>> ChildrenOf(const AENode* in_node)
    {
        std::vector<std::vector<std::string>> children;
        for (size_t i = 0; i < in_node->GetChildCount(); ++i)
        {
            const AENode* child = in_node->GetChild(i);
            if (AE_NT_VALUELIST == child->GetNodeType())
            {
                children.push_back(ValueNames(child));
                continue;
            }
            // An entry of a list: one mark per child of the entry.
            children.push_back(std::vector<std::string>(child->GetChildCount(), "<list>"));
        }
        return children;
    }
}

class AEPivotValueNodesTest : public ::testing::Test
{
};

TEST_F(AEPivotValueNodesTest, EachClassHasItsChildrenLogStringAndSlot)
{
    for (const NodeCase& c : NODE_CASES)
    {
        SCOPED_TRACE(c.name);
        AutoPtr<AENode> node(c.make());
        EXPECT_EQ(c.type, node->GetNodeType());
        EXPECT_EQ(c.log, TextOf(node->GetLogString()));
        EXPECT_EQ(c.children, ChildrenOf(node.Get()));
        std::vector<AENode*> dependencies;
        node->GetDirectDependencies(dependencies);
        ASSERT_EQ(node->GetChildCount(), dependencies.size());
        for (size_t i = 0; i < dependencies.size(); ++i)
        {
            EXPECT_EQ(node->GetChild(i), dependencies[i]);
            EXPECT_EQ(node.Get(), dependencies[i]->GetParent());
        }
        EXPECT_EQ("InvalidArgument", Raised([&] { node->GetChild(node->GetChildCount()); }));
        SlotVisitor visitor;
        node->AcceptVisitor(visitor);
        EXPECT_EQ(c.slot, visitor.m_slot);
    }
}

TEST_F(AEPivotValueNodesTest, CopiesAreEquivalentNewAndOutliveTheirSources)
{
    const int before = LiveNodes::Count();
    for (const NodeCase& c : NODE_CASES)
    {
        SCOPED_TRACE(c.name);
        AutoPtr<AENode> source(c.make());
        AENode* parent = new AEPivotColumnList();
        AutoPtr<AENode> holder(parent);
        source->SetParent(parent);
        AutoPtr<AENode> copy(source->Clone());
        EXPECT_EQ(nullptr, copy->GetParent());
        EXPECT_TRUE(copy->IsEquivalent(source.Get()));
        ExpectOwnCopy(source.Get(), copy.Get());
        const std::string log = TextOf(source->GetLogString());
        const std::vector<std::vector<std::string>> children = ChildrenOf(source.Get());
        source.Clear();
        EXPECT_EQ(log, TextOf(copy->GetLogString()));
        EXPECT_EQ(children, ChildrenOf(copy.Get()));
        copy->Validate();
    }
    EXPECT_EQ(before, LiveNodes::Count());
}

TEST_F(AEPivotValueNodesTest, APivotItemNameIsNullOrNonEmpty)
{
    AEPivotColumn column(PivotValues({"a"}));
    EXPECT_TRUE(column.GetName().IsNull());
    EXPECT_EQ("InvalidArgument", Raised([&] { column.SetName(talvo_wstring("")); }));
    EXPECT_TRUE(column.GetName().IsNull());
    column.SetName(talvo_wstring("q1"));
    EXPECT_EQ("InvalidArgument", Raised([&] { column.SetName(talvo_wstring("")); }));
    EXPECT_EQ("InvalidArgument", Raised([&] { column.SetName(talvo_wstring()); }));
    EXPECT_EQ("q1", TextOf(column.GetName()));
    // The form taking the alias at once: NULL is no alias, an empty one is refused.
    EXPECT_TRUE(AEPivotColumn(PivotValues({"a"}), talvo_wstring()).GetName().IsNull());
    EXPECT_EQ("InvalidArgument", Raised([] { AEPivotColumn(PivotValues({"a"}), talvo_wstring("")); }));
    // Items differing only in their alias are not equal.
    AEPivotColumn other(PivotValues({"a"}), talvo_wstring("q2"));
    EXPECT_FALSE(column.IsEquivalent(&other));
}

TEST_F(AEPivotValueNodesTest, RequiredListsAreRefused)
{
    const int before = LiveNodes::Count();
    EXPECT_EQ("InvalidArgument", Raised([] { AEPivotColumn column((SharedPtr<AEValueList>())); }));
    EXPECT_EQ("InvalidArgument", Raised([] {
                  AEUnpivotGroupDefinition group(AutoPtr<AEValueList>(), OwnedValues({"x"}));
              }));
    EXPECT_EQ("InvalidArgument", Raised([] {
                  AEUnpivotGroupDefinition group{SharedPtr<AEValueList>(), SharedPtr<AEValueList>()};
              }));
    AEPivotColumnList pivotList;
    EXPECT_EQ("InvalidArgument", Raised([&] { pivotList.AddNode(SharedPtr<AEPivotColumn>()); }));
    AEUnpivotGroupDefinitionList unpivotList;
    EXPECT_EQ("InvalidArgument", Raised([&] { unpivotList.AddNode(SharedPtr<AEUnpivotGroupDefinition>()); }));
    EXPECT_EQ(before, LiveNodes::Count()) << "a refused alias list is destroyed";
}

TEST_F(AEPivotValueNodesTest, APivotItemsValuesAreTakenAndSetAsAnOperand)
{
    AEPivotColumn column(PivotValues({"a"}), talvo_wstring("q"));
    SharedPtr<AEValueList> taken = column.TakeOperand();
    EXPECT_EQ(nullptr, column.GetOperand());
    EXPECT_EQ(nullptr, taken->GetParent());
    EXPECT_EQ("InvalidOperation", Raised([&] { column.TakeOperand(); }));
    EXPECT_EQ("InvalidArgument", Raised([&] { column.SetOperand(SharedPtr<AEValueList>()); }));
    column.SetOperand(PivotValues({"b"}));
    EXPECT_EQ("InvalidOperation", Raised([&] { column.SetOperand(taken); }));
    SharedPtr<AEValueList> old = column.ReplaceOperand(taken);
    EXPECT_EQ(std::vector<std::string>{"b"}, ValueNames(old.Get()));
    EXPECT_EQ(&column, taken->GetParent());
    EXPECT_EQ("q", TextOf(column.GetName()));
}

TEST_F(AEPivotValueNodesTest, AnUnpivotGroupTellsWhetherItHasAliases)
{
    AEUnpivotGroupDefinition plain(OwnedValues({"jan"}), AutoPtr<AEValueList>());
    EXPECT_FALSE(plain.HasAlias());
    EXPECT_EQ(nullptr, plain.GetAliases());
    EXPECT_EQ(&plain, plain.GetAsUnpivotGroupDefinition());
    AutoPtr<AEUnpivotGroupDefinition> copy(plain.Clone());
    EXPECT_FALSE(copy->HasAlias());
    EXPECT_EQ(1u, copy->GetChildCount());

    AEUnpivotGroupDefinition aliased(OwnedValues({"jan", "feb"}), OwnedValues({"m"}));
    EXPECT_TRUE(aliased.HasAlias());
    EXPECT_EQ(aliased.GetColumns(), aliased.GetChild(0));
    EXPECT_EQ(aliased.GetAliases(), aliased.GetChild(1));
    EXPECT_FALSE(plain.IsEquivalent(&aliased));
}

TEST_F(AEPivotValueNodesTest, APivotListAnswersItsOwnCast)
{
    AEPivotColumnList list;
    const AEPivotColumnList& constant = list;
    EXPECT_EQ(&list, list.GetAsPivotColumnList());
    EXPECT_EQ(&list, constant.GetAsPivotColumnList());
    EXPECT_EQ("InvalidOperation", Raised([&] { list.GetAsValueList(); }));
    EXPECT_EQ("InvalidOperation", Raised([&] { list.GetAsUnpivotGroupDefinition(); }));
}
}

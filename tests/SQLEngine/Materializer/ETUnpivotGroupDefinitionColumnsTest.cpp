// An UNPIVOT item built from its algebra columns: the input column behind each measure column,
// and the name it carries: its columns' names joined with "_", or its alias value.

#include "../AETree/Value/ValueTestSupport.h"
#include "../ETree/ScriptedOperands.h"

#include "SQLEngine/AETree/Value/AEColumn.h"
#include "SQLEngine/AETree/Value/AEValueList.h"
#include "SQLEngine/ETree/Value/ETUnpivotGroupDefinition.h"
#include "SQLEngine/Materializer/ETAggregateMaterializer.h"
#include "Support/TypedDataWrapper/DataRequest.h"
#include "Support/TypedDataWrapper/SqlData.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace AETreeTest;

namespace
{
    // Name column in_index of the group as ASCII (the wide characters' zero bytes dropped).
    std::string NameOf(ETUnpivotGroupDefinition& io_group, talvo_uint16 in_index)
    {
        Support::DataRequest request(SQL_WVARCHAR, false);
        request.SetMaxSize(-1);
        io_group.RetrieveData(in_index, request);
        Support::SqlData* data = request.GetSqlData();
        // The length is passed explicitly because the zero bytes inside wide characters would
        // otherwise end the string after its first letter.
        std::string name(static_cast<const char*>(data->GetBuffer()), data->GetLength());
        name.erase(std::remove(name.begin(), name.end(), '\0'), name.end());
        return name;
    }

    // Keeps the node a visit reached.
    class RecordingVisitor : public ETNodeVisitor
    {
    public:
        // Stores the pointer without owning it. A later visit overwrites it, so it holds the last
        // node that arrived here.
        void DefaultVisit(ETNode* in_node) override { m_visited = in_node; }

        // Null until a visit arrives, so a node that never reaches DefaultVisit fails the
        // comparison in the test.
        ETNode* m_visited = nullptr;
    };
}

TEST(ETUnpivotGroupDefinitionColumnsTest, AnItemTakesItsColumnsNumbersAndTheirNamesOrItsAlias)
{
    ETreeTest::InstallValueTypes();
    // Column numbers count from zero: id is 0, Q1 is 1 and Q2 is 2. Leaving id out of the group
    // makes each column's number differ from its position in the list, so mixing up the two would
    // show.
    AutoPtr<NamedColumns> table = MakeNamedColumns("T", {"id", "Q1", "Q2"});
    AEValueList columns;
    columns.AddNode(SharedPtr<AEValueExpr>(new AEColumn(table.Get(), 1)));
    columns.AddNode(SharedPtr<AEValueExpr>(new AEColumn(table.Get(), 2)));

    // The empty pointer in last place means no alias, which leaves the item without children and
    // makes it fall back on the joined column names.
    ETUnpivotGroupDefinition named(ETUnpivotMaterializer::OperandColumnsOf(columns),
                                   ETUnpivotMaterializer::ColumnNamesOf(columns), AutoPtr<ETValueList>());
    EXPECT_EQ(1u, named.GetOperandColumnNum(0));
    EXPECT_EQ(2u, named.GetOperandColumnNum(1));
    EXPECT_EQ(0u, named.GetChildCount());
    named.Open();
    // Every name column of an item without alias carries the group name.
    EXPECT_EQ("Q1_Q2", NameOf(named, 0));
    EXPECT_EQ("Q1_Q2", NameOf(named, 1));

    AutoPtr<ETValueList> alias(new ETValueList());
    alias->AppendNode(SharedPtr<ETValueExpr>(new ScriptedOperands::ScriptedText(std::string("first"))));
    // Built from the same columns as the item above, so the alias alone accounts for the different
    // name. The alias list moves into the item and becomes its one child.
    ETUnpivotGroupDefinition aliased(ETUnpivotMaterializer::OperandColumnsOf(columns),
                                     ETUnpivotMaterializer::ColumnNamesOf(columns), std::move(alias));
    EXPECT_EQ(1u, aliased.GetChildCount());
    aliased.Open();
    // Asks for narrow characters, so the bytes can be compared directly, without the zero-byte
    // removal that NameOf does.
    Support::DataRequest request(SQL_VARCHAR, false);
    request.SetMaxSize(-1);
    aliased.RetrieveData(0, request);
    EXPECT_EQ("first", std::string(static_cast<const char*>(request.GetSqlData()->GetBuffer()),
                                   request.GetSqlData()->GetLength()));
    aliased.Close();
}

TEST(ETUnpivotGroupDefinitionColumnsTest, DefinitionsAndTheirListAreVisitedAsTheirOwnKinds)
{
    ETreeTest::InstallValueTypes();
    AutoPtr<NamedColumns> table = MakeNamedColumns("T", {"Q1"});
    AEValueList columns;
    columns.AddNode(SharedPtr<AEValueExpr>(new AEColumn(table.Get(), 0)));
    ETUnpivotGroupDefinitionList list;
    list.AppendNode(SharedPtr<ETUnpivotGroupDefinition>(new ETUnpivotGroupDefinition(
        ETUnpivotMaterializer::OperandColumnsOf(columns), ETUnpivotMaterializer::ColumnNamesOf(columns),
        AutoPtr<ETValueList>())));
    // Borrowed from the list, which shares ownership of the definition; the reference is good
    // while the list lives.
    ETUnpivotGroupDefinition& group = *list.GetDefinition(0);
    EXPECT_EQ(ET_NT_UNPIVOT_GROUP_DEFINITION, group.GetNodeType());
    EXPECT_EQ(ET_NT_UNPIVOT_GROUP_DEFINITION_LIST, list.GetNodeType());
    // Without an alias there is no child at all, so even index 0 is out of range.
    EXPECT_THROW(group.GetChild(0), SEInvalidArgumentException);
    // The casts give both pointers one type, which the braced list needs for its element type to
    // be deduced.
    for (ETNode* node : {static_cast<ETNode*>(&group), static_cast<ETNode*>(&list)})
    {
        // A new visitor per node, so a result left from the group cannot pass for the list's.
        RecordingVisitor visitor;
        node->AcceptVisitor(&visitor);
        // For the list this also shows that the visit stops at the list itself: going on to its
        // definition would leave that pointer here instead.
        EXPECT_EQ(node, visitor.m_visited);
    }
}

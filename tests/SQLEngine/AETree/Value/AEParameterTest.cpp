// Dynamic parameters: construction checks, the state a new parameter starts in, reads refused
// while the value varies, equality, copies, and the inference's last resort through both views.
#include "../ParameterTestSupport.h"
#include "../Relational/RelationalTestSupport.h"

#include "SQLEngine/AETree/Relational/AEDummyTable.h"
#include "SQLEngine/AETree/Value/AEValueList.h"
#include "SQLEngine/AETree/Value/AEParameter.h"

#include <gtest/gtest.h>

namespace
{
using namespace RelationalTest;

class AEParameterTest : public RelationalNodeTest
{
};

TEST_F(AEParameterTest, TheIndexAndDefaultFlagAreChecked)
{
    struct Case
    {
        talvo_uint16 index;
        bool useDefault;
        const char* result;
    };
    const Case cases[] = {
        {1, false, ""},
        {1, true, ""},
        {0xFFFE, false, ""},
        {0, false, "InvalidArgument"},
        {0, true, "InvalidArgument"},
        {0xFFFF, false, "InvalidArgument"},
        {0xFFFF, true, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.index) + (c.useDefault ? " default" : ""));
        EXPECT_EQ(c.result, Raised([&] { AEParameter parameter(c.index, c.useDefault, m_context.Get()); }));
    }
    EXPECT_EQ("Assertion", Raised([] { AEParameter parameter(1, false, nullptr); }));
    EXPECT_TRUE(AEParameter(0xFFFF, true, m_context.Get()).IsStaticDefault());
    EXPECT_FALSE(AEParameter(0xFFFE, true, m_context.Get()).IsStaticDefault());
}

TEST_F(AEParameterTest, ANewParameterIsAnUnboundNullableInput)
{
    AutoPtr<AEParameter> parameter(TalvoTest::NewParameter(7, true));
    EXPECT_EQ(7, parameter->GetIndex());
    EXPECT_EQ(1, parameter->GetParameterType());
    EXPECT_EQ(DSI::DSI_NULLABLE, parameter->GetNullable());
    EXPECT_FALSE(parameter->HasDefaultValue());
    EXPECT_TRUE(parameter->UseDefaultValue());
    EXPECT_TRUE(parameter->HasDynamicParameter());
    EXPECT_EQ(0, parameter->GetCollatingCoercibility());
    talvo_uint32 length = 99;
    EXPECT_EQ(nullptr, parameter->GetInputData(length));
    EXPECT_EQ(0u, length);
    EXPECT_EQ(nullptr, parameter->GetOutputData());
    EXPECT_EQ(AE_NT_VX_PARAMETER, parameter->GetNodeType());
    EXPECT_EQ("AEParameter", TextOf(parameter->GetLogString()));
    parameter->SetUseDefaultValue(false);
    EXPECT_FALSE(parameter->UseDefaultValue());
}

TEST_F(AEParameterTest, WithoutATypeItIsASignedIntegerThroughBothViews)
{
    // Alone in a list: nothing gives it a type, so it takes the inference's last resort.
    AEValueList list;
    AEParameter* parameter = TalvoTest::NewParameter();
    list.AddNode(SharedPtr<AEValueExpr>(parameter));
    const DSI::IColumn& column = *parameter;
    Support::SqlTypeMetadata* type = column.GetMetadata();
    ASSERT_NE(nullptr, type);
    EXPECT_EQ(SQL_INTEGER, type->GetSqlType());
    EXPECT_FALSE(type->IsUnsigned());
    EXPECT_EQ(type, parameter->GetMetadata()) << "inferred once";

    parameter->SetMetadata(Support::SqlTypeMetadataFactorySingleton::GetInstance()->CreateNewSqlTypeMetadata(SQL_VARCHAR));
    EXPECT_EQ(SQL_VARCHAR, parameter->GetMetadata()->GetSqlType());
    EXPECT_EQ("InvalidArgument", Raised([&] { parameter->SetMetadata(AutoPtr<Support::SqlTypeMetadata>()); }));
    EXPECT_EQ(SQL_VARCHAR, parameter->GetMetadata()->GetSqlType()) << "kept";
}

TEST_F(AEParameterTest, TheValueCannotBeReadWhileItVaries)
{
    AutoPtr<AEParameter> parameter(TalvoTest::NewParameter());
    const char bytes[] = "abc";
    parameter->SetInputData(bytes, 3);
    parameter->SetValueVariesDuringExecution(true);
    talvo_uint32 length = 0;
    EXPECT_EQ("CannotQueryParameterValueDuringPassdown", Raised([&] { parameter->GetInputData(length); }));
    EXPECT_EQ("CannotQueryParameterValueDuringPassdown", Raised([&] { parameter->UseDefaultValue(); }));
    parameter->SetValueVariesDuringExecution(false);
    EXPECT_EQ(bytes, parameter->GetInputData(length)) << "the bytes are not copied";
    EXPECT_EQ(3u, length);
    EXPECT_FALSE(parameter->UseDefaultValue());
}

TEST_F(AEParameterTest, EqualByIndexAndDirection)
{
    AutoPtr<AEParameter> first(TalvoTest::NewParameter(1));
    AutoPtr<AEParameter> sameIndex(TalvoTest::NewParameter(1, true));
    AutoPtr<AEParameter> otherIndex(TalvoTest::NewParameter(2));
    LeafValue other(SQL_INTEGER, "x");
    EXPECT_TRUE(first->IsEqual(sameIndex.Get())) << "the default flag plays no part";
    EXPECT_TRUE(first->IsEquivalent(sameIndex.Get()));
    EXPECT_FALSE(first->IsEqual(otherIndex.Get()));
    EXPECT_FALSE(first->IsEqual(&other));
    EXPECT_EQ("Assertion", Raised([&] { first->IsEqual(nullptr); }));
}

TEST_F(AEParameterTest, ACopyHasEveryFieldAndItsOwnType)
{
    AutoPtr<AEParameter> source(TalvoTest::NewParameter(3, true));
    const char bytes[] = "abcd";
    source->SetInputData(bytes, 4);
    source->SetMetadata(Support::SqlTypeMetadataFactorySingleton::GetInstance()->CreateNewSqlTypeMetadata(SQL_DOUBLE));
    AEDummyTable parent;
    source->SetParent(&parent);
    AutoPtr<AEParameter> copy(source->Clone());
    source->SetParent(nullptr);
    EXPECT_EQ(nullptr, copy->GetParent());
    EXPECT_TRUE(copy->IsEquivalent(source.Get()));
    EXPECT_NE(source->GetMetadata(), copy->GetMetadata());
    source.Clear();
    EXPECT_EQ(SQL_DOUBLE, copy->GetMetadata()->GetSqlType());
    EXPECT_EQ(3, copy->GetIndex());
    EXPECT_TRUE(copy->UseDefaultValue());
    EXPECT_TRUE(copy->HasDynamicParameter());
    talvo_uint32 length = 0;
    EXPECT_EQ(bytes, copy->GetInputData(length));
    EXPECT_EQ(4u, length);
}
}

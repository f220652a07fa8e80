/*
 * Tests for ETAlgebraResultFactory on its own: binding an application's parameter sources to a
 * statement's parameters, deriving metadata again after a binding, and marking which table columns
 * must be fetched. SourceDouble plays the application's side of a binding, BindingFactory opens up
 * the factory's inherited methods, and DependencyNode plays a tree node that records its own
 * update. The fixture registers two AEParameters with the data-engine context, the tests pass
 * sources to UpdateParameters, and the outcome is read back from those same parameters or from the
 * error raised. The last test needs no parameters, so it builds a real query tree over a table
 * double instead.
 */
#include "../ETree/ETreeTestNodes.h"
#include "SQLEngine/DSIExt/TableResultSetDouble.h"

#include "DSI/Core/IParameterSource.h"
#include "SQLEngine/AETree/AEInvalidAetException.h"
#include "SQLEngine/AETree/Boolean/AENullPredicate.h"
#include "SQLEngine/AETree/Relational/AESelect.h"
#include "SQLEngine/AETree/Relational/AETable.h"
#include "SQLEngine/AETree/Statement/AEQuery.h"
#include "SQLEngine/AETree/Value/AEColumn.h"
#include "SQLEngine/AETree/Value/AEParameter.h"
#include "SQLEngine/AETree/Value/AEValueList.h"
#include "SQLEngine/DSIExt/DSIExtDataEngineContext.h"
#include "SQLEngine/Materializer/ETAlgebraResultFactory.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"

#include <gtest/gtest.h>

#include <memory>

using namespace ETreeTest;

namespace
{
// An application's parameter: its number, direction and value, and nothing else.
class SourceDouble : public DSI::IParameterSource
{
public:
    // The metadata is made once from the SQL type, and GetSqlType, GetDataSourceType and
    // GetMetadata read that one object, so the three answers cannot disagree. The type is an
    // argument so that a test can rebind a marker with a different one.
    SourceDouble(talvo_uint16 in_number, DSI::DSIParameterType in_type,
                 talvo_int16 in_sqlType = SQL_INTEGER)
        : m_number(in_number),
          m_type(in_type),
          m_metadata(Support::SqlTypeMetadataFactory(Support::ENC_UTF8, Support::ENC_UTF16_LE)
                         .CreateNewSqlTypeMetadata(in_sqlType))
    {
    }

    talvo_int32 GetIntervalPrecision() override { return 0; }
    talvo_uint64 GetLength() override { return 0; }
    const Support::talvo_wstring& GetName() override { return m_name; }
    talvo_int32 GetNumPrecRadix() override { return 0; }
    talvo_int64 GetOctetLength() override { return 0; }
    DSI::DSIParameterType GetParameterType() override { return m_type; }
    talvo_int16 GetPrecision() override { return 0; }
    talvo_int16 GetScale() override { return 0; }
    Support::EncodingType GetEncoding() override { return Support::ENC_UTF8; }
    talvo_int16 GetSqlType() override { return m_metadata->GetSqlType(); }
    talvo_int16 GetDataSourceType() const override { return m_metadata->GetSqlType(); }
    DSI::DSINullable IsNullable() override { return DSI::DSI_NULLABLE; }
    bool IsUnsigned() override { return false; }
    talvo_uint16 GetParameterNumber() override { return m_number; }
    bool IsCaseSensitive() override { return false; }
    bool IsUnnamed() override { return true; }
    Support::SqlTypeMetadata* GetMetadata() const override { return m_metadata.Get(); }
    const Support::AttributeData* GetCustomField(talvo_int16) const override { return nullptr; }
    // The four bool answers backed by fields, this one and those for pushed, null and default, are
    // what the tests vary. They set the public fields directly after construction.
    bool HasBindingChanged() override { return m_bindingChanged; }
    void SetCaseSensitive(bool) override {}
    void SetIntervalPrecision(talvo_int32) override {}
    void SetLength(talvo_uint64) override {}
    void SetName(const Support::talvo_wstring&) override {}
    void SetParameterType(DSI::DSIParameterType) override {}
    void SetPrecision(talvo_int16) override {}
    void SetScale(talvo_int16) override {}
    void SetEncoding(Support::EncodingType) override {}
    void SetNullable(DSI::DSINullable) override {}
    void SetSQLType(talvo_int16) override {}
    void SetUnnamed(bool) override {}
    void SetMetadata(Support::AutoPtr<Support::SqlTypeMetadata>) override {}
    void SetUnsigned(bool) override {}
    Support::SqlData* GetSqlDataForOutput() override { return nullptr; }
    bool IsPushedValue() override { return m_pushed; }
    bool IsNull() override { return m_null; }
    bool IsInputDefaultValue() override { return m_defaultMarker; }
    // Hands out the address of the member array and not a copy, so a test can tell by pointer
    // which source a parameter took its value from. The source must therefore outlive any read
    // through the parameter. The null flag is ignored here: a source with m_null set still gives 4
    // bytes, so a parameter that answers nullptr must have asked IsNull.
    const talvo_uint8* GetInputData(talvo_uint32& out_length) override
    {
        out_length = sizeof(m_value);
        return m_value;
    }
    Support::SqlData* GetInputSqlData() override { return nullptr; }
    void SetCustomField(talvo_int16, Support::AutoPtr<Support::AttributeData>) override {}

    talvo_uint16 m_number;
    DSI::DSIParameterType m_type;
    Support::AutoPtr<Support::SqlTypeMetadata> m_metadata;
    Support::talvo_wstring m_name;
    bool m_bindingChanged = false;
    bool m_pushed = false;
    bool m_null = false;
    bool m_defaultMarker = false;
    // Tests compare the address of this array; its length, 4, is the part of the content they
    // check.
    talvo_uint8 m_value[4] = {1, 2, 3, 4};
};

// Makes the factory usable without an execution: the using-declarations give tests access to the
// inherited binding and tree-update methods, and the overrides below return empty results so that
// the class can be instantiated.
class BindingFactory : public ETAlgebraResultFactory
{
public:
    explicit BindingFactory(DSIExtExecutorContext& in_context)
        : ETAlgebraResultFactory(in_context, false, false)
    {
    }

    using ETAlgebraResultFactory::GetParameterSource;
    using ETAlgebraResultFactory::SetDataNeededAll;
    using ETAlgebraResultFactory::UpdateAETrees;
    using ETAlgebraResultFactory::UpdateParameters;

    Support::talvo_wstring GetETreeLog() override { return Support::talvo_wstring(); }
    Support::AutoPtr<Execution> Execute(size_t, bool, DSIExtExecutionContext&) override
    {
        return Support::AutoPtr<Execution>();
    }
    Support::AutoPtr<DSI::IResults> GetResults(Support::AutoPtr<Execution>,
                                               DSI::IParameterSetStatusSet&) override
    {
        return Support::AutoPtr<DSI::IResults>();
    }
};

// A node with the children and dependencies a test gives it, noting when its metadata is
// derived again.
class DependencyNode : public AENode
{
public:
    // The string is held by reference and shared by the nodes of one test, so the letters in it
    // give the order of updates across the tree. It must be declared before the nodes and outlive
    // them.
    DependencyNode(char in_name, std::string& io_updates, AENodeType in_type = AE_NT_VX_NULL)
        : m_name(in_name), m_updates(io_updates), m_type(in_type)
    {
    }

    void AcceptVisitor(AENodeVisitor&) override {}
    AENode* Clone() const override { return nullptr; }
    AENodeType GetNodeType() const override { return m_type; }
    Support::talvo_wstring GetLogString() const override { return Support::talvo_wstring(); }
    size_t GetChildCount() const override { return m_children.size(); }
    // An index past the end throws std::out_of_range through at(), so a walk that miscounts
    // children shows up as an exception. The pointers are not owned; the nodes live on the test's
    // stack.
    AENode* GetChild(size_t in_index) override { return m_children.at(in_index); }
    const AENode* GetChild(size_t in_index) const override { return m_children.at(in_index); }
    // Appends to what the caller has already gathered and leaves earlier entries in place.
    // Dependencies are a list separate from the children, so a test can name a node here that is
    // not in the tree.
    void GetDirectDependencies(std::vector<AENode*>& out_dependencies) override
    {
        out_dependencies.insert(out_dependencies.end(), m_dependencies.begin(),
                                m_dependencies.end());
    }
    // A node updated twice would leave its letter twice, so the string shows repeats as well as
    // order.
    void UpdateMetadata(DSIExtDataEngineContext&) override { m_updates += m_name; }

    char m_name;
    std::string& m_updates;
    AENodeType m_type;
    std::vector<AENode*> m_children;
    std::vector<AENode*> m_dependencies;
};

// A statement of two input markers, ? and ?, bound through the data-engine context.
class ETAlgebraResultFactoryTest : public ::testing::Test, protected ExecutorContextFixture
{
protected:
    ETAlgebraResultFactoryTest()
    {
        // m_factory has a member initializer, so it is already built on the executor context when
        // this body runs; the parameters are registered with the context afterwards.
        DSIExtDataEngineContext& context = *m_executorContext.GetDataEngineContext();
        for (talvo_uint16 index = 1; index <= 2; ++index)
        {
            // Markers are numbered from 1 while the vector starts at 0, so marker 1 is
            // m_parameters[0] and marker 2 is m_parameters[1]. The context receives a raw pointer
            // and the vector keeps ownership.
            m_parameters.emplace_back(new AEParameter(index, false, &context));
            context.AddParameter(m_parameters.back().get());
        }
        context.SettleParameters(0, true);
    }

    // Binds the sources as the first parameter set of a first execution.
    void BindFirst(const std::vector<DSI::IParameterSource*>& in_inputs,
                   const std::vector<DSI::IParameterSource*>& in_outputs = {},
                   const PushedParamSet* in_pushed = nullptr)
    {
        // The two flags mean "first parameter set" and "executed before", in that order. The last
        // argument is the tree to update after binding; a lone parameter is enough of a tree for
        // these tests.
        m_factory.UpdateParameters(in_inputs, in_outputs, in_pushed, true, false, *m_parameters[0]);
    }

    std::vector<std::unique_ptr<AEParameter>> m_parameters;
    BindingFactory m_factory{m_executorContext};
};

// The message key and first parameter of the error a binding raises; "" when none.
std::pair<std::string, std::string> BindingError(const std::function<void()>& in_call)
{
    // Only ErrorException is turned into a result. An exception of another kind leaves this helper
    // and fails the test, so an empty key means that the call returned normally. An error without
    // message parameters gives its key and an empty second string.
    try
    {
        in_call();
    }
    catch (const Support::ErrorException& e)
    {
        return {e.GetMessageKeyOrText().GetAsAnsiString(Support::ENC_UTF8),
                e.GetMessageParams().empty()
                    ? std::string()
                    : e.GetMessageParams().at(0).GetText().GetAsAnsiString(Support::ENC_UTF8)};
    }
    return {};
}
}  // namespace

// Each case binds one doubtful source beside a good one and names the error it must raise. The
// statement has two input markers, so numbers 0 and 3 both fall outside 1 to 2, and both errors
// carry "2", the number of markers. An output or a return value is refused for an input marker,
// while an input-output source is accepted, which the empty key and parameter stand for.
TEST_F(ETAlgebraResultFactoryTest, RefusedBindingsNameTheError)
{
    struct Case
    {
        const char* name;
        talvo_uint16 number;
        DSI::DSIParameterType type;
        bool defaultMarker;
        const char* key;
        const char* parameter;
    };
    const Case cases[] = {
        {"number 0", 0, DSI::PARAMETER_TYPE_INPUT, false, "InvalidNumberParameters", "2"},
        {"one past the last", 3, DSI::PARAMETER_TYPE_INPUT, false, "InvalidNumberParameters", "2"},
        {"default without one", 2, DSI::PARAMETER_TYPE_INPUT, true, "DefaultSpecForNonDefaultParam",
         "1"},
        {"output for an input", 2, DSI::PARAMETER_TYPE_OUTPUT, false, "IncompatibleParameterTypes",
         "2"},
        {"return value for an input", 1, DSI::PARAMETER_TYPE_RETURN_VALUE, false,
         "IncompatibleParameterTypes", "1"},
        {"input-output for an input", 1, DSI::PARAMETER_TYPE_INPUT_OUTPUT, false, "", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SourceDouble source(c.number, c.type);
        // The good source takes the marker that the case leaves free: number 2 in the case gives 1
        // here, and any other number gives 2. Two sources are thus passed each time, so a refusal
        // of number 3 comes from the number itself and not from a list of the wrong size.
        source.m_defaultMarker = c.defaultMarker;
        // The other marker bound well, after the case's source.
        SourceDouble other((2 == c.number) ? 1 : 2, DSI::PARAMETER_TYPE_INPUT);
        const auto error = BindingError([&] { BindFirst({&source, &other}); });
        EXPECT_EQ(c.key, error.first);
        EXPECT_EQ(c.parameter, error.second);
    }
}

// The flags false and true describe a later set of a statement that has already run, where types
// are not taken again but these checks still apply. Each list holds one source for two markers,
// yet the expected key names the fault of that source, so it must be found before the absence of
// the other source is reported.
TEST_F(ETAlgebraResultFactoryTest, LaterSetsCheckNumbersAndDefaultsToo)
{
    SourceDouble past(3, DSI::PARAMETER_TYPE_INPUT);
    EXPECT_EQ(
        "InvalidNumberParameters",
        BindingError(
            [&]
            { m_factory.UpdateParameters({&past}, {}, nullptr, false, true, *m_parameters[0]); })
            .first);
    SourceDouble marker(1, DSI::PARAMETER_TYPE_INPUT);
    marker.m_defaultMarker = true;
    EXPECT_EQ(
        "DefaultSpecForNonDefaultParam",
        BindingError(
            [&]
            { m_factory.UpdateParameters({&marker}, {}, nullptr, false, true, *m_parameters[0]); })
            .first);
}

TEST_F(ETAlgebraResultFactoryTest, ValuesReachTheParametersByNumber)
{
    // Listed out of order: each parameter takes the source with its own number.
    SourceDouble second(2, DSI::PARAMETER_TYPE_INPUT, SQL_VARCHAR);
    SourceDouble first(1, DSI::PARAMETER_TYPE_INPUT);
    // The null flag must win over the bytes: this source would still offer 4 of them, but the
    // parameter has to answer nullptr with length 0.
    second.m_null = true;
    BindFirst({&second, &first});

    // Starts at a value that is not expected, so the 4 below proves that the call wrote it. The 4
    // then serves the same purpose for the 0 of the null parameter.
    talvo_uint32 length = 99;
    EXPECT_EQ(first.m_value, m_parameters[0]->GetInputData(length));
    EXPECT_EQ(4u, length);
    EXPECT_EQ(nullptr, m_parameters[1]->GetInputData(length));
    EXPECT_EQ(0u, length);
    EXPECT_EQ(SQL_INTEGER, m_parameters[0]->GetMetadata()->GetSqlType());
    EXPECT_EQ(SQL_VARCHAR, m_parameters[1]->GetMetadata()->GetSqlType());
    // The parameter holds a copy of the type, not the source's own.
    EXPECT_NE(first.GetMetadata(), m_parameters[0]->GetMetadata());
}

TEST_F(ETAlgebraResultFactoryTest, APushedValueIsItsFirstPiece)
{
    SourceDouble first(1, DSI::PARAMETER_TYPE_INPUT);
    SourceDouble second(2, DSI::PARAMETER_TYPE_INPUT);
    first.m_pushed = true;
    // Pushed pieces are looked up by parameter number, so key 1 belongs to the first marker. The
    // parameter hands out the piece's own buffer, which means this set has to stay alive until the
    // value has been read.
    PushedParamSet pushed;
    pushed[1].emplace_back();
    pushed[1].back().m_length = 3;
    pushed[1].back().m_data = Support::AutoArrayPtr<talvo_uint8>(new talvo_uint8[3]{7, 8, 9}, 3);
    BindFirst({&first, &second}, {}, &pushed);

    talvo_uint32 length = 0;
    EXPECT_EQ(pushed[1].front().m_data.Get(), m_parameters[0]->GetInputData(length));
    EXPECT_EQ(3u, length);
    // The second source is not marked as pushed, so its value still comes from the source even
    // though a pushed set was passed.
    EXPECT_EQ(second.m_value, m_parameters[1]->GetInputData(length));
}

TEST_F(ETAlgebraResultFactoryTest, TypesAreTakenAgainOnlyWhenTheBindingChanged)
{
    struct Case
    {
        const char* name;
        bool firstTime;
        bool executedBefore;
        bool bindingChanged;
        talvo_int16 expected;
    };
    // The type is taken again when the set is the first one and either nothing was executed before
    // or the binding changed. The last case has a changed binding but is a later set, so it keeps
    // INTEGER.
    const Case cases[] = {
        {"never executed", true, false, false, SQL_VARCHAR},
        {"first set, binding changed", true, true, true, SQL_VARCHAR},
        {"first set, same binding", true, true, false, SQL_INTEGER},
        {"later set, binding changed", false, true, true, SQL_INTEGER},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SourceDouble first(1, DSI::PARAMETER_TYPE_INPUT);
        SourceDouble second(2, DSI::PARAMETER_TYPE_INPUT);
        // The parameters belong to the fixture and carry their type from one case to the next.
        // Binding as a first set that was never executed puts both back to INTEGER, so a VARCHAR
        // below can come only from the second binding.
        BindFirst({&first, &second});
        SourceDouble retyped(1, DSI::PARAMETER_TYPE_INPUT, SQL_VARCHAR);
        retyped.m_bindingChanged = c.bindingChanged;
        m_factory.UpdateParameters({&retyped, &second}, {}, nullptr, c.firstTime, c.executedBefore,
                                   *m_parameters[0]);
        EXPECT_EQ(c.expected, m_parameters[0]->GetMetadata()->GetSqlType());
        // The value is refreshed whatever the type.
        talvo_uint32 length = 0;
        EXPECT_EQ(retyped.m_value, m_parameters[0]->GetInputData(length));
    }
}

// Marker 2 gets no source here, and a missing source must raise an exception, not leave the
// parameter unbound. The lookup itself goes by number: asking for 1 in the same list finds the
// source numbered 1.
TEST_F(ETAlgebraResultFactoryTest, AParameterWithoutItsSourceIsRefused)
{
    SourceDouble first(1, DSI::PARAMETER_TYPE_INPUT);
    EXPECT_THROW(BindFirst({&first}), SEInvalidArgumentException);
    EXPECT_EQ(&first, BindingFactory::GetParameterSource({&first}, 1));
}

TEST_F(ETAlgebraResultFactoryTest, MetadataIsDerivedAgainAfterWhatItDependsOn)
{
    // S over P (a parameter), E and F; F depends on E, E on P, and E on a node outside the tree.
    std::string updates;
    DependencyNode statement('S', updates), parameter('P', updates, AE_NT_VX_PARAMETER),
        e('E', updates), f('F', updates), outside('O', updates);
    // The children are listed in the reverse of the order expected, so a plain walk over them
    // would give F, E, P. The node O is reachable only as a dependency of E, and since it is not
    // part of this tree its letter must not appear.
    statement.m_children = {&f, &e, &parameter};
    e.m_dependencies = {&parameter, &outside};
    f.m_dependencies = {&e};
    // The dependencies form the chain S on F, F on E, E on P. P has none and comes first, which
    // leaves PEFS as the one valid order.
    statement.m_dependencies = {&f};
    m_factory.UpdateAETrees(statement);
    // Each node once, after its dependencies, from the parameter on.
    EXPECT_EQ("PEFS", updates);
}

// X waits for Y and Y for X, so no order exists. S depends on nothing and could have been updated,
// but the string must stay empty: the order has to be settled before the first UpdateMetadata
// call, so that a refused tree is left untouched.
TEST_F(ETAlgebraResultFactoryTest, DependenciesInACycleAreAnInvalidTree)
{
    std::string updates;
    DependencyNode statement('S', updates), x('X', updates), y('Y', updates);
    statement.m_children = {&x, &y};
    x.m_dependencies = {&y};
    y.m_dependencies = {&x};
    EXPECT_THROW(m_factory.UpdateAETrees(statement), AEInvalidAetException);
    EXPECT_EQ("", updates);
}

TEST(ETAlgebraResultFactoryDataNeededTest, AQueryOfATableFetchesEveryColumnAndOthersWhatTheyRead)
{
    using Support::AutoPtr;
    using Support::SharedPtr;
    using TalvoTest::TableDescription;
    using TalvoTest::TableResultSetDouble;
    const TableDescription description{
        "cat", "sch", "t", {{"a", SQL_INTEGER}, {"b", SQL_INTEGER}, {"c", SQL_INTEGER}}};
    struct Case
    {
        const char* name;
        bool filtered;
        std::vector<bool> needed;
    };
    // The expected flags stand for columns a, b and c in that order. Without a filter the query is
    // the bare table and the three columns are needed; with the filter above it, only b, the
    // column the predicate reads, is marked.
    const Case cases[] = {
        {"SELECT * FROM t", false, {true, true, true}},
        {"SELECT * FROM t WHERE b IS NULL", true, {false, true, false}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The test shares the result set with the table node, because the flags set through the
        // tree are read back from this object at the end.
        Support::SharedPtr<DSIExtResultSet> rows = TableResultSetDouble::Make(description);
        // The raw pointer stays usable after ownership goes to top, and the column below needs it
        // to name its relation. Column indexes start at 0, so index 1 is b.
        AETable* table = new AETable(rows);
        AutoPtr<AERelationalExpr> top(table);
        if (c.filtered)
        {
            AutoPtr<AEValueList> operand(new AEValueList());
            operand->AddNode(SharedPtr<AEValueExpr>(new AEColumn(table, 1)));
            // The argument is evaluated before Attach runs, so the select has already taken the
            // table out of top when top receives the select. Attaching first would lose the table
            // that the select is to own.
            top.Attach(new AESelect(
                std::move(top), AutoPtr<AEBooleanExpr>(new AENullPredicate(std::move(operand)))));
        }
        // Detach gives up ownership so that the same node can be wrapped again under the pointer
        // type the query takes.
        AEQuery query{AutoPtr<AEQueryOperation>(top.Detach())};
        BindingFactory::SetDataNeededAll(&query);
        for (talvo_uint16 column = 0; column < 3; ++column)
        {
            EXPECT_EQ(c.needed[column], rows->GetDataNeeded(column)) << column;
        }
    }
}

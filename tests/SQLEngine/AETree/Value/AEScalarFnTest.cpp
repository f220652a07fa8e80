// Scalar function nodes: the engine's functions, CAST and a data store's function: children and
// flags, equality, logs, metadata updates through the factory, copies, the visitor.

#include "FunctionTestSupport.h"

#include "SQLEngine/AETree/AEScalarFnMetadataFactory.h"
#include "SQLEngine/AETree/Value/AECastFn.h"
#include "SQLEngine/AETree/Value/AECustomScalarFn.h"
#include "SQLEngine/AETree/Value/AEScalarFn.h"

// Inside the helpers' namespace, so the folder's other files, compiled in one unit with this
// one, cannot make a helper's name ambiguous.
namespace FunctionTest
{
namespace
{

/// A call of in_id with the arguments given (none: no list) and the types given.
AutoPtr<AEScalarFn> ScalarCall(const char* in_name, SEScalarFnID in_id, AutoPtr<AEValueList> in_arguments,
                         const TypeSpec& in_result = {SQL_INTEGER}, const std::vector<TypeSpec>& in_args = {},
                         AutoPtr<DSIColumnMetadata> in_column = AutoPtr<DSIColumnMetadata>())
{
    // The node's constructor wants raw pointers and takes them over, so each type is detached from
    // its AutoPtr here. TheResultColumnIsUnnamedAndTheExpectedTypesAreTaken checks that hand-over.
    std::vector<SqlTypeMetadata*> expected;
    for (const TypeSpec& arg : in_args)
    {
        expected.push_back(MakeType(arg).Detach());
    }
    // Name and identifier are passed on as given and need not match, which lets the equality table
    // pair the name UCASE with SE_FN_LCASE.
    return AutoPtr<AEScalarFn>(new AEScalarFn(talvo_wstring(in_name), in_id, MakeType(in_result), std::move(in_column),
                                              std::move(in_arguments), expected));
}

// Builds a CAST of one integer argument to SQL_VARCHAR. Only the FORMAT text varies, so two nodes
// made here can differ in nothing else. A default-constructed string stands for a CAST without a
// FORMAT clause.
AutoPtr<AECastFn> CastCall(const talvo_wstring& in_format)
{
    // This has to be a named vector, because the constructor empties the one it is handed.
    std::vector<SqlTypeMetadata*> expected{MakeType({SQL_VARCHAR}).Detach()};
    return AutoPtr<AECastFn>(new AECastFn(talvo_wstring("CAST"), SE_FN_CAST, MakeType({SQL_VARCHAR}),
                                          AutoPtr<DSIColumnMetadata>(), ListOf({Val({SQL_INTEGER})}), expected,
                                          in_format));
}

// Writes each type as "type/precision,scale", so an SQL_DECIMAL of precision 10 and scale 2 ends
// in "/10,2". The texts outlive the metadata objects, which lets a test compare the types from
// before an update with those after it. Length and sign get no field of their own.
std::vector<std::string> ArgTypeNames(talvo_thirdparty_zrk::span<const SqlTypeMetadata* const> in_types)
{
    std::vector<std::string> names;
    for (const SqlTypeMetadata* type : in_types)
    {
        names.push_back(std::to_string(type->GetSqlType()) + "/" + std::to_string(type->GetPrecision()) + "," +
                        std::to_string(type->GetScale()));
    }
    return names;
}

class AEScalarFnTest : public FunctionNodeTest
{
};

// The argument list itself is the node's single child; the arguments are the list's children, so
// four arguments still give a child count of 1. Every row uses the same name and identifier, which
// leaves the list as the only cause of a difference. The convert type parameter is reported for
// three and four arguments, not for two.
TEST_F(AEScalarFnTest, ArgumentListsGiveTheChildrenAndTheFlags)
{
    struct Case
    {
        const char* name;
        int argumentCount; // -1: no list
        bool dynamicArgument;
        size_t children;
        bool convertTypeParameter;
    };
    const Case cases[] = {
        {"USER built from the keyword", -1, false, 0, false},
        {"an empty list", 0, false, 1, false},
        {"CONVERT(x, SQL_VARCHAR)", 2, false, 1, false},
        {"CAST with a length", 3, false, 1, true},
        {"CAST with precision and scale", 4, false, 1, true},
        {"an argument that holds a parameter", 1, true, 1, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        AutoPtr<AEValueList> list;
        // A count of 0 attaches an empty list, which still counts as a child, while -1 leaves the
        // pointer null and the node childless.
        if (0 <= c.argumentCount)
        {
            list.Attach(new AEValueList());
            for (int i = 0; i < c.argumentCount; ++i)
            {
                // At most the first argument is marked as a parameter, which shows that one such
                // argument is enough to set the flag on the whole call.
                list->AddNode(Val({SQL_INTEGER}, "a", c.dynamicArgument && (0 == i)));
            }
        }
        // The raw pointer is read before the move, since the AutoPtr no longer holds the list
        // afterwards. It stays usable because the node then owns the list.
        AEValueList* given = list.Get();
        AutoPtr<AEScalarFn> fn = ScalarCall("F", SE_FN_CONVERT, std::move(list));
        EXPECT_EQ(c.children, fn->GetChildCount());
        EXPECT_EQ(0 <= c.argumentCount, fn->HasArguments());
        EXPECT_EQ(c.convertTypeParameter, fn->HasConvertTypeParameter());
        EXPECT_EQ(c.dynamicArgument, fn->HasDynamicParameter());
        std::vector<AENode*> dependencies;
        fn->GetDirectDependencies(dependencies);
        // There is one dependency entry even without a list, and that entry is then null. Code
        // that walks the dependencies has to allow for it.
        ASSERT_EQ(1u, dependencies.size());
        EXPECT_EQ(static_cast<AENode*>(given), dependencies[0]);
        if (nullptr == given)
        {
            // Without a list, index 0 is an invalid operation rather than an invalid argument;
            // index 1 below is an invalid argument with or without a list.
            EXPECT_EQ("InvalidOperation GetChild", Raised([&] { fn->GetChild(0); }));
        }
        else
        {
            EXPECT_EQ(given, fn->GetChild(0));
            EXPECT_EQ(fn.Get(), given->GetParent());
        }
        EXPECT_EQ("InvalidArgument", Raised([&] { fn->GetChild(1); }));
    }
}

TEST_F(AEScalarFnTest, TheResultColumnIsUnnamedAndTheExpectedTypesAreTaken)
{
    AutoPtr<DSIColumnMetadata> column(new DSIColumnMetadata());
    // The name and the cleared unnamed flag are there to be overridden: the node must report
    // itself unnamed whatever the column said. The label is expected to survive.
    column->m_name = talvo_wstring("given");
    column->m_label = talvo_wstring("label");
    column->m_unnamed = false;
    DSIColumnMetadata* given = column.Get();
    std::vector<SqlTypeMetadata*> expected{MakeType({SQL_VARCHAR, -1, -1, 20}).Detach(), MakeType({SQL_INTEGER}).Detach()};
    // Kept aside because the vector is empty once the constructor returns; the pointer then proves
    // that the node holds the same object and not a copy.
    const SqlTypeMetadata* first = expected[0];
    AEScalarFn fn(talvo_wstring("LEFT"), SE_FN_LEFT, MakeType({SQL_VARCHAR}), std::move(column),
                  ListOf({Val({SQL_VARCHAR}), Val({SQL_INTEGER})}), expected);
    // An emptied vector tells the caller that the types now belong to the node, so nothing is left
    // in it to be freed twice.
    EXPECT_TRUE(expected.empty());
    ASSERT_EQ(2u, fn.GetExpectedArgMetadata().size());
    EXPECT_EQ(first, fn.GetExpectedArgMetadata()[0]);
    // The node keeps the very column object it was given, and the changes to name and flag show
    // through it.
    EXPECT_EQ(given, fn.GetColumnMetadata());
    EXPECT_TRUE(fn.IsUnnamed());
    EXPECT_EQ("<null>", NameOf(&fn));
    talvo_wstring label;
    fn.GetLabel(label);
    EXPECT_EQ("label", TextOf(label));

    // Without a column of the factory's the default one is unnamed too.
    AutoPtr<AEScalarFn> plain = ScalarCall("USER", SE_FN_USER, AutoPtr<AEValueList>());
    EXPECT_TRUE(plain->IsUnnamed());
    EXPECT_EQ("<null>", NameOf(plain.Get()));
    EXPECT_EQ(0u, plain->GetExpectedArgMetadata().size());
}

TEST_F(AEScalarFnTest, ArgumentsAreSetOnce)
{
    AutoPtr<AEScalarFn> fn = ScalarCall("UCASE", SE_FN_UCASE, ListOf({Val({SQL_VARCHAR})}));
    // A node that has a list refuses another one, even an empty one.
    EXPECT_EQ("InvalidOperation SetArguments", Raised([&] { fn->SetArguments(ListOf({})); }));
    // The null check comes before the check for an existing list: this node already has arguments,
    // yet the error is InvalidArgument and not InvalidOperation.
    EXPECT_EQ("InvalidArgument", Raised([&] { fn->SetArguments(AutoPtr<AEValueList>()); }));
    AutoPtr<AEScalarFn> bare = ScalarCall("USER", SE_FN_USER, AutoPtr<AEValueList>());
    // The refused null does not use up the single chance to set the arguments, as the next call
    // succeeds on the same node.
    EXPECT_EQ("InvalidArgument", Raised([&] { bare->SetArguments(AutoPtr<AEValueList>()); }));
    bare->SetArguments(ListOf({}));
    EXPECT_EQ(1u, bare->GetChildCount());
    // SetArguments must also make the node the list's parent, just as the constructor does.
    EXPECT_EQ(bare.Get(), bare->GetArguments()->GetParent());
}

// The identifier decides first. For SE_FN_UNKNOWN it says nothing about which function is meant,
// so there the names are compared too, without regard to case. A CAST also compares its FORMAT
// text, and that with regard to case.
TEST_F(AEScalarFnTest, Equality)
{
    struct Side
    {
        const char* name;
        SEScalarFnID id;
        // Selects the class of the node, AECastFn or plain AEScalarFn. The row "a function and a
        // CAST" has the same name and identifier on both sides, so only the class can make them
        // unequal.
        bool cast = false;
        const char* format = nullptr; // for a CAST; null for no FORMAT clause
    };
    struct Case
    {
        const char* trace;
        Side left;
        Side right;
        bool equal;
    };
    const Case cases[] = {
        {"UCASE spelled in two cases", {"ucase", SE_FN_UCASE}, {"UCASE", SE_FN_UCASE}, true},
        {"names aside, the identifier counts", {"UCASE", SE_FN_UCASE}, {"UCASE", SE_FN_LCASE}, false},
        {"one unknown function in two cases", {"myfn", SE_FN_UNKNOWN}, {"MYFN", SE_FN_UNKNOWN}, true},
        {"two unknown functions", {"myfn", SE_FN_UNKNOWN}, {"otherfn", SE_FN_UNKNOWN}, false},
        {"an unknown and a known one of that name", {"UCASE", SE_FN_UNKNOWN}, {"UCASE", SE_FN_UCASE}, false},
        {"a function and a CAST", {"CAST", SE_FN_CAST}, {"CAST", SE_FN_CAST, true}, false},
        {"two CASTs without FORMAT", {"CAST", SE_FN_CAST, true}, {"CAST", SE_FN_CAST, true}, true},
        {"FORMAT texts of one text", {"CAST", SE_FN_CAST, true, "YYYY"}, {"CAST", SE_FN_CAST, true, "YYYY"}, true},
        {"FORMAT texts in two cases", {"CAST", SE_FN_CAST, true, "yyyy"}, {"CAST", SE_FN_CAST, true, "YYYY"}, false},
        {"an empty FORMAT and none", {"CAST", SE_FN_CAST, true, ""}, {"CAST", SE_FN_CAST, true}, false},
    };
    auto make = [](const Side& in_side) -> AutoPtr<AEScalarFn> {
        if (!in_side.cast)
        {
            return ScalarCall(in_side.name, in_side.id, ListOf({Val({SQL_VARCHAR})}));
        }
        // A null format becomes a default-constructed string and not one built from a literal,
        // because the table expects the two to be told apart.
        AutoPtr<AECastFn> cast = CastCall(in_side.format ? talvo_wstring(in_side.format) : talvo_wstring());
        // Ownership moves from the derived pointer to one of the base type, so that both kinds of
        // node leave the lambda as the same type.
        return AutoPtr<AEScalarFn>(cast.Detach());
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.trace);
        AutoPtr<AEScalarFn> left = make(c.left);
        AutoPtr<AEScalarFn> right = make(c.right);
        // Both directions are asked, since the two sides may be of different classes and each runs
        // its own IsEqual.
        EXPECT_EQ(c.equal, left->IsEqual(right.Get()));
        EXPECT_EQ(c.equal, right->IsEqual(left.Get()));
    }
    AutoPtr<AEScalarFn> fn = ScalarCall("UCASE", SE_FN_UCASE, ListOf({}));
    EXPECT_EQ("Assertion in_another", Raised([&] { fn->IsEqual(nullptr); }));
}

TEST_F(AEScalarFnTest, LogStrings)
{
    // The name is logged as it was spelled in the call, not in upper case.
    EXPECT_EQ("AEScalarFn: ucase", TextOf(ScalarCall("ucase", SE_FN_UCASE, ListOf({}))->GetLogString()));
    EXPECT_EQ("AECastFn: ", TextOf(CastCall(talvo_wstring())->GetLogString()));
    EXPECT_EQ("AECastFn: ", TextOf(CastCall(talvo_wstring(""))->GetLogString()));
    // A quote inside the format is doubled and the whole is put in quotes, so YY"MM is logged as
    // "YY""MM".
    EXPECT_EQ("AECastFn: FORMAT: \"YY\"\"MM\"", TextOf(CastCall(talvo_wstring("YY\"MM"))->GetLogString()));
    AutoPtr<AECastFn> cast = CastCall(talvo_wstring());
    // A format set after construction must reach the log as well, so the string has to be built
    // from the present value.
    cast->SetFormatString(talvo_wstring("DD"));
    EXPECT_EQ("AECastFn: FORMAT: \"DD\"", TextOf(cast->GetLogString()));
}

TEST_F(AEScalarFnTest, OnlyACastAnswersTheCastCast)
{
    AutoPtr<AEScalarFn> fn = ScalarCall("UCASE", SE_FN_UCASE, ListOf({}));
    EXPECT_EQ("InvalidOperation GetAsCastFn", Raised([&] { fn->GetAsCastFn(); }));
    // The cast to a const reference picks the const overload; through the pointer alone the
    // non-const one would be tested twice.
    EXPECT_EQ("InvalidOperation GetAsCastFn", Raised([&] { static_cast<const AEScalarFn&>(*fn).GetAsCastFn(); }));
    EXPECT_EQ(fn.Get(), fn->GetAsScalarFn());
    AutoPtr<AECastFn> cast = CastCall(talvo_wstring());
    EXPECT_EQ(cast.Get(), cast->GetAsCastFn());
    // A CAST still answers as a scalar function, so code that handles scalar functions in general
    // can treat it as one.
    EXPECT_EQ(cast.Get(), cast->GetAsScalarFn());
    EXPECT_EQ(AE_NT_VX_CAST_FN, cast->GetNodeType());
    EXPECT_EQ("InvalidOperation GetAsCustomScalarFn", Raised([&] { cast->GetAsCustomScalarFn(); }));
}

// The result type and the argument types are compared and replaced separately. Where nothing
// differs the old object stays, so pointers to it remain good; where something differs a new
// object takes its place.
TEST_F(AEScalarFnTest, UpdateMetadataTakesWhatChanged)
{
    // The factory's answer follows the arguments' present types: ABS passes a numeric type
    // through, IFNULL widens a character type to the longer argument.
    struct Case
    {
        const char* trace;
        SEScalarFnID id;
        std::vector<TypeSpec> arguments;
        // The result type and the argument types the node holds before the update. They are chosen
        // freely, so a row can make either one disagree with what the factory will answer.
        TypeSpec before;
        std::vector<TypeSpec> argsBefore;
        bool resultTaken;
        bool argsTaken;
    };
    const TypeSpec integer{SQL_INTEGER};
    const TypeSpec varchar10{SQL_VARCHAR, -1, -1, 10};
    // In the length row the arguments have lengths 10 and 11, so IFNULL answers 11 while the node
    // holds 10, and the result is replaced. The types held for the arguments are both of length 11
    // already, which is what the factory expects of each, so they stay.
    const Case cases[] = {
        {"nothing changed", SE_FN_ABS, {integer}, integer, {integer}, false, false},
        {"an argument bound to another type", SE_FN_ABS, {integer}, integer, {varchar10}, false, true},
        {"one argument less", SE_FN_ABS, {integer}, integer, {integer, integer}, false, true},
        {"the SQL type", SE_FN_ABS, {TypeSpec{SQL_BIGINT}}, integer, {TypeSpec{SQL_BIGINT}}, true, false},
        {"the sign", SE_FN_ABS, {TypeSpec{SQL_INTEGER, -1, -1, -1, true}}, integer,
         {TypeSpec{SQL_INTEGER, -1, -1, -1, true}}, true, false},
        {"the length", SE_FN_IFNULL, {varchar10, TypeSpec{SQL_VARCHAR, -1, -1, 11}}, varchar10,
         {TypeSpec{SQL_VARCHAR, -1, -1, 11}, TypeSpec{SQL_VARCHAR, -1, -1, 11}}, true, false},
        {"the precision", SE_FN_ABS, {TypeSpec{SQL_DECIMAL, 12, 2}}, TypeSpec{SQL_DECIMAL, 10, 2},
         {TypeSpec{SQL_DECIMAL, 12, 2}}, true, false},
        {"the scale", SE_FN_ABS, {TypeSpec{SQL_DECIMAL, 10, 3}}, TypeSpec{SQL_DECIMAL, 10, 2},
         {TypeSpec{SQL_DECIMAL, 10, 3}}, true, false},
        {"both", SE_FN_ABS, {TypeSpec{SQL_DOUBLE}}, integer, {integer}, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.trace);
        std::vector<SharedPtr<AEValueExpr>> arguments;
        for (const TypeSpec& argument : c.arguments)
        {
            arguments.push_back(Val(argument));
        }
        AutoPtr<DSIColumnMetadata> named(new DSIColumnMetadata());
        named->m_label = talvo_wstring("as built");
        AutoPtr<AEScalarFn> fn = ScalarCall("F", c.id, ListOf(arguments), c.before, c.argsBefore, std::move(named));
        // After the update this pointer and oldFirstArg may refer to freed objects, so they are
        // only compared as addresses and never followed. The texts in oldArgs are taken now for
        // the same reason.
        const SqlTypeMetadata* oldType = fn->GetMetadata();
        const std::vector<std::string> oldArgs = ArgTypeNames(fn->GetExpectedArgMetadata());
        const SqlTypeMetadata* oldFirstArg = fn->GetExpectedArgMetadata()[0];
        fn->UpdateMetadata(*m_context);

        EXPECT_EQ(!c.resultTaken, oldType == fn->GetMetadata());
        // A new result type is expected to equal the last argument's. That holds for ABS, which
        // has one argument, and for the IFNULL row because the longer argument stands last; a new
        // row has to keep to this.
        const TypeSpec& resultType = c.resultTaken ? c.arguments.back() : c.before;
        EXPECT_EQ(resultType.sqlType, fn->GetMetadata()->GetSqlType());
        EXPECT_EQ(MakeType(resultType)->IsUnsigned(), fn->GetMetadata()->IsUnsigned());
        // Updating the metadata must not give the node a name, whether or not the result type was
        // replaced.
        EXPECT_TRUE(fn->IsUnnamed());
        EXPECT_EQ("<null>", NameOf(fn.Get()));

        const std::vector<std::string> newArgs = ArgTypeNames(fn->GetExpectedArgMetadata());
        if (c.argsTaken)
        {
            // The texts also differ when only the count changed: in the row "one argument less"
            // two equal entries shrink to one.
            EXPECT_NE(oldArgs, newArgs);
            EXPECT_NE(oldFirstArg, fn->GetExpectedArgMetadata()[0]);
            EXPECT_EQ(c.arguments.size(), newArgs.size());
        }
        else
        {
            EXPECT_EQ(oldArgs, newArgs);
            EXPECT_EQ(oldFirstArg, fn->GetExpectedArgMetadata()[0]);
        }
    }
}

// The new metadata has to be complete and accepted before any of it is stored in the node.
// Otherwise an error midway would leave a result type that does not fit the argument types.
TEST_F(AEScalarFnTest, AFailedUpdateLeavesTheNodeAsItWas)
{
    struct Case
    {
        const char* trace;
        const char* name;
        SEScalarFnID id;
        std::vector<TypeSpec> arguments;
        const char* error;
    };
    // The rows fail at different points: on the unknown identifier, in the factory, and in the
    // validation of the argument count.
    const Case cases[] = {
        {"a function outside the engine's", "MYFN", SE_FN_UNKNOWN, {TypeSpec{SQL_DOUBLE}}, "InvalidScalarFnName MYFN"},
        {"the factory refuses the count", "ABS", SE_FN_ABS, {TypeSpec{SQL_DOUBLE}, TypeSpec{SQL_DOUBLE}},
         "InvalidScalarFnArgCount ABS"},
        {"the validation refuses the count", "ACOS", SE_FN_ACOS, {TypeSpec{SQL_DOUBLE}, TypeSpec{SQL_DOUBLE}},
         "InvalidScalarFnArgCount ACOS"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.trace);
        std::vector<SharedPtr<AEValueExpr>> arguments;
        for (const TypeSpec& argument : c.arguments)
        {
            arguments.push_back(Val(argument));
        }
        // The node starts with SQL_INTEGER types while its arguments are SQL_DOUBLE, so even a
        // partly stored update would show.
        AutoPtr<AEScalarFn> fn = ScalarCall(c.name, c.id, ListOf(arguments), {SQL_INTEGER}, {TypeSpec{SQL_INTEGER}});
        const SqlTypeMetadata* oldType = fn->GetMetadata();
        const SqlTypeMetadata* oldArg = fn->GetExpectedArgMetadata()[0];
        EXPECT_EQ(c.error, Raised([&] { fn->UpdateMetadata(*m_context); }));
        // The same address means that the object was not replaced, not merely that an equal one
        // was put back.
        EXPECT_EQ(oldType, fn->GetMetadata());
        EXPECT_EQ(SQL_INTEGER, fn->GetMetadata()->GetSqlType());
        ASSERT_EQ(1u, fn->GetExpectedArgMetadata().size());
        EXPECT_EQ(oldArg, fn->GetExpectedArgMetadata()[0]);
    }
}

// The outputs must come in empty, as the factory fills them with objects whose ownership passes to
// the caller.
TEST_F(AEScalarFnTest, TheFactoryRefusesFilledOutputs)
{
    AutoPtr<SqlTypeMetadata> type = MakeType({SQL_INTEGER});
    AutoPtr<DSIColumnMetadata> column;
    std::vector<SqlTypeMetadata*> args;
    EXPECT_EQ("Assertion out_scalarMetadata.IsNull()", Raised([&] {
                  AEScalarFnMetadataFactory::MakeNewMetadata(m_context.Get(), talvo_wstring("F"), SE_FN_ABS, nullptr,
                                                             type, column, args);
              }));
    // A fresh empty pointer gets the second call past the check on the result type, so that the
    // check on the argument vector is the one that raises.
    AutoPtr<SqlTypeMetadata> empty;
    AutoPtr<SqlTypeMetadata> held = MakeType({SQL_INTEGER});
    // The vector only borrows the pointer here; held keeps the ownership and frees the type when
    // the test ends.
    args.push_back(held.Get());
    EXPECT_EQ("Assertion out_argsMetadata.size() <= 0", Raised([&] {
                  AEScalarFnMetadataFactory::MakeNewMetadata(m_context.Get(), talvo_wstring("F"), SE_FN_ABS, nullptr,
                                                             empty, column, args);
              }));
}

TEST_F(AEScalarFnTest, ClonesCopyWithoutAskingTheFactory)
{
    AutoPtr<DSIColumnMetadata> column(new DSIColumnMetadata());
    column->m_label = talvo_wstring("label");
    std::vector<SqlTypeMetadata*> expected{MakeType({SQL_DECIMAL, 12, 4}).Detach()};
    // The arguments are chosen for the flags: three of them give a convert type parameter, and the
    // first is marked as a parameter. The copy has to show both.
    AutoPtr<AECastFn> source(new AECastFn(talvo_wstring("CAST"), SE_FN_CAST, MakeType({SQL_DECIMAL, 12, 4}),
                                          std::move(column), ListOf({Val({SQL_VARCHAR}, "a", true), Val({SQL_INTEGER}, "b"),
                                                                     Val({SQL_INTEGER}, "c")}),
                                          expected, talvo_wstring("9.99")));
    // Cloning goes all the way down: the list, its arguments, the result type and the expected
    // types are new objects, and the parent links point inside the copy.
    AutoPtr<AEValueExpr> copy(source->Clone());
    AECastFn* cast = copy->GetAsScalarFn()->GetAsCastFn();
    EXPECT_TRUE(copy->IsEquivalent(source.Get()));
    // The copy belongs to no tree yet; whoever inserts it has to set its parent.
    EXPECT_EQ(nullptr, copy->GetParent());
    EXPECT_NE(source->GetArguments(), cast->GetArguments());
    EXPECT_EQ(copy.Get(), cast->GetArguments()->GetParent());
    EXPECT_NE(source->GetArguments()->GetChild(0), cast->GetArguments()->GetChild(0));
    EXPECT_EQ(cast->GetArguments(), cast->GetArguments()->GetChild(0)->GetParent());
    EXPECT_NE(source->GetExpectedArgMetadata()[0], cast->GetExpectedArgMetadata()[0]);
    EXPECT_NE(source->GetMetadata(), cast->GetMetadata());
    // The source is destroyed before the remaining checks, so anything the copy still shared with
    // it without owning it would now be gone.
    source.Clear();
    EXPECT_EQ("9.99", TextOf(cast->GetFormatString()));
    EXPECT_TRUE(cast->HasConvertTypeParameter());
    EXPECT_TRUE(cast->HasDynamicParameter());
    EXPECT_EQ(SE_FN_CAST, cast->GetScalarFnID());
    EXPECT_EQ(12, cast->GetMetadata()->GetPrecision());
    EXPECT_EQ(4, cast->GetExpectedArgMetadata()[0]->GetScale());
    talvo_wstring label;
    cast->GetLabel(label);
    EXPECT_EQ("label", TextOf(label));
    EXPECT_EQ("a", NameOf(cast->GetArguments()->GetColumn(0)));
    EXPECT_EQ(3, cast->GetArguments()->GetColumnCount());
}

class AECustomScalarFnTest : public FunctionNodeTest
{
};

// A custom function supplies its own name and types, and the node asks it instead of the factory
// when the metadata is updated.
TEST_F(AECustomScalarFnTest, TheFunctionGivesNameTypesAndUpdates)
{
    SharedPtr<TestScalarFunction> function(
        new TestScalarFunction("myFn", {TypeSpec{SQL_VARCHAR}, TypeSpec{SQL_INTEGER}}, {SQL_DOUBLE}));
    AECustomScalarFn fn(function, ListOf({Val({SQL_CHAR}), Val({SQL_SMALLINT}, "p", true)}));
    EXPECT_EQ("myFn", TextOf(fn.GetScalarFnName()));
    EXPECT_EQ("AECustomScalarFn: myFn", TextOf(fn.GetLogString()));
    EXPECT_EQ(SQL_DOUBLE, fn.GetMetadata()->GetSqlType());
    // The node holds its own copy of the result type, so a later change in the function does not
    // reach the node by itself. The expected argument types, by contrast, are the function's own
    // objects, as the check on m_inputs shows.
    EXPECT_NE(function->GetOutputMetadata(), fn.GetMetadata());
    EXPECT_EQ(0, fn.GetCollatingCoercibility());
    EXPECT_TRUE(fn.HasDynamicParameter());
    EXPECT_EQ(2u, fn.GetExpectedArgMetadata().size());
    EXPECT_EQ(function->m_inputs[1], fn.GetExpectedArgMetadata()[1]);
    EXPECT_EQ(function.Get(), fn.GetScalarFunction().Get());
    EXPECT_EQ(1u, fn.GetChildCount());

    const SqlTypeMetadata* before = fn.GetMetadata();
    fn.UpdateMetadata(*m_context);
    // The function is told the types the arguments have now, SQL_CHAR and SQL_SMALLINT, and not
    // the SQL_VARCHAR and SQL_INTEGER it declared.
    EXPECT_EQ((std::vector<talvo_int16>{SQL_CHAR, SQL_SMALLINT}), function->m_update.m_told);
    EXPECT_FALSE(function->m_update.m_toldFirstCall);
    // The function's answer is still SQL_DOUBLE, so the node keeps its type object.
    EXPECT_EQ(before, fn.GetMetadata());

    // From here the function answers with another result type, which the node must take over as a
    // new copy at the next update.
    function->m_update.m_next = {SQL_BIGINT};
    fn.UpdateMetadata(*m_context);
    EXPECT_EQ(SQL_BIGINT, fn.GetMetadata()->GetSqlType());
    EXPECT_NE(function->GetOutputMetadata(), fn.GetMetadata());

    AECustomScalarFn bare(function, AutoPtr<AEValueList>());
    EXPECT_EQ(0u, bare.GetChildCount());
    EXPECT_FALSE(bare.HasArguments());
    EXPECT_EQ("InvalidOperation GetChild", Raised([&] { bare.GetChild(0); }));
    bare.UpdateMetadata(*m_context);
    // Without a list the function is still asked, with no types at all; the record of the earlier
    // call has been replaced by an empty one.
    EXPECT_TRUE(function->m_update.m_told.empty());
    EXPECT_EQ("InvalidArgument", Raised([&] { AECustomScalarFn none(SharedPtr<DSIExtScalarFunction>(), ListOf({})); }));
}

// Custom functions are equal when name and number of arguments agree. The argument types do not
// count, so two equals twoElse, and unlike the engine's unknown functions the name is compared
// with regard to case, so "f" and "F" differ.
TEST_F(AECustomScalarFnTest, EqualityAndCopies)
{
    SharedPtr<TestScalarFunction> two(new TestScalarFunction("f", {TypeSpec{SQL_INTEGER}, TypeSpec{SQL_INTEGER}}, {SQL_INTEGER}));
    SharedPtr<TestScalarFunction> twoElse(new TestScalarFunction("f", {TypeSpec{SQL_DOUBLE}, TypeSpec{SQL_CHAR}}, {SQL_INTEGER}));
    SharedPtr<TestScalarFunction> one(new TestScalarFunction("f", {TypeSpec{SQL_INTEGER}}, {SQL_INTEGER}));
    SharedPtr<TestScalarFunction> upper(new TestScalarFunction("F", {TypeSpec{SQL_INTEGER}, TypeSpec{SQL_INTEGER}}, {SQL_INTEGER}));
    AECustomScalarFn fn(two, ListOf({}));
    // The temporary AutoPtr lives until the end of the full expression, so the raw pointer is
    // valid throughout the comparison.
    EXPECT_TRUE(fn.IsEqual(AutoPtr<AECustomScalarFn>(new AECustomScalarFn(twoElse, ListOf({}))).Get()));
    EXPECT_FALSE(fn.IsEqual(AutoPtr<AECustomScalarFn>(new AECustomScalarFn(one, ListOf({}))).Get()));
    EXPECT_FALSE(fn.IsEqual(AutoPtr<AECustomScalarFn>(new AECustomScalarFn(upper, ListOf({}))).Get()));
    // A plain scalar call of the same name is no match, because the node classes differ.
    EXPECT_FALSE(fn.IsEqual(ScalarCall("f", SE_FN_UNKNOWN, ListOf({})).Get()));
    EXPECT_EQ("Assertion in_another", Raised([&] { fn.IsEqual(nullptr); }));

    // Taken after all four functions exist, so the later comparison shows whether cloning created
    // another one.
    const int functions = TestScalarFunction::Live();
    AutoPtr<AECustomScalarFn> source(new AECustomScalarFn(two, ListOf({Val({SQL_INTEGER}, "x")})));
    source->SetName(talvo_wstring("alias"));
    // The function is moved on to SQL_BIGINT after the source node was built. A clone that asked
    // the function again would get that type, while one that copies the node keeps SQL_INTEGER.
    two->m_update.m_next = {SQL_BIGINT};
    two->UpdateMetadata(nullptr, 0, false);
    AutoPtr<AEValueExpr> copy(source->Clone());
    source.Clear();
    AECustomScalarFn* custom = copy->GetAsCustomScalarFn();
    // The copy shares the function object with the source, and that shared reference keeps it
    // usable after the source is cleared.
    EXPECT_EQ(functions, TestScalarFunction::Live());
    EXPECT_EQ(two.Get(), custom->GetScalarFunction().Get());
    EXPECT_EQ(copy.Get(), custom->GetArguments()->GetParent());
    EXPECT_EQ("x", NameOf(custom->GetArguments()->GetColumn(0)));
    // The copy keeps the metadata it was copied with, name included.
    EXPECT_EQ(SQL_INTEGER, custom->GetMetadata()->GetSqlType());
    EXPECT_EQ("alias", NameOf(custom));
}

/// Records which slot each node reached.
class ScalarSlotRecorder : public AENodeVisitor
{
public:
    // VisitCastFn is deliberately absent from this class: the visitor's own version passes a CAST
    // on to this slot, so it is recorded as "ScalarFn".
    void VisitScalarFn(AEScalarFn*) override { m_slots.push_back("ScalarFn"); }
    void VisitCustomScalarFn(AECustomScalarFn*) override { m_slots.push_back("CustomScalarFn"); }
    // Records instead of raising, so a node that missed its slot would show up as "Default" in the
    // compared list.
    void DefaultVisit(AENode*) override { m_slots.push_back("Default"); }

    std::vector<std::string> m_slots;
};

// Adds the slot for CAST, which takes those nodes away from the scalar function slot and leaves
// the others where they were.
class ScalarCastRecorder : public ScalarSlotRecorder
{
public:
    void VisitCastFn(AECastFn*) override { m_slots.push_back("CastFn"); }
};

TEST_F(AEScalarFnTest, EachClassReachesItsSlotAndACastDefaultsToTheScalarFunctionSlot)
{
    SharedPtr<TestScalarFunction> function(new TestScalarFunction("f", {}, {SQL_INTEGER}));
    AutoPtr<AEScalarFn> fn = ScalarCall("UCASE", SE_FN_UCASE, ListOf({}));
    AutoPtr<AECastFn> cast = CastCall(talvo_wstring());
    AECustomScalarFn custom(function, AutoPtr<AEValueList>());
    ScalarSlotRecorder plain;
    ScalarCastRecorder casts;
    // The element type is spelled out because the two recorders are of different classes and need
    // a common pointer type. Each recorder sees the nodes in the same order, which is the order of
    // the expected lists.
    for (AENodeVisitor* visitor : std::vector<AENodeVisitor*>{&plain, &casts})
    {
        fn->AcceptVisitor(*visitor);
        cast->AcceptVisitor(*visitor);
        custom.AcceptVisitor(*visitor);
    }
    EXPECT_EQ((std::vector<std::string>{"ScalarFn", "ScalarFn", "CustomScalarFn"}), plain.m_slots);
    EXPECT_EQ((std::vector<std::string>{"ScalarFn", "CastFn", "CustomScalarFn"}), casts.m_slots);

    // The base visitor's default refuses every one of them.
    AENodeVisitor base;
    // A visitor that overrides nothing must fail loudly: every slot ends in DefaultVisit, which
    // raises, so a forgotten node type cannot pass unnoticed.
    EXPECT_EQ("InvalidOperation DefaultVisit", Raised([&] { fn->AcceptVisitor(base); }));
    EXPECT_EQ("InvalidOperation DefaultVisit", Raised([&] { cast->AcceptVisitor(base); }));
    EXPECT_EQ("InvalidOperation DefaultVisit", Raised([&] { custom.AcceptVisitor(base); }));
}
}
}

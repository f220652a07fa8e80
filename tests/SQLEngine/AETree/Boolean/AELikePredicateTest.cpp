// LIKE: value and pattern types with the conversion to CHAR supported or not, the result type's
// length and stored octet length, the collation merge (two explicit collations refused), the
// handler's say, the escape character taken and set, what a failure leaves of shared operands,
// and clones.

#include "PredicateTestSupport.h"

#include "SQLEngine/AETree/Boolean/AELikePredicate.h"

#include <sqlext.h>

namespace BooleanTest
{
namespace
{
    // Like builds its operands anew on each call, so once it returns the test keeps no reference
    // to them and the node is their holder. Tests that must watch an operand survive a failure
    // call Make themselves instead.
    class AELikePredicateTest : public PredicateTest
    {
    protected:
        // A null in_escape becomes an empty SharedPtr, which the constructor takes as a LIKE
        // without an escape character and therefore with two children.
        AutoPtr<AELikePredicate> Like(const Typed& in_value, const Typed& in_pattern, const Typed* in_escape = nullptr)
        {
            return AutoPtr<AELikePredicate>(new AELikePredicate(m_context.Get(), Make(in_value), Make(in_pattern),
                                                                in_escape ? Make(*in_escape) : SharedPtr<AEValueExpr>()));
        }

        // Asks the type factory for the size, so the expected length of a converted operand is not
        // a hard-coded number. A negative in_length leaves the type's default length in place; 0
        // would be set.
        static talvo_uint64 DisplaySize(talvo_int16 in_type, long long in_length = -1)
        {
            AutoPtr<SqlTypeMetadata> type =
                Support::SqlTypeMetadataFactorySingleton::GetInstance()->CreateNewSqlTypeMetadata(in_type);
            if (0 <= in_length)
            {
                type->SetLength(static_cast<talvo_uint64>(in_length));
            }
            return type->GetDisplaySize();
        }
    };

    // The collation name alone makes the operand explicit: Make answers it with a NamedCollation
    // and coercibility 1.
    Typed Explicit(talvo_int16 in_type, long long in_length, const char* in_collation)
    {
        Typed typed{in_type, in_length};
        typed.collation = in_collation;
        return typed;
    }
}

TEST_F(AELikePredicateTest, TypesConversionsAndCollations)
{
    // An empty error means construction must succeed and the fields after it are compared. With an
    // error there is no node, so the zeros and -1 that follow are never read.
    const struct Case
    {
        const char* what;
        Typed value;
        Typed pattern;
        std::set<talvo_int16> refused; // sources the engine does not convert
        const char* error;
        talvo_int16 type;
        // The expected length is the larger of the two operands' lengths: 8 and 12 give 12, and an
        // operand that is not text counts with its display size, as the INTEGER does against the
        // pattern's 3.
        talvo_uint64 length;
        int coercibility; // -1: not checked
    } cases[] = {
        {"an INTEGER matched as CHAR", {SQL_INTEGER}, {SQL_VARCHAR, 3}, {}, "", SQL_VARCHAR,
         std::max<talvo_uint64>(DisplaySize(SQL_INTEGER), 3), -1},
        {"a DATE that does not become CHAR", {SQL_TYPE_DATE}, {SQL_VARCHAR, 3}, {SQL_TYPE_DATE},
         "LikePredicateRequiresCharTypes", 0, 0, -1},
        {"a pattern that does not become CHAR", {SQL_VARCHAR, 3}, {SQL_DOUBLE}, {SQL_DOUBLE},
         "LikePredicateRequiresCharTypes", 0, 0, -1},
        {"a DATE that becomes CHAR", {SQL_TYPE_DATE}, {SQL_CHAR, 40}, {}, "", SQL_CHAR, 40, -1},
        {"wide and narrow text keep their types", {SQL_WVARCHAR, 8}, {SQL_VARCHAR, 12}, {}, "", SQL_WVARCHAR, 12, -1},
        {"one explicit collation wins", Explicit(SQL_VARCHAR, 5, "a"), {SQL_VARCHAR, 5}, {}, "", SQL_VARCHAR, 5, 1},
        {"the same explicit collation twice", Explicit(SQL_VARCHAR, 5, "a"), Explicit(SQL_VARCHAR, 5, "a"), {}, "",
         SQL_VARCHAR, 5, 1},
        // The collation merge's rule holds for LIKE as for every operator.
        {"two explicit collations", Explicit(SQL_VARCHAR, 5, "a"), Explicit(SQL_VARCHAR, 5, "b"), {},
         "IncompatibleCollations", 0, 0, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Replaces the whole set, so the refusals of one case do not reach the next. It has to
        // precede Like, since the conversions are asked while the node is being constructed.
        Conversions().m_refused = c.refused;
        const int before = LiveNodes::Count();
        AutoPtr<AELikePredicate> node;
        // KeyOf gives "" when nothing is thrown, so one comparison serves both outcomes. When the
        // constructor throws, the assignment never happens and node stays null.
        EXPECT_EQ(c.error, KeyOf([&] { node = Like(c.value, c.pattern); }));
        if (*c.error)
        {
            // Back at the count from before the call: the refused construction left neither
            // operand alive.
            EXPECT_EQ(before, LiveNodes::Count());
            continue;
        }
        ASSERT_NE(nullptr, node->GetMetadata());
        EXPECT_EQ(c.type, node->GetMetadata()->GetSqlType());
        EXPECT_EQ(c.length, node->GetMetadata()->GetLength());
        ASSERT_NE(nullptr, node->GetColumnMetadata());
        // Both cases that set this use the collation "a", which is why the name below is fixed.
        // The merged collation is dereferenced only here, as the other successful cases have
        // operands without one.
        if (0 <= c.coercibility)
        {
            EXPECT_EQ(c.coercibility, node->GetColumnMetadata()->m_collatingCoercibility);
            EXPECT_EQ("a", node->GetColumnMetadata()->m_collation->GetCollationName().GetAsAnsiString(Support::ENC_UTF8));
        }
    }
}

TEST_F(AELikePredicateTest, AStoredOctetLengthCoversTheWidestEncodedCharacters)
{
    // Has to be set before Like, because the node obtains its result type from the connection's
    // factory during construction.
    m_statement.m_useStoredOctets = true;
    AutoPtr<AELikePredicate> node = Like({SQL_VARCHAR, 10}, {SQL_VARCHAR, 30});
    // Comparing addresses shows that the connection's own factory made the type; the operands come
    // from the singleton factory.
    EXPECT_EQ(&m_statement.m_storedOctets.m_factory, &node->GetMetadata()->GetFactory());
    EXPECT_EQ(30u, node->GetMetadata()->GetLength());
    // UTF-8 takes up to 4 bytes a code point.
    EXPECT_EQ(120u, node->GetMetadata()->GetOctetLength());
}

TEST_F(AELikePredicateTest, TheHandlersTypeAndColumnAdjustment)
{
    // Two VARCHAR operands would give SQL_VARCHAR by themselves, so the wide type below can only
    // be the handler's.
    Handler().m_answer = SQL_WLONGVARCHAR;
    Typed escape{SQL_CHAR, 1};
    escape.name = "esc";
    AutoPtr<AELikePredicate> node = Like({SQL_VARCHAR, 10}, {SQL_VARCHAR, 30}, &escape);
    EXPECT_EQ(SQL_WLONGVARCHAR, node->GetMetadata()->GetSqlType());
    // The handler's type is kept as it came: the merged length, the larger of 10 and 30, is not
    // written into it.
    EXPECT_NE(30u, node->GetMetadata()->GetLength());
    EXPECT_EQ("esc", Handler().m_escapeName);
    Handler().m_answer = 0;
    // The handler is still asked when there is no escape and is given a column with an empty name.
    // The field held "esc" from the first node, so the empty string proves that this call
    // overwrote it.
    Like({SQL_VARCHAR, 10}, {SQL_VARCHAR, 30});
    EXPECT_EQ("", Handler().m_escapeName);
}

TEST_F(AELikePredicateTest, TheEscapeCharacterIsTakenAndSetOnceAtATime)
{
    Typed escape{SQL_CHAR, 1};
    AutoPtr<AELikePredicate> node = Like({SQL_VARCHAR, 10}, {SQL_VARCHAR, 30}, &escape);
    // Remembered so that the end of the test can show that exchanging a CHAR escape for a WCHAR
    // one leaves the result type alone.
    const std::string typeName = node->GetMetadata()->GetTypeName().GetAsAnsiString(Support::ENC_UTF8);
    ASSERT_TRUE(node->HasEscapeCharacter());
    EXPECT_EQ(3u, node->GetChildCount());
    AEValueExpr* first = node->GetEscapeCharacter();
    EXPECT_EQ(first, node->GetChild(2));
    EXPECT_EQ(node.Get(), first->GetParent());
    std::vector<AENode*> dependencies;
    node->GetDirectDependencies(dependencies);
    // The escape is a child but not a direct dependency; just the value and the pattern are
    // reported.
    EXPECT_EQ((std::vector<AENode*>{node->GetChild(0), node->GetChild(1)}), dependencies);

    // Taking hands over the node's reference and clears the parent link. Holding the result keeps
    // the operand alive for the refused SetEscapeCharacter further down.
    SharedPtr<AEValueExpr> taken = node->TakeEscapeCharacter();
    EXPECT_EQ(first, taken.Get());
    EXPECT_EQ(nullptr, taken->GetParent());
    EXPECT_FALSE(node->HasEscapeCharacter());
    EXPECT_EQ(nullptr, node->GetEscapeCharacter());
    EXPECT_EQ(2u, node->GetChildCount());
    EXPECT_THROW(node->GetChild(2), SEInvalidArgumentException);
    // Taking from an empty slot is a programming error, not a null result, so callers check
    // HasEscapeCharacter first.
    EXPECT_EQ("TakeEscapeCharacter", OperationOf([&] { node->TakeEscapeCharacter(); }));

    // Null cannot be used to clear the slot; TakeEscapeCharacter is the way to empty it.
    EXPECT_THROW(node->SetEscapeCharacter(SharedPtr<AEValueExpr>()), SEInvalidArgumentException);
    node->SetEscapeCharacter(Make({SQL_WCHAR, 1}));
    EXPECT_EQ(3u, node->GetChildCount());
    EXPECT_EQ(node.Get(), node->GetChild(2)->GetParent());
    // A filled slot is not replaced silently: the current escape has to be taken before another is
    // set.
    EXPECT_EQ("SetEscapeCharacter", OperationOf([&] { node->SetEscapeCharacter(taken); }));
    EXPECT_THROW(node->GetChild(3), SEInvalidArgumentException);
    // Neither recomputes the metadata.
    EXPECT_EQ(typeName, node->GetMetadata()->GetTypeName().GetAsAnsiString(Support::ENC_UTF8));
}

TEST_F(AELikePredicateTest, AFailureLetsGoOfTheSharedOperandsDetached)
{
    // Refusing INTEGER makes the constructor throw when it already has all three operands, the
    // escape included, so any parent link it had set must be undone.
    Conversions().m_refused = {SQL_INTEGER};
    SharedPtr<AEValueExpr> value = Make({SQL_INTEGER});
    SharedPtr<AEValueExpr> pattern = Make({SQL_VARCHAR, 2});
    SharedPtr<AEValueExpr> escape = Make({SQL_CHAR, 1});
    EXPECT_EQ("LikePredicateRequiresCharTypes",
              KeyOf([&] { AELikePredicate node(m_context.Get(), value, pattern, escape); }));
    // Still alive (ASan would say otherwise) and no one's child.
    for (AEValueExpr* operand : {value.Get(), pattern.Get(), escape.Get()})
    {
        EXPECT_EQ(nullptr, operand->GetParent());
    }
    // Three failures are told apart: a type that cannot become CHAR is an SQL error, a null
    // operand an invalid argument, and an operand without metadata an invalid operation.
    EXPECT_THROW(AELikePredicate(m_context.Get(), SharedPtr<AEValueExpr>(), pattern, escape), SEInvalidArgumentException);
    SharedPtr<AEValueExpr> untyped(new TypedValue(AutoPtr<SqlTypeMetadata>(), AutoPtr<DSIColumnMetadata>()));
    // The VARCHAR pattern stands in the value's place here, so the untyped operand is the only
    // cause of the exception.
    EXPECT_THROW(AELikePredicate(m_context.Get(), pattern, untyped, escape), SEInvalidOperationException);
    EXPECT_EQ(nullptr, untyped->GetParent());
    EXPECT_EQ(nullptr, escape->GetParent());
}

TEST_F(AELikePredicateTest, ClassSlotAndCast)
{
    AutoPtr<AELikePredicate> node = Like({SQL_VARCHAR, 10}, {SQL_VARCHAR, 30});
    EXPECT_EQ(AE_NT_BX_LIKE, node->GetNodeType());
    EXPECT_EQ("AELikePredicate", node->GetLogString().GetAsAnsiString(Support::ENC_UTF8));
    EXPECT_TRUE(node->IsPredicate());
    EXPECT_EQ(node.Get(), node->GetAsLikePredicate());
    EXPECT_EQ(node.Get(), static_cast<const AELikePredicate&>(*node).GetAsLikePredicate());
    // Asking for the wrong class throws and names the cast; it does not return null.
    EXPECT_EQ("GetAsInPredicate", OperationOf([&] { node->GetAsInPredicate(); }));
    SlotRecorder recorder;
    node->AcceptVisitor(recorder);
    EXPECT_EQ("LikePredicate", recorder.m_slot);
    // A visitor that overrides nothing ends in DefaultVisit, which throws, so a node class without
    // a handler is noticed.
    AENodeVisitor plain;
    EXPECT_EQ("DefaultVisit", OperationOf([&] { node->AcceptVisitor(plain); }));
}

TEST_F(AELikePredicateTest, ClonesCopyTheEscapeAndTheMetadataAskNothingAndOutliveTheirSource)
{
    // Taken outside the loop, so the last check covers sources and copies of both rounds.
    const int before = LiveNodes::Count();
    for (bool withEscape : {true, false})
    {
        SCOPED_TRACE(withEscape);
        Typed escape{SQL_CHAR, 1};
        escape.name = "esc";
        AutoPtr<AELikePredicate> source =
            Like(Explicit(SQL_VARCHAR, 10, "a"), {SQL_VARCHAR, 30}, withEscape ? &escape : nullptr);
        // Building the source has already asked the handler; from zero, any question asked by
        // Clone would show.
        Handler().m_calls = 0;
        AutoPtr<AELikePredicate> copy(source->Clone());
        EXPECT_EQ(0, Handler().m_calls);
        EXPECT_EQ(nullptr, copy->GetParent());
        EXPECT_TRUE(copy->IsEquivalent(source.Get()));
        ASSERT_EQ(withEscape, copy->HasEscapeCharacter());
        // The copy must own new children that point back to it; one shared with the source would
        // have the wrong parent.
        for (size_t i = 0; i < copy->GetChildCount(); ++i)
        {
            EXPECT_EQ(copy.Get(), copy->GetChild(i)->GetParent());
            EXPECT_NE(source->GetChild(i), copy->GetChild(i));
        }
        // The source goes first, so anything the copy merely borrowed from it would be dangling in
        // the checks that follow.
        source.Clear();
        copy->Validate();
        EXPECT_EQ(30u, copy->GetMetadata()->GetLength());
        EXPECT_EQ(1, copy->GetColumnMetadata()->m_collatingCoercibility);
        if (withEscape)
        {
            EXPECT_EQ("esc", copy->GetEscapeCharacter()->GetColumnMetadata()->m_name.GetAsAnsiString(Support::ENC_UTF8));
        }
    }
    EXPECT_EQ(before, LiveNodes::Count());
}
}

/*
 * Runs ETLikePredicate on scripted operands and checks its three-valued answers, its escape errors
 * and how often it builds a matcher. A Like holds one opened predicate plus raw pointers to its
 * operands and collation, so a test can change a text or read a counter between evaluations.
 * CountingCollation stands between the predicate and the default collation, and its count shows
 * whether a matcher was reused. The last test describes the predicate from an AELikePredicate over
 * a column, because there the moves of a relation decide when the matcher is built again.
 */
#include "../AETree/Value/ValueTestSupport.h"
#include "../ETree/ScriptedOperands.h"

#include "DSI/Client/DSIColumnMetadata.h"
#include "DSI/Client/ICollator.h"
#include "DSI/Client/IHasher.h"
#include "SQLEngine/AETree/Boolean/AELikePredicate.h"
#include "SQLEngine/AETree/Value/AEColumn.h"
#include "SQLEngine/AETree/Value/AELiteral.h"
#include "SQLEngine/ETree/Boolean/ETLikePredicate.h"
#include "SQLEngine/Materializer/ETLikeDescription.h"
#include "Support/TypedDataWrapper/ISortKeyGetter.h"

#include <gtest/gtest.h>

using namespace ScriptedOperands;
using namespace AETreeTest;

namespace
{
    // nullopt is SQL NULL and an empty string is '', which the tests must keep apart because the
    // empty-string setting changes how they compare.
    typedef std::optional<std::string> Text;

    // The binary collation, counting the matchers it builds.
    class CountingCollation : public DSI::ICollation
    {
    public:
        CountingCollation() : m_inner(DSI::DSIColumnMetadata::GetDefaultCollation()) {}

        bool IsEqual(const DSI::ICollation& in_other) const override { return m_inner->IsEqual(in_other); }
        const Support::talvo_wstring& GetCollationName() const override { return m_inner->GetCollationName(); }
        const Support::TDWGuid& GetTypeID() const override { return m_inner->GetTypeID(); }
        Support::AutoPtr<DSI::ICollator> CreateCollator(Support::EncodingType in_encoding) const override
        {
            return m_inner->CreateCollator(in_encoding);
        }
        Support::AutoPtr<DSI::ILikeMatcher> CreateLikeMatcher(const unsigned char* in_pattern, unsigned int in_patternLength,
                                                              const unsigned char* in_escape, unsigned int in_escapeLength,
                                                              Support::EncodingType in_encoding) const override
        {
            // Counted before the inner call, so a build that throws counts as well.
            ++m_builds;
            return m_inner->CreateLikeMatcher(in_pattern, in_patternLength, in_escape, in_escapeLength, in_encoding);
        }
        Support::AutoPtr<Support::IHasher> CreateHasher(Support::EncodingType in_encoding) const override
        {
            return m_inner->CreateHasher(in_encoding);
        }
        Support::AutoPtr<Support::ISortKeyGetter> CreateSortKeyGetter(Support::EncodingType in_encoding) const override
        {
            return m_inner->CreateSortKeyGetter(in_encoding);
        }
        bool CanConstructOriginalKey(DSI::IConnection& in_connection, const DSI::IColumn& in_column) const override
        {
            return m_inner->CanConstructOriginalKey(in_connection, in_column);
        }

        Support::SharedPtr<DSI::ICollation> m_inner;
        // Mutable because CreateLikeMatcher is const in the interface yet has to count.
        mutable int m_builds = 0;
    };

    // The raw pointers are borrowed: the shared pointers given to m_like own the collation and the
    // operands, so they are valid as long as the predicate holds them. Members are initialized in
    // declaration order, so m_like has to stay last; moved up, it would be built from pointers not
    // yet set.
    struct Like
    {
        // in_hasEscape tells two cases apart that in_escape alone cannot: no ESCAPE clause gives
        // the predicate a null operand, while ESCAPE NULL gives it an operand whose text is
        // nullopt.
        Like(Text in_value, Text in_pattern, bool in_isEmptyStringNull, bool in_hasEscape = false, Text in_escape = {})
            : m_metadata(MetadataOf(SQL_VARCHAR, false)),
              m_collation(new CountingCollation()),
              m_value(new ScriptedText(in_value)),
              m_pattern(new ScriptedText(in_pattern)),
              m_escape(in_hasEscape ? new ScriptedText(in_escape) : nullptr),
              m_like(*m_metadata, Support::SharedPtr<DSI::ICollation>(m_collation), in_isEmptyStringNull,
                     SharedPtr<ETValueExpr>(m_value), SharedPtr<ETValueExpr>(m_pattern), SharedPtr<ETValueExpr>(m_escape))
        {
            m_like.Open();
        }

        Support::AutoPtr<Support::SqlTypeMetadata> m_metadata;
        CountingCollation* m_collation;
        ScriptedText* m_value;
        ScriptedText* m_pattern;
        ScriptedText* m_escape;
        ETLikePredicate m_like;
    };

    // Quotes a text so that '' and NULL differ in the trace of a failing case.
    std::string Show(const Text& in_text)
    {
        return in_text ? "'" + *in_text + "'" : "NULL";
    }
}

TEST(ETLikePredicateTest, NullAndEmptyTextsByTheEmptyStringSetting)
{
    const struct
    {
        Text m_value;
        Text m_pattern;
        bool m_isEmptyStringNull;
        // With the setting on, two operands that are both NULL or '' match, so NULL LIKE NULL is
        // TRUE; one NULL against 'a%' stays UNKNOWN. '_' needs exactly one character, so '' fails
        // it, while 'a ' matches 'a_' because a trailing space counts. 'Ab' fails 'a%' because the
        // collation compares case.
        ETBoolean m_expected;
    } cases[] = {
        {std::nullopt, "a%", false, ET_UNKNOWN},
        {std::nullopt, "a%", true, ET_UNKNOWN},
        {"a", std::nullopt, false, ET_UNKNOWN},
        {"a", std::nullopt, true, ET_UNKNOWN},
        {std::nullopt, std::nullopt, false, ET_UNKNOWN},
        {std::nullopt, std::nullopt, true, ET_TRUE},
        {"", "", true, ET_TRUE},
        {std::nullopt, "", true, ET_TRUE},
        {"", std::nullopt, true, ET_TRUE},
        {"", "", false, ET_TRUE},
        {"", "%", false, ET_TRUE},
        {"", "_", false, ET_FALSE},
        {"abc", "a%", false, ET_TRUE},
        {"abc", "a_", false, ET_FALSE},
        {"ab", "a_", false, ET_TRUE},
        {"Ab", "a%", false, ET_FALSE},
        {"a ", "a_", false, ET_TRUE},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(Show(c.m_value) + " LIKE " + Show(c.m_pattern) + (c.m_isEmptyStringNull ? ", '' is NULL" : ""));
        // A new predicate for each case, so no kept matcher or answer carries over from the case
        // before.
        Like like(c.m_value, c.m_pattern, c.m_isEmptyStringNull);
        EXPECT_EQ(c.m_expected, like.m_like.Evaluate());
    }
}

TEST(ETLikePredicateTest, EscapesOfOneCharacterOtherThanTheWildcards)
{
    const struct
    {
        Text m_value;
        Text m_pattern;
        Text m_escape;
        // An empty string here is still an expected error, one that names '' as the escape;
        // nullptr alone means that no error is expected.
        const char* m_error; // the escape text the error names, or nullptr
        // Not read in the rows that expect an error; their ET_FALSE is a filler.
        ETBoolean m_expected;
    } cases[] = {
        {"a%", "a!%", "!", nullptr, ET_TRUE},
        {"ab", "a!%", "!", nullptr, ET_FALSE},
        {"a_", "a!_", "!", nullptr, ET_TRUE},
        {"ab", "a!_", "!", nullptr, ET_FALSE},
        {"ab", "a%", "", "", ET_FALSE},
        {"ab", "a%", "ab", "ab", ET_FALSE},
        {"ab", "a%", "_", "_", ET_FALSE},
        {"ab", "a%", "%", "%", ET_FALSE},
        // NULL escape: UNKNOWN without an error, unless the NULL rules decide first.
        {"ab", "a%", std::nullopt, nullptr, ET_UNKNOWN},
        {std::nullopt, "a%", std::nullopt, nullptr, ET_UNKNOWN},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(Show(c.m_value) + " LIKE " + Show(c.m_pattern) + " ESCAPE " + Show(c.m_escape));
        // The constructor opens the predicate outside the try below, so a bad escape has to be
        // reported by Evaluate and not by Open.
        Like like(c.m_value, c.m_pattern, false, true, c.m_escape);
        if (nullptr == c.m_error)
        {
            EXPECT_EQ(c.m_expected, like.m_like.Evaluate());
            continue;
        }
        try
        {
            like.m_like.Evaluate();
            ADD_FAILURE() << "the escape was accepted";
        }
        catch (const SESqlErrorException& e)
        {
            EXPECT_EQ("InvalidEscapeChar", e.GetMessageKeyOrText().GetAsAnsiString(Support::ENC_UTF8));
            // An assertion rather than an expectation, since the next line indexes the first
            // parameter.
            ASSERT_EQ(1u, e.GetMessageParams().size());
            EXPECT_EQ(c.m_error, e.GetMessageParams()[0].GetText().GetAsAnsiString(Support::ENC_UTF8));
        }
    }
    // A NULL escape leaves the matcher to be built at the next evaluation.
    Like nullEscape("ab", "a%", false, true, std::nullopt);
    EXPECT_EQ(ET_UNKNOWN, nullEscape.m_like.Evaluate());
    // The NULL escape decided the answer before any matcher was requested. Once the operand yields
    // '!', the same predicate builds its first one, and 'ab' LIKE 'a%' is TRUE because the pattern
    // contains no '!'.
    EXPECT_EQ(0, nullEscape.m_collation->m_builds);
    nullEscape.m_escape->m_text = "!";
    EXPECT_EQ(ET_TRUE, nullEscape.m_like.Evaluate());
    EXPECT_EQ(1, nullEscape.m_collation->m_builds);
}

TEST(ETLikePredicateTest, ALiteralPatternIsCompiledOnceAndItsAnswerKept)
{
    // No column is involved here, so nothing can invalidate the matcher between evaluations.
    Like like("abc", "a%", false);
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(ET_TRUE, like.m_like.Evaluate());
    }
    EXPECT_EQ(1, like.m_collation->m_builds);
    // Open, Close and Reset keep the matcher and the answer.
    like.m_like.Reset();
    like.m_like.Close();
    like.m_like.Open();
    EXPECT_EQ(ET_TRUE, like.m_like.Evaluate());
    EXPECT_EQ(1, like.m_collation->m_builds);
    // Five evaluations in the loop and one after reopening make 6 reads: the pattern is still
    // retrieved at each evaluation, and what is saved is the build.
    EXPECT_EQ(6, like.m_pattern->m_retrievals);
}

namespace
{
    // A table of one VARCHAR column.
    AutoPtr<NamedColumns> TextTable()
    {
        std::vector<SharedPtr<AEValueExpr>> columns;
        columns.emplace_back(new DescribedValue(SQL_VARCHAR, ColumnMetadata("p", "T", DSI::DSI_NULLABLE)));
        return AutoPtr<NamedColumns>(new NamedColumns("", "", "T", std::move(columns)));
    }
}

TEST(ETLikePredicateTest, APatternFromAColumnIsCompiledAgainAfterEachMoveOfItsRelation)
{
    TalvoTest::EngineTestStatement statement;
    TalvoTest::MemoryEngine engine{&statement};
    InstallValueTypes();
    AutoPtr<NamedColumns> table = TextTable();
    ScriptedColumn<std::string> rows({std::string("a%"), std::string("b%"), std::string("b%")});
    // Ties the column to the relation whose moves the predicate must notice. It has to be set
    // before DescribeLikePredicate runs on the node below.
    table->SetMaterializedExpr(&rows);
    AELikePredicate node(engine.GetContext().Get(),
                         SharedPtr<AEValueExpr>(new AELiteral(PS_LITERAL_CHARSTR, Support::talvo_wstring("abc"), false, true)),
                         SharedPtr<AEValueExpr>(new AEColumn(table.Get(), 0)), SharedPtr<AEValueExpr>());
    CountingCollation* collation = new CountingCollation();
    // The counter reaches the predicate through the node's metadata, so it is installed before the
    // node is described.
    node.GetColumnMetadata()->m_collation = Support::SharedPtr<DSI::ICollation>(collation);
    ScriptedText* value = new ScriptedText(std::string("abc"));
    // The predicate matches this scripted text, not the row of the relation; the loop keeps the
    // two in step by hand.
    ScriptedText* pattern = new ScriptedText(std::string("a%"));
    ETLikePredicate like(DescribeLikePredicate(node), false, SharedPtr<ETValueExpr>(value),
                         SharedPtr<ETValueExpr>(pattern), SharedPtr<ETValueExpr>());
    like.Open();
    rows.Open(ETRelationalExpr::Context());
    // Rows two and three hold the same 'b%', yet the count goes from 2 to 3: a move alone calls
    // for a new build, without a comparison of the texts.
    const struct
    {
        const char* m_pattern;
        ETBoolean m_expected;
        int m_builds;
    } steps[] = {{"a%", ET_TRUE, 1}, {"b%", ET_FALSE, 2}, {"b%", ET_FALSE, 3}};
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.m_pattern);
        ASSERT_TRUE(rows.Move(ETMoveRequest(DSI::DSI_DIR_NEXT, 0)));
        pattern->m_text = std::string(step.m_pattern);
        EXPECT_EQ(step.m_expected, like.Evaluate());
        EXPECT_EQ(step.m_builds, collation->m_builds);
        // Without a move the answer is kept.
        EXPECT_EQ(step.m_expected, like.Evaluate());
        EXPECT_EQ(step.m_builds, collation->m_builds);
    }
    // rows is declared after table and so destroyed first; this keeps the table from holding a
    // pointer to it.
    table->SetMaterializedExpr(nullptr);
}

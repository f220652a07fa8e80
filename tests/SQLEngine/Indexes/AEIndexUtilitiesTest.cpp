// Index matching: the conjuncts of a filter over a table turned into the predicates its indexes
// can seek (kind, column, values, range endpoints, prefix and exactness, parents), range bounds
// paired per column, LIKE patterns with and without escape, and the value and column type pairs
// that may seek.

#include "SQLEngine/AETree/Boolean/PredicateTestSupport.h"
#include "SQLEngine/AETree/TypedLiteral.h"

#include "SQLEngine/AETree/AEQueryScope.h"
#include "SQLEngine/AETree/Boolean/AEComparison.h"
#include "SQLEngine/AETree/Boolean/AEInPredicate.h"
#include "SQLEngine/AETree/Boolean/AELikePredicate.h"
#include "SQLEngine/AETree/Boolean/AENot.h"
#include "SQLEngine/AETree/Boolean/AENullPredicate.h"
#include "SQLEngine/AETree/Relational/AETable.h"
#include "SQLEngine/AETree/Value/AEAdd.h"
#include "SQLEngine/AETree/Value/AEColumn.h"
#include "SQLEngine/AETree/Value/AEProxyColumn.h"
#include "SQLEngine/DSIExt/TableResultSetDouble.h"
#include "SQLEngine/Indexes/AEEqualityPredicate.h"
#include "SQLEngine/Indexes/AEInIndexablePredicate.h"
#include "SQLEngine/Indexes/AEIndexUtilities.h"
#include "SQLEngine/Indexes/AEPrefixPredicate.h"
#include "SQLEngine/Indexes/AERangePredicate.h"

#include <gtest/gtest.h>

#include <sstream>

namespace BooleanTest
{
namespace
{
    using TalvoTest::TableDescription;
    using TalvoTest::TableResultSetDouble;

    std::string Text(const Support::talvo_wstring& in_text) { return in_text.GetAsAnsiString(Support::ENC_UTF8); }

    // Empty pieces between separators are kept, but getline yields none after a trailing separator
    // or for an empty text: "a," gives one part and "" gives none.
    std::vector<std::string> Split(const std::string& in_text, char in_separator)
    {
        std::vector<std::string> parts;
        std::stringstream stream(in_text);
        std::string part;
        while (std::getline(stream, part, in_separator))
        {
            parts.push_back(part);
        }
        return parts;
    }

    /// The text of the failed assertion in_call raised; "" when it passed.
    std::string AssertionText(const std::function<void()>& in_call)
    {
        // Only a runtime_error is turned into text; an exception of another kind passes through
        // and fails the test.
        try
        {
            in_call();
        }
        catch (const std::runtime_error& e)
        {
            return e.what();
        }
        return "";
    }

    /// Table t, whose columns the cases name; o is another table, whose column o.a is of no use to
    /// t's indexes. u carries a user data type.
    TableDescription TblT()
    {
        // A column's position here is its number, and the indexes refer to it: by_a is keyed on
        // column 0 (a), by_c_b on column 2 (c) and then column 1 (b). New columns belong at the
        // end, or these key lists must be renumbered.
        return TableDescription{"cat", "sch", "t",
                                {{"a", SQL_INTEGER},
                                 {"b", SQL_INTEGER},
                                 {"c", SQL_VARCHAR},
                                 {"d", SQL_TYPE_DATE},
                                 {"ts", SQL_TYPE_TIMESTAMP},
                                 {"w", SQL_WVARCHAR},
                                 {"hs", SQL_INTERVAL_HOUR_TO_SECOND},
                                 {"dy", SQL_INTERVAL_DAY},
                                 {"u", SQL_INTEGER}},
                                false,
                                true,
                                false,
                                {{"by_a", {0}, true}, {"by_c_b", {2, 1}, false}}};
    }

    // Turns a filter written as text into conjuncts, extracts their predicates over t and writes
    // those back as text. Conjunct and Operand build the expressions, Keep stores them in filter
    // order, and Describe names each predicate's parents by their position in that order. A case
    // is therefore two strings, such as "a > 1 AND a <= 9" and "range a (1..9] {0,1}".
    class AEIndexUtilitiesTest : public PredicateTest
    {
    protected:
        void SetUp() override
        {
            // The comparisons' own type is of no concern here; an answer keeps every pair buildable.
            Handler().m_answer = SQL_VARCHAR;
            m_t.Attach(new AETable(TableResultSetDouble::Make(TblT())));
            // The column is named oa, so a value written o.a in a filter appears as oa in a
            // description.
            m_o.Attach(new AETable(TableResultSetDouble::Make(TableDescription{"cat", "sch", "o", {{"oa", SQL_INTEGER}}})));
            // A user data type on the column rules out seeking, so "u = 1" must give nothing
            // although u is an INTEGER just like a.
            m_t->GetColumn(ColumnNum("u"))->GetMetadata()->SetUserDataType(7);
        }

        static talvo_uint16 ColumnNum(const std::string& in_name)
        {
            const TableDescription description = TblT();
            for (size_t i = 0; i < description.columns.size(); ++i)
            {
                if (description.columns[i].name == in_name)
                {
                    return static_cast<talvo_uint16>(i);
                }
            }
            // Operand relies on this result to tell a column name from the name of a value.
            return SE_INVALID_COLUMN_NUMBER;
        }

        /// A column of t by name, o.a, p.NAME (a proxy of t's column), NAME+1, a number (an
        /// INTEGER value) or NAME:TYPE (a value of that SQL type).
        SharedPtr<AEValueExpr> Operand(const std::string& in_token)
        {
            if ("o.a" == in_token)
            {
                return SharedPtr<AEValueExpr>(new AEColumn(m_o.Get(), 0));
            }
            // rfind with position 0 is a starts-with test: "p.b" passes, and the rest, "b", is
            // looked up as column 1 of t.
            if (0 == in_token.rfind("p.", 0))
            {
                talvo_uint16 column = ColumnNum(in_token.substr(2));
                return SharedPtr<AEValueExpr>(
                    new AEProxyColumn(Make(Typed{SQL_INTEGER}), SharedPtr<AEQueryScope>(new AEQueryScope(nullptr)),
                                      m_t.Get(), column));
            }
            const size_t plus = in_token.find('+');
            if (std::string::npos != plus)
            {
                // The split is at the first plus and both sides are built recursively, so "a+1"
                // adds the column a and the INTEGER value 1.
                return SharedPtr<AEValueExpr>(new AEAdd(&Handler(), Operand(in_token.substr(0, plus)),
                                                        Operand(in_token.substr(plus + 1))));
            }
            // Column names win over value names. That is how "a IN 1,b" gets a column of t into
            // its list, and why a value must not be named like a column of t.
            if (SE_INVALID_COLUMN_NUMBER != ColumnNum(in_token))
            {
                return SharedPtr<AEValueExpr>(new AEColumn(m_t.Get(), ColumnNum(in_token)));
            }
            // The number after the colon is the ODBC type code: s:12 is a VARCHAR value, x:91 a
            // date and x:93 a timestamp. Without a colon the value is an INTEGER.
            const size_t colon = in_token.find(':');
            Typed typed{SQL_INTEGER};
            if (std::string::npos != colon)
            {
                typed.sqlType = static_cast<talvo_int16>(std::stoi(in_token.substr(colon + 1)));
            }
            // The name is the whole token, type suffix included, so descriptions show "x:91" and
            // not "x".
            typed.name = in_token.c_str();
            return Make(typed);
        }

        // A single token gives a list of one, the form in which comparisons, IN and IS NULL take
        // their operand.
        AutoPtr<AEValueList> ListOf(const std::string& in_tokens)
        {
            AutoPtr<AEValueList> list(new AEValueList());
            for (const std::string& token : Split(in_tokens, ','))
            {
                list->AddNode(Operand(token));
            }
            return list;
        }

        // Builds a real literal node, whose text is known when predicates are extracted. A LIKE
        // pattern has to be one to give a prefix: the typed value x:12 in its place gives no
        // predicate.
        static SharedPtr<AEValueExpr> CharLiteral(const std::string& in_text)
        {
            AutoPtr<SqlTypeMetadata> type =
                Support::SqlTypeMetadataFactorySingleton::GetInstance()->CreateNewSqlTypeMetadata(SQL_VARCHAR);
            AutoPtr<DSIColumnMetadata> column(new DSIColumnMetadata());
            return SharedPtr<AEValueExpr>(new TypedLiteral(PS_LITERAL_CHARSTR, Support::talvo_wstring(in_text),
                                                           std::move(type), std::move(column)));
        }

        /// "X op Y" (op one of = <> > >= < <=), "X IN V,W", "X LIKE pattern [ESCAPE e]" (a
        /// pattern or escape NAME:TYPE is a value of that type, not a literal), "X IS NULL",
        /// "NOT X IS NULL".
        AutoPtr<AEBooleanExpr> Conjunct(const std::string& in_text)
        {
            // Words are split at single spaces, so no operand, list or pattern may contain one;
            // lists use commas alone.
            std::vector<std::string> words = Split(in_text, ' ');
            // Tested first, because NOT shifts the other words by one. Dropping the four
            // characters of "NOT " leaves a conjunct that is built by the same rules.
            if ("NOT" == words[0])
            {
                return AutoPtr<AEBooleanExpr>(new AENot(Conjunct(in_text.substr(4))));
            }
            if ((3 == words.size()) && ("IS" == words[1]))
            {
                return AutoPtr<AEBooleanExpr>(new AENullPredicate(ListOf(words[0])));
            }
            if ("IN" == words[1])
            {
                // The list is detached and wrapped again because the constructor takes its right
                // side as a plain AENode, which may also be a subquery.
                return AutoPtr<AEBooleanExpr>(
                    new AEInPredicate(*m_context, ListOf(words[0]), AutoPtr<AENode>(ListOf(words[2]).Detach())));
            }
            if ("LIKE" == words[1])
            {
                auto pattern = [this](const std::string& in_word) {
                    return (std::string::npos != in_word.find(':')) ? Operand(in_word) : CharLiteral(in_word);
                };
                // Five words mean "X LIKE pattern ESCAPE e", with e at index 4. With three words
                // the escape stays a null pointer, which stands for no ESCAPE clause.
                SharedPtr<AEValueExpr> escape = (5 == words.size()) ? pattern(words[4]) : SharedPtr<AEValueExpr>();
                return AutoPtr<AEBooleanExpr>(
                    new AELikePredicate(m_context.Get(), Operand(words[0]), pattern(words[2]), escape));
            }
            static const std::map<std::string, SEComparisonType> ops = {{"=", SE_COMP_EQ}, {"<>", SE_COMP_NE},
                                                                         {">", SE_COMP_GT}, {">=", SE_COMP_GE},
                                                                         {"<", SE_COMP_LT}, {"<=", SE_COMP_LE}};
            // at() throws for an operator missing from the map, so a mistyped case fails instead
            // of being built as some other comparison.
            return AutoPtr<AEBooleanExpr>(
                new AEComparison(m_context.Get(), ops.at(words[1]), ListOf(words[0]), ListOf(words[2])));
        }

        // Gives a column's name for a column and the token for a value made by Operand, so both
        // can stand in an expected text.
        static std::string NameOf(const AEValueExpr* in_value)
        {
            return Text(in_value->GetColumnMetadata()->m_name);
        }

        // Writes one side of a range in interval notation: an inclusive minimum 1 is "[1", an
        // exclusive maximum 9 is "9)". A missing endpoint is empty, which leaves the range open on
        // that side, as in "(5..".
        static std::string EndpointOf(const RangePredicateEndpoint* in_endpoint, bool in_isMinimum)
        {
            if (nullptr == in_endpoint)
            {
                return "";
            }
            const std::string bound = NameOf(in_endpoint->m_boundValue);
            if (in_isMinimum)
            {
                return (in_endpoint->m_isInclusive ? "[" : "(") + bound;
            }
            return bound + (in_endpoint->m_isInclusive ? "]" : ")");
        }

        /// One predicate: kind, column, what it compares with, and its parents as conjunct
        /// positions; a range's parents are also checked against its endpoints' comparisons.
        std::string Describe(AEIndexablePredicate& in_predicate)
        {
            std::pair<AERelationalExpr*, talvo_uint16> column = in_predicate.GetIndexedColumn();
            // Holds also when the filter used a proxy or had the column on the right: the
            // predicate must name t itself, not the proxy or the other operand. EXPECT is used
            // because ASSERT can't return from a function that yields a string.
            EXPECT_EQ(m_t.Get(), column.first);
            const std::string name = TblT().columns.at(column.second).name;
            std::string text;
            switch (in_predicate.GetPredicateType())
            {
                case AE_INDEXABLE_EQUALITY:
                    text = "= " + name + " " +
                           NameOf(in_predicate.GetAsEqualityPredicate()->GetComparisonValue());
                    break;
                case AE_INDEXABLE_RANGE:
                {
                    const AERangePredicate* range = in_predicate.GetAsRangePredicate();
                    text = "range " + name + " " + EndpointOf(range->GetMinimum(), true) +
                           ".." + EndpointOf(range->GetMaximum(), false);
                    // The minimum's comparison comes first, whatever the filter's order. "a < 9
                    // AND a >= 1" therefore has the parents {1,0}: conjunct 1 gave the minimum and
                    // conjunct 0 the maximum.
                    std::vector<AEBooleanExpr*> expected;
                    for (const RangePredicateEndpoint* endpoint : {range->GetMinimum(), range->GetMaximum()})
                    {
                        if (nullptr != endpoint) expected.push_back(endpoint->m_booleanExpr);
                    }
                    EXPECT_EQ(expected, in_predicate.GetParentBooleanExprs());
                    break;
                }
                case AE_INDEXABLE_IN:
                {
                    text = "in " + name + " ";
                    std::string separator;
                    for (AEValueExpr* value : in_predicate.GetAsInPredicate()->GetComparisonValues())
                    {
                        text += separator + NameOf(value);
                        separator = ",";
                    }
                    break;
                }
                case AE_INDEXABLE_PREFIX:
                {
                    const AEPrefixPredicate* prefix = in_predicate.GetAsPrefixPredicate();
                    // A prefix is inexact when it finds rows the pattern rejects: "abc%d" seeks
                    // abc, which also finds abcx, so the LIKE itself still has to be tested.
                    // "abc%" accepts whatever the seek finds.
                    text = "prefix " + name + " " + Text(prefix->GetPrefix()) +
                           (prefix->IsLessSelectiveThanParentBoolExprs() ? " inexact" : " exact");
                    break;
                }
                case AE_INDEXABLE_IS_NULL:
                    text = "null " + name;
                    break;
                case AE_INDEXABLE_IS_NOT_NULL:
                    text = "notnull " + name;
                    break;
            }
            // For the other kinds the flag is written only when set. No expected text contains it,
            // so a predicate that wrongly reports it fails its case.
            if ((AE_INDEXABLE_PREFIX != in_predicate.GetPredicateType()) &&
                in_predicate.IsLessSelectiveThanParentBoolExprs())
            {
                text += " less-selective";
            }
            text += " {";
            std::string separator;
            for (AEBooleanExpr* parent : in_predicate.GetParentBooleanExprs())
            {
                // Pointers are matched to positions in m_conjuncts. A parent that isn't among the
                // conjuncts adds nothing, so it shows up as a missing number.
                for (size_t i = 0; i < m_conjuncts.size(); ++i)
                {
                    if (m_conjuncts[i] == parent)
                    {
                        text += separator + std::to_string(i);
                        separator = ",";
                    }
                }
            }
            return text + "}";
        }

        /// Builds the conjuncts (separated by " AND ") and extracts them over t.
        std::string Extract(const std::string& in_filter)
        {
            // Cuts at each " AND ", five characters long, and keeps the pieces from left to right,
            // so that position 0 is the first conjunct of the text.
            std::string rest = in_filter;
            for (size_t at = rest.find(" AND "); std::string::npos != at; at = rest.find(" AND "))
            {
                Keep(Conjunct(rest.substr(0, at)));
                rest = rest.substr(at + 5);
            }
            Keep(Conjunct(rest));
            AEIndexUtilities::ExtractIndexablePredicates(m_t.Get(), m_conjuncts, m_predicates);
            return Described();
        }

        // Separate from Extract so that a test can also read what m_predicates holds after an
        // extraction that raised an error.
        std::string Described()
        {
            std::string text;
            std::string separator;
            for (size_t i = 0; i < m_predicates.size(); ++i)
            {
                text += separator + Describe(*m_predicates[i]);
                separator = "; ";
            }
            return text;
        }

        void Keep(AutoPtr<AEBooleanExpr> in_conjunct)
        {
            // The raw pointer is taken first, while in_conjunct still holds the conjunct; the next
            // call hands ownership to m_owned.
            m_conjuncts.push_back(in_conjunct.Get());
            m_owned.TakeOwnership(in_conjunct);
        }

        AutoPtr<AETable> m_t;
        AutoPtr<AETable> m_o;
        // After the tables: the conjuncts go first.
        Support::AutoVector<AEBooleanExpr> m_owned;
        // Borrowed from m_owned and in the same order. The two are cleared together, or these
        // pointers would dangle.
        std::vector<AEBooleanExpr*> m_conjuncts;
        // Declared last and so destroyed first, before the conjuncts that the predicates name as
        // parents.
        Support::AutoVector<AEIndexablePredicate> m_predicates;
    };

    // One filter over t and the description of what it gives, "" when no conjunct can seek.
    struct ExtractionCase
    {
        const char* filter;
        const char* predicates;
    };

    // Equality, IN, LIKE and NULL predicates appear in filter order, and a range appears where its
    // second bound completes it. In "b > 1 AND a < 2 AND a > 0 AND b < 4 AND a <= 8" conjunct 2
    // completes a and conjunct 3 completes b, so a's range comes first. Bounds left without a
    // partner follow at the end, here a <= 8.
    TEST_F(AEIndexUtilitiesTest, ConjunctsGiveTheirPredicates)
    {
        // While a bound waits for its partner, a second one on the same side of that column is
        // passed over: a > 5 gives nothing after a > 1. Once a pair is complete a new one can
        // start, as a > 7 does. The bounds' values aren't compared, so b > 1 with b < 0 still
        // gives (1..0). A column of another table can serve as the value, as in "a = o.a", but one
        // of t itself can't, as in "a = b".
        const ExtractionCase cases[] = {
            {"a = 5 AND 5 = a", "= a 5 {0}; = a 5 {1}"},
            {"a = b", ""},
            {"a+1 = 5", ""},
            {"a <> 5", ""},
            {"o.a = 5", ""},
            {"a = o.a", "= a oa {0}"},
            {"p.b = 3", "= b 3 {0}"},
            {"a > 1 AND a <= 9", "range a (1..9] {0,1}"},
            {"a < 9 AND a >= 1", "range a [1..9) {1,0}"},
            {"a > 1 AND a > 5 AND a < 9", "range a (1..9) {0,2}"},
            {"5 < a", "range a (5.. {0}"},
            {"9 >= a", "range a ..9] {0}"},
            {"b < 2 AND a < 3 AND b > 1 AND a > 0 AND a > 7", "range b (1..2) {2,0}; range a (0..3) {3,1}; range a (7.. {4}"},
            {"b > 1 AND a < 2 AND a > 0 AND b < 4 AND a <= 8", "range a (0..2) {2,1}; range b (1..4) {0,3}; range a ..8] {4}"},
            {"b <= 1 AND a >= 2 AND b = 3 AND a <= 4", "= b 3 {2}; range a [2..4] {1,3}; range b ..1] {0}"},
            {"b > 1 AND a > 2 AND b < 0 AND a < 3 AND b >= 7 AND b <= 9",
             "range b (1..0) {0,2}; range a (2..3) {1,3}; range b [7..9] {4,5}"},
            {"d = x:93", ""},
            {"ts = x:91", "= ts x:91 {0}"},
            {"u = 1", ""},
            {"c = 1", ""},
            {"a = s:12", "= a s:12 {0}"},
            {"a IN 1,2,3", "in a 1,2,3 {0}"},
            {"a IN 1,b", ""},
            {"a IN 1,o.a", "in a 1,oa {0}"},
            {"o.a IN 1,2", ""},
            {"a+1 IN 1,2", ""},
            {"d IN x:91,x:93", ""},
            {"a IS NULL", "null a {0}"},
            {"NOT a IS NULL", "notnull a {0}"},
            {"NOT p.c IS NULL AND o.a IS NULL AND a+1 IS NULL", "notnull c {0}"},
            {"NOT a = 1", ""},
            {"a = 1 AND c LIKE ab% AND b IS NULL AND a > 3", "= a 1 {0}; prefix c ab exact {1}; null b {2}; range a (3.. {3}"},
            {"v:12 LIKE ab%", ""},
            {"o.a LIKE ab%", ""},
        };
        for (const ExtractionCase& c : cases)
        {
            SCOPED_TRACE(c.filter);
            // Parent positions count from 0 in each case, so nothing may remain from the one
            // before. The predicates go first because they point at the conjuncts.
            m_predicates.clear();
            m_conjuncts.clear();
            m_owned.clear();
            EXPECT_EQ(c.predicates, Extract(c.filter));
        }
    }

    // One LIKE over column c: either the predicate it gives or the error it raises. A case with an
    // error has no predicates.
    struct LikeCase
    {
        const char* pattern;
        const char* escape; // nullptr: no ESCAPE clause
        const char* predicates;
        const char* error; // the SQL error's key, "" for none
    };

    // The prefix is the text before the first wildcard that isn't escaped. With the escape "!",
    // "a!%b%" reads as the literal a%b and a final wildcard, so the prefix is a%b and exact.
    // Several percent signs at the end count as one.
    TEST_F(AEIndexUtilitiesTest, LikePatternsAndEscapes)
    {
        // A pattern of percent signs alone has no prefix but still excludes NULL, hence notnull.
        // One with no active wildcard gives nothing, whether it is "abc" or the escaped "a!%". An
        // escape character may stand only before a wildcard or itself, so "!x" and a trailing "!"
        // are errors. The escape "%" is refused for "ab%" but raises nothing for "ab!x", which
        // contains no wildcard.
        const LikeCase cases[] = {
            {"abc%", nullptr, "prefix c abc exact {0}", ""},
            {"abc%%%", nullptr, "prefix c abc exact {0}", ""},
            {"abc%d", nullptr, "prefix c abc inexact {0}", ""},
            {"ab_%", nullptr, "prefix c ab inexact {0}", ""},
            {"a%b_", nullptr, "prefix c a inexact {0}", ""},
            {"%abc", nullptr, "", ""},
            {"_a%", nullptr, "", ""},
            {"abc", nullptr, "", ""},
            {"a_c", nullptr, "", ""},
            {"%", nullptr, "notnull c {0}", ""},
            {"%%", nullptr, "notnull c {0}", ""},
            {"x:12", nullptr, "", ""},
            {"a!%b%", "!", "prefix c a%b exact {0}", ""},
            {"ab!_c%", "!", "prefix c ab_c exact {0}", ""},
            {"a!!b%", "!", "prefix c a!b exact {0}", ""},
            {"!%%", "!", "prefix c % exact {0}", ""},
            {"a!%", "!", "", ""},
            {"ab!x%", "!", "", "InvalidEscapeSequence"},
            {"ab%!", "!", "", "InvalidEscapeSequence"},
            {"ab%", "%", "", "InvalidEscapeChar"},
            {"ab%", "_", "", "InvalidEscapeChar"},
            {"ab%", "!!", "", "InvalidEscapeChar"},
            {"ab!x", "%", "", ""},
            {"ab%", "x:12", "", ""},
        };
        for (const LikeCase& c : cases)
        {
            const std::string filter =
                std::string("c LIKE ") + c.pattern + (c.escape ? std::string(" ESCAPE ") + c.escape : std::string());
            SCOPED_TRACE(filter);
            m_predicates.clear();
            m_conjuncts.clear();
            m_owned.clear();
            std::string described;
            // When Extract raises, the assignment never happens and described stays empty, which
            // is what the error cases expect below.
            EXPECT_EQ(c.error, KeyOf([&] { described = Extract(filter); }));
            EXPECT_EQ(c.predicates, described);
        }
    }

    // Shows when predicates reach the output. The equality is appended at once, while b > 2 is
    // still waiting for an upper bound when the third conjunct raises, so only "= a 1 {0}" is
    // there afterwards.
    TEST_F(AEIndexUtilitiesTest, WhatWasAppendedBeforeAnErrorStays)
    {
        Keep(Conjunct("a = 1"));
        Keep(Conjunct("b > 2"));
        Keep(Conjunct("c LIKE ab!x% ESCAPE !"));
        EXPECT_EQ("InvalidEscapeSequence",
                  KeyOf([&] { AEIndexUtilities::ExtractIndexablePredicates(m_t.Get(), m_conjuncts, m_predicates); }));
        EXPECT_EQ("= a 1 {0}", Described());

        // A null conjunct is refused when it is reached.
        m_predicates.clear();
        // The valid conjunct stands before the null one, so its predicate must already be in the
        // output when the exception comes.
        const std::vector<AEBooleanExpr*> withNull = {m_conjuncts[0], nullptr};
        EXPECT_THROW(AEIndexUtilities::ExtractIndexablePredicates(m_t.Get(), withNull, m_predicates),
                     SEInvalidArgumentException);
        EXPECT_EQ("= a 1 {0}", Described());
        // A null relation fails an assertion, unlike a null conjunct, which raises
        // SEInvalidArgumentException. The assertion's text has to name the parameter.
        EXPECT_NE(std::string::npos,
                  AssertionText([&] {
                      AEIndexUtilities::ExtractIndexablePredicates(nullptr, m_conjuncts, m_predicates);
                  }).find("in_indexedRelation"));
    }

    // Checks the constructors directly, without extraction: which arguments they refuse, that a
    // range keeps its own endpoints, and that a predicate can be cast to its own kind alone.
    TEST_F(AEIndexUtilitiesTest, PredicatesCheckWhatTheyAreGiven)
    {
        Keep(Conjunct("a = 1"));
        Keep(Conjunct("a IN 1,2"));
        // Used as the parent of nearly every predicate below, even the IS NULL ones: the
        // constructors accept a parent whose kind doesn't match the predicate's.
        AEBooleanExpr* comparison = m_conjuncts[0];
        // Keeps the operand alive, since the endpoints and the equality predicate are given only
        // its raw pointer.
        SharedPtr<AEValueExpr> kept = Operand("v");
        AEValueExpr* value = kept.Get();
        // Columns count from 0, so the count itself is the first number out of range and count - 1
        // the last one accepted.
        const talvo_uint16 columns = m_t->GetColumnCount();

        EXPECT_THROW(AEIndexablePredicate(AE_INDEXABLE_IS_NULL, static_cast<AEBooleanExpr*>(nullptr), m_t.Get(), 0),
                     SEInvalidArgumentException);
        EXPECT_THROW(AEIndexablePredicate(AE_INDEXABLE_IS_NULL, comparison, nullptr, 0), SEInvalidArgumentException);
        EXPECT_THROW(AEIndexablePredicate(AE_INDEXABLE_IS_NULL, comparison, m_t.Get(), columns),
                     SEInvalidArgumentException);
        EXPECT_NO_THROW(AEIndexablePredicate(AE_INDEXABLE_IS_NULL, comparison, m_t.Get(), columns - 1));
        // An empty parent list is accepted; a null inside the list, checked next, is not.
        EXPECT_TRUE(AEIndexablePredicate(AE_INDEXABLE_IS_NULL, std::vector<AEBooleanExpr*>(), m_t.Get(), 0)
                        .GetParentBooleanExprs()
                        .empty());
        EXPECT_THROW(AEIndexablePredicate(AE_INDEXABLE_IS_NULL, std::vector<AEBooleanExpr*>{comparison, nullptr},
                                          m_t.Get(), 0),
                     SEInvalidArgumentException);
        EXPECT_THROW(AEEqualityPredicate(comparison, m_t.Get(), 0, nullptr), SEInvalidArgumentException);
        // A range needs at least one endpoint. The one built below has only a minimum, and that is
        // enough.
        EXPECT_THROW(AERangePredicate(m_t.Get(), 0, nullptr, nullptr), SEInvalidArgumentException);
        EXPECT_THROW(AEPrefixPredicate(comparison, m_t.Get(), 0, Support::talvo_wstring(""), true),
                     SEInvalidArgumentException);

        // The endpoints are copies.
        RangePredicateEndpoint lower{comparison, value, true};
        AERangePredicate range(m_t.Get(), 0, &lower, nullptr);
        lower.m_isInclusive = false;
        EXPECT_TRUE(range.GetMinimum()->m_isInclusive);
        EXPECT_EQ(nullptr, range.GetMaximum());

        // An IN over a subquery is no list of values.
        AutoPtr<AEInPredicate> overSubquery(new AEInPredicate(*m_context, ListOf("a"), AutoPtr<AENode>(SubQuery({Typed{SQL_INTEGER}}).Detach())));
        EXPECT_THROW(AEInIndexablePredicate(overSubquery.Get(), m_t.Get(), 0), SEInvalidArgumentException);

        // Each kind answers its own cast only.
        AEEqualityPredicate equality(comparison, m_t.Get(), 0, value);
        // Takes the AEInPredicate itself, conjunct 1, and not just any boolean expression, because
        // its comparison values come from that predicate's list.
        AEInIndexablePredicate in(m_conjuncts[1]->GetAsInPredicate(), m_t.Get(), 0);
        AEPrefixPredicate prefix(comparison, m_t.Get(), 2, Support::talvo_wstring("ab"), true);
        // No cast belongs to this kind, so all four casts below must refuse it.
        AEIndexablePredicate isNull(AE_INDEXABLE_IS_NULL, comparison, m_t.Get(), 0);
        AEIndexablePredicate* all[] = {&equality, &range, &in, &prefix, &isNull};
        for (AEIndexablePredicate* predicate : all)
        {
            SCOPED_TRACE(predicate->GetPredicateType());
            // True when the cast returns, false when it raises SEInvalidOperationException. Any
            // other exception escapes and fails the test.
            auto answers = [](const std::function<void()>& in_cast) {
                try
                {
                    in_cast();
                    return true;
                }
                catch (const SEInvalidOperationException&)
                {
                    return false;
                }
            };
            // The outer check says whether the cast may succeed for this predicate; the inner one,
            // reached only when it does, says that it returns the same object.
            EXPECT_EQ(predicate == &equality, answers([&] { EXPECT_EQ(&equality, predicate->GetAsEqualityPredicate()); }));
            EXPECT_EQ(predicate == &range, answers([&] { EXPECT_EQ(&range, predicate->GetAsRangePredicate()); }));
            EXPECT_EQ(predicate == &in, answers([&] { EXPECT_EQ(&in, predicate->GetAsInPredicate()); }));
            EXPECT_EQ(predicate == &prefix, answers([&] { EXPECT_EQ(&prefix, predicate->GetAsPrefixPredicate()); }));
        }
    }

    // Whether a value of one type can seek an index on a column of another. The pair has a
    // direction.
    struct TypePairCase
    {
        talvo_int16 value;
        talvo_int16 column;
        bool seeks;
    };

    TEST_F(AEIndexUtilitiesTest, TypePairs)
    {
        // Swapping the two types can change the answer. A date seeks a timestamp column but a
        // timestamp doesn't seek a date column, and an INTEGER seeks an INTERVAL DAY column but
        // not the reverse. Character columns accept character values, narrow or wide, and refuse
        // the numbers and dates tried here.
        const TypePairCase cases[] = {
            {SQL_INTEGER, SQL_INTEGER, true},
            {SQL_VARCHAR, SQL_INTEGER, true},
            {SQL_INTEGER, SQL_CHAR, false},
            {SQL_DOUBLE, SQL_WVARCHAR, false},
            {SQL_TYPE_DATE, SQL_VARCHAR, false},
            {SQL_WCHAR, SQL_VARCHAR, true},
            {SQL_CHAR, SQL_WLONGVARCHAR, true},
            {SQL_TYPE_TIMESTAMP, SQL_TYPE_DATE, false},
            {SQL_TYPE_TIMESTAMP, SQL_TYPE_TIME, false},
            {SQL_TIMESTAMP, SQL_DATE, false},
            {SQL_TIMESTAMP, SQL_TIME, false},
            {SQL_TYPE_TIMESTAMP, SQL_TYPE_TIMESTAMP, true},
            {SQL_TYPE_DATE, SQL_TYPE_TIMESTAMP, true},
            {SQL_TYPE_TIME, SQL_TYPE_DATE, true},
            {SQL_INTEGER, SQL_INTERVAL_DAY, true},
            {SQL_INTERVAL_DAY, SQL_INTEGER, false},
            {SQL_INTERVAL_YEAR, SQL_INTERVAL_DAY, false},
            {SQL_INTERVAL_DAY, SQL_INTERVAL_MONTH, false},
        };
        for (const TypePairCase& c : cases)
        {
            SCOPED_TRACE(std::to_string(c.value) + " -> " + std::to_string(c.column));
            AutoPtr<SqlTypeMetadata> value = Support::SqlTypeMetadataFactorySingleton::GetInstance()->CreateNewSqlTypeMetadata(c.value);
            AutoPtr<SqlTypeMetadata> column = Support::SqlTypeMetadataFactorySingleton::GetInstance()->CreateNewSqlTypeMetadata(c.column);
            EXPECT_EQ(c.seeks, AEIndexUtilities::IsSupportedConversionForIndexing(*value, *column));
            // The same pair is asked again with a user data type on the column alone, which must
            // turn every answer to false, including those that were true.
            column->SetUserDataType(1);
            EXPECT_FALSE(AEIndexUtilities::IsSupportedConversionForIndexing(*value, *column));
        }
    }

    TEST_F(AEIndexUtilitiesTest, IntervalValuesSeekColumnsOfTheirFamilyEndingAtTheirLastFieldOrFiner)
    {
        // Each interval type's family and last field, coarsest field first.
        struct Interval
        {
            talvo_int16 type;
            bool isYearMonth;
            int lastField; // year 0, month 1; day 0, hour 1, minute 2, second 3
        };
        // The 13 interval types of ODBC. The loops pair each with each, 169 pairs in all, and work
        // out the expected answer from this table.
        const Interval intervals[] = {
            {SQL_INTERVAL_YEAR, true, 0},           {SQL_INTERVAL_MONTH, true, 1},
            {SQL_INTERVAL_YEAR_TO_MONTH, true, 1},  {SQL_INTERVAL_DAY, false, 0},
            {SQL_INTERVAL_HOUR, false, 1},          {SQL_INTERVAL_MINUTE, false, 2},
            {SQL_INTERVAL_SECOND, false, 3},        {SQL_INTERVAL_DAY_TO_HOUR, false, 1},
            {SQL_INTERVAL_DAY_TO_MINUTE, false, 2}, {SQL_INTERVAL_DAY_TO_SECOND, false, 3},
            {SQL_INTERVAL_HOUR_TO_MINUTE, false, 2}, {SQL_INTERVAL_HOUR_TO_SECOND, false, 3},
            {SQL_INTERVAL_MINUTE_TO_SECOND, false, 3},
        };
        for (const Interval& value : intervals)
        {
            for (const Interval& column : intervals)
            {
                SCOPED_TRACE(std::to_string(value.type) + " -> " + std::to_string(column.type));
                AutoPtr<SqlTypeMetadata> valueType = Support::SqlTypeMetadataFactorySingleton::GetInstance()->CreateNewSqlTypeMetadata(value.type);
                AutoPtr<SqlTypeMetadata> columnType = Support::SqlTypeMetadataFactorySingleton::GetInstance()->CreateNewSqlTypeMetadata(column.type);
                // The column must keep every field down to the value's last one. A DAY value (0)
                // fits an HOUR TO SECOND column (3), but the reverse would lose the hours and
                // smaller fields. The family is compared as well because the numbers restart in
                // each: YEAR and DAY are both 0. The leading field plays no part.
                const bool expected = (value.isYearMonth == column.isYearMonth) && (column.lastField >= value.lastField);
                EXPECT_EQ(expected, AEIndexUtilities::IsSupportedConversionForIndexing(*valueType, *columnType));
            }
        }
    }

    // Checks that a predicate's column number leads to the same name as the table's index
    // metadata. The range on b has no upper bound and so comes last, which makes the order c, a,
    // b.
    TEST_F(AEIndexUtilitiesTest, ThePredicatesNameTheColumnsTheTablesIndexesKeep)
    {
        // The materializer offers each predicate to the indexes of the predicate's relation.
        Extract("c LIKE ab% AND a = 1 AND b > 2");
        const DSIExtIndexMetadataList* indexes = m_t->GetIndexes();
        ASSERT_NE(nullptr, indexes);
        ASSERT_EQ(2u, indexes->GetIndexCount());
        std::vector<std::string> leading;
        for (size_t i = 0; i < m_predicates.size(); ++i)
        {
            Support::talvo_wstring name;
            m_t->GetColumn(m_predicates[i]->GetIndexedColumn().second)->GetName(name);
            // Stays "none" when the column leads no index. That is the result for b, which is only
            // the second column of by_c_b.
            std::string found = "none";
            for (size_t k = 0; k < indexes->GetIndexCount(); ++k)
            {
                Support::talvo_wstring first;
                // Only the first column of the index is looked at. The match is by name, because
                // the predicate gives a column number and the index metadata gives column names.
                indexes->GetIndexMetadata(k)->GetIndexColumns().front().GetName(first);
                if (first == name)
                {
                    found = Text(indexes->GetIndexMetadata(k)->GetName());
                }
            }
            leading.push_back(found);
        }
        EXPECT_EQ((std::vector<std::string>{"by_c_b", "by_a", "none"}), leading);
    }

    TEST_F(AEIndexUtilitiesTest, IntervalColumnsInFilters)
    {
        // Types 103, 104 and 106 are the DAY, HOUR and SECOND intervals. The DAY and SECOND values
        // end no later than the seconds of hs, so both seek it. The HOUR value is finer than the
        // DAY column dy, so conjunct 2 gives nothing.
        EXPECT_EQ("= hs x:103 {0}; = hs x:106 {1}", Extract("hs = x:103 AND hs = x:106 AND dy = x:104"));
    }
}
}

/*
 * Checks the mapping from diagnostic states to SQLSTATE texts and the SQLState value class that
 * holds such a text. The table of expected codes is indexed by the numeric state, so the first
 * test walks the enumeration and the table in step, while the second ties selected names to fixed
 * numbers and codes. A row that moves shows up in the first, an enumerator that moves in the
 * second. The remaining tests cover values outside the enumeration and how SQLState is built,
 * compared, indexed and refused.
 */
#include "Support/Exceptions/DiagState.h"
#include "Support/Exceptions/SQLState.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>

using namespace Talvo::Support;

namespace
{
    // The SQLSTATE of every diagnostic state, in state order, written out independently of the
    // table in the library so that a shifted or edited row shows up here.
    const char* const EXPECTED_SQLSTATES[] = {
        "01000", "01001", "01002", "01003", "01004", "01006", "01007", "01S00", "01S01", "01S02",
        "01S05", "01S06", "01S07", "01S08", "01S09", "07001", "07002", "07005", "07006", "07009",
        "07S01", "08001", "08002", "08003", "08004", "08007", "08S01", "21000", "21S01", "21S02",
        "22001", "22002", "22003", "22007", "22008", "22012", "22015", "22018", "22019", "22025",
        "22026", "23000", "24000", "25000", "25S01", "25S02", "25S03", "28000", "34000", "3C000",
        "3D000", "3F000", "40001", "40002", "40003", "42000", "42S01", "42S02", "42S11", "42S12",
        "42S21", "42S22", "44000", "HY000", "HY001", "HY003", "HY004", "HY007", "HY008", "HY009",
        "HY010", "HY011", "HY012", "HY013", "HY014", "HY015", "HY016", "HY017", "HY018", "HY019",
        "HY020", "HY021", "HY024", "HY090", "HY091", "HY092", "HY095", "HY096", "HY097", "HY098",
        "HY099", "HY100", "HY101", "HY103", "HY104", "HY105", "HY106", "HY107", "HY109", "HY110",
        "HY111", "HYC00", "HYT00", "HYT01", "IM007", "IM008", "IM009"};

    // The loop below indexes the table with every value under DIAG_STATE_COUNT, so a table that is
    // too short would be read past its end. A new state therefore needs its row here, at the
    // position of its number, before the tests compile.
    static_assert(sizeof(EXPECTED_SQLSTATES) / sizeof(EXPECTED_SQLSTATES[0]) == DIAG_STATE_COUNT,
                  "the expected table covers every state");
}

TEST(DiagStateTest, EveryStateHasItsSQLState)
{
    std::set<std::string> seen;
    for (talvo_int32 state = 0; state < DIAG_STATE_COUNT; ++state)
    {
        SCOPED_TRACE(state);
        const std::string sqlState(GetSQLStateText(static_cast<DiagState>(state)));
        EXPECT_EQ(EXPECTED_SQLSTATES[state], sqlState);
        // The second member of insert's result is false when the text is already in the set, which
        // shows two states sharing one code even if both tables repeat it.
        EXPECT_TRUE(seen.insert(sqlState).second) << "SQLSTATE used twice: " << sqlState;
        EXPECT_STREQ(EXPECTED_SQLSTATES[state], SQLState(static_cast<DiagState>(state)).c_str());
    }
}

TEST(DiagStateTest, NamedStatesOthersRelyOn)
{
    struct Case
    {
        DiagState state;
        talvo_int32 value;
        const char* sqlState;
    };
    const Case cases[] = {
        {DIAG_STR_RIGHT_TRUNC_WARNING, 4, "01004"},
        {DIAG_WRONG_COUNT_FIELD, 16, "07002"},
        {DIAG_INVALID_DFLT_PARAM, 20, "07S01"},
        {DIAG_STR_RIGHT_TRUNC_ERR, 30, "22001"},
        {DIAG_INVALID_ESC_CHAR, 38, "22019"},
        {DIAG_INVALID_ESC_SQNCE, 39, "22025"},
        {DIAG_INVALID_CURSOR_STATE, 42, "24000"},
        {DIAG_INVALID_CURSOR_NAME, 48, "34000"},
        {DIAG_DUPLICATE_CURSOR_NAME, 49, "3C000"},
        {DIAG_GENERAL_ERROR, 63, "HY000"},
        {DIAG_MEM_ALLOC_ERR, 64, "HY001"},
        {DIAG_OPER_CANCELED, 68, "HY008"},
        {DIAG_FUNC_SQNCE_ERR, 70, "HY010"},
        {DIAG_MEM_MGMT_ERR, 73, "HY013"},
        {DIAG_NON_CHAR_NON_BINARY_SENT_IN_PIECES, 79, "HY019"},
        {DIAG_NULL_CONCAT, 80, "HY020"},
        {DIAG_INVALID_ATTR_VAL, 82, "HY024"},
        {DIAG_INVALID_STR_OR_BUFFER_LENGTH, 83, "HY090"},
        {DIAG_INVALID_ATTR_OPT_IDENT, 85, "HY092"},
        {DIAG_INVALID_CURSOR_POS, 98, "HY109"},
        {DIAG_OPTL_FEAT_NOT_IMPLD, 101, "HYC00"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.sqlState);
        // The number is checked apart from the text: 30 must stay the value of the right
        // truncation error, and row 30 of the table, counted from 0, is 22001.
        EXPECT_EQ(c.value, static_cast<talvo_int32>(c.state));
        EXPECT_STREQ(c.sqlState, GetSQLStateText(c.state));
    }
}

TEST(DiagStateDeathTest, StateOutsideTheEnumerationEndsTheProcess)
{
    // The table has 107 rows, numbered 0 to 106, so 107 is the first value past the end and -1 the
    // last one before the start. EXPECT_DEATH runs the call in a child process and matches its
    // error output, so the test program itself goes on.
    EXPECT_DEATH(GetSQLStateText(static_cast<DiagState>(107)), "Invalid enum value 107");
    EXPECT_DEATH(GetSQLStateText(static_cast<DiagState>(-1)), "Invalid enum value -1");
}

TEST(SQLStateTest, ConstructionAndAccess)
{
    const SQLState fromText("42S02");
    EXPECT_TRUE(fromText.IsSet());
    EXPECT_STREQ("42S02", fromText.c_str());
    EXPECT_EQ('4', fromText[0]);
    EXPECT_EQ('2', fromText[4]);
    EXPECT_EQ(fromText, SQLState(std::string("42S02")));
    EXPECT_EQ(fromText, SQLState::FromString("42S02"));
    EXPECT_EQ(fromText, SQLState(DIAG_BASE_TABLE_OR_VIEW_NOT_FOUND));
    EXPECT_NE(fromText, SQLState("42S01"));

    SQLState cleared(fromText);
    cleared.Clear();
    EXPECT_FALSE(cleared.IsSet());
    EXPECT_STREQ("", cleared.c_str());
    EXPECT_EQ(SQLState(), cleared);
    // A null pointer gives an unset state, whereas the empty string in BadInputFailsAnAssertion is
    // refused.
    EXPECT_FALSE(SQLState(static_cast<const char*>(nullptr)).IsSet());
}

TEST(SQLStateTest, OrderedByCharactersUnsetFirst)
{
    EXPECT_TRUE(SQLState() < SQLState("01000"));
    // The first difference is the third character, where '0' sorts before 'S'. In the next pair
    // '4' sorts before 'H'.
    EXPECT_TRUE(SQLState("01000") < SQLState("01S00"));
    EXPECT_TRUE(SQLState("42S02") < SQLState("HY000"));
    EXPECT_FALSE(SQLState("HY000") < SQLState("HY000"));
}

TEST(SQLStateTest, BadInputFailsAnAssertion)
{
    struct Case
    {
        const char* text;
    };
    // Lengths 0, 4 and 6: nothing at all, and one character to either side of the required five.
    const Case cases[] = {{""}, {"4200"}, {"420000"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        try
        {
            SQLState state{std::string(c.text)};
            FAIL() << "accepted " << state.c_str();
        }
        catch (const std::runtime_error& e)
        {
            // The exception text quotes the failed condition, so rewording that condition in the
            // library breaks this line.
            EXPECT_NE(std::string::npos, std::string(e.what()).find("CHAR_SIZE == in_sqlState.size()"));
        }
        EXPECT_THROW(SQLState{c.text}, std::runtime_error);
    }

    const SQLState unset;
    EXPECT_THROW(unset[0], std::runtime_error);
    // Valid indexes are 0 to 4, so 5 is the first one refused; an unset state has no valid index,
    // not even 0.
    EXPECT_THROW(SQLState("HY000")[5], std::runtime_error);
}

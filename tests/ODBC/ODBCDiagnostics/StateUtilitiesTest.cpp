// ODBC 2.x translation and origins of SQLSTATEs.

#include "ODBC/ODBCDiagnostics/StateUtilities.h"

#include <gtest/gtest.h>

#include <string>

using namespace Talvo::ODBC;
using namespace Talvo::Support;

TEST(StateUtilitiesTest, TranslatesToODBC2)
{
    const struct
    {
        const char* m_odbc3;
        const char* m_odbc2;
    } cases[] = {
        {"HY000", "S1000"}, {"HY024", "S1000"}, {"HYT00", "S1T00"}, {"HYT01", "S1T01"}, {"HY001", "S1001"},
        {"07005", "24000"}, {"42S02", "S0002"}, {"01S07", "01000"}, {"42000", "37000"}, {"22018", "22005"},
        {"07009", "S1002"}, {"01004", "01004"}, {"IM009", "IM009"}, {"40002", "40002"}, {"02000", "02000"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_odbc3);
        EXPECT_STREQ(c.m_odbc2, StateUtilities::ConvertODBC3xTo2xState(SQLState(c.m_odbc3)).c_str());
    }
}

TEST(StateUtilitiesTest, Origins)
{
    EXPECT_STREQ("ODBC 3.0", StateUtilities::GetClassOrigin(SQLState("IM007")));
    for (const char* state : {"S1000", "HY000", "01S02"})
    {
        EXPECT_STREQ("ISO 9075", StateUtilities::GetClassOrigin(SQLState(state))) << state;
    }
    EXPECT_THROW(StateUtilities::GetClassOrigin(SQLState()), std::exception);

    EXPECT_STREQ("ODBC 3.0", StateUtilities::GetSubclassOrigin(DIAG_OPT_VAL_CHANGED));
    for (DiagState state : {DIAG_CANCEL_TREATED_AS_CLOSE, DIAG_GENERAL_ERROR, DIAG_UNABLE_TO_LOAD_TRANSLATION_LIB})
    {
        EXPECT_STREQ("ISO 9075", StateUtilities::GetSubclassOrigin(state)) << state;
    }
}

TEST(StateUtilitiesTest, OdbcSpecificStatesAreThe33WithOdbcSubclasses)
{
    int count = 0;
    for (int state = 0; state <= 106; ++state)
    {
        const bool specific = StateUtilities::IsStateODBCSpecific(static_cast<DiagState>(state));
        count += specific ? 1 : 0;
        // Every state ODBC defines has an "S" or "T" subclass or is class IM (but IM009).
        const std::string text = SQLState(static_cast<DiagState>(state)).c_str();
        const bool odbcLooking = (text[2] == 'S') || (text[2] == 'T') || ("IM007" == text) || ("IM008" == text) ||
                                 ("HY095" <= text && text <= "HY111" && "HY096" != text && "HY103" != text &&
                                  "HY104" != text && "HY106" != text);
        if (!("01S05" == text || "01S08" == text || "01S09" == text))
        {
            EXPECT_EQ(odbcLooking, specific) << text;
        }
    }
    EXPECT_EQ(33, count);
    EXPECT_FALSE(StateUtilities::IsStateODBCSpecific(static_cast<DiagState>(107)));
    EXPECT_FALSE(StateUtilities::IsStateODBCSpecific(static_cast<DiagState>(-1)));
}

// Every case of the translation corpus run through the driver's generator: parsed, built over the
// fixture catalog, written with the case's settings and parameter sets, and compared byte for
// byte. Cases whose translation is not built yet stand in PENDING with their reason; a pending
// case that passes fails the list, so that it shrinks.

#include "FenroSQLizerTestSupport.h"
#include "TranslationCorpus.h"

#include "DSI/Core/IParameterSet.h"
#include "DSI/Core/IParameterSetIter.h"
#include "Support/TypedDataWrapper/TDWDate.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"
#include "Support/TypedDataWrapper/TDWTimestamp.h"

#include <gtest/gtest.h>
#include <sqlext.h>

#include <cstdlib>
#include <iostream>
#include <map>
#include <set>
#include <sstream>

using namespace SQLizerTest;
using TalvoTest::CorpusParameter;
using TalvoTest::TranslationCase;

namespace TranslationCorpusRunTestScope
{
using Parameter = std::shared_ptr<FixtureParameter>;

/// The cases that do not pass yet, each with its reason: the disagreements settled against the
/// code or the fixture, until they are mended.
const std::map<std::string, std::string>& Pending()
{
    static const std::map<std::string, std::string> PENDING = {
    };
    return PENDING;
}

std::string CorpusFolder()
{
    const char* source = std::getenv("TALVO_TEST_SOURCE_DIR");
    return std::string(source ? source : ".") + "/tests/SQLizer/corpus";
}

std::vector<unsigned> Version(const std::string& in_text)
{
    std::vector<unsigned> parts;
    TalvoTest::ParseCorpusVersion(in_text, parts);
    parts.resize(3, 0);
    return parts;
}

/// The connection's settings as a case names them, with what the connection derives from the
/// versions.
void ApplySettings(const TranslationCase& in_case, FenroWorld& io_world)
{
    FenroSettings& s = io_world.m_settings;
    const auto flag = [&in_case](const char* in_key) { return "1" == in_case.Setting(in_key); };
    const std::vector<unsigned> spark = Version(in_case.Setting("spark"));
    s.m_serverMajorVersion = static_cast<talvo_uint16>(spark[0]);
    s.m_serverMinorVersion = static_cast<talvo_uint16>(spark[1]);
    s.m_serverPatchVersion = static_cast<talvo_uint16>(spark[2]);
    s.m_isSparkVersionAtLeast2 = (2 <= spark[0]);
    s.m_isSparkVersionAtLeast22 = (3 <= spark[0]) || ((2 == spark[0]) && (2 <= spark[1]));
    s.m_isSparkVersionAtLeast3 = (3 <= spark[0]);
    s.m_isSparkVersionAbove300 = (3 < spark[0]) || ((3 == spark[0]) && ((0 < spark[1]) || (0 < spark[2])));
    const std::vector<unsigned> hive = Version(in_case.Setting("hive"));
    s.m_hiveMajorVersion = static_cast<talvo_uint16>(hive[0]);
    s.m_hiveMinorVersion = static_cast<talvo_uint16>(hive[1]);
    if ((0 != hive[0]) || (12 < hive[1]))
    {
        s.m_hiveTypeLevel = 4;
    }
    else
    {
        s.m_hiveTypeLevel = (12 == hive[1]) ? 3 : (11 == hive[1]) ? 2 : (8 <= hive[1]) ? 1 : 0;
    }
    s.m_isSupportsAtan2ScalarFuncNatively = flag("SupportsAtan2ScalarFuncNatively");
    s.m_isSupportsCharScalarFuncNatively = flag("SupportsCharScalarFuncNatively");
    s.m_isSupportsLeftScalarFuncNatively = flag("SupportsLeftScalarFuncNatively");
    s.m_isSupportsRightScalarFuncNatively = flag("SupportsRightScalarFuncNatively");
    s.m_supportsInsertValues = flag("SupportsInsertValues");
    s.m_defaultStringColumnLength = std::atoi(in_case.Setting("DefaultStringColumnLength").c_str());
    s.m_isServerSupportsCatalogs = flag("ServerSupportsCatalogs");
    s.m_isConvertSyntheticCatalogToCurrentCatalogForQuery = flag("ConvertSyntheticCatalogToCurrentCatalogForQuery");
    s.m_isExcludeEmptyStringCatalogInQuery = flag("ExcludeEmptyStringCatalogInQuery");
    s.m_isSyntheticCatalogAllowedInQuery = flag("IsSyntheticCatalogAllowedInQuery");
    s.m_isEnableTempTableAndViewsEmptyStringCatalogCheck = flag("IsEnableTempTableAndViewsEmptyStringCatalogCheck");
    io_world.m_currentCatalog = in_case.Setting("CurrentCatalog");
}

/// A corpus value as the bytes the application binds for its SQL type.
Parameter ToParameter(const CorpusParameter& in_value)
{
    static const std::map<std::string, talvo_int16> TYPES = {
        {"CHAR", SQL_CHAR}, {"VARCHAR", SQL_VARCHAR}, {"LONGVARCHAR", SQL_LONGVARCHAR}, {"WCHAR", SQL_WCHAR},
        {"WVARCHAR", SQL_WVARCHAR}, {"WLONGVARCHAR", SQL_WLONGVARCHAR}, {"BINARY", SQL_BINARY},
        {"VARBINARY", SQL_VARBINARY}, {"LONGVARBINARY", SQL_LONGVARBINARY}, {"NUMERIC", SQL_NUMERIC},
        {"DECIMAL", SQL_DECIMAL}, {"INTEGER", SQL_INTEGER}, {"SMALLINT", SQL_SMALLINT}, {"TINYINT", SQL_TINYINT},
        {"BIGINT", SQL_BIGINT}, {"FLOAT", SQL_FLOAT}, {"REAL", SQL_REAL}, {"DOUBLE", SQL_DOUBLE},
        {"DATE", SQL_TYPE_DATE}, {"TIME", SQL_TYPE_TIME}, {"TIMESTAMP", SQL_TYPE_TIMESTAMP}, {"BIT", SQL_BIT},
        {"GUID", SQL_GUID}, {"INTERVAL_DAY", SQL_INTERVAL_DAY}};
    const talvo_int16 type = TYPES.at(in_value.m_sqlType);
    const std::string& v = in_value.m_value;
    if (in_value.m_isNull)
    {
        return std::make_shared<FixtureParameter>(type, "", true);
    }
    switch (type)
    {
        case SQL_INTEGER: return FixtureParameter::Of(type, static_cast<talvo_int32>(std::strtol(v.c_str(), nullptr, 10)));
        case SQL_SMALLINT: return FixtureParameter::Of(type, static_cast<talvo_int16>(std::strtol(v.c_str(), nullptr, 10)));
        case SQL_TINYINT:
        case SQL_BIT: return FixtureParameter::Of(type, static_cast<talvo_int8>(std::strtol(v.c_str(), nullptr, 10)));
        case SQL_BIGINT: return FixtureParameter::Of(type, static_cast<talvo_int64>(std::strtoll(v.c_str(), nullptr, 10)));
        case SQL_FLOAT:
        case SQL_DOUBLE: return FixtureParameter::Of(type, std::strtod(v.c_str(), nullptr));
        case SQL_REAL: return FixtureParameter::Of(type, std::strtof(v.c_str(), nullptr));
        case SQL_NUMERIC:
        case SQL_DECIMAL: return FixtureParameter::Of(type, Talvo::Support::TDWExactNumericType(v.c_str(), v.size(), true));
        case SQL_TYPE_DATE:
            return FixtureParameter::Of(
                type, Talvo::Support::TDWDate(static_cast<talvo_int16>(std::atoi(v.substr(0, 4).c_str())),
                                              static_cast<talvo_uint16>(std::atoi(v.substr(5, 2).c_str())),
                                              static_cast<talvo_uint16>(std::atoi(v.substr(8, 2).c_str()))));
        case SQL_TYPE_TIMESTAMP: return FixtureParameter::Of(type, Talvo::Support::TDWTimestamp(v.c_str(), v.size(), true));
        default: return std::make_shared<FixtureParameter>(type, v);
    }
}

/// Every parameter set of one execution, in order.
class FixtureParameterSets : public Talvo::DSI::IParameterSetIter, public Talvo::DSI::IParameterSet
{
public:
    explicit FixtureParameterSets(std::vector<std::vector<Parameter>> in_sets) : m_sets(std::move(in_sets)) {}

    bool Next() override { return ++m_current <= m_sets.size(); }
    Talvo::DSI::IParameterSet* GetParameterSet() override { return this; }
    talvo_uint64 GetParameterSetIndex() override { return m_current; }
    talvo_uint64 GetParameterSetCount() override { return m_sets.size(); }
    bool IsEmpty() override { return m_sets.empty() || m_sets.front().empty(); }

    void GetParamSources(std::vector<Talvo::DSI::IParameterSource*>& io_sources) override
    {
        io_sources.clear();
        for (const Parameter& value : m_sets.at(m_current - 1))
        {
            io_sources.push_back(value.get());
        }
    }
    talvo_uint16 GetTotalNumParams() override
    {
        return m_sets.empty() ? 0 : static_cast<talvo_uint16>(m_sets.front().size());
    }

private:
    std::vector<std::vector<Parameter>> m_sets;
    size_t m_current = 0;
};

/// "error KEY" of a refusal, from the build's or the generator's error text.
std::string ErrorKey(const std::string& in_outcome)
{
    std::istringstream words(in_outcome);
    std::string error;
    std::string first;
    std::string second;
    words >> error >> first >> second;
    const bool isBuild = (0 == first.compare(0, 2, "SE")) && !second.empty();
    return "error " + (isBuild ? second : first);
}

/// The texts a case gives, each set's, or its error; every text written twice must agree.
std::vector<std::string> RunCase(const TranslationCase& in_case, std::string& out_unstable, std::string& out_refusal)
{
    FenroWorld world;
    ApplySettings(in_case, world);
    const std::string refusal = world.PrepareFenro(in_case.m_sql);
    if (!refusal.empty())
    {
        out_refusal = refusal;
        return {ErrorKey(refusal)};
    }
    const auto outcome = [&world]() {
        const std::string text = world.GenerateFenro();
        return (0 == text.compare(0, 6, "error ")) ? ErrorKey(text) : text;
    };
    std::vector<std::vector<Parameter>> sets;
    for (const auto& set : in_case.m_parameterSets)
    {
        sets.emplace_back();
        for (const CorpusParameter& value : set)
        {
            sets.back().push_back(ToParameter(value));
        }
    }
    if (world.m_fenro->IsInsertValues())
    {
        // The rows of every set in one statement.
        const auto insert = [&world, &sets]() {
            FixtureParameterSets iterator(sets);
            const std::string text = FenroWorld::Outcome([&] {
                std::string out;
                world.m_fenro->GenerateInsertValues(sets.empty() ? nullptr : &iterator, out, nullptr);
                return out;
            });
            return (0 == text.compare(0, 6, "error ")) ? ErrorKey(text) : text;
        };
        const std::string text = insert();
        if (insert() != text)
        {
            out_unstable = "a second INSERT ... VALUES writes another text";
        }
        return {text};
    }
    std::vector<std::string> texts;
    if (sets.empty())
    {
        texts.push_back(outcome());
        if (outcome() != texts.back())
        {
            out_unstable = "a second Generate writes another text";
        }
        return texts;
    }
    for (const std::vector<Parameter>& values : sets)
    {
        world.SetValues(values);
        texts.push_back(outcome());
        if (outcome() != texts.back())
        {
            out_unstable = "a set written twice gives two texts";
        }
    }
    return texts;
}

std::string Joined(const std::vector<std::string>& in_texts)
{
    std::string all;
    for (const std::string& text : in_texts)
    {
        all += "\n  |" + text + "|";
    }
    return all;
}

TEST(TranslationCorpusRunTest, EveryCaseGivesItsText)
{
    std::vector<std::string> errors;
    const std::vector<TranslationCase> cases = TalvoTest::ReadTranslationCorpus(CorpusFolder(), errors);
    ASSERT_TRUE(errors.empty()) << errors.front();
    ASSERT_FALSE(cases.empty());
    std::set<std::string> names;
    size_t passed = 0;
    for (const TranslationCase& c : cases)
    {
        names.insert(c.m_name);
        std::string unstable;
        std::string refusal;
        const std::vector<std::string> got = RunCase(c, unstable, refusal);
        const std::vector<std::string> expected =
            c.m_expectedError.empty() ? c.m_expectedTexts : std::vector<std::string>{"error " + c.m_expectedError};
        const bool isPass = (expected == got) && unstable.empty();
        const auto pending = Pending().find(c.m_name);
        const std::string where = c.m_file + ":" + std::to_string(c.m_line) + " " + c.m_name;
        if (Pending().end() != pending)
        {
            EXPECT_FALSE(isPass) << where << ": passes now; take it off the pending list (" << pending->second << ")";
            continue;
        }
        passed += isPass ? 1 : 0;
        EXPECT_TRUE(unstable.empty()) << where << ": " << unstable;
        EXPECT_EQ(expected, got) << where << "\nexpected:" << Joined(expected) << "\ngot:" << Joined(got) << "\n" << refusal;
    }
    for (const auto& pending : Pending())
    {
        EXPECT_EQ(1u, names.count(pending.first)) << "no case named " << pending.first;
    }
    RecordProperty("passed", static_cast<int>(passed));
    std::cout << passed << " of " << cases.size() << " cases pass, " << Pending().size() << " pending\n";
}
}

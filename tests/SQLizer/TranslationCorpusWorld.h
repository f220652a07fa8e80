/*
 * Turns the strings of a parsed corpus case into the typed state that the generator's fixture
 * works on. ApplyCaseSettings asks the case for each setting by key, so settings the case leaves
 * out arrive as defaults, and it writes the results into the FenroWorld. It has to run before the
 * world prepares the statement, as RunCase does. ToFixtureParameter converts one parameter value
 * at a time and needs no world; the caller collects the results into sets.
 */
#pragma once
// For the translation corpus's programs: a case's settings as the connection holds them, and its
// values as the bytes an application binds.

#include "FenroSQLizerTestSupport.h"
#include "TranslationCorpus.h"

#include "Support/TypedDataWrapper/TDWDate.h"
#include "Support/TypedDataWrapper/TDWExactNumericType.h"
#include "Support/TypedDataWrapper/TDWTimestamp.h"

#include <sqlext.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace SQLizerTest
{
    using TalvoTest::CorpusParameter;
    using TalvoTest::TranslationCase;
    using CorpusValue = std::shared_ptr<FixtureParameter>;

    // Pads or cuts the parsed parts to three, so that callers may index major, minor and patch
    // without a check. Parts {3, 5} become {3, 5, 0}, and a text that yields no parts becomes
    // 0.0.0.
    inline std::vector<unsigned> CorpusVersion(const std::string& in_text)
    {
        std::vector<unsigned> parts;
        TalvoTest::ParseCorpusVersion(in_text, parts);
        parts.resize(3, 0);
        return parts;
    }

    /// The connection's settings as a case names them, with what the connection derives from the
    /// versions.
    inline void ApplyCaseSettings(const TranslationCase& in_case, FenroWorld& io_world)
    {
        FenroSettings& s = io_world.m_settings;
        // Only the exact text 1 turns a setting on; any other text counts as off.
        const auto flag = [&in_case](const char* in_key) { return "1" == in_case.Setting(in_key); };
        const std::vector<unsigned> spark = CorpusVersion(in_case.Setting("spark"));
        s.m_serverMajorVersion = static_cast<talvo_uint16>(spark[0]);
        s.m_serverMinorVersion = static_cast<talvo_uint16>(spark[1]);
        s.m_serverPatchVersion = static_cast<talvo_uint16>(spark[2]);
        s.m_isSparkVersionAtLeast2 = (2 <= spark[0]);
        // The minor version counts only within major version 2: 2.4.8 passes by its minor, 3.0.0
        // by its major alone, and 2.1.0 fails.
        s.m_isSparkVersionAtLeast22 = (3 <= spark[0]) || ((2 == spark[0]) && (2 <= spark[1]));
        s.m_isSparkVersionAtLeast3 = (3 <= spark[0]);
        // Strictly above 3.0.0, so the patch version counts too: 3.0.1 passes and 3.0.0 does not.
        s.m_isSparkVersionAbove300 = (3 < spark[0]) || ((3 == spark[0]) && ((0 < spark[1]) || (0 < spark[2])));
        const std::vector<unsigned> hive = CorpusVersion(in_case.Setting("hive"));
        s.m_hiveMajorVersion = static_cast<talvo_uint16>(hive[0]);
        s.m_hiveMinorVersion = static_cast<talvo_uint16>(hive[1]);
        // The level rises with the Hive version: below 0.8 gives 0, 0.8 to 0.10 give 1, 0.11 gives
        // 2, 0.12 gives 3, and 0.13 or any version from 1.0 on gives 4. The major version is
        // tested first, as 1.2 would otherwise be ranked by its minor 2 and get 0.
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
        // The current catalog is held by the world itself and not by its settings.
        io_world.m_currentCatalog = in_case.Setting("CurrentCatalog");
    }

    /// A corpus value as the bytes the application binds for its SQL type.
    inline CorpusValue ToFixtureParameter(const CorpusParameter& in_value)
    {
        static const std::map<std::string, talvo_int16> TYPES = {
            {"CHAR", SQL_CHAR}, {"VARCHAR", SQL_VARCHAR}, {"LONGVARCHAR", SQL_LONGVARCHAR}, {"WCHAR", SQL_WCHAR},
            {"WVARCHAR", SQL_WVARCHAR}, {"WLONGVARCHAR", SQL_WLONGVARCHAR}, {"BINARY", SQL_BINARY},
            {"VARBINARY", SQL_VARBINARY}, {"LONGVARBINARY", SQL_LONGVARBINARY}, {"NUMERIC", SQL_NUMERIC},
            {"DECIMAL", SQL_DECIMAL}, {"INTEGER", SQL_INTEGER}, {"SMALLINT", SQL_SMALLINT}, {"TINYINT", SQL_TINYINT},
            {"BIGINT", SQL_BIGINT}, {"FLOAT", SQL_FLOAT}, {"REAL", SQL_REAL}, {"DOUBLE", SQL_DOUBLE},
            {"DATE", SQL_TYPE_DATE}, {"TIME", SQL_TYPE_TIME}, {"TIMESTAMP", SQL_TYPE_TIMESTAMP}, {"BIT", SQL_BIT},
            {"GUID", SQL_GUID}, {"INTERVAL_DAY", SQL_INTERVAL_DAY}};
        // A type name that is not in the table makes at() throw std::out_of_range. A type added to
        // the corpus format therefore needs an entry here, and a case in the switch if its bytes
        // are not simply its text.
        const talvo_int16 type = TYPES.at(in_value.m_sqlType);
        const std::string& v = in_value.m_value;
        // Has to come before the switch, whose conversions would try to read a number or a date
        // from a value that has none. The type is kept, so a null is still bound as its SQL type.
        if (in_value.m_isNull)
        {
            return std::make_shared<FixtureParameter>(type, "", true);
        }
        // The C++ type handed to Of decides which bytes are bound, so the casts to a fixed width
        // matter: INTEGER gives 32 bits, SMALLINT 16, TINYINT and BIT 8.
        switch (type)
        {
            case SQL_INTEGER: return FixtureParameter::Of(type, static_cast<talvo_int32>(std::strtol(v.c_str(), nullptr, 10)));
            case SQL_SMALLINT: return FixtureParameter::Of(type, static_cast<talvo_int16>(std::strtol(v.c_str(), nullptr, 10)));
            case SQL_TINYINT:
            case SQL_BIT: return FixtureParameter::Of(type, static_cast<talvo_int8>(std::strtol(v.c_str(), nullptr, 10)));
            case SQL_BIGINT: return FixtureParameter::Of(type, static_cast<talvo_int64>(std::strtoll(v.c_str(), nullptr, 10)));
            // In ODBC, FLOAT has double precision like DOUBLE; only REAL is a single-precision
            // float.
            case SQL_FLOAT:
            case SQL_DOUBLE: return FixtureParameter::Of(type, std::strtod(v.c_str(), nullptr));
            case SQL_REAL: return FixtureParameter::Of(type, std::strtof(v.c_str(), nullptr));
            // The digits go in as text, without a detour through a double, which could not hold a
            // value such as 0.1 exactly.
            case SQL_NUMERIC:
            case SQL_DECIMAL: return FixtureParameter::Of(type, Talvo::Support::TDWExactNumericType(v.c_str(), v.size(), true));
            // Reads fixed positions of YYYY-MM-DD: 2020-01-31 gives 2020 from 0, 1 from 5 and 31
            // from 8. atoi reads decimal, so 08 is 8. A text shorter than eight characters makes
            // substr throw.
            case SQL_TYPE_DATE:
                return FixtureParameter::Of(
                    type, Talvo::Support::TDWDate(static_cast<talvo_int16>(std::atoi(v.substr(0, 4).c_str())),
                                                  static_cast<talvo_uint16>(std::atoi(v.substr(5, 2).c_str())),
                                                  static_cast<talvo_uint16>(std::atoi(v.substr(8, 2).c_str()))));
            case SQL_TYPE_TIMESTAMP: return FixtureParameter::Of(type, Talvo::Support::TDWTimestamp(v.c_str(), v.size(), true));
            // Character and binary types, and also TIME, GUID and INTERVAL_DAY, are bound as the
            // text of the corpus value.
            default: return std::make_shared<FixtureParameter>(type, v);
        }
    }
}

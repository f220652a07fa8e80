#include "Support/PlatformAbstraction/DMCharacteristics.h"

#include "Support/PlatformAbstraction/AutoPtr.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <string>
#include <vector>

using namespace Talvo::Support;

TEST(DMCharacteristicsTest, FactsFollowTheRecordedName)
{
    struct Case
    {
        const char* m_name;
        const char* m_family;
        bool m_isKnown;
        EncodingType m_encoding;
        std::vector<std::string> m_installerLibs;
        bool m_needsTruncation;
    };
    const Case cases[] = {
        { "unixODBC", "unixODBC", true, ENC_UTF16_LE, { "libodbcinst.so.2" }, true },
        { "iODBC", "iODBC", true, ENC_UTF32_LE, { "libiodbcinst.so.2" }, false },
        { "DataDirect Driver Manager", "DataDirect", true, ENC_UTF8, { "libodbcinst.so.2" }, false },
        { "SomeOtherManager", "Unknown", false, ENC_UTF32_LE, {}, false },
        { "", "None", false, ENC_UTF32_LE, {}, false },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        DMCharacteristics characteristics(c.m_name, "");
        EXPECT_EQ(c.m_name, characteristics.GetName());
        EXPECT_EQ(c.m_family, characteristics.GetFamilyName());
        EXPECT_EQ("unknown", characteristics.GetVersion());
        EXPECT_EQ(c.m_isKnown, characteristics.IsKnown());
        EXPECT_EQ(c.m_encoding, characteristics.GetDefaultSQLWCHAREncoding());
        EXPECT_EQ(c.m_installerLibs, characteristics.GetODBCInstLibs());
        EXPECT_EQ(c.m_needsTruncation, characteristics.NeedsDiagMessageTruncWorkaround());
    }
    EXPECT_STREQ("DataDirect Driver Manager", DDDM_NAME);
    EXPECT_EQ("3.52.9", DMCharacteristics("iODBC", "3.52.9").GetVersion());
}

namespace
{
    struct LoadCase
    {
        const char* m_name;
        const char* m_library;
        int m_scope;
        const char* m_expectedName;
        EncodingType m_expectedEncoding;
        bool m_hasVersion;
    };

    // Runs in a forked child: loads the manager's library as a host would, then detects.
    void LoadAndDetect(const LoadCase& in_case)
    {
        if (nullptr != in_case.m_library)
        {
            if (nullptr == dlopen(in_case.m_library, RTLD_NOW | in_case.m_scope))
            {
                std::fprintf(stderr, "cannot load %s: %s\n", in_case.m_library, dlerror());
                std::exit(2);
            }
        }
        AutoPtr<DMCharacteristics> detected(DMCharacteristics::Detect());
        const bool isRight = (detected->GetName() == in_case.m_expectedName) &&
            (detected->GetDefaultSQLWCHAREncoding() == in_case.m_expectedEncoding) &&
            (in_case.m_hasVersion == (detected->GetVersion() != "unknown"));
        std::fprintf(stderr, "detected \"%s\" version %s\n", detected->GetName().c_str(), detected->GetVersion().c_str());
        std::exit(isRight ? 0 : 1);
    }
}

TEST(DMCharacteristicsDeathTest, DetectsTheLoadedManager)
{
    const LoadCase cases[] = {
        { "no manager", nullptr, 0, "", ENC_UTF32_LE, false },
        { "unixODBC linked by the application", "libodbc.so.2", RTLD_GLOBAL, "unixODBC", ENC_UTF16_LE, false },
        { "unixODBC loaded with local scope", "libodbc.so.2", RTLD_LOCAL, "unixODBC", ENC_UTF16_LE, false },
        { "iODBC linked by the application", "libiodbc.so.2", RTLD_GLOBAL, "iODBC", ENC_UTF32_LE, true },
        { "iODBC loaded with local scope", "libiodbc.so.2", RTLD_LOCAL, "iODBC", ENC_UTF32_LE, true },
    };
    for (const LoadCase& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        // Each case loads its manager in a child of its own, so every case starts clean. A
        // manager that is not installed (scripts/install-deps.sh installs both) fails the case.
        EXPECT_EXIT(LoadAndDetect(c), testing::ExitedWithCode(0), "detected");
    }
}

TEST(DMCharacteristicsTest, SingletonDetectsOnceAndCanBeReplaced)
{
    DMCharacteristicsSingleton::DestroyInstance();
    DMCharacteristics* first = DMCharacteristicsSingleton::GetInstance();
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(first, DMCharacteristicsSingleton::GetInstance());
    // This test process loads no driver manager.
    EXPECT_EQ("", first->GetName());

    DMCharacteristicsSingleton::SetInstance(new DMCharacteristics(DDDM_NAME, "07.16"));
    EXPECT_EQ(DDDM_NAME, DMCharacteristicsSingleton::GetInstance()->GetName());
    EXPECT_EQ("07.16", DMCharacteristicsSingleton::GetInstance()->GetVersion());

    DMCharacteristicsSingleton::DestroyInstance();
    EXPECT_EQ("", DMCharacteristicsSingleton::GetInstance()->GetName());
    DMCharacteristicsSingleton::DestroyInstance();
}

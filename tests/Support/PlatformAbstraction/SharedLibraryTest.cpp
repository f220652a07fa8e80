#include "Support/PlatformAbstraction/SharedLibrary.h"

#include "Support/Exceptions/SupportError.h"
#include "Support/Exceptions/SupportException.h"

#include "common/RecordingLogger.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

// The file's own names, apart from the other test files of its unity batch.
namespace SharedLibraryTestScope
{

using namespace Talvo::Support;

namespace
{
    // Accepts the library opened under in_wanted ("" for the running process), after checking
    // that a symbol of it can be looked up from inside the predicate.
    class NamePredicate : public SharedLibrary::Predicate
    {
    public:
        explicit NamePredicate(const char* in_wanted) : m_wanted(in_wanted) {}

        bool IsAcceptable(const SharedLibrary& in_library) override
        {
            m_seen.push_back(in_library.GetPath());
            m_sawSymbol = (nullptr != in_library.GetSymbol("cos", false)) || m_sawSymbol;
            return (nullptr != m_wanted) && (in_library.GetPath() == m_wanted);
        }

        const char* m_wanted;
        std::vector<std::string> m_seen;
        bool m_sawSymbol = false;
    };

    std::vector<talvo_wstring> Names(std::initializer_list<const char*> in_names)
    {
        std::vector<talvo_wstring> names;
        for (const char* name : in_names)
        {
            names.push_back((nullptr == name) ? talvo_wstring() : talvo_wstring(name, -3, ENC_UTF8));
        }
        return names;
    }

    std::string Narrow(const talvo_wstring& in_text)
    {
        return in_text.GetAsAnsiString(ENC_UTF8);
    }
}

TEST(SharedLibraryTest, PredicateChoosesAmongCandidates)
{
    struct Case
    {
        const char* m_name;
        std::vector<talvo_wstring> m_candidates;
        const char* m_wanted;
        std::vector<std::string> m_seen;
        std::vector<std::string> m_log;
    };
    const Case cases[] = {
        { "missing candidates are skipped", Names({ "libtalvo-no-such.so", "libm.so.6" }), "libm.so.6",
          { "libm.so.6" },
          { "DEBUG Talvo::Support::SharedLibrary::SharedLibrary: libm.so.6 accepted by passed-in predicate." } },
        { "rejected candidate is closed and the next tried", Names({ "libm.so.6", "libc.so.6" }), "libc.so.6",
          { "libm.so.6", "libc.so.6" },
          { "WARN Talvo::Support::SharedLibrary::SharedLibrary: libm.so.6 rejected by passed-in predicate.",
            "DEBUG Talvo::Support::SharedLibrary::SharedLibrary: libc.so.6 accepted by passed-in predicate." } },
        { "NULL name is the running process", Names({ nullptr }), "",
          { "" },
          { "DEBUG Talvo::Support::SharedLibrary::SharedLibrary: <running process> accepted by passed-in predicate." } },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        TalvoTest::RecordingLogger log;
        NamePredicate predicate(c.m_wanted);
        SharedLibrary library(c.m_candidates, predicate, &log);
        EXPECT_EQ(c.m_wanted, library.GetPath());
        EXPECT_EQ(c.m_seen, predicate.m_seen);
        EXPECT_EQ(c.m_log, log.GetRecords());
        EXPECT_NE(nullptr, library.GetSymbol("malloc", true));
    }
}

TEST(SharedLibraryTest, NoCandidateAcceptedThrowsWithReasons)
{
    NamePredicate predicate(nullptr);
    try
    {
        SharedLibrary library(Names({ "libtalvo-no-such.so", "libm.so.6" }), predicate, nullptr);
        FAIL() << "no candidate was acceptable";
    }
    catch (const SupportException& e)
    {
        EXPECT_TRUE(e.GetMessageKeyOrText() == SupportError(QV_ERR_LIBS_LOAD).GetMessageKey());
        ASSERT_EQ(1u, e.GetMessageParams().size());
        const std::string reasons = Narrow(e.GetMessageParams()[0].GetText());
        EXPECT_NE(std::string::npos, reasons.find("libtalvo-no-such.so: ")) << reasons;
        EXPECT_NE(std::string::npos, reasons.find("libm.so.6: rejected by passed-in predicate")) << reasons;
    }
    EXPECT_TRUE(predicate.m_sawSymbol);
}

TEST(SharedLibraryTest, EmptyCandidateListFailsAssertion)
{
    NamePredicate predicate("libm.so.6");
    EXPECT_THROW(SharedLibrary(std::vector<talvo_wstring>(), predicate, nullptr), std::runtime_error);
}

TEST(SharedLibraryTest, MissingSymbol)
{
    NamePredicate predicate("libm.so.6");
    SharedLibrary library(Names({ "libm.so.6" }), predicate, nullptr);
    EXPECT_NE(nullptr, library.GetSymbol("cos", true));
    EXPECT_EQ(nullptr, library.GetSymbol("talvo_no_such_symbol", false));
    try
    {
        library.GetSymbol("talvo_no_such_symbol", true);
        FAIL() << "a required symbol was missing";
    }
    catch (const SupportException& e)
    {
        EXPECT_TRUE(e.GetMessageKeyOrText() == SupportError(QV_ERR_LIB_FCT_LOAD).GetMessageKey());
        ASSERT_EQ(3u, e.GetMessageParams().size());
        EXPECT_EQ("libm.so.6", Narrow(e.GetMessageParams()[0].GetText()));
        EXPECT_EQ("talvo_no_such_symbol", Narrow(e.GetMessageParams()[1].GetText()));
        EXPECT_NE("", Narrow(e.GetMessageParams()[2].GetText()));
    }
}

namespace
{
    class ThrowingPredicate : public SharedLibrary::Predicate
    {
    public:
        bool IsAcceptable(const SharedLibrary&) override { throw std::logic_error("predicate failed"); }
    };
}

TEST(SharedLibraryTest, PredicateFailurePassesThrough)
{
    ThrowingPredicate predicate;
    EXPECT_THROW(SharedLibrary(Names({ "libm.so.6" }), predicate, nullptr), std::logic_error);
}
}  // namespace SharedLibraryTestScope

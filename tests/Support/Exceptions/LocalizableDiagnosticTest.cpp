/*
 * Checks LocalizableDiagnostic, whose copies share one counted record, and the two builders that
 * assemble its parameters. The first test covers the life of that record across copying,
 * assignment, deletion and threads; the second covers the text and native code given when there is
 * no message source. The builder tests then check that parameters keep their order, encoding,
 * length limit and null state.
 */
#include "Support/Exceptions/LocalizableDiagnostic.h"

#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/LocalizableDiagnosticBuilder.h"
#include "Support/Exceptions/LocalizableStringVecBuilder.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

// The file's own names, apart from the other test files of its unity batch.
namespace LocalizableDiagnosticTestScope
{

using namespace Talvo::Support;

namespace
{
    std::string Narrow(const talvo_wstring& in_text)
    {
        return in_text.GetAsAnsiString(ENC_UTF8);
    }

    // Goes through ToString(), so a parameter that holds a diagnostic appears as its key, as
    // "Inner" does in the builder test.
    std::vector<std::string> Texts(const std::vector<LocalizableString>& in_parameters)
    {
        std::vector<std::string> texts;
        for (const LocalizableString& parameter : in_parameters)
        {
            texts.push_back(Narrow(parameter.ToString()));
        }
        return texts;
    }
}

TEST(LocalizableDiagnosticTest, CopiesShareOneRecord)
{
    const LocalizableDiagnostic original(DSI_ERROR, "InvalidColumnName", {talvo_wstring("col")});
    LocalizableDiagnostic copy(original);
    EXPECT_TRUE(copy.SharesRecordWith(original));
    // Equal addresses prove that there is a single parameter list; comparing contents would also
    // pass for a deep copy.
    EXPECT_EQ(&original.GetParameters(), &copy.GetParameters());

    LocalizableDiagnostic assigned;
    EXPECT_FALSE(assigned.SharesRecordWith(original));
    assigned = copy;
    EXPECT_TRUE(assigned.SharesRecordWith(original));

    // The record outlives the diagnostic it was made for.
    LocalizableDiagnostic* temporary = new LocalizableDiagnostic(DSI_ERROR, "Temp");
    // The copy has to exist before the delete, so that the record still has an owner when the
    // first one goes away.
    const LocalizableDiagnostic survivor(*temporary);
    delete temporary;
    EXPECT_EQ("Temp", Narrow(survivor.GetMessageKeyOrText()));

    // Copies on many threads keep the count right (a miscount frees the record early).
    std::vector<std::thread> threads;
    // Four threads make 2000 copies each, so 8000 increments and as many decrements meet on one
    // count.
    for (int i = 0; i < 4; ++i)
    {
        threads.emplace_back([&original] {
            for (int j = 0; j < 2000; ++j)
            {
                // Built and destroyed on each pass, which takes one reference and gives it back.
                LocalizableDiagnostic local(original);
                (void)local.GetComponentId();
            }
        });
    }
    for (std::thread& thread : threads)
    {
        // The threads hold the original by reference, so they must all finish before it is read
        // below and destroyed at the end of the test.
        thread.join();
    }
    EXPECT_EQ("InvalidColumnName", Narrow(original.GetMessageKeyOrText()));
}

TEST(LocalizableDiagnosticTest, KindsWithoutAMessageSource)
{
    // None of the calls below gives 99, so the 0 expected from the empty diagnostic must really
    // have been written.
    talvo_int32 native = 99;
    const LocalizableDiagnostic empty;
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_EQ("", Narrow(empty.GetLocalizedString(nullptr, "en-US", native)));
    EXPECT_EQ(0, native);

    // The arguments are text, native code and component; the native code 77 comes back although no
    // source is asked.
    const LocalizableDiagnostic preformatted(LocalizableDiagnostic::CreatePreformatted("ready text", 77, 100));
    EXPECT_TRUE(preformatted.IsPreformatted());
    EXPECT_FALSE(preformatted.HasParameters());
    EXPECT_EQ(100, preformatted.GetComponentId());
    EXPECT_EQ("ready text", Narrow(preformatted.GetLocalizedString(nullptr, "en-US", native)));
    EXPECT_EQ(77, native);

    // With a key but no source, the text falls back to key and parameters and the native code to
    // -1. The null second parameter appears as NULL and keeps its place.
    const LocalizableDiagnostic keyed(SUPPORT_ERROR, "InvalidArgument", {talvo_wstring("a.cpp"), talvo_wstring()});
    EXPECT_EQ("InvalidArgument(a.cpp, NULL)", Narrow(keyed.GetLocalizedString(nullptr, "en-US", native)));
    EXPECT_EQ(-1, native);
    EXPECT_EQ("InvalidArgument", Narrow(LocalizableDiagnostic(SUPPORT_ERROR, "InvalidArgument").ToString()));
}

TEST(LocalizableDiagnosticTest, BuilderKeepsComponentKeyAndOrder)
{
    LocalizableDiagnosticBuilder builder(ODBC_ERROR, "GenErr1");
    builder.AddParameter(talvo_wstring("wide")).AddParameter(std::string("narrow")).AddParameter("literal");
    builder.AddParameter(LocalizableString(LocalizableDiagnostic(SUPPORT_ERROR, "Inner")));
    const LocalizableDiagnostic built(builder.Build());
    EXPECT_EQ(ODBC_ERROR, built.GetComponentId());
    EXPECT_EQ("GenErr1", Narrow(built.GetMessageKeyOrText()));
    EXPECT_EQ((std::vector<std::string>{"wide", "narrow", "literal", "Inner"}), Texts(built.GetParameters()));
    EXPECT_FALSE(built.GetParameters()[0].IsLocalizable());
    EXPECT_TRUE(built.GetParameters()[3].IsLocalizable());
    EXPECT_EQ(SUPPORT_ERROR, built.GetParameters()[3].GetDiagnostic()->GetComponentId());

    // Building again gives an independent record.
    EXPECT_FALSE(builder.Build().SharesRecordWith(built));
}

TEST(LocalizableStringVecBuilderTest, EveryFormAppendsOneParameter)
{
    // In ISO-8859-1 the byte E9 is an accented e, which becomes the two bytes C3 A9 in UTF-8. The
    // cast is needed because 233 does not fit a signed char inside braces.
    const char latin1[] = {'c', 'a', 'f', static_cast<char>(0xE9), '\0'};
    LocalizableStringVecBuilder builder(8);
    // A length cuts the text, so 5 turns "three-and-more" into "three" and 4 turns "five-and-more"
    // into "five"; NTS reads up to the terminator.
    builder.AddParameter(talvo_wstring("one"))
        .AddParameter(L"two-wide", LocalizableStringVecBuilder::NTS)
        .AddParameter(L"three-and-more", 5)
        .AddParameter("four-narrow", LocalizableStringVecBuilder::NTS, ENC_UTF8)
        .AddParameter("five-and-more", 4, ENC_UTF8)
        .AddParameter(latin1, LocalizableStringVecBuilder::NTS, ENC_ISO_8859_1)
        .AddParameter(std::string("seven"))
        .AddParameter(LocalizableString(talvo_wstring("eight")));
    EXPECT_EQ((std::vector<std::string>{"one", "two-wide", "three", "four-narrow", "five", "caf\xC3\xA9", "seven",
                                        "eight"}),
              Texts(builder.GetParameters()));

    // A null text is kept as the NULL string, not dropped.
    LocalizableStringVecBuilder nulls(2);
    nulls.AddParameter(static_cast<const wchar_t*>(nullptr), LocalizableStringVecBuilder::NTS)
        .AddParameter(static_cast<const char*>(nullptr), LocalizableStringVecBuilder::NTS, ENC_UTF8);
    ASSERT_EQ(2u, nulls.GetParameters().size());
    // The null state itself is checked, since a null string and an empty one are different values.
    EXPECT_TRUE(nulls.GetParameters()[0].GetText().IsNull());
    EXPECT_TRUE(nulls.GetParameters()[1].GetText().IsNull());

    LocalizableStringVecBuilder numbers(2);
    numbers.AddParameter(0.5).AddParameter(-2.0);
    ASSERT_EQ(2u, numbers.GetParameters().size());
    // Parsed back into a number, so the test does not fix how many digits the builder writes.
    EXPECT_DOUBLE_EQ(0.5, std::stod(Narrow(numbers.GetParameters()[0].GetText())));
    EXPECT_DOUBLE_EQ(-2.0, std::stod(Narrow(numbers.GetParameters()[1].GetText())));

    LocalizableStringVecBuilder bad(1);
    // A negative length other than NTS is refused with an exception rather than taken as a size.
    EXPECT_THROW(bad.AddParameter(L"x", -7), std::runtime_error);
}
}  // namespace LocalizableDiagnosticTestScope

// The string scalar functions against their definitions, in the narrow form over UTF-8 and the
// wide form over UTF-16: positions and lengths count characters ('é', '€' and '😀' take one each
// and are never split), empty strings, positions past the end, zero and negative counts, NULLs,
// the trims of each form, and results fetched in pieces.

#include "ScalarFnTestSupport.h"

#include "DSI/Memory/MemoryManager.h"
#include "DSI/Memory/TestMemoryContext.h"

#include "SQLEngine/ETree/Value/ScalarFunctions/ETAsciiFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETCharFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETConcatFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETInsertFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETLCaseFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETLTrimFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETLeftFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETLengthFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETLocate2Fn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETLocate3Fn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETRTrimFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETRepeatFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETReplaceFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETRightFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETSoundExFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETSpaceFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETSubstring2Fn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETSubstring3Fn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETUCaseFn.h"

#include <gtest/gtest.h>

#include <unicode/locid.h>

// Each file of this folder keeps its helpers in a namespace of its own: the folder compiles as one unit.
namespace StringScalarFnTest
{
using namespace ScalarFnTest;

namespace
{
    // A character literal of the form's type, from UTF-8 text.
    Arg Text(bool in_wide, const std::string& in_utf8)
    {
        // The form decides only between SQL_WVARCHAR and SQL_VARCHAR; the content is the same
        // characters either way, so a case can expect one answer from both forms.
        TypePtr type = TypeOf(in_wide ? SQL_WVARCHAR : SQL_VARCHAR);
        // The longest text passed here is the run of 1,000 'x' in the REPEAT cases, which fills
        // this length exactly. A longer literal needs a larger length.
        type->SetLength(1000);
        // The size handed over is in bytes, not characters ("é" gives 2), and it is explicit, so
        // an empty text decodes to an empty string and not to NULL.
        const Support::talvo_wstring text(in_utf8.data(), static_cast<talvo_int32>(in_utf8.size()), Support::ENC_UTF8);
        return {type, ETLiteralFactory::MakeNewLiteral(text, *type)};
    }
    // The NULL carries the string type of the form under test, so the function sees the same
    // argument type as with a real text. With no value present, the char payload type serves both
    // forms.
    Arg NullText(bool in_wide) { return Raw<char>(in_wide ? SQL_WVARCHAR : SQL_VARCHAR, std::nullopt); }
    // The number is given as SQL text, which lets the cases write the limits -2147483648 and
    // 2147483647 directly.
    Arg Int(const char* in_text) { return Lit(SQL_INTEGER, in_text); }

    TypePtr TextType(bool in_wide)
    {
        TypePtr type = TypeOf(in_wide ? SQL_WVARCHAR : SQL_VARCHAR);
        // This length does not bound the REPEAT results: the node takes its own limit as a
        // constructor argument, which is how a case can get 1,048,000 bytes back through this
        // type.
        type->SetLength(1000);
        return type;
    }

    // SOUNDEX gives CHAR(4) whatever the form.
    TypePtr SoundexType()
    {
        TypePtr type = TypeOf(SQL_CHAR);
        // The codes have four characters, such as R163, and "L000" shows short ones padded with
        // zeros to that size.
        type->SetLength(4);
        return type;
    }

    // The function class FnT in the narrow or the wide form.
    template <template <typename> class FnT>
    std::string Call(bool in_wide, const std::vector<Arg>& in_args, TypePtr in_resultType)
    {
        // Both branches are compiled whatever the flag says, so a function class used here must
        // work with both string types. CHAR, CONCAT, REPEAT and SPACE are not templates over the
        // string type and are built directly instead.
        return in_wide ? Eval<FnT<Support::talvo_wstring>>(in_args, in_resultType)
                       : Eval<FnT<std::string>>(in_args, in_resultType);
    }
    // Shares its name with the literal maker above. An explicit template argument, as in
    // Text<ETLeftFn>(w, ...), selects this one, while Text(w, "abc") makes an argument.
    template <template <typename> class FnT>
    std::string Text(bool in_wide, const std::vector<Arg>& in_args)
    {
        return Call<FnT>(in_wide, in_args, TextType(in_wide));
    }
    // For functions that answer with an integer. Eval turns the value into text, so "65" and
    // "NULL" are compared in the same way as the string results.
    template <template <typename> class FnT>
    std::string Number(bool in_wide, const std::vector<Arg>& in_args)
    {
        return Call<FnT>(in_wide, in_args, TypeOf(SQL_INTEGER));
    }

    // One call with its expected answers. The lambda gets the form as a flag and must use it for
    // the arguments as well as for the function, or the wide run would mix the two types.
    struct Case
    {
        const char* m_call;
        // The answer is always text: the value, the word NULL, or the name of the error raised,
        // such as "RightDataTruncation". An expected value must therefore not be spelled like one
        // of the other two.
        std::function<std::string(bool)> m_answer;
        const char* m_narrow;
        const char* m_wide;  // null: as the narrow form
    };

    // Runs each case twice, first narrow and then wide. A mismatch is recorded without stopping,
    // so one run reports every failing case.
    void Check(const std::vector<Case>& in_cases)
    {
        for (const Case& test : in_cases)
        {
            for (bool wide : {false, true})
            {
                SCOPED_TRACE(std::string(test.m_call) + (wide ? " wide" : " narrow"));
                // The wide answer is used only in the wide run and only when it is given. Since
                // the right side is a std::string, the comparison is by content and not by
                // pointer.
                EXPECT_EQ((wide && test.m_wide) ? test.m_wide : test.m_narrow, test.m_answer(wide));
            }
        }
    }

    // In total 10 bytes in UTF-8, 5 units in UTF-16 and 4 characters, so LENGTH must answer 4 and
    // a function counting bytes or units shows up at once.
    const char* const MIXED = "é€😀x";  // two, three, four and one bytes; one, one, two and one UTF-16 units
}

// Start positions count from 1, and a start of 0 acts as 1: SUBSTRING('abcdef', 0, 2) is "ab" and
// INSERT at 0 replaces the first character. Negative counts act as 0. A start past the end gives
// an empty substring, appends for INSERT and finds nothing for LOCATE. A NULL argument makes the
// result NULL.
TEST(ETStringScalarFnTest, PositionalFunctionsCountCharacters)
{
    // The two forms differ in a few answers, which is what the fourth column is for. LENGTH leaves
    // out trailing blanks, but a trailing tab only in the wide form. LOCATE of an empty text finds
    // it at the start position in the narrow form, 1 by default, and answers 0 in the wide one.
    // ASCII gives 233 for 'é' but 63, the code of '?', for '€' and '😀', and NULL for an empty
    // text.
    Check({
        {"ASCII('')", [](bool w) { return Number<ETAsciiFn>(w, {Text(w, "")}); }, "NULL", nullptr},
        {"ASCII('A')", [](bool w) { return Number<ETAsciiFn>(w, {Text(w, "Abc")}); }, "65", nullptr},
        {"ASCII('é')", [](bool w) { return Number<ETAsciiFn>(w, {Text(w, "é")}); }, "233", nullptr},
        {"ASCII('€')", [](bool w) { return Number<ETAsciiFn>(w, {Text(w, "€")}); }, "63", nullptr},
        {"ASCII('😀')", [](bool w) { return Number<ETAsciiFn>(w, {Text(w, "😀")}); }, "63", nullptr},
        {"ASCII(NULL)", [](bool w) { return Number<ETAsciiFn>(w, {NullText(w)}); }, "NULL", nullptr},
        {"LEFT('abc', -1)", [](bool w) { return Text<ETLeftFn>(w, {Text(w, "abc"), Int("-1")}); }, "", nullptr},
        {"LEFT('abc', 10)", [](bool w) { return Text<ETLeftFn>(w, {Text(w, "abc"), Int("10")}); }, "abc", nullptr},
        {"LEFT(mixed, 2)", [](bool w) { return Text<ETLeftFn>(w, {Text(w, MIXED), Int("2")}); }, "é€", nullptr},
        {"LEFT(mixed, 3)", [](bool w) { return Text<ETLeftFn>(w, {Text(w, MIXED), Int("3")}); }, "é€😀", nullptr},
        {"LEFT(NULL, 1)", [](bool w) { return Text<ETLeftFn>(w, {NullText(w), Int("1")}); }, "NULL", nullptr},
        {"LEFT('a', NULL)", [](bool w) { return Text<ETLeftFn>(w, {Text(w, "a"), Null(SQL_INTEGER)}); }, "NULL",
         nullptr},
        {"RIGHT('abc', 0)", [](bool w) { return Text<ETRightFn>(w, {Text(w, "abc"), Int("0")}); }, "", nullptr},
        {"RIGHT('abc', 2)", [](bool w) { return Text<ETRightFn>(w, {Text(w, "abc"), Int("2")}); }, "bc", nullptr},
        {"RIGHT('abc', 9)", [](bool w) { return Text<ETRightFn>(w, {Text(w, "abc"), Int("9")}); }, "abc", nullptr},
        {"RIGHT(mixed, 2)", [](bool w) { return Text<ETRightFn>(w, {Text(w, MIXED), Int("2")}); }, "😀x", nullptr},
        {"LENGTH('ab  ')", [](bool w) { return Number<ETLengthFn>(w, {Text(w, "ab  ")}); }, "2", nullptr},
        {"LENGTH('ab<tab>')", [](bool w) { return Number<ETLengthFn>(w, {Text(w, "ab\t")}); }, "3", "2"},
        {"LENGTH('é')", [](bool w) { return Number<ETLengthFn>(w, {Text(w, "é")}); }, "1", nullptr},
        {"LENGTH(mixed)", [](bool w) { return Number<ETLengthFn>(w, {Text(w, MIXED)}); }, "4", nullptr},
        {"LENGTH('')", [](bool w) { return Number<ETLengthFn>(w, {Text(w, "")}); }, "0", nullptr},
        {"SUBSTRING('abcdef', 0, 2)",
         [](bool w) { return Text<ETSubstring3Fn>(w, {Text(w, "abcdef"), Int("0"), Int("2")}); }, "ab", nullptr},
        {"SUBSTRING('abcdef', 5)", [](bool w) { return Text<ETSubstring2Fn>(w, {Text(w, "abcdef"), Int("5")}); },
         "ef", nullptr},
        {"SUBSTRING('abc', 7)", [](bool w) { return Text<ETSubstring2Fn>(w, {Text(w, "abc"), Int("7")}); }, "",
         nullptr},
        {"SUBSTRING('abc', 4, 1)", [](bool w) { return Text<ETSubstring3Fn>(w, {Text(w, "abc"), Int("4"), Int("1")}); },
         "", nullptr},
        {"SUBSTRING('abc', 2, -1)",
         [](bool w) { return Text<ETSubstring3Fn>(w, {Text(w, "abc"), Int("2"), Int("-1")}); }, "", nullptr},
        {"SUBSTRING(mixed, 2, 2)",
         [](bool w) { return Text<ETSubstring3Fn>(w, {Text(w, MIXED), Int("2"), Int("2")}); }, "€😀", nullptr},
        {"SUBSTRING(mixed, 3)", [](bool w) { return Text<ETSubstring2Fn>(w, {Text(w, MIXED), Int("3")}); }, "😀x",
         nullptr},
        {"SUBSTRING('abc', 2147483647, 2147483647)",
         [](bool w) { return Text<ETSubstring3Fn>(w, {Text(w, "abc"), Int("2147483647"), Int("2147483647")}); }, "",
         nullptr},
        {"INSERT('abcdef', 3, 2, 'XY')",
         [](bool w) { return Text<ETInsertFn>(w, {Text(w, "abcdef"), Int("3"), Int("2"), Text(w, "XY")}); },
         "abXYef", nullptr},
        {"INSERT('abc', 0, 1, 'X')",
         [](bool w) { return Text<ETInsertFn>(w, {Text(w, "abc"), Int("0"), Int("1"), Text(w, "X")}); }, "Xbc",
         nullptr},
        {"INSERT('abc', 10, 5, 'X')",
         [](bool w) { return Text<ETInsertFn>(w, {Text(w, "abc"), Int("10"), Int("5"), Text(w, "X")}); }, "abcX",
         nullptr},
        {"INSERT('abc', 2, -1, 'X')",
         [](bool w) { return Text<ETInsertFn>(w, {Text(w, "abc"), Int("2"), Int("-1"), Text(w, "X")}); }, "aXbc",
         nullptr},
        {"INSERT('abc', -2147483648, 2147483647, '')",
         [](bool w) {
             // The smallest start with the largest count. A plain sum of the two is -1, which
             // would remove nothing; the start has to be raised to 1 first, after which the count
             // covers all three characters and the result is empty.
             return Text<ETInsertFn>(w, {Text(w, "abc"), Int("-2147483648"), Int("2147483647"), Text(w, "")});
         },
         "", nullptr},
        {"INSERT(mixed, 2, 2, '-')",
         [](bool w) { return Text<ETInsertFn>(w, {Text(w, MIXED), Int("2"), Int("2"), Text(w, "-")}); }, "é-x",
         nullptr},
        {"INSERT('abc', 1, NULL, 'X')",
         [](bool w) { return Text<ETInsertFn>(w, {Text(w, "abc"), Int("1"), Null(SQL_INTEGER), Text(w, "X")}); },
         "NULL", nullptr},
        {"LOCATE('', 'abc')", [](bool w) { return Number<ETLocate2Fn>(w, {Text(w, ""), Text(w, "abc")}); }, "1",
         "0"},
        {"LOCATE('', '')", [](bool w) { return Number<ETLocate2Fn>(w, {Text(w, ""), Text(w, "")}); }, "0", nullptr},
        {"LOCATE('x', 'abc')", [](bool w) { return Number<ETLocate2Fn>(w, {Text(w, "x"), Text(w, "abc")}); }, "0",
         nullptr},
        {"LOCATE('abcd', 'abc')", [](bool w) { return Number<ETLocate2Fn>(w, {Text(w, "abcd"), Text(w, "abc")}); },
         "0", nullptr},
        {"LOCATE('x', mixed)", [](bool w) { return Number<ETLocate2Fn>(w, {Text(w, "x"), Text(w, MIXED)}); }, "4",
         nullptr},
        {"LOCATE('b', 'abcb', 3)",
         [](bool w) { return Number<ETLocate3Fn>(w, {Text(w, "b"), Text(w, "abcb"), Int("3")}); }, "4", nullptr},
        {"LOCATE('b', 'abc', 0)",
         [](bool w) { return Number<ETLocate3Fn>(w, {Text(w, "b"), Text(w, "abc"), Int("0")}); }, "2", nullptr},
        {"LOCATE('b', 'abc', 9)",
         [](bool w) { return Number<ETLocate3Fn>(w, {Text(w, "b"), Text(w, "abc"), Int("9")}); }, "0", nullptr},
        {"LOCATE('', 'abc', 2)",
         [](bool w) { return Number<ETLocate3Fn>(w, {Text(w, ""), Text(w, "abc"), Int("2")}); }, "2", "0"},
        {"LOCATE('', 'abc', 4)",
         [](bool w) { return Number<ETLocate3Fn>(w, {Text(w, ""), Text(w, "abc"), Int("4")}); }, "0", nullptr},
        {"LOCATE('€', 'é€€', 3)",
         [](bool w) { return Number<ETLocate3Fn>(w, {Text(w, "€"), Text(w, "é€€"), Int("3")}); }, "3", nullptr},
        {"LOCATE('x', mixed, 3)",
         [](bool w) { return Number<ETLocate3Fn>(w, {Text(w, "x"), Text(w, MIXED), Int("3")}); }, "4", nullptr},
        {"LOCATE(NULL, 'abc')", [](bool w) { return Number<ETLocate2Fn>(w, {NullText(w), Text(w, "abc")}); }, "NULL",
         nullptr},
    });
}

// Both trims remove blanks and tabs in either form, but line feeds and carriage returns only in
// the narrow one. Upper casing may lengthen a text: "straße" has six characters and "STRASSE"
// seven.
TEST(ETStringScalarFnTest, TrimsCaseReplaceAndSoundex)
{
    // REPLACE scans left to right without overlap and does not search what it inserted: 'aaa'
    // becomes 'b' plus the last 'a', and 'abab' gives "abbabb". In SOUNDEX, equal codes separated
    // by 'h' count once, so the 's' and 'c' of Ashcraft give a single 2 (A261), while a vowel
    // between them keeps both, as with the 'z' and 'k' of Tymczak (T522). The 'f' of Pfister
    // shares the code of 'P' and is dropped. A letter such as 'ü' is an error.
    Check({
        {"LTRIM(<lf>'a')", [](bool w) { return Text<ETLTrimFn>(w, {Text(w, "\na")}); }, "a", "\na"},
        {"LTRIM('  ab ')", [](bool w) { return Text<ETLTrimFn>(w, {Text(w, " \t ab ")}); }, "ab ", nullptr},
        {"RTRIM(' ab <tab>')", [](bool w) { return Text<ETRTrimFn>(w, {Text(w, " ab \t")}); }, " ab", nullptr},
        {"RTRIM('a<cr>')", [](bool w) { return Text<ETRTrimFn>(w, {Text(w, "a\r")}); }, "a", "a\r"},
        {"RTRIM('   ')", [](bool w) { return Text<ETRTrimFn>(w, {Text(w, "   ")}); }, "", nullptr},
        {"RTRIM('')", [](bool w) { return Text<ETRTrimFn>(w, {Text(w, "")}); }, "", nullptr},
        {"LCASE('AbÉ€')", [](bool w) { return Text<ETLCaseFn>(w, {Text(w, "AbÉ€")}); }, "abé€", nullptr},
        {"UCASE('straße')", [](bool w) { return Text<ETUCaseFn>(w, {Text(w, "straße")}); }, "STRASSE", nullptr},
        {"UCASE(NULL)", [](bool w) { return Text<ETUCaseFn>(w, {NullText(w)}); }, "NULL", nullptr},
        {"REPLACE('aaa', 'aa', 'b')",
         [](bool w) { return Text<ETReplaceFn>(w, {Text(w, "aaa"), Text(w, "aa"), Text(w, "b")}); }, "ba", nullptr},
        {"REPLACE('abc', '', 'x')",
         [](bool w) { return Text<ETReplaceFn>(w, {Text(w, "abc"), Text(w, ""), Text(w, "x")}); }, "abc", nullptr},
        {"REPLACE('é€é', 'é', '')",
         [](bool w) { return Text<ETReplaceFn>(w, {Text(w, "é€é"), Text(w, "é"), Text(w, "")}); }, "€", nullptr},
        {"REPLACE('abab', 'b', 'bb')",
         [](bool w) { return Text<ETReplaceFn>(w, {Text(w, "abab"), Text(w, "b"), Text(w, "bb")}); }, "abbabb",
         nullptr},
        {"SOUNDEX('Robert')", [](bool w) { return Call<ETSoundExFn>(w, {Text(w, "Robert")}, SoundexType()); }, "R163", nullptr},
        {"SOUNDEX('Rupert')", [](bool w) { return Call<ETSoundExFn>(w, {Text(w, "Rupert")}, SoundexType()); }, "R163", nullptr},
        {"SOUNDEX('Ashcraft')", [](bool w) { return Call<ETSoundExFn>(w, {Text(w, "Ashcraft")}, SoundexType()); }, "A261", nullptr},
        {"SOUNDEX('Tymczak')", [](bool w) { return Call<ETSoundExFn>(w, {Text(w, "Tymczak")}, SoundexType()); }, "T522", nullptr},
        {"SOUNDEX('Pfister')", [](bool w) { return Call<ETSoundExFn>(w, {Text(w, "Pfister")}, SoundexType()); }, "P236", nullptr},
        {"SOUNDEX('gutierrez')", [](bool w) { return Call<ETSoundExFn>(w, {Text(w, "gutierrez")}, SoundexType()); }, "G362",
         nullptr},
        {"SOUNDEX('Lee')", [](bool w) { return Call<ETSoundExFn>(w, {Text(w, "Lee")}, SoundexType()); }, "L000", nullptr},
        {"SOUNDEX('1234')", [](bool w) { return Call<ETSoundExFn>(w, {Text(w, "1234")}, SoundexType()); }, "1000", nullptr},
        {"SOUNDEX('')", [](bool w) { return Call<ETSoundExFn>(w, {Text(w, "")}, SoundexType()); }, "", nullptr},
        {"SOUNDEX('Müller')", [](bool w) { return Call<ETSoundExFn>(w, {Text(w, "Müller")}, SoundexType()); },
         "InvalidArgForSoundExFn", nullptr},
    });
}

TEST(ETStringScalarFnTest, AnEmptyArgumentWithoutStorageGivesAnEmptyResultNotNull)
{
    // Data engines may hand an empty value over without a buffer.
    auto bare = [](bool in_wide) {
        // Only the declared type follows the form; the scripted value itself is the same empty one
        // for both. The SharedPtr takes ownership of the new node right away.
        return Arg{TextType(in_wide), SharedPtr<ETValueExpr>(new ScriptedOperands::ScriptedText(std::string(), true))};
    };
    // The lambdas capture the local helper by reference, which is fine because Check calls them
    // before this test returns. Each answer has to be "" or "0"; "NULL" would mean that a missing
    // buffer was taken for a missing value.
    Check({
        {"LEFT('', 1)", [&](bool w) { return Text<ETLeftFn>(w, {bare(w), Int("1")}); }, "", nullptr},
        {"RIGHT('', 1)", [&](bool w) { return Text<ETRightFn>(w, {bare(w), Int("1")}); }, "", nullptr},
        {"SUBSTRING('', 1)", [&](bool w) { return Text<ETSubstring2Fn>(w, {bare(w), Int("1")}); }, "", nullptr},
        {"LTRIM('')", [&](bool w) { return Text<ETLTrimFn>(w, {bare(w)}); }, "", nullptr},
        {"UCASE('')", [&](bool w) { return Text<ETUCaseFn>(w, {bare(w)}); }, "", nullptr},
        {"LENGTH('')", [&](bool w) { return Number<ETLengthFn>(w, {bare(w)}); }, "0", nullptr},
        {"LOCATE('', '')", [&](bool w) { return Number<ETLocate2Fn>(w, {bare(w), bare(w)}); }, "0", nullptr},
        {"REPLACE('', 'a', 'b')", [&](bool w) { return Text<ETReplaceFn>(w, {bare(w), Text(w, "a"), Text(w, "b")}); },
         "", nullptr},
        {"INSERT('', 1, 0, '')", [&](bool w) { return Text<ETInsertFn>(w, {bare(w), Int("1"), Int("0"), bare(w)}); },
         "", nullptr},
        {"SOUNDEX('')", [&](bool w) { return Call<ETSoundExFn>(w, {bare(w)}, SoundexType()); }, "", nullptr},
    });
}

// Turkish rules map 'i' to a dotted capital 'İ' and 'I' to a dotless 'ı'. SQL text must fold the
// same way on every machine, so the functions may not follow the process default.
TEST(ETStringScalarFnTest, UpperCaseIgnoresATurkishDefaultLocale)
{
    // ICU calls do nothing when the status they are given already holds a failure, so it has to
    // start out as success.
    UErrorCode status = U_ZERO_ERROR;
    // A copy and not a reference, because the default it was read from is about to be replaced.
    const icu::Locale saved = icu::Locale::getDefault();
    icu::Locale::setDefault(icu::Locale("tr", "TR"), status);
    ASSERT_TRUE(U_SUCCESS(status));
    // The upper case goes through the narrow form and the lower case through the wide one, so each
    // form is covered once while the Turkish default is in force.
    const std::string upper = Text<ETUCaseFn>(false, {Text(false, "i")});
    const std::string lower = Text<ETLCaseFn>(true, {Text(true, "I")});
    // The default locale belongs to the whole process. It is put back before the answers are
    // checked, so later tests do not run under Turkish rules.
    icu::Locale::setDefault(saved, status);
    EXPECT_EQ("I", upper);
    EXPECT_EQ("i", lower);
}

namespace
{
    // The length of a long result type.
    constexpr talvo_uint64 LONG_LIMIT = 2147483647;

    // The statement of nodes whose memory and cancel flag the case does not look at.
    const DSI::IMemoryContext& AnyStatement()
    {
        // Built on first use and kept until the process ends, so it outlives the nodes that are
        // given a reference to it.
        static const TalvoTest::TestMemoryContext s_statement;
        return s_statement;
    }

    // REPEAT(in_text, in_count) whose result type holds in_limit characters, charged to in_memory.
    std::string Repeat(const std::string& in_text, const char* in_count, talvo_uint64 in_limit = 1000,
                       DSI::MemoryManager& in_memory = DSI::MemoryManager::GetInstance(),
                       const DSI::IMemoryContext* in_context = nullptr)
    {
        // Stands in when the caller passes no context. A caller that wants to look at the usage or
        // set the cancel flag passes its own.
        TalvoTest::TestMemoryContext own;
        const DSI::IMemoryContext& context = (nullptr == in_context) ? own : *in_context;
        // The character limit goes to the node next to the result type, so a case can allow far
        // more than the 1,000 characters of TextType.
        std::string answer = Eval<ETRepeatFn>({Text(false, in_text), Int(in_count)}, TextType(false), context, in_limit,
                                              in_memory);
        // The local context ends with this function, so the manager must not keep records under
        // its address. Records of a context passed in are left alone; its owner cleans them up.
        in_memory.CleanupMemoryRecords(&own);
        return answer;
    }

    // Settings for a manager that runs out at in_bytes. The low memory threshold equals the
    // maximum, which leaves no band between the two.
    DSI::MemoryManagerSettings Limit(talvo_uint64 in_bytes)
    {
        DSI::MemoryManagerSettings settings;
        settings.m_maximumMemorySize = in_bytes;
        settings.m_lowMemoryThreshold = in_bytes;
        return settings;
    }
}

// A value longer than its type's length, or a window longer than the memory limit, is refused
// with 22001 before anything is allocated; a long window is charged to the statement while the
// node holds it and refused when other statements hold the memory; a cancel stops the copy.
TEST(ETStringScalarFnTest, RepeatStaysWithinItsTypeAndTheStatementsMemory)
{
    constexpr talvo_uint64 MIB = 1024 * 1024;
    DSI::MemoryManager memory(Limit(MIB));
    // The first four cases test the type's limit, which counts characters: 2 x 2048 is exactly
    // 4096, one more repetition is too long, and 4096 'é' fit although they take 8192 bytes. The
    // last two test the memory limit of 1,048,576 bytes: 1,049,000 is over it and 1,048,000 is
    // under.
    const struct
    {
        const char* name;
        std::string text;
        const char* count;
        talvo_uint64 limit;
        // Text for both outcomes, so that sizes and error names share one column.
        const char* expected;  // the value's length in bytes, or the error
    } cases[] = {
        {"the type's length", "ab", "2048", 4096, "4096"},
        {"a character past it", "ab", "2049", 4096, "RightDataTruncation"},
        {"characters, not bytes", "é", "4096", 4096, "8192"},
        {"500 million past the type", "x", "500000000", 4096, "RightDataTruncation"},
        {"a window past the memory limit", std::string(1000, 'x'), "1049", LONG_LIMIT, "RightDataTruncation"},
        {"a window within it", std::string(1000, 'x'), "1048", LONG_LIMIT, "1048000"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string answer = Repeat(c.text, c.count, c.limit, memory);
        // An answer made only of the bytes of the repeated texts is a value and is reduced to its
        // size, which keeps a megabyte out of a failure message. Error names contain other
        // letters, such as the 'R' of "RightDataTruncation", and are compared as they are.
        EXPECT_EQ(c.expected, (std::string::npos == answer.find_first_not_of("xabé")) ? std::to_string(answer.size()) : answer);
        // Holds after a refusal as well as after a result: the manager is shared by all these
        // cases, and bytes left behind by one would shrink what the next can get.
        EXPECT_EQ(0u, memory.GetAllocatedMemorySize());
    }

    // Charged while the node holds the window, given back at its close.
    TalvoTest::TestMemoryContext statement;
    {
        // Built by hand and not through Repeat, because the usage has to be read between Open and
        // Close.
        ArgList args({Text(false, std::string(1000, 'x')), Int("500")});
        ETRepeatFn node(args.Types(), std::move(args.m_list), statement, LONG_LIMIT, memory);
        node.Open();
        Support::DataRequest request = MakeRequest(*TextType(false));
        node.RetrieveData(request);
        EXPECT_EQ(500000u, request.GetSqlData()->GetLength());
        // 500 repetitions of 1,000 bytes are charged to this statement, byte for byte.
        EXPECT_EQ(500000u, memory.GetQueryMemoryUsage(&statement));
        node.Close();
        // The node still exists here, so it is Close and not the destructor that has to give the
        // memory back.
        EXPECT_EQ(0u, memory.GetQueryMemoryUsage(&statement));
    }

    // Another statement's open result holds the memory: refused at once.
    {
        TalvoTest::TestMemoryContext other;
        DSI::MemoryTokenGuard held(memory);
        // Takes 921,600 of the 1,048,576 bytes, leaving 126,976. If this fails the case below
        // proves nothing, hence the assertion.
        ASSERT_TRUE(memory.AllocateBlockOrWait(other, held.Get(), 900 * 1024));
        // The 200,000 bytes would fit the limit on their own, so this is not a truncation: the
        // memory is merely taken at the moment, and the error is a different one from that of the
        // oversized window above.
        EXPECT_EQ("DSIMemAllocErr", Repeat(std::string(1000, 'x'), "200", LONG_LIMIT, memory, &statement));
        // The block is released first and the records dropped after, both before the other
        // statement's context goes out of scope.
        memory.ReleaseMemoryResources(held.Get());
        memory.CleanupMemoryRecords(&other);
    }

    // A canceled statement stops within the first block.
    DSI::MemoryManager large(Limit(64 * MIB));
    // The flag stays set from here on, so any case that needs this statement to run has to come
    // earlier.
    statement.m_isCanceled = true;
    // The 3,000,000 bytes need the larger manager. With the 1 MiB one the window would be refused
    // for its size and the cancel would never be noticed.
    EXPECT_EQ("OperationCanceled", Repeat(std::string(1000, 'x'), "3000", LONG_LIMIT, large, &statement));
    // The statement was used with both managers and each keeps its own records; Repeat does not
    // clean up a context it was given.
    memory.CleanupMemoryRecords(&statement);
    large.CleanupMemoryRecords(&statement);
}

TEST(ETStringScalarFnTest, CharSpaceAndRepeat)
{
    // There is no form flag here since these classes are not templates; for CHAR the result type
    // alone makes the wide case.
    struct Case
    {
        const char* m_call;
        std::function<std::string()> m_answer;
        const char* m_expected;
    };
    // CHAR accepts 0 to 255 and gives NULL outside that. The largest REPEAT count asks for
    // 6,442,450,941 characters; in 32-bit arithmetic that wraps to 2,147,483,645, just under the
    // limit, so the length must be worked out in 64 bits to be refused.
    const Case cases[] = {
        {"CHAR(65)", [] { return Eval<ETCharFn>({Int("65")}, TextType(false)); }, "A"},
        {"CHAR(233)", [] { return Eval<ETCharFn>({Int("233")}, TextType(false)); }, "é"},
        {"CHAR(233) wide", [] { return Eval<ETCharFn>({Int("233")}, TextType(true)); }, "é"},
        {"CHAR(256)", [] { return Eval<ETCharFn>({Int("256")}, TextType(false)); }, "NULL"},
        {"CHAR(-1)", [] { return Eval<ETCharFn>({Int("-1")}, TextType(false)); }, "NULL"},
        {"REPEAT('ab', 0)", [] { return Repeat("ab", "0"); }, ""},
        {"REPEAT('ab', -1)", [] { return Repeat("ab", "-1"); }, ""},
        {"REPEAT('ab', -2147483648)", [] { return Repeat("ab", "-2147483648"); }, ""},
        {"REPEAT('', 5)", [] { return Repeat("", "5"); }, ""},
        {"REPEAT('é', 3)", [] { return Repeat("é", "3"); }, "ééé"},
        {"REPEAT('abc', 2147483647)", [] { return Repeat("abc", "2147483647", LONG_LIMIT); }, "RightDataTruncation"},
        {"CONCAT('ab', 'é')", [] { return Eval<ETConcatFn>({Text(false, "ab"), Text(false, "é")}, TextType(false)); },
         "abé"},
        {"CONCAT('', '')", [] { return Eval<ETConcatFn>({Text(false, ""), Text(false, "")}, TextType(false)); }, ""},
        {"CONCAT(NULL, 'a')", [] { return Eval<ETConcatFn>({NullText(false), Text(false, "a")}, TextType(false)); },
         "NULL"},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.m_call);
        EXPECT_EQ(test.m_expected, test.m_answer());
    }

    ETreeTest::InstallValueTypes();
    // Counts paired with the number of blanks expected: 300 is cut to 255, a negative count gives
    // none, and 3 is taken as it is.
    for (const auto& space : {std::make_pair("300", 255u), std::make_pair("-5", 0u), std::make_pair("3", 3u)})
    {
        SCOPED_TRACE(space.first);
        for (Support::EncodingType encoding : {Support::ENC_UTF8, Support::ENC_UTF16_LE})
        {
            // Made anew for each encoding, because the node takes over the argument list.
            ArgList args({Int(space.first)});
            ETSpaceFn node(args.Types(), std::move(args.m_list), encoding);
            node.Open();
            Support::DataRequest request = MakeRequest(*TextType(false));
            node.RetrieveData(request);
            // Bytes per blank. GetLength counts bytes, so 255 blanks are 255 in UTF-8 and 510 in
            // UTF-16.
            const size_t width = (Support::ENC_UTF8 == encoding) ? 1 : 2;
            EXPECT_EQ(space.second * width, request.GetSqlData()->GetLength());
            const std::string bytes = Held(request);
            for (size_t i = 0; i < bytes.size(); ++i)
            {
                // In little-endian UTF-16 a blank is the byte 0x20 followed by a zero byte, so
                // even positions hold ' ' and odd ones '\0'. With a width of 1 the remainder is
                // always 0 and each byte must be a blank.
                EXPECT_EQ((0 == i % width) ? ' ' : '\0', bytes[i]);
            }
        }
    }
}

TEST(ETStringScalarFnTest, LongResultsComeInThePiecesAsked)
{
    // One fetch from an open node. Offset and size are in bytes of the result, a size of -1 asks
    // for everything from the offset on, and m_more tells whether bytes remain after the piece.
    struct Piece
    {
        talvo_int64 m_offset;
        talvo_int64 m_maxSize;
        const char* m_bytes;
        bool m_more;
    };
    struct Case
    {
        const char* m_call;
        // Builds the node from the arguments it is handed, whose list it moves away.
        std::function<AutoPtr<ETValueExpr>(ArgList&)> m_make;
        std::vector<Arg> m_args;
        std::vector<Piece> m_pieces;
    };
    // The offsets jump back and forth, so a node may not rely on being read in order. At or past
    // the end a fetch gives an empty piece with nothing more to come. In LEFT(mixed, 3) the
    // characters start at bytes 0, 2 and 5, and the pieces are cut there.
    const Case cases[] = {
        {"CONCAT('ab', 'cd')",
         [](ArgList& a) { return AutoPtr<ETValueExpr>(new ETConcatFn(a.Types(), std::move(a.m_list))); },
         {Text(false, "ab"), Text(false, "cd")},
         {{3, 5, "d", false}, {1, 2, "bc", true}, {0, -1, "abcd", false}, {4, 1, "", false}, {9, -1, "", false}}},
        {"REPEAT('abc', 3)",
         [](ArgList& a) { return AutoPtr<ETValueExpr>(new ETRepeatFn(a.Types(), std::move(a.m_list), AnyStatement(), LONG_LIMIT)); },
         {Text(false, "abc"), Int("3")},
         {{4, -1, "bcabc", false}, {2, 4, "cabc", true}, {8, 10, "c", false}}},
        {"LEFT(mixed, 3)",
         [](ArgList& a) { return AutoPtr<ETValueExpr>(new ETLeftFn<std::string>(a.Types(), std::move(a.m_list))); },
         {Text(false, MIXED), Int("3")},
         {{0, 2, "é", true}, {2, 3, "€", true}, {5, -1, "😀", false}}},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.m_call);
        // A copy, as the table is const and the factory moves the list out.
        ArgList args(test.m_args);
        AutoPtr<ETValueExpr> node = test.m_make(args);
        // Opened once for all pieces: each fetch must work from the same open state.
        node->Open();
        Support::DataRequest request = MakeRequest(*TextType(false));
        for (const Piece& piece : test.m_pieces)
        {
            SCOPED_TRACE(std::to_string(piece.m_offset) + "+" + std::to_string(piece.m_maxSize));
            request.SetOffset(piece.m_offset);
            request.SetMaxSize(piece.m_maxSize);
            // The fetch comes before Held, which reads what it left in the request. The request is
            // reused, so a piece must replace the previous one and not add to it.
            EXPECT_EQ(piece.m_more, node->RetrieveData(request));
            EXPECT_EQ(piece.m_bytes, Held(request));
        }
    }

    // A result longer than any one piece: 70,000 bytes read 4,096 at a time.
    ArgList args({Text(false, "0123456789"), Int("7000")});
    // The result of 70,000 characters is far past the 1,000 of TextType, so the node gets the long
    // limit.
    ETRepeatFn repeat(args.Types(), std::move(args.m_list), AnyStatement(), LONG_LIMIT);
    repeat.Open();
    Support::DataRequest request = MakeRequest(*TextType(false));
    std::string whole;
    // No end condition here: the loop stops when RetrieveData reports nothing more. 4,096 is no
    // multiple of the 10-byte text, so pieces begin inside a repetition; the second one starts at
    // '6'.
    for (talvo_int64 offset = 0;; offset += 4096)
    {
        request.SetOffset(offset);
        request.SetMaxSize(4096);
        const bool more = repeat.RetrieveData(request);
        whole += Held(request);
        if (!more)
        {
            // Reached on the 18th piece: 17 full ones make 69,632 bytes and the last brings the
            // remaining 368.
            break;
        }
    }
    // Put together by plain appending, independently of the node, so a byte lost or doubled at a
    // piece boundary shows.
    std::string expected;
    for (int i = 0; i < 7000; ++i)
    {
        expected += "0123456789";
    }
    EXPECT_EQ(expected, whole);
}
}  // namespace StringScalarFnTest

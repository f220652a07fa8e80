// The scalar-function factory as a dispatch table: identifier × key type → the class and typed
// form built, or the error with its parameters, for every one of the 78 identifiers.

#include "ScalarFnTestSupport.h"

#include "SQLEngine/DSIExt/DSIExtExecutorContext.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETACosFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETASinFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETATan2Fn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETATanFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETAbsFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETAsciiFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETCeilingFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETCharFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETConcatFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETCosFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETCotFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETCurDateFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETCurTimeFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETCurTimestamp1Fn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETCurTimestampFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETCurrentTime1Fn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETDatabaseFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETDayNameFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETDayOfMonthFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETDayOfWeekFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETDayOfYearFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETDegreesFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETExpFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETExtractFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETFloorFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETHourFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETIfNullFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETInsertFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETLCaseFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETLTrimFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETLeftFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETLengthFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETLocate2Fn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETLocate3Fn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETLog10Fn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETLogFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETMinuteFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETModFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETMonthFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETMonthNameFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETNowFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETNullFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETPiFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETPowerFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETQuarterFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETRTrimFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETRadiansFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETRand0Fn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETRand1Fn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETRepeatFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETReplaceFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETRightFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETRoundFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETScalarFnFactory.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETSecondFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETSignFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETSinFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETSoundExFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETSpaceFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETSqrtFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETSubstring2Fn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETSubstring3Fn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETTanFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETTimestampAddFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETTimestampDiffFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETTruncateFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETUCaseFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETUserFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETWeekFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETWeekIsoFn.h"
#include "SQLEngine/ETree/Value/ScalarFunctions/ETYearFn.h"
#include "DSI/Core/DSIConnPropertyKey.h"
#include "Support/TypedDataWrapper/AttributeData.h"
#include "Support/TypedDataWrapper/TDWDate.h"
#include "Support/TypedDataWrapper/TDWSecondInterval.h"
#include "Support/TypedDataWrapper/TDWTime.h"

#include <gtest/gtest.h>

#include <cxxabi.h>
#include <cstdlib>
#include <typeinfo>

// Each file of this folder keeps its helpers in a namespace of its own: the folder compiles as one unit.
namespace ScalarFnFactoryTest
{
using namespace ScalarFnTest;
using Support::talvo_wstring;
using Support::TDWExactNumericType;

namespace
{
    // S and W shorten the template arguments in the table below: S marks the narrow form of a text
    // function and W the wide one, so ETLeftFn<S> and ETLeftFn<W> are two distinct classes to
    // typeid.
    typedef std::string S;
    typedef talvo_wstring W;

    // A type of the call: code, and whether unsigned.
    struct Type
    {
        // The ODBC type code, which for numeric functions selects the C++ type of the template:
        // SQL_FLOAT gives ETCeilingFn<double>, because FLOAT is double precision in ODBC, while
        // SQL_REAL gives ETFloorFn<float>.
        talvo_int16 m_sqlType;
        // Signed is the default, so {SQL_INTEGER} alone is a signed INTEGER. The flag matters to
        // some functions and not to others: unsigned INTEGER builds ETAbsFn<unsigned int>, yet the
        // same type builds ETSignFn<int>.
        bool m_isUnsigned = false;
    };

    // One row of the dispatch table. Exactly one of m_class and m_error is set in each row; the
    // test branches on m_class and reads m_error only when m_class is null. The trailing fields
    // have defaults, so that only EXTRACT and LENGTH rows need to spell them out.
    struct Case
    {
        // Doubles as the index into the coverage flags when a node is built, so a row that expects
        // a class must use an identifier below 78.
        SEScalarFnID m_id;
        // The key for many text functions. LOWER with a VARCHAR argument and a LONGVARCHAR result
        // builds the narrow form, and LCASE with a BINARY result is refused although its argument
        // is text. INSERT differs: a BINARY result gives it the wide form.
        Type m_result;
        // The argument types in call order, which also fix the length of the node list. Some
        // functions take their key from here instead of from the result: SOUNDEX with a CHAR
        // result and a WVARCHAR argument builds the wide form, and POWER is chosen by its second
        // argument.
        std::vector<Type> m_args;
        // Points at a type_info with static storage duration, so the rows own nothing and can be
        // copied freely.
        const std::type_info* m_class;  // null: refused
        const char* m_error;            // the key and first parameters of the refusal
        // The field name EXTRACT is asked for. It decides together with the type of the second
        // argument: MINUTE is accepted for a TIME but refused for an INTERVAL DAY TO HOUR, and the
        // lower-case "minute" works as well.
        const char* m_extractField = "";
        // The type handed to the factory as the last metadata pointer of the call. The LENGTH rows
        // show its effect: a VARCHAR argument with an INTEGER here builds ETLengthFn<W>, whereas
        // the default VARCHAR builds ETLengthFn<S>.
        Type m_asWritten = {SQL_VARCHAR};
    };

    const Type VC{SQL_VARCHAR};
    const Type WVC{SQL_WVARCHAR};
    const Type INTEGER_{SQL_INTEGER};
    const Type UINTEGER{SQL_INTEGER, true};
    const Type BIGINT_{SQL_BIGINT};
    const Type DOUBLE_{SQL_DOUBLE};
    const Type TS{SQL_TYPE_TIMESTAMP};

    // The class's name without its namespace and template arguments, as the log names it.
    std::string PlainName(const std::type_info& in_class)
    {
        // A status of 0 means the name was demangled into a malloc'ed buffer, which is why it is
        // copied into a string and then released with free. On failure the returned pointer is
        // null, the raw name is used, and freeing null does nothing.
        int status = 0;
        char* demangled = abi::__cxa_demangle(in_class.name(), nullptr, nullptr, &status);
        std::string name = (0 == status) ? demangled : in_class.name();
        std::free(demangled);
        // The template arguments must go before the search for the last "::", since they may hold
        // one themselves. For X::ETExtractFn<Support::TDWDate> the cut leaves X::ETExtractFn, and
        // the next line returns ETExtractFn; without the cut it would return TDWDate>. A name
        // without '<' is kept whole, as find then gives npos.
        name = name.substr(0, name.find('<'));
        // Relies on the class being inside a namespace, so that a "::" is there to be found; the 2
        // skips over its two characters.
        return name.substr(name.rfind("::") + 2);
    }

    // What the factory builds for in_case, or the refusal's key and its parameters, without the
    // source file and line it names; out_log is the built node's log text.
    std::string Built(const Case& in_case, ETreeTest::ExecutorContextFixture& io_fixture, bool& out_listTaken,
                      std::string& out_log)
    {
        // Owns the argument types for the whole call, because expected holds only raw pointers to
        // them. Growing this vector moves the owning pointers but not the metadata they point at,
        // so the addresses already collected stay valid.
        std::vector<TypePtr> owned;
        std::vector<const Support::SqlTypeMetadata*> expected;
        // Handed to the factory as an lvalue, which lets the factory empty it. Whether it is null
        // afterwards is how the caller learns that the list was taken.
        AutoPtr<ETValueList> arguments(new ETValueList());
        for (const Type& arg : in_case.m_args)
        {
            owned.push_back(TypeOf(arg.m_sqlType, -1, -1, arg.m_isUnsigned));
            expected.push_back(owned.back().get());
            // One node goes in for each type, so the list and the type span always agree in
            // length. A row with the wrong number of types therefore also has the wrong number of
            // nodes, as in the ATAN2 row with a single DOUBLE.
            arguments->AppendNode(SharedPtr<ETValueExpr>(new ETreeTest::CountingValue()));
        }
        // Both this and asWritten are named locals because the call stores their raw pointers,
        // which must stay valid until the factory returns.
        const TypePtr result = TypeOf(in_case.m_result.m_sqlType, -1, -1, in_case.m_result.m_isUnsigned);
        const TypePtr asWritten = TypeOf(in_case.m_asWritten.m_sqlType);
        // Filled by position: identifier, result type, argument types, type as written, extract
        // field. A row without arguments passes a span of size 0.
        const ETScalarFnFactory::Call call = {in_case.m_id, result.get(),
                                              ETArgsMetadata(expected.data(), expected.size()), asWritten.get(),
                                              talvo_wstring(in_case.m_extractField)};
        // Gets its value on every path below: a raw type name, a key with parameters, or the text
        // of a failed check.
        std::string answer;
        try
        {
            // The node lives only inside this block, so whatever the test needs from it has to be
            // copied out as strings before the block ends.
            SharedPtr<ETValueExpr> node = ETScalarFnFactory::MakeNewScalarFn(call, io_fixture.m_executorContext, arguments);
            // typeid applied to a reference to a polymorphic object yields the class actually
            // built, not ETValueExpr. The name is left mangled here so that it can be compared
            // with type_info::name() directly.
            const ETValueExpr& built = *node;
            answer = typeid(built).name();
            // Written only when a node was built; after a refusal the caller's string keeps the
            // value it came in with.
            out_log = node->GetLogString().GetAsAnsiString(Support::ENC_UTF8);
        }
        catch (const Support::ErrorException& e)
        {
            // A refusal is flattened to its key followed by its parameters, each after a bar, for
            // example IncompatibleArgTypeForScalarFn|-5|2|POWER, where -5 is the ODBC code of
            // SQL_BIGINT.
            answer = e.GetMessageKeyOrText().GetAsAnsiString(Support::ENC_UTF8);
            const std::vector<Support::LocalizableString>& params = e.GetMessageParams();
            // These two keys end their parameters with the source file and line, which would tie
            // the expected text to the layout of another source file. With the parameters
            // SQL_INTEGER, file and line the size is 3: index 0 passes since 2 < 3, index 1 stops
            // the loop since 3 >= 3, and InvalidSqlDataType|SQL_INTEGER remains. Adding 2 to i,
            // instead of subtracting it from the size, keeps the unsigned arithmetic from wrapping
            // when there are fewer than two parameters.
            const bool namesItsSource = ("InvalidSqlDataType" == answer) || ("LogicError" == answer);
            for (size_t i = 0; i < params.size() && !(namesItsSource && (i + 2 >= params.size())); ++i)
            {
                answer += "|" + params[i].GetText().GetAsAnsiString(Support::ENC_UTF8);
            }
        }
        catch (const std::runtime_error& e)
        {
            // Failed internal checks arrive here, with a text that contains the violated
            // condition, such as the arity check of the ATAN2 row.
            answer = e.what();
        }
        // Placed after the handlers so that it is recorded for refusals too; the test tells apart
        // a refusal before the list was taken and one after it.
        out_listTaken = arguments.IsNull();
        return answer;
    }
}

// Runs each row through Built and compares class, log name and ownership of the list, or the
// refusal and ownership. Afterwards it checks that every identifier was built at least once, so an
// identifier without a positive row makes the test fail.
TEST(ETScalarFnFactoryTest, EveryIdentifierAndKeyTypeGivesItsClassOrItsError)
{
    // Rows for one identifier sit together, and each extra row shows another key type or a
    // refusal. Templated functions have rows for different forms, while a plain class such as
    // ETCosFn needs one row. The EXTRACT refusals name the type and then the field exactly as it
    // was passed, so "fortnight" comes back in lower case. When its type has no form at all, as
    // with SQL_GUID, the error is InvalidSqlDataType and the field is not mentioned.
    const Case cases[] = {
        {SE_FN_ASCII, INTEGER_, {WVC}, &typeid(ETAsciiFn<W>), nullptr},
        {SE_FN_ASCII, INTEGER_, {VC}, &typeid(ETAsciiFn<S>), nullptr},
        {SE_FN_ASCII, INTEGER_, {INTEGER_}, nullptr, "InvalidSqlDataType|SQL_INTEGER"},
        {SE_FN_CHAR, VC, {INTEGER_}, &typeid(ETCharFn), nullptr},
        {SE_FN_CONCAT, VC, {VC, VC}, &typeid(ETConcatFn), nullptr},
        {SE_FN_INSERT, WVC, {WVC, INTEGER_, INTEGER_, WVC}, &typeid(ETInsertFn<W>), nullptr},
        {SE_FN_INSERT, {SQL_BINARY}, {VC, INTEGER_, INTEGER_, VC}, &typeid(ETInsertFn<W>), nullptr},
        {SE_FN_INSERT, {SQL_LONGVARCHAR}, {VC, INTEGER_, INTEGER_, VC}, &typeid(ETInsertFn<S>), nullptr},
        {SE_FN_LCASE, WVC, {WVC}, &typeid(ETLCaseFn<W>), nullptr},
        {SE_FN_LOWER, {SQL_LONGVARCHAR}, {VC}, &typeid(ETLCaseFn<S>), nullptr},
        {SE_FN_LCASE, {SQL_BINARY}, {VC}, nullptr, "InvalidSqlDataType|SQL_BINARY"},
        {SE_FN_LEFT, {SQL_WCHAR}, {WVC, INTEGER_}, &typeid(ETLeftFn<W>), nullptr},
        {SE_FN_LENGTH, INTEGER_, {VC}, &typeid(ETLengthFn<S>), nullptr},
        {SE_FN_LENGTH, INTEGER_, {WVC}, &typeid(ETLengthFn<W>), nullptr, "", WVC},
        {SE_FN_LENGTH, INTEGER_, {VC}, &typeid(ETLengthFn<W>), nullptr, "", INTEGER_},
        {SE_FN_CHAR_LENGTH, INTEGER_, {VC}, &typeid(ETCharLengthFn<S>), nullptr},
        {SE_FN_CHARACTER_LENGTH, INTEGER_, {WVC}, &typeid(ETCharLengthFn<W>), nullptr},
        {SE_FN_LOCATE2, INTEGER_, {WVC, WVC}, &typeid(ETLocate2Fn<W>), nullptr},
        {SE_FN_LOCATE3, INTEGER_, {VC, VC, INTEGER_}, &typeid(ETLocate3Fn<S>), nullptr},
        {SE_FN_LOCATE3, INTEGER_, {{SQL_DATE}, VC, INTEGER_}, nullptr, "InvalidSqlDataType|SQL_DATE"},
        {SE_FN_LTRIM, VC, {VC}, &typeid(ETLTrimFn<S>), nullptr},
        {SE_FN_REPEAT, VC, {VC, INTEGER_}, &typeid(ETRepeatFn), nullptr},
        {SE_FN_REPLACE, WVC, {WVC, WVC, WVC}, &typeid(ETReplaceFn<W>), nullptr},
        {SE_FN_RIGHT, VC, {VC, INTEGER_}, &typeid(ETRightFn<S>), nullptr},
        {SE_FN_RTRIM, {SQL_WLONGVARCHAR}, {WVC}, &typeid(ETRTrimFn<W>), nullptr},
        {SE_FN_SOUNDEX, {SQL_CHAR}, {WVC}, &typeid(ETSoundExFn<W>), nullptr},
        {SE_FN_SPACE, VC, {INTEGER_}, &typeid(ETSpaceFn), nullptr},
        {SE_FN_SUBSTRING3, VC, {VC, INTEGER_, INTEGER_}, &typeid(ETSubstring3Fn<S>), nullptr},
        {SE_FN_SUBSTRING2, WVC, {WVC, INTEGER_}, &typeid(ETSubstring2Fn<W>), nullptr},
        {SE_FN_UCASE, VC, {VC}, &typeid(ETUCaseFn<S>), nullptr},
        {SE_FN_UPPER, WVC, {WVC}, &typeid(ETUCaseFn<W>), nullptr},
        {SE_FN_UPPER, INTEGER_, {VC}, nullptr, "InvalidSqlDataType|SQL_INTEGER"},
        {SE_FN_CURDATE, {SQL_TYPE_DATE}, {}, &typeid(ETCurDateFn), nullptr},
        {SE_FN_CURRENT_DATE, {SQL_TYPE_DATE}, {}, &typeid(ETCurDateFn), nullptr},
        {SE_FN_CURTIME, {SQL_TYPE_TIME}, {}, &typeid(ETCurTimeFn), nullptr},
        {SE_FN_CURRENT_TIME, {SQL_TYPE_TIME}, {}, &typeid(ETCurTimeFn), nullptr},
        {SE_FN_CURRENT_TIME1, {SQL_TYPE_TIME}, {INTEGER_}, &typeid(ETCurrentTime1Fn), nullptr},
        {SE_FN_CURRENT_TIMESTAMP, TS, {}, &typeid(ETCurTimestampFn), nullptr},
        {SE_FN_CURRENT_TIMESTAMP1, TS, {INTEGER_}, &typeid(ETCurTimestamp1Fn), nullptr},
        {SE_FN_DAYNAME, VC, {TS}, &typeid(ETDayNameFn), nullptr},
        {SE_FN_DAYOFMONTH, INTEGER_, {TS}, &typeid(ETDayOfMonthFn), nullptr},
        {SE_FN_DAYOFWEEK, INTEGER_, {TS}, &typeid(ETDayOfWeekFn), nullptr},
        {SE_FN_DAYOFYEAR, INTEGER_, {TS}, &typeid(ETDayOfYearFn), nullptr},
        {SE_FN_EXTRACT, INTEGER_, {VC, {SQL_TYPE_DATE}}, &typeid(ETExtractFn<Support::TDWDate>), nullptr, "YEAR"},
        {SE_FN_EXTRACT, INTEGER_, {VC, {SQL_TYPE_DATE}}, nullptr, "InvalidExtractType|SQL_TYPE_DATE|WEEK", "WEEK"},
        {SE_FN_EXTRACT, INTEGER_, {VC, TS}, nullptr, "InvalidExtractType|SQL_TYPE_TIMESTAMP|QUARTER", "QUARTER"},
        {SE_FN_EXTRACT, INTEGER_, {VC, TS}, nullptr, "InvalidExtractType|SQL_TYPE_TIMESTAMP|DAYOFWEEK", "DAYOFWEEK"},
        {SE_FN_EXTRACT, INTEGER_, {VC, TS}, nullptr, "InvalidExtractType|SQL_TYPE_TIMESTAMP|fortnight", "fortnight"},
        {SE_FN_EXTRACT, INTEGER_, {VC, {SQL_TYPE_TIME}}, &typeid(ETExtractFn<Support::TDWTime>), nullptr, "minute"},
        {SE_FN_EXTRACT, INTEGER_, {VC, {SQL_TYPE_TIME}}, nullptr, "InvalidExtractType|SQL_TYPE_TIME|YEAR", "YEAR"},
        {SE_FN_EXTRACT, INTEGER_, {VC, {SQL_INTERVAL_DAY_TO_HOUR}}, nullptr,
         "InvalidExtractType|SQL_INTERVAL_DAY_TO_HOUR|MINUTE", "MINUTE"},
        {SE_FN_EXTRACT, INTEGER_, {VC, {SQL_INTERVAL_SECOND}}, &typeid(ETExtractFn<Support::TDWSecondInterval>), nullptr,
         "SECOND"},
        {SE_FN_EXTRACT, INTEGER_, {VC, {SQL_GUID}}, nullptr, "InvalidSqlDataType|SQL_GUID", "YEAR"},
        {SE_FN_EXTRACT, INTEGER_, {TS}, nullptr, "expectedMeta.size() == 2", "YEAR"},
        {SE_FN_HOUR, INTEGER_, {TS}, &typeid(ETHourFn), nullptr},
        {SE_FN_MINUTE, INTEGER_, {TS}, &typeid(ETMinuteFn), nullptr},
        {SE_FN_MONTH, INTEGER_, {TS}, &typeid(ETMonthFn), nullptr},
        {SE_FN_MONTHNAME, VC, {TS}, &typeid(ETMonthNameFn), nullptr},
        {SE_FN_NOW, TS, {}, &typeid(ETNowFn), nullptr},
        {SE_FN_QUARTER, INTEGER_, {TS}, &typeid(ETQuarterFn), nullptr},
        {SE_FN_SECOND, INTEGER_, {TS}, &typeid(ETSecondFn), nullptr},
        {SE_FN_TIMESTAMPADD, TS, {VC, BIGINT_, TS}, &typeid(ETTimestampAddFn), nullptr},
        {SE_FN_TIMESTAMPDIFF, BIGINT_, {VC, TS, TS}, &typeid(ETTimestampDiffFn), nullptr},
        {SE_FN_WEEK, INTEGER_, {TS}, &typeid(ETWeekFn), nullptr},
        {SE_FN_WEEK_ISO, INTEGER_, {TS}, &typeid(ETWeekIsoFn), nullptr},
        {SE_FN_YEAR, INTEGER_, {TS}, &typeid(ETYearFn), nullptr},
        {SE_FN_ABS, UINTEGER, {UINTEGER}, &typeid(ETAbsFn<unsigned int>), nullptr},
        {SE_FN_ABS, {SQL_TINYINT}, {{SQL_TINYINT}}, &typeid(ETAbsFn<signed char>), nullptr},
        {SE_FN_ABS, {SQL_NUMERIC}, {{SQL_NUMERIC}}, &typeid(ETAbsFn<TDWExactNumericType>), nullptr},
        {SE_FN_ABS, {SQL_BIT}, {{SQL_BIT}}, nullptr, "InvalidSqlDataType|SQL_BIT"},
        {SE_FN_ACOS, DOUBLE_, {DOUBLE_}, &typeid(ETACosFn), nullptr},
        {SE_FN_ASIN, DOUBLE_, {DOUBLE_}, &typeid(ETASinFn), nullptr},
        {SE_FN_ATAN, DOUBLE_, {DOUBLE_}, &typeid(ETATanFn), nullptr},
        {SE_FN_ATAN2, DOUBLE_, {DOUBLE_, DOUBLE_}, &typeid(ETATan2Fn), nullptr},
        {SE_FN_CEILING, {SQL_FLOAT}, {{SQL_FLOAT}}, &typeid(ETCeilingFn<double>), nullptr},
        {SE_FN_CEILING, {SQL_DECIMAL}, {{SQL_DECIMAL}}, &typeid(ETCeilingFn<TDWExactNumericType>), nullptr},
        {SE_FN_COS, DOUBLE_, {DOUBLE_}, &typeid(ETCosFn), nullptr},
        {SE_FN_COT, DOUBLE_, {DOUBLE_}, &typeid(ETCotFn), nullptr},
        {SE_FN_DEGREES, DOUBLE_, {DOUBLE_}, &typeid(ETDegreesFn), nullptr},
        {SE_FN_EXP, DOUBLE_, {DOUBLE_}, &typeid(ETExpFn), nullptr},
        {SE_FN_FLOOR, {SQL_REAL}, {{SQL_REAL}}, &typeid(ETFloorFn<float>), nullptr},
        {SE_FN_LOG, DOUBLE_, {DOUBLE_}, &typeid(ETLogFn), nullptr},
        {SE_FN_LOG10, DOUBLE_, {DOUBLE_}, &typeid(ETLog10Fn), nullptr},
        {SE_FN_MOD, {SQL_BIGINT, true}, {{SQL_BIGINT, true}, {SQL_BIGINT, true}}, &typeid(ETModFn<unsigned long long>),
         nullptr},
        {SE_FN_MOD, {SQL_SMALLINT}, {{SQL_SMALLINT}, {SQL_SMALLINT}}, &typeid(ETModFn<short>), nullptr},
        {SE_FN_PI, DOUBLE_, {}, &typeid(ETPiFn), nullptr},
        {SE_FN_POWER, DOUBLE_, {DOUBLE_, INTEGER_}, &typeid(ETPowerFn<int>), nullptr},
        {SE_FN_POWER, DOUBLE_, {DOUBLE_, DOUBLE_}, &typeid(ETPowerFn<double>), nullptr},
        {SE_FN_POWER, DOUBLE_, {DOUBLE_, BIGINT_}, nullptr, "IncompatibleArgTypeForScalarFn|-5|2|POWER"},
        {SE_FN_RADIANS, DOUBLE_, {DOUBLE_}, &typeid(ETRadiansFn), nullptr},
        {SE_FN_RAND, DOUBLE_, {}, &typeid(ETRand0Fn), nullptr},
        {SE_FN_RAND1, DOUBLE_, {INTEGER_}, &typeid(ETRand1Fn), nullptr},
        {SE_FN_ROUND, {SQL_SMALLINT, true}, {{SQL_SMALLINT, true}, INTEGER_}, &typeid(ETRoundFn<unsigned short>), nullptr},
        {SE_FN_ROUND, {SQL_CHAR}, {{SQL_CHAR}, INTEGER_}, nullptr, "InvalidSqlDataType|SQL_CHAR"},
        {SE_FN_SIGN, UINTEGER, {UINTEGER}, &typeid(ETSignFn<int>), nullptr},
        {SE_FN_SIGN, {SQL_TINYINT, true}, {{SQL_TINYINT, true}}, &typeid(ETSignFn<signed char>), nullptr},
        {SE_FN_SIGN, {SQL_FLOAT}, {{SQL_FLOAT}}, &typeid(ETSignFn<double>), nullptr},
        {SE_FN_SIGN, VC, {VC}, nullptr, "InvalidSqlDataType|SQL_VARCHAR"},
        {SE_FN_SIN, DOUBLE_, {DOUBLE_}, &typeid(ETSinFn), nullptr},
        {SE_FN_SQRT, DOUBLE_, {DOUBLE_}, &typeid(ETSqrtFn), nullptr},
        {SE_FN_TAN, DOUBLE_, {DOUBLE_}, &typeid(ETTanFn), nullptr},
        {SE_FN_TRUNCATE, BIGINT_, {BIGINT_, INTEGER_}, &typeid(ETTruncateFn<long long>), nullptr},
        {SE_FN_DATABASE, VC, {}, &typeid(ETDatabaseFn), nullptr},
        {SE_FN_IFNULL, INTEGER_, {INTEGER_, INTEGER_}, &typeid(ETIfNullFn), nullptr},
        {SE_FN_NULL, INTEGER_, {}, &typeid(ETNullFn), nullptr},
        {SE_FN_USER, VC, {}, &typeid(ETUserFn), nullptr},
        {SE_FN_CONVERT, INTEGER_, {INTEGER_}, nullptr, "LogicError"},
        {SE_FN_CAST, INTEGER_, {INTEGER_}, nullptr, "LogicError"},
        {static_cast<SEScalarFnID>(78), INTEGER_, {}, nullptr, "Invalid enum value 78"},
        // The arity check of the class refuses a list of the wrong length.
        {SE_FN_ATAN2, DOUBLE_, {DOUBLE_}, nullptr, "2 == m_arguments->GetChildCount()"},
    };
    // One fixture serves all rows, so each node is built against the same executor context and
    // connection.
    ETreeTest::ExecutorContextFixture fixture;
    // Set before the loop, so that the connection already has a user name when the SE_FN_USER row
    // is built.
    fixture.m_statement.m_engineConnection.Set(DSI::DSI_CONN_USER_NAME,
                                               Support::AttributeData::MakeNewWStringAttributeData(talvo_wstring("u")));
    // One flag for each identifier from 0 to 77. The row with identifier 78 expects an error and
    // so does not reach the write to this vector.
    std::vector<bool> seen(78, false);
    for (const Case& test : cases)
    {
        // The identifier prints as a number. The extract field is added because several EXTRACT
        // rows share one identifier and would otherwise look alike in a failure report.
        SCOPED_TRACE(std::to_string(test.m_id) + " " + test.m_extractField);
        bool listTaken = false;
        // Declared inside the loop, so a log text from one row cannot satisfy the check of the
        // next.
        std::string log;
        const std::string answer = Built(test, fixture, listTaken, log);
        if (nullptr != test.m_class)
        {
            // The full type name includes the template arguments, so this is the check that
            // notices a narrow form built in place of a wide one.
            EXPECT_EQ(test.m_class->name(), answer);
            // The log text carries no template arguments: ETSignFn<int> and ETSignFn<double> are
            // both expected to log as ETSignFn.
            EXPECT_EQ(PlainName(*test.m_class), log);
            // A function with arguments takes the list; one without leaves it.
            EXPECT_EQ(!test.m_args.empty(), listTaken);
            // Only a built node counts as coverage; an identifier that has nothing but refusals
            // stays unmarked.
            seen[test.m_id] = true;
        }
        else
        {
            // A substring search, because the expected text may be only part of the answer: the
            // rows give the key with its first parameters, or just the condition out of a longer
            // check message.
            EXPECT_NE(std::string::npos, answer.find(test.m_error)) << answer;
            // A refused key builds nothing and leaves the list; a node that refuses its list
            // was given it.
            const bool builtAndRefused = (std::string::npos != std::string(test.m_error).find("m_arguments"));
            // The condition text itself tells which side refused. "2 ==
            // m_arguments->GetChildCount()" mentions the node's own member, so the list must have
            // been taken; "expectedMeta.size() == 2" does not, so the list must still be with the
            // caller.
            EXPECT_EQ(builtAndRefused, listTaken);
        }
    }
    // The flags are read only after all rows have run, since the rows of the table are not in
    // identifier order.
    for (size_t id = 0; id < seen.size(); ++id)
    {
        // CONVERT and CAST are exempt because their rows expect a LogicError from this factory and
        // no node. A new identifier needs a row with a class, and the size of seen must grow with
        // it.
        EXPECT_TRUE(seen[id] || (SE_FN_CONVERT == id) || (SE_FN_CAST == id)) << "no node built for " << id;
    }
}

// The SQL type stays VARCHAR throughout, so the encoding is the only thing that can change the
// form. UTF-8 and ISO-8859-1 text must give ETLeftFn<S>, and CESU-8 text must give ETLeftFn<W>.
TEST(ETScalarFnFactoryTest, NarrowTextInAnotherMultiByteEncodingIsReadInTheWideForm)
{
    ETreeTest::ExecutorContextFixture fixture;
    for (Support::EncodingType encoding : {Support::ENC_UTF8, Support::ENC_ISO_8859_1, Support::ENC_CESU8})
    {
        SCOPED_TRACE(encoding);
        // Created afresh for each encoding, so no setting carries over from the previous pass.
        TypePtr text = TypeOf(SQL_VARCHAR);
        text->SetEncoding(encoding);
        TypePtr count = TypeOf(SQL_INTEGER);
        // The span takes its size from this array, and its two entries match the two nodes
        // appended below; LEFT needs both.
        const Support::SqlTypeMetadata* expected[] = {text.get(), count.get()};
        AutoPtr<ETValueList> arguments(new ETValueList());
        arguments->AppendNode(SharedPtr<ETValueExpr>(new ETreeTest::CountingValue()));
        arguments->AppendNode(SharedPtr<ETValueExpr>(new ETreeTest::CountingValue()));
        // The same metadata object serves as result and as first argument, so the encoding is seen
        // whichever of the two the factory looks at. The type as written is null here, and LEFT is
        // expected to build without it.
        const ETScalarFnFactory::Call call = {SE_FN_LEFT, text.get(), ETArgsMetadata(expected), nullptr, talvo_wstring()};
        SharedPtr<ETValueExpr> node = ETScalarFnFactory::MakeNewScalarFn(call, fixture.m_executorContext, arguments);
        const bool wide = (Support::ENC_CESU8 == encoding);
        const ETValueExpr& built = *node;
        // The conditional yields a plain character pointer; making the other side a std::string
        // has the contents compared and not two addresses.
        EXPECT_EQ(wide ? typeid(ETLeftFn<W>).name() : typeid(ETLeftFn<S>).name(), std::string(typeid(built).name()));
    }
}
}  // namespace ScalarFnFactoryTest

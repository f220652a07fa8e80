/*
 * Checks ErrorException from construction to message text: its fields, copying, row and column
 * rules, localized text, conversion of the exception being handled, and logging. A fake message
 * source stands in for real lookups; its output spells out locale, component, key and parameters,
 * and its counter shows when a cached text was used. Conversion and logging read the current
 * exception, so those calls sit inside catch blocks. The last two tests cover the derived
 * exception classes, first by the data they store in the base class, then by the base types that
 * catch them.
 */
#include "Support/Exceptions/ErrorException.h"

#include "Support/Exceptions/CallbackException.h"
#include "Support/Exceptions/DSIException.h"
#include "Support/Exceptions/IMessageSource.h"
#include "Support/Exceptions/InvalidArgumentException.h"
#include "Support/Exceptions/InvalidCatalogException.h"
#include "Support/Exceptions/InvalidOperationException.h"
#include "Support/Exceptions/LocalizableStringVecBuilder.h"
#include "Support/Exceptions/ODBCInternalException.h"
#include "Support/Exceptions/OperationCanceledException.h"
#include "Support/Exceptions/ProductException.h"
#include "Support/Exceptions/StartupInitException.h"
#include "Support/Exceptions/SupportException.h"
#include "common/RecordingLogger.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Talvo::Support;

namespace
{
    // Gives the expectations a std::string, which compares with plain literals and prints readably
    // when a check fails.
    std::string Narrow(const talvo_wstring& in_text)
    {
        return in_text.GetAsAnsiString(ENC_UTF8);
    }

    /// Gives "<locale>|<component>|<key>(<p1>,<p2>)" with native code 1000 + component, and
    /// native code -1 for the key "Missing"; counts lookups.
    class FakeMessageSource : public IMessageSource
    {
    public:
        void LoadMessage(const std::string& in_locale, const talvo_wstring& in_key, talvo_int32 in_componentId,
                         talvo_wstring& out_message, talvo_int32& out_nativeErrorCode) override
        {
            // Forwards with an empty parameter list, so both overloads count one lookup and build
            // their text in the same place.
            LoadMessage(in_locale, in_key, in_componentId, std::vector<talvo_wstring>(), out_message, out_nativeErrorCode);
        }

        void LoadMessage(const std::string& in_locale, const talvo_wstring& in_key, talvo_int32 in_componentId,
                         const std::vector<talvo_wstring>& in_parameters, talvo_wstring& out_message,
                         talvo_int32& out_nativeErrorCode) override
        {
            // Counted before anything else, so a lookup of the key "Missing" counts as well. Tests
            // compare this number to tell a fresh lookup from a cached text.
            ++m_lookups;
            std::string text = in_locale + "|" + std::to_string(in_componentId) + "|" + Narrow(in_key);
            if (!in_parameters.empty())
            {
                // The bare comma is deliberate contrast to what(), which joins with a comma and a
                // space: "(a.cpp,12)" came from this source, "(12, x)" from the exception itself.
                text += "(" + Narrow(talvo_wstring::Join(in_parameters, ",")) + ")";
            }
            out_message = text;
            // Component 3 gives 1003 and component 2 would give 1002, but the key "Missing" gives
            // -1 whatever the component. The text is filled in either way.
            out_nativeErrorCode = ("Missing" == Narrow(in_key)) ? -1 : 1000 + in_componentId;
        }

        int m_lookups = 0;
    };

    std::vector<talvo_wstring> Params(std::initializer_list<const char*> in_texts)
    {
        std::vector<talvo_wstring> params;
        for (const char* text : in_texts)
        {
            params.emplace_back(text);
        }
        return params;
    }

    // Runs the callable and converts whatever it throws. The conversion reads the exception being
    // handled, so it has to happen inside the catch block and not after it. The component is only
    // a fallback: an ErrorException keeps its own, as the case with component 100 shows.
    ErrorException Caught(const std::function<void()>& in_throw, talvo_int32 in_component = SUPPORT_ERROR)
    {
        try
        {
            in_throw();
        }
        catch (...)
        {
            return ErrorException::GetCurrentExceptionAsErrorException(in_component);
        }
        // FAIL() contains a plain return and cannot be used in a function that returns a value, so
        // the failure is recorded here and a placeholder error satisfies the return type.
        ADD_FAILURE() << "nothing thrown";
        return ErrorException(DIAG_GENERAL_ERROR, 0, "none");
    }
}

TEST(ErrorExceptionTest, ConstructorsFillEveryField)
{
    // After the key come row and then column, both plain integers; the different values 7 and 3
    // would reveal a swap.
    const ErrorException keyed(DIAG_INVALID_CURSOR_STATE, ODBC_ERROR, "CursorNotOpen", 7, 3);
    EXPECT_EQ(DIAG_INVALID_CURSOR_STATE, keyed.GetStateKey());
    EXPECT_FALSE(keyed.HasCustomState());
    EXPECT_EQ(ODBC_ERROR, keyed.GetComponentId());
    EXPECT_EQ("CursorNotOpen", Narrow(keyed.GetMessageKeyOrText()));
    EXPECT_FALSE(keyed.HasMessageParams());
    EXPECT_FALSE(keyed.HasPreformattedMessage());
    EXPECT_EQ(7, keyed.GetRowNumber());
    EXPECT_EQ(3, keyed.GetColumnNumber());

    const ErrorException withParams(DIAG_GENERAL_ERROR, DSI_ERROR, "InvalidColumnNum", Params({"12", "x"}));
    ASSERT_EQ(2u, withParams.GetMessageParams().size());
    EXPECT_EQ("12", Narrow(withParams.GetMessageParams()[0].GetText()));
    EXPECT_EQ("x", Narrow(withParams.GetMessageParams()[1].GetText()));
    // Leaving out row and column must give the two "no number" constants rather than 0 or another
    // usable position.
    EXPECT_EQ(NO_ROW_NUMBER, withParams.GetRowNumber());
    EXPECT_EQ(NO_COLUMN_NUMBER, withParams.GetColumnNumber());
    // what() needs no message source: it shows the key, followed by the parameters in parentheses.
    EXPECT_STREQ("InvalidColumnNum(12, x)", withParams.what());

    // With only an SQLState given, the state key becomes DIAG_GENERAL_ERROR and the real code is
    // found in the custom state. A caller that reads just the state key would lose 42S02.
    const ErrorException custom(SQLState("42S02"), 100, "TableNotFound", Params({"t"}), 1, 2);
    EXPECT_EQ(DIAG_GENERAL_ERROR, custom.GetStateKey());
    EXPECT_TRUE(custom.HasCustomState());
    EXPECT_STREQ("42S02", custom.GetCustomState().c_str());
    EXPECT_EQ(100, custom.GetComponentId());

    // When both are given, neither replaces the other. 08S02 is not among the codes of the
    // enumeration, so it can be carried only as a custom state.
    const ErrorException both(DIAG_COMM_LINK_FAILURE, SQLState("08S02"), LocalizableDiagnostic(200, "Lost"));
    EXPECT_EQ(DIAG_COMM_LINK_FAILURE, both.GetStateKey());
    EXPECT_STREQ("08S02", both.GetCustomState().c_str());

    // The leading true marks the text as final, so it is kept as written and what() returns it
    // unchanged.
    const ErrorException preformatted(true, DIAG_INDICATOR_VAR_REQD, -1, "Indicator variable required", 4, 5);
    EXPECT_TRUE(preformatted.HasPreformattedMessage());
    EXPECT_EQ("Indicator variable required", Narrow(preformatted.GetMessageKeyOrText()));
    EXPECT_STREQ("Indicator variable required", preformatted.what());
    // The overload with an out parameter must deliver the same text as the one that returns it.
    talvo_wstring keyOrText;
    preformatted.GetMessageKeyOrText(keyOrText);
    EXPECT_EQ("Indicator variable required", Narrow(keyOrText));

    // The same argument order with false makes the string an ordinary key, and this time the state
    // comes as an SQLState instead of a DiagState.
    const ErrorException notPreformatted(false, SQLState("01S07"), SUPPORT_ERROR, "FractionalTrunc", -1, -1);
    EXPECT_FALSE(notPreformatted.HasPreformattedMessage());
    EXPECT_EQ(SUPPORT_ERROR, notPreformatted.GetComponentId());
    EXPECT_STREQ("01S07", notPreformatted.GetCustomState().c_str());
}

TEST(ErrorExceptionTest, CopyKeepsEverythingAndSharesTheDiagnostic)
{
    FakeMessageSource source;
    ErrorException original(SQLState("HYT00"), 100, "Timeout", Params({"30"}), 9, 4);
    // This lookup has to come before the copy is made. It leaves the count at 1, and the copy can
    // keep it there only by reusing the text obtained here.
    original.GetMessageText(&source, "en-US");

    const ErrorException copy(original);
    EXPECT_EQ(original.GetStateKey(), copy.GetStateKey());
    EXPECT_EQ(original.GetCustomState(), copy.GetCustomState());
    EXPECT_EQ(100, copy.GetComponentId());
    EXPECT_EQ("Timeout", Narrow(copy.GetMessageKeyOrText()));
    ASSERT_EQ(1u, copy.GetMessageParams().size());
    EXPECT_EQ(9, copy.GetRowNumber());
    EXPECT_EQ(4, copy.GetColumnNumber());
    // The copy refers to the same diagnostic record and not to an equal one of its own.
    EXPECT_TRUE(copy.GetDiagnostic().SharesRecordWith(original.GetDiagnostic()));
    EXPECT_STREQ(original.what(), copy.what());

    // The cached text travels with the copy: no second lookup.
    EXPECT_EQ("en-US|100|Timeout(30)", Narrow(copy.GetMessageText(&source, "en-US")));
    EXPECT_EQ(1, source.m_lookups);

    // Starts with another state, component and key and with no row, so a field that assignment
    // left behind would differ from the original.
    ErrorException assigned(DIAG_GENERAL_ERROR, 1, "Other");
    assigned = original;
    EXPECT_EQ(9, assigned.GetRowNumber());
    EXPECT_TRUE(assigned.HasCustomState());
    EXPECT_EQ("Timeout", Narrow(assigned.GetMessageKeyOrText()));
}

TEST(ErrorExceptionTest, RowAndColumnOverwriteRules)
{
    struct Case
    {
        talvo_int64 initialRow;
        talvo_int64 newRow;
        bool overwrite;
        talvo_int64 expectedRow;
    };
    // Both NO_ROW_NUMBER and ROW_NUMBER_UNKNOWN count as not yet set, so a new number is taken
    // without overwrite. A real row such as 3 stays unless overwrite is true, and the last case
    // shows that overwrite can also remove a row number again.
    const Case rowCases[] = {
        {NO_ROW_NUMBER, 5, false, 5},
        {ROW_NUMBER_UNKNOWN, 5, false, 5},
        {3, 5, false, 3},
        {3, 5, true, 5},
        {3, NO_ROW_NUMBER, true, NO_ROW_NUMBER},
    };
    for (const Case& c : rowCases)
    {
        SCOPED_TRACE(testing::Message() << c.initialRow << " -> " << c.newRow << " overwrite " << c.overwrite);
        ErrorException error(DIAG_GENERAL_ERROR, 1, "Key", c.initialRow, NO_COLUMN_NUMBER);
        error.SetRowNumber(c.newRow, c.overwrite);
        EXPECT_EQ(c.expectedRow, error.GetRowNumber());
        // Setting the row must leave the column alone, which a mix-up of the two fields would
        // break.
        EXPECT_EQ(NO_COLUMN_NUMBER, error.GetColumnNumber());
    }

    ErrorException error(DIAG_GENERAL_ERROR, 1, "Key");
    // Columns follow the same rule, here on one object in sequence: 2 is taken because no column
    // was set, 6 is then ignored because overwrite defaults to false, and the explicit true
    // finally lets 6 through.
    error.SetColumnNumber(2);
    EXPECT_EQ(2, error.GetColumnNumber());
    error.SetColumnNumber(6);
    EXPECT_EQ(2, error.GetColumnNumber());
    error.SetColumnNumber(6, true);
    EXPECT_EQ(6, error.GetColumnNumber());
}

TEST(ErrorExceptionTest, MessageTextFromTheSource)
{
    FakeMessageSource source;
    talvo_int32 native = 0;

    const ErrorException keyed(DIAG_GENERAL_ERROR, SUPPORT_ERROR, "InvalidArgument", Params({"a.cpp", "12"}));
    EXPECT_EQ("en-US|3|InvalidArgument(a.cpp,12)", Narrow(keyed.GetMessageText(&source, "en-US", native)));
    EXPECT_EQ(1003, native);
    // Asking again in the same locale is answered without a lookup, so the count stays at 1. The
    // cached text is valid for that locale only: fr-FR below needs a second lookup, or the caller
    // would get the English text.
    keyed.GetMessageText(&source, "en-US", native);
    EXPECT_EQ(1, source.m_lookups);
    EXPECT_EQ(1003, native);
    EXPECT_EQ("fr-FR|3|InvalidArgument(a.cpp,12)", Narrow(keyed.GetMessageText(&source, "fr-FR")));
    EXPECT_EQ(2, source.m_lookups);

    const ErrorException missing(DIAG_GENERAL_ERROR, 2, "Missing");
    // The source's -1 is passed on to the caller as it is. This is the third lookup of the test.
    missing.GetMessageText(&source, "en-US", native);
    EXPECT_EQ(-1, native);

    const ErrorException preformatted(true, DIAG_GENERAL_ERROR, -1, "final text", -1, -1);
    // A preformatted text ignores locale and source, and its native code here is -1.
    EXPECT_EQ("final text", Narrow(preformatted.GetMessageText(&source, "en-US", native)));
    EXPECT_EQ(-1, native);

    const ErrorException empty(DIAG_GENERAL_ERROR, LocalizableDiagnostic());
    // An empty diagnostic gives empty text and native code 0 without asking the source. The final
    // count of 3 is made up of en-US, fr-FR and "Missing", so neither the preformatted nor the
    // empty error added to it.
    EXPECT_EQ("", Narrow(empty.GetMessageText(&source, "en-US", native)));
    EXPECT_EQ(0, native);
    EXPECT_EQ(3, source.m_lookups);
}

// A parameter with a text of its own for the log: the application's message has the real text,
// what(), the log and a copy's what() the log text, also as a parameter of an error around it.
TEST(ErrorExceptionTest, ParameterWithLogTextStaysOutOfTheLog)
{
    FakeMessageSource source;
    // The first parameter has a single text, used everywhere. The second has two: the real one for
    // the message and a substitute for anything that may reach a log.
    const std::vector<LocalizableString> parameters{ LocalizableString(talvo_wstring("7")),
                                                     LocalizableString(talvo_wstring("near 'secret'"),
                                                                       talvo_wstring("<withheld>")) };
    const ErrorException error(DIAG_GENERAL_ERROR, LocalizableDiagnostic(SUPPORT_ERROR, "ServerSaid", parameters));
    EXPECT_EQ("en-US|3|ServerSaid(7,near 'secret')", Narrow(error.GetMessageText(&source, "en-US")));
    // GetText() returns the real text even here, so code that logs a parameter must use ToString()
    // to get the substitute.
    EXPECT_EQ("near 'secret'", Narrow(error.GetMessageParams()[1].GetText()));
    EXPECT_STREQ("ServerSaid(7, <withheld>)", error.what());
    const ErrorException copy(error);
    EXPECT_STREQ("ServerSaid(7, <withheld>)", copy.what());
    // The move is made from a local copy because the vector is const and its elements cannot be
    // moved from. Moving must carry the log text along with the real one; if it were lost,
    // ToString() could no longer give the substitute.
    LocalizableString copied(parameters[1]);
    const LocalizableString moved(std::move(copied));
    EXPECT_EQ("<withheld>", Narrow(moved.ToString()));

    // The whole first error becomes one parameter of another. For the message the source resolves
    // the inner diagnostic and then the outer, each with real texts; what() descends in the same
    // way but takes the log text at every level.
    const ErrorException outer(DIAG_GENERAL_ERROR,
                               LocalizableDiagnostic(SUPPORT_ERROR, "Wrapped",
                                                     { LocalizableString(error.GetDiagnostic()) }));
    EXPECT_EQ("en-US|3|Wrapped(en-US|3|ServerSaid(7,near 'secret'))", Narrow(outer.GetMessageText(&source, "en-US")));
    EXPECT_STREQ("Wrapped(ServerSaid(7, <withheld>))", outer.what());

    TalvoTest::RecordingLogger logger(LOG_ERROR);
    try
    {
        throw copy;
    }
    catch (...)
    {
        // Must be called while the exception is being handled, since the function receives no
        // exception object and finds it itself.
        ErrorException::LogCurrentException(&logger, __FILE__, "Talvo::Test", "Suite", "Case", __LINE__);
    }
    ASSERT_EQ(1u, logger.GetRecords().size());
    // A record reads level, namespace, class, function and then the exception's text, here the one
    // with the substitute.
    EXPECT_EQ("ERROR Talvo::Test::Suite::Case: ServerSaid(7, <withheld>)", logger.GetRecords()[0]);
}

TEST(ErrorExceptionTest, CurrentExceptionConversion)
{
    // The thrower is a callable and not a stored exception because each case is thrown twice, and
    // because the thrown types have no common base, down to a plain int.
    struct Case
    {
        const char* name;
        std::function<void()> thrower;
        DiagState state;
        bool preformatted;
        const char* keyOrText;
        talvo_int32 component;
    };
    // An ErrorException comes through unchanged. Of the others, bad_alloc gets its own state and a
    // message key that can be localized, while everything else becomes a general error with final
    // text. An int carries no text, hence the fixed "Unknown exception".
    const Case cases[] = {
        {"ErrorException", [] { throw ErrorException(DIAG_OPER_CANCELED, 100, "Canceled", 3, 4); },
         DIAG_OPER_CANCELED, false, "Canceled", 100},
        {"std::exception", [] { throw std::runtime_error("disk on fire"); }, DIAG_GENERAL_ERROR, true,
         "disk on fire", 1},
        {"bad_alloc", [] { throw std::bad_alloc(); }, DIAG_MEM_ALLOC_ERR, false, "MemAllocErr", 1},
        {"narrow literal", [] { throw "narrow text"; }, DIAG_GENERAL_ERROR, true, "narrow text", 1},
        {"std::string", [] { throw std::string("string text"); }, DIAG_GENERAL_ERROR, true, "string text", 1},
        {"wide literal", [] { throw L"wide text"; }, DIAG_GENERAL_ERROR, true, "wide text", 1},
        {"std::wstring", [] { throw std::wstring(L"wstring text"); }, DIAG_GENERAL_ERROR, true, "wstring text", 1},
        {"talvo_wstring", [] { throw talvo_wstring("own text"); }, DIAG_GENERAL_ERROR, true, "own text", 1},
        {"int", [] { throw 42; }, DIAG_GENERAL_ERROR, true, "Unknown exception", 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // ODBC_ERROR is passed instead of the default SUPPORT_ERROR, so the expected component 1
        // proves that the argument is used. The first case still expects 100, its own component.
        const ErrorException error(Caught(c.thrower, ODBC_ERROR));
        EXPECT_EQ(c.state, error.GetStateKey());
        EXPECT_EQ(c.preformatted, error.HasPreformattedMessage());
        EXPECT_EQ(c.keyOrText, Narrow(error.GetMessageKeyOrText()));
        EXPECT_EQ(c.component, error.GetComponentId());
        EXPECT_FALSE(error.HasCustomState());

        // Thrown a second time because the handler inside Caught has ended, and the two functions
        // below also need a current exception.
        try
        {
            c.thrower();
        }
        catch (...)
        {
            // Without a message source an allocation failure reads as the standard text.
            EXPECT_EQ((DIAG_MEM_ALLOC_ERR == c.state) ? "std::bad_alloc" : c.keyOrText,
                      Narrow(ErrorException::GetCurrentExceptionMessage()));
            // The diagnostic alone must agree with the full conversion on the text and on whether
            // it is final. For bad_alloc that means the key "MemAllocErr", not the standard text
            // just compared.
            const LocalizableDiagnostic diagnostic(ErrorException::GetCurrentExceptionLocalizableDiagnostic(ODBC_ERROR));
            EXPECT_EQ(c.keyOrText, Narrow(diagnostic.GetMessageKeyOrText()));
            EXPECT_EQ(c.preformatted, diagnostic.IsPreformatted());
        }
    }

    // A converted ErrorException keeps its row and column; others have none.
    const ErrorException kept(Caught([] { throw ErrorException(DIAG_GENERAL_ERROR, 1, "K", 3, 4); }));
    EXPECT_EQ(3, kept.GetRowNumber());
    EXPECT_EQ(4, kept.GetColumnNumber());
    // A logic_error knows no position, so both numbers must be the "none" constants rather than
    // leftovers or zeros.
    const ErrorException converted(Caught([] { throw std::logic_error("x"); }));
    EXPECT_EQ(NO_ROW_NUMBER, converted.GetRowNumber());
    EXPECT_EQ(NO_COLUMN_NUMBER, converted.GetColumnNumber());
}

TEST(ErrorExceptionTest, CurrentDiagnosticAsParameterOfAnotherError)
{
    FakeMessageSource source;
    try
    {
        throw ErrorException(DIAG_GENERAL_ERROR, SUPPORT_ERROR, "LibsLoadFailed", Params({"libx.so"}));
    }
    catch (...)
    {
        LocalizableStringVecBuilder builder(1);
        // The inner diagnostic is taken from the exception being handled and wrapped as a
        // parameter with its own component. That is why the expected text shows 3 inside the
        // parentheses and 1 outside.
        builder.AddParameter(LocalizableString(ErrorException::GetCurrentExceptionLocalizableDiagnostic()));
        const Talvo::ODBC::ODBCInternalException outer(
            LocalizableDiagnostic(ODBC_ERROR, "NoSQLGetPrivateProfileString", builder.GetParameters()));
        // The inner error is looked up in the same locale as the outer one.
        EXPECT_EQ("de-DE|1|NoSQLGetPrivateProfileString(de-DE|3|LibsLoadFailed(libx.so))",
                  Narrow(outer.GetMessageText(&source, "de-DE")));
        // Without a source both levels fall back to key and parameters, nested in the same way.
        EXPECT_STREQ("NoSQLGetPrivateProfileString(LibsLoadFailed(libx.so))", outer.what());
    }
}

TEST(ErrorExceptionTest, LogCurrentExceptionWritesAtErrorAndNeverThrows)
{
    TalvoTest::RecordingLogger logger(LOG_ERROR);
    try
    {
        throw std::runtime_error("boom");
    }
    catch (...)
    {
        ErrorException::LogCurrentException(&logger, __FILE__, "Talvo::Test", "Suite", "Case", __LINE__);
        // A null logger is accepted and does nothing, so a caller need not test for one. The
        // single record expected below comes from the first call.
        ErrorException::LogCurrentException(nullptr, __FILE__, "Talvo::Test", "Suite", "Case", __LINE__);
    }
    ASSERT_EQ(1u, logger.GetRecords().size());
    EXPECT_EQ("ERROR Talvo::Test::Suite::Case: boom", logger.GetRecords()[0]);

    TalvoTest::RecordingLogger quiet(LOG_WARNING);
    // At LOG_FATAL an error entry is below the threshold, so the exception is handled without
    // leaving a record.
    quiet.SetLogLevel(LOG_FATAL);
    try
    {
        throw ErrorException(DIAG_GENERAL_ERROR, 1, "Key");
    }
    catch (...)
    {
        ErrorException::LogCurrentException(&quiet, __FILE__, "Talvo::Test", "Suite", "Case", __LINE__);
    }
    EXPECT_TRUE(quiet.GetRecords().empty());
}

TEST(ErrorExceptionFamilyTest, StateComponentAndKeyOfEachClass)
{
    using namespace Talvo;
    // The error is held as the base class by value, so each derived object is cut down to its
    // ErrorException part. The loop therefore checks only what the derived constructor passed to
    // the base; the types themselves are tested further down.
    struct Case
    {
        const char* name;
        ErrorException error;
        DiagState state;
        talvo_int32 component;
        const char* key;
        size_t paramCount;
    };
    // Two parameters, so the count of 2 in the table shows that the constructor passed the list on
    // instead of dropping it.
    std::vector<LocalizableString> twoParams{talvo_wstring("f.cpp"), talvo_wstring("10")};
    // Several classes settle the state themselves, such as InvalidCatalogException and
    // OperationCanceledException, and others take it as an argument. With SupportError the code
    // decides both state and key: an invalid date value gives DIAG_INVALID_DATETIME_FORMAT, the
    // other codes used here give DIAG_GENERAL_ERROR. A class built from a key alone supplies its
    // own component, and StartupInitException uses -1 with a complete sentence in place of a key.
    const Case cases[] = {
        {"SupportException", SupportException(SupportError(QV_ERR_INVALID_DATE_VALUE)), DIAG_INVALID_DATETIME_FORMAT,
         SUPPORT_ERROR, "InvalidDateValue", 0},
        {"SupportException+params", SupportException(SupportError(QV_ERR_SWAP_ENCRYPT), twoParams), DIAG_GENERAL_ERROR,
         SUPPORT_ERROR, "SwapEncryptionError", 2},
        {"InvalidArgumentException", InvalidArgumentException(SupportError(QV_ERR_INVALID_ARG), twoParams),
         DIAG_GENERAL_ERROR, SUPPORT_ERROR, "InvalidArgument", 2},
        {"InvalidArgumentException(diag)",
         InvalidArgumentException(DIAG_INVALID_ATTR_VAL, LocalizableDiagnostic(4, "InvalidArgument")),
         DIAG_INVALID_ATTR_VAL, 4, "InvalidArgument", 0},
        {"InvalidOperationException", InvalidOperationException(SupportError(QV_ERR_INVALID_OPR), twoParams),
         DIAG_GENERAL_ERROR, SUPPORT_ERROR, "InvalidOperation", 2},
        {"InvalidTypeConversionException",
         InvalidTypeConversionException(SupportError(QV_ERR_DATA_CONV_ALG_NOT_SUPPORTED), twoParams),
         DIAG_GENERAL_ERROR, SUPPORT_ERROR, "DataConvAlgorithmNotSupported", 2},
        {"BadPrecisionException", BadPrecisionException(SupportError(QV_ERR_PREC_EXCEEDED)), DIAG_GENERAL_ERROR,
         SUPPORT_ERROR, "MaxPrecisionExceeded", 0},
        {"BadScaleException", BadScaleException(SupportError(QV_ERR_SCALE_LESS_THAN_ZERO)), DIAG_GENERAL_ERROR,
         SUPPORT_ERROR, "ScaleLessThanZero", 0},
        {"ProductException", ProductException(talvo_wstring("NumberTooBig")), DIAG_GENERAL_ERROR, SUPPORT_ERROR,
         "NumberTooBig", 0},
        {"NumberConversionOutOfRangeException", NumberConversionOutOfRangeException(talvo_wstring("OutOfRange")),
         DIAG_GENERAL_ERROR, SUPPORT_ERROR, "OutOfRange", 0},
        {"InvalidCatalogException", InvalidCatalogException(DSI_ERROR, "InvalidCurrentCatalog", Params({"cat"})),
         DIAG_INVALID_CATALOG_NAME, DSI_ERROR, "InvalidCurrentCatalog", 1},
        {"DSIException", DSI::DSIException(LocalizableDiagnostic(DSI_ERROR, "DSIMemAllocErr")), DIAG_GENERAL_ERROR,
         DSI_ERROR, "DSIMemAllocErr", 0},
        {"DSIException(state)",
         DSI::DSIException(DIAG_MEM_ALLOC_ERR, LocalizableDiagnostic(DSI_ERROR, "DSIMemAllocErr")),
         DIAG_MEM_ALLOC_ERR, DSI_ERROR, "DSIMemAllocErr", 0},
        {"BadColumnException", DSI::BadColumnException(LocalizableDiagnostic(DSI_ERROR, "InvalidColumnNum")),
         DIAG_GENERAL_ERROR, DSI_ERROR, "InvalidColumnNum", 0},
        {"BadDefaultParamException",
         DSI::BadDefaultParamException(LocalizableDiagnostic(DSI_ERROR, "BadDefault"), 2, 3), DIAG_INVALID_DFLT_PARAM,
         DSI_ERROR, "BadDefault", 0},
        {"OperationCanceledException", DSI::OperationCanceledException(ODBC_ERROR, "OperationCanceled"),
         DIAG_OPER_CANCELED, ODBC_ERROR, "OperationCanceled", 0},
        {"CallbackException", DSI::WriteToInputParamException(ODBC_ERROR, "WriteToInputParam", 1, 2),
         DIAG_GENERAL_ERROR, ODBC_ERROR, "WriteToInputParam", 0},
        {"ODBCInternalException", ODBC::ODBCInternalException("InvalidStmt"), DIAG_GENERAL_ERROR, ODBC_ERROR,
         "InvalidStmt", 0},
        {"NoDataException", ODBC::NoDataException("AttrValNotFound"), DIAG_GENERAL_ERROR, ODBC_ERROR,
         "AttrValNotFound", 0},
        {"StartupInitException", StartupInitException("X is not a legal encoding."), DIAG_GENERAL_ERROR, -1,
         "X is not a legal encoding.", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.state, c.error.GetStateKey());
        EXPECT_EQ(c.component, c.error.GetComponentId());
        EXPECT_EQ(c.key, Narrow(c.error.GetMessageKeyOrText()));
        EXPECT_EQ(c.paramCount, c.error.GetMessageParams().size());
    }
}

TEST(ErrorExceptionFamilyTest, CaughtByClassAndRequiredSettingError)
{
    using namespace Talvo;
    // EXPECT_THROW accepts an exception that a handler for the named type would catch, so naming a
    // base class here checks the inheritance that existing catch blocks depend on.
    EXPECT_THROW(throw DSI::NoDataInputParamException(ODBC_ERROR, "NoData"), DSI::CallbackException);
    EXPECT_THROW(throw ODBC::NoDataException("AttrValNotFound"), ODBC::ODBCInternalException);
    EXPECT_THROW(throw BadScaleException(SupportError(QV_ERR_SCALE_EXCEEDED)), BadTypeMetadataException);
    EXPECT_THROW(throw NumberConversionInvalidDataException(talvo_wstring("Bad")), ProductException);

    try
    {
        // The helper throws by itself instead of returning an exception; coming back from it is a
        // failure.
        DSI::DSIExceptionUtilities::DSIThrowRequiredSettingNotFoundException("Host");
        FAIL() << "did not throw";
    }
    catch (const DSI::DSIException& e)
    {
        // The state is checked by name and by code, so neither the choice of state nor its
        // SQLSTATE can change unnoticed.
        EXPECT_EQ(DIAG_INVALID_AUTH_SPEC, e.GetStateKey());
        EXPECT_STREQ("28000", GetSQLStateText(e.GetStateKey()));
        EXPECT_EQ(DSI_ERROR, e.GetComponentId());
        EXPECT_EQ("DSIReqSettingNotFound", Narrow(e.GetMessageKeyOrText()));
        // An ASSERT and not an EXPECT, because the next line reads element 0 and must not run on
        // an empty list.
        ASSERT_EQ(1u, e.GetMessageParams().size());
        EXPECT_EQ("Host", Narrow(e.GetMessageParams()[0].GetText()));
    }
}

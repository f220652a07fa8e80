// Scalar functions in the server's dialect: the forms older servers lack, CAST and CONVERT to the
// server's types, and TIMESTAMPADD and TIMESTAMPDIFF by server version.

#include "SQLizer/FenroSQLizer.h"

#include "Fenro/Utils/FenroSettings.h"
#include "Fenro/Utils/FenroUtils.h"
#include "SQLEngine/AETree/Value/AECastFn.h"
#include "SQLEngine/AETree/Value/AECustomScalarFn.h"
#include "SQLEngine/AETree/Value/AELiteral.h"
#include "SQLEngine/AETree/Value/AEScalarFn.h"
#include "SQLEngine/AETree/Value/AEValueList.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/DSIExt/DSIExtDataEngineContext.h"
#include "SQLEngine/DSIExt/DSIExtSqlDataEngine.h"
#include "SQLizer/SQLizerConstants.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Logging/LogHelpers.h"
#include "Support/PlatformAbstraction/StringUtilities.h"
#include "Support/TypedDataWrapper/AttributeData.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

#include <sqlext.h>

#include <cstring>

namespace Talvo
{
namespace Fenro
{
using namespace SQLEngine;
using SQLizer::SQLizerAppendText;

namespace
{
// Writes scalar functions and casts as Spark SQL. HandleScalarFn picks a handler by function ID;
// most handlers have their arguments written by GenerateArgumentTexts and join the fixed pieces
// around them with AppendPieces, which checks the length bound. Timestamp arithmetic puts the unit
// keyword in upper case, then looks it up or compares it with its quotes, and takes a newer or a
// legacy form by server version. Casts go by the type in the node's metadata, while CHAR and
// VARCHAR lengths come from the argument list or a configured default. Forms the server lacks are
// refused with an error.
#define FENRO_FUNCTIONS_ENTRANCE(name) \
    TALVO_LOG_FUNCTION_ENTRANCE(GetLogger(), "Talvo::Gravlin", "GVSQLizer", name)

    // The quotes belong to these keys: the unit arrives as the written text of a string literal,
    // quotes included, and is compared in that form.
    const char* const SQL_TSI_FRAC_SECOND = "'SQL_TSI_FRAC_SECOND'";
    const char* const SQL_TSI_SECOND = "'SQL_TSI_SECOND'";
    const char* const SQL_TSI_MINUTE = "'SQL_TSI_MINUTE'";
    const char* const SQL_TSI_HOUR = "'SQL_TSI_HOUR'";
    const char* const SQL_TSI_DAY = "'SQL_TSI_DAY'";
    const char* const SQL_TSI_WEEK = "'SQL_TSI_WEEK'";
    const char* const SQL_TSI_MONTH = "'SQL_TSI_MONTH'";
    const char* const SQL_TSI_QUARTER = "'SQL_TSI_QUARTER'";
    const char* const SQL_TSI_YEAR = "'SQL_TSI_YEAR'";

    [[noreturn]] void ThrowFunctionError(const char* in_key, const std::vector<Support::talvo_wstring>& in_params = {})
    {
        TALVO_THROW(Support::ErrorException(Support::DIAG_GENERAL_ERROR, Support::FENRO_ERROR,
                                            Support::talvo_wstring(in_key), in_params));
    }

    [[noreturn]] void ThrowUnsupportedInterval(const std::string& in_unit)
    {
        ThrowFunctionError("FenroUnsupportedTimestampInterval",
                           {Support::talvo_wstring(in_unit.data(), static_cast<talvo_int32>(in_unit.size()),
                                                   Support::ENC_UTF8)});
    }

    /// Refused so that the application sees the reason: its own text names the same function.
    [[noreturn]] void ThrowUnsupportedFunction(AEScalarFn* in_node)
    {
        ThrowFunctionError("FenroUnsupportedScalarFunction", {in_node->GetScalarFnName()});
    }

    AELiteral* LiteralOrNull(AENode* in_node)
    {
        // The node type is tested before the downcast, so callers get null for a column, a
        // parameter or an expression.
        return (AE_NT_VX_LITERAL == in_node->GetNodeType()) ? static_cast<AELiteral*>(in_node) : nullptr;
    }

    /// A CAST or CONVERT to a type the server's casts lack, refused with the conversion named
    /// ("CONVERT to SQL_FLOAT", "CAST to NUMERIC") so that the application sees which one.
    [[noreturn]] void ThrowUnsupportedCastTarget(AEScalarFn* in_node)
    {
        AEValueList* arguments = in_node->GetArguments();
        // The name is taken from the second argument if that is a literal, then from the metadata,
        // and at last is a question mark. HandleCast also comes here when metadata is missing, so
        // the error message must not depend on it.
        AELiteral* typeName = ((nullptr != arguments) && (1 < arguments->GetChildCount()))
                                  ? LiteralOrNull(arguments->GetChild(1))
                                  : nullptr;
        Support::talvo_wstring name = (nullptr != typeName) ? typeName->GetLiteralValue()
                                      : (nullptr != in_node->GetMetadata()) ? in_node->GetMetadata()->GetTypeName()
                                                                            : Support::talvo_wstring(L"?");
        Support::talvo_wstring construct(
            (AE_NT_VX_CAST_FN == in_node->GetNodeType()) ? L"CAST to " : L"CONVERT to ");
        construct += name;
        ThrowFunctionError("FenroUntranslatableConstruct", {construct});
    }

    /// 10^-n as a decimal literal when in_places is the text of a whole number n of at most 38
    /// places either way (as a literal, a negated literal or a parameter's value writes it),
    /// else empty.
    std::string DecimalPowerOfTen(const std::string& in_places)
    {
        // The text 2 gives 0.01, 0 gives 1 and (-2) gives 100, while 1.5 or a column name gives an
        // empty string.
        std::string digits;
        bool isNegative = false;
        for (const char c : in_places)
        {
            // A minus counts once and just ahead of the digits. In 5-2, or after an earlier minus,
            // it falls to the last test of the loop, and the text is not taken as a whole number.
            if (('-' == c) && digits.empty() && !isNegative)
            {
                isNegative = true;
            }
            else if (('0' <= c) && (c <= '9'))
            {
                digits += c;
            }
            else if (('(' != c) && (')' != c) && (' ' != c))
            {
                return std::string();
            }
        }
        // The order of the tests matters: stoi throws on an empty string and on a number too long
        // for an int, and both are ruled out before it is called.
        if (digits.empty() || (2 < digits.size()) || (38 < std::stoi(digits)))
        {
            return std::string();
        }
        const int places = std::stoi(digits);
        // Zero places must take this branch, because the fraction below writes places - 1 zeros
        // and that count would drop below zero. Three negative places give 1000.
        if (isNegative || (0 == places))
        {
            return "1" + std::string(static_cast<size_t>(places), '0');
        }
        // Two places give one zero and then the 1, so 0.01.
        return "0." + std::string(static_cast<size_t>(places - 1), '0') + "1";
    }

    void AppendPiece(std::string& io_text, const std::string& in_piece)
    {
        SQLizerAppendText(io_text, in_piece);
    }

    void AppendPiece(std::string& io_text, const char* in_piece)
    {
        // The length is measured and checked before the copy, as in the overload for strings; this
        // one spares the fixed pieces a temporary string.
        SQLizer::SQLizerCheckTextLength(io_text.size() + std::strlen(in_piece));
        io_text += in_piece;
    }

    /// Appends the pieces in order, each checked against the bound on a text's length before it
    /// is copied, so a form that repeats its arguments stops at the bound.
    template <typename... Pieces>
    void AppendPieces(std::string& io_text, const Pieces&... in_pieces)
    {
        (AppendPiece(io_text, in_pieces), ...);
    }

    /// The type keyword written in a cast for an ODBC or SQL character type name; built when the
    /// library loads and only read afterwards.
    const std::map<std::string, std::string> FENRO_CAST_CHAR_VARCHAR_MAP = {
            {"SQL_CHAR", "CHAR"},
            {"SQL_WCHAR", "CHAR"},
            {"CHARACTER", "CHAR"},
            {"NATIONAL CHARACTER", "CHAR"},
            {"NATIONAL CHAR", "CHAR"},
            {"NCHAR", "CHAR"},
            {"SQL_VARCHAR", "VARCHAR"},
            {"SQL_WVARCHAR", "VARCHAR"},
            {"CHARACTER VARYING", "VARCHAR"},
            {"CHAR VARYING", "VARCHAR"},
            {"NATIONAL CHARACTER VARYING", "VARCHAR"},
            {"NATIONAL CHAR VARYING", "VARCHAR"},
            {"NCHAR VARYING", "VARCHAR"},
    };

    bool IsSparkVersionAbove300(const FenroSettings& in_settings)
    {
        // True from 3.0.1 on and false for 3.0.0 itself. HandleTimestampAdd uses it to keep
        // seconds and their fractions away from make_interval on 3.0.0.
        return (3 < in_settings.m_serverMajorVersion) ||
               ((3 == in_settings.m_serverMajorVersion) &&
                ((0 < in_settings.m_serverMinorVersion) || (0 < in_settings.m_serverPatchVersion)));
    }

    /// A value of a timestamp type that is not a marker.
    bool IsTimestampOperand(AENode* in_node)
    {
        // A marker counts as not a timestamp because its bound value may have another type. An
        // operand without metadata is treated the same way, which at worst costs a cast that
        // changes nothing.
        if (!in_node->IsValueExpr() || (AE_NT_VX_PARAMETER == in_node->GetNodeType()))
        {
            return false;
        }
        const Support::SqlTypeMetadata* metadata = in_node->GetAsValueExpr()->GetMetadata();
        return (nullptr != metadata) &&
               ((SQL_TYPE_TIMESTAMP == metadata->GetSqlType()) || (SQL_TIMESTAMP == metadata->GetSqlType()));
    }

}

// For each unit, the base unit that the legacy addition works in and how many of them it holds: a
// week is 7 days, a quarter 3 months, an hour 3600 seconds. The keys are pointers to string
// literals, set before any dynamic initialization, so the map can be built at load time.
const std::map<std::string, std::pair<std::string, talvo_int32>> FenroSQLizer::s_intervalMap =
    FenroSQLizer::InitializeIntervalMap();

// For each unit, how many arguments of make_interval come before its place, and a factor for the
// count, empty where none is needed. A quarter has no place of its own and goes to months with the
// factor 3.
const std::map<std::string, std::pair<talvo_int32, std::string>> FenroSQLizer::s_intervalToMakeIntervalMap =
    FenroSQLizer::InitializeMakeIntervalMap();

bool FenroSQLizer::IsSparkVersionAtLeast(const FenroSettings& in_settings, talvo_uint16 in_major,
                                         talvo_uint16 in_minor)
{
    // The minor version matters only when the majors are equal: 3.0 is at least 2.4 although 0 is
    // less than 4. The patch version is not compared.
    return (in_settings.m_serverMajorVersion > in_major) ||
           ((in_settings.m_serverMajorVersion == in_major) && (in_settings.m_serverMinorVersion >= in_minor));
}

std::map<std::string, std::pair<std::string, talvo_int32>> FenroSQLizer::InitializeIntervalMap()
{
    // The fraction of a second is its own base unit, not a share of a second, which lets
    // GenerateLegacyTimestampAdd recognise and refuse it.
    return {
        {SQL_TSI_FRAC_SECOND, {SQL_TSI_FRAC_SECOND, 1}},
        {SQL_TSI_SECOND, {SQL_TSI_SECOND, 1}},
        {SQL_TSI_MINUTE, {SQL_TSI_SECOND, 60}},
        {SQL_TSI_HOUR, {SQL_TSI_SECOND, 3600}},
        {SQL_TSI_DAY, {SQL_TSI_DAY, 1}},
        {SQL_TSI_WEEK, {SQL_TSI_DAY, 7}},
        {SQL_TSI_MONTH, {SQL_TSI_MONTH, 1}},
        {SQL_TSI_QUARTER, {SQL_TSI_MONTH, 3}},
        {SQL_TSI_YEAR, {SQL_TSI_MONTH, 12}},
    };
}

std::map<std::string, std::pair<talvo_int32, std::string>> FenroSQLizer::InitializeMakeIntervalMap()
{
    // A fraction of a second is a billionth; the factor is a decimal literal so that the server
    // multiplies exactly (make_interval keeps microseconds).
    return {
        {SQL_TSI_YEAR, {0, ""}},   {SQL_TSI_MONTH, {1, ""}},  {SQL_TSI_QUARTER, {1, "3"}},
        {SQL_TSI_WEEK, {2, ""}},   {SQL_TSI_DAY, {3, ""}},    {SQL_TSI_HOUR, {4, ""}},
        {SQL_TSI_MINUTE, {5, ""}}, {SQL_TSI_SECOND, {6, ""}}, {SQL_TSI_FRAC_SECOND, {6, "0.000000001"}},
    };
}

std::vector<std::string> FenroSQLizer::GenerateArgumentTexts(AEScalarFn* in_node, size_t in_count,
                                                             const char* in_operation)
{
    AEValueList* arguments = in_node->GetArguments();
    // in_count is a minimum, so further arguments are left unvisited; HandleCast relies on this to
    // have just the value written. A missing or short list is refused before any argument is
    // visited.
    if ((nullptr == arguments) || (arguments->GetChildCount() < in_count))
    {
        SE_THROW_INVALID_OPR(in_operation);
    }
    std::vector<std::string> texts;
    // The texts are kept in argument order, so handlers index them by position and may use one of
    // them several times without visiting its node again.
    texts.reserve(in_count);
    for (size_t i = 0; i < in_count; ++i)
    {
        texts.push_back(VisitNode(arguments->GetChild(i)));
    }
    return texts;
}

void FenroSQLizer::HandleScalarFn(AEScalarFn* in_node, std::string& out_text)
{
    FENRO_FUNCTIONS_ENTRANCE("HandleScalarFn");
    // Functions without a case of their own keep the generic form, so a function needs an entry
    // here just where Spark's name, arguments or result differ.
    switch (in_node->GetScalarFnID())
    {
        case SE_FN_CHAR: HandleChar(in_node, out_text); break;
        case SE_FN_LEFT: HandleLeft(in_node, out_text); break;
        case SE_FN_RIGHT: HandleRight(in_node, out_text); break;
        case SE_FN_EXTRACT: SQLizerBase::HandleExtract(in_node, out_text); break;
        case SE_FN_TIMESTAMPADD: HandleTimestampAdd(in_node, out_text); break;
        case SE_FN_TIMESTAMPDIFF: HandleTimestampDiff(in_node, out_text); break;
        case SE_FN_WEEK: HandleWeek(in_node, out_text); break;
        case SE_FN_ATAN2: HandleAtan2(in_node, out_text); break;
        case SE_FN_MOD: HandleMod(in_node, out_text); break;
        case SE_FN_CONVERT:
        case SE_FN_CAST: HandleCast(in_node, out_text); break;
        case SE_FN_LENGTH: HandleLength(in_node, out_text); break;
        case SE_FN_TRUNCATE: HandleTruncate(in_node, out_text); break;
        case SE_FN_INSERT: HandleInsertFunction(in_node, out_text); break;
        case SE_FN_USER: HandleUser(in_node, out_text); break;
        // The server has it under another name in every version; CURDATE came late.
        case SE_FN_CURDATE: out_text = "CURRENT_DATE()"; break;
        case SE_FN_DATABASE: HandleDatabase(out_text); break;
        // The pattern carries its own SQL quotes because it goes into the text unchanged. Four
        // letters ask for the full name, such as Monday or, for the month below, January.
        case SE_FN_DAYNAME: HandleDateName(in_node, "'EEEE'", out_text); break;
        case SE_FN_MONTHNAME: HandleDateName(in_node, "'MMMM'", out_text); break;
        default: SQLizerBase::HandleScalarFn(in_node, out_text); break;
    }
}

void FenroSQLizer::HandleCustomScalarFn(AECustomScalarFn*, std::string&)
{
    FENRO_FUNCTIONS_ENTRANCE("HandleCustomScalarFn");
    // The server has none of the data engine's own functions: refused rather than written empty.
    ThrowFunctionError("FenroUnsupportSQLType");
}

void FenroSQLizer::HandleMod(AEScalarFn* in_node, std::string& out_text)
{
    FENRO_FUNCTIONS_ENTRANCE("HandleMod");
    // PMOD would turn the sign of a negative dividend's remainder.
    const std::vector<std::string> texts = GenerateArgumentTexts(in_node, 2, "FenroSQLizer::HandleMod");
    std::string text;
    // -7 and 3 give -1 here, where PMOD would give 2. Each argument has its own parentheses, so a
    // sum such as a + 1 is not split by the stronger %.
    AppendPieces(text, "((", texts[0], ") % (", texts[1], "))");
    out_text.swap(text);
}

void FenroSQLizer::HandleLength(AEScalarFn* in_node, std::string& out_text)
{
    FENRO_FUNCTIONS_ENTRANCE("HandleLength");
    // LENGTH leaves trailing blanks out; the server's counts them.
    const std::vector<std::string> texts = GenerateArgumentTexts(in_node, 1, "FenroSQLizer::HandleLength");
    std::string text;
    // 'ab' followed by two blanks counts as 2.
    AppendPieces(text, "LENGTH(RTRIM(", texts[0], "))");
    out_text.swap(text);
}

void FenroSQLizer::HandleTruncate(AEScalarFn* in_node, std::string& out_text)
{
    FENRO_FUNCTIONS_ENTRANCE("HandleTruncate");
    const std::vector<std::string> texts = GenerateArgumentTexts(in_node, 2, "FenroSQLizer::HandleTruncate");
    // x - x % 10^-n: the remainder keeps the sign of x, so the result goes toward zero. A whole
    // number of places gives 10^-n as a decimal literal, exact for exact numbers; any other scale
    // (a column, a marker not yet given its value) goes through POWER, in floating point.
    std::string step = DecimalPowerOfTen(texts[1]);
    // An empty step means that the places are not a usable whole number, and the server has to
    // compute the power for each row.
    if (step.empty())
    {
        AppendPieces(step, "POWER(10, -(", texts[1], "))");
    }
    std::string text;
    // 12.345 with 2 places leaves a remainder of 0.005 and gives 12.34; -12.345 gives -12.34. With
    // -1 places the step is 10, and 127 becomes 120. The first argument is written twice, so a
    // long one counts twice toward the length bound.
    AppendPieces(text, "((", texts[0], ") - ((", texts[0], ") % ", step, "))");
    out_text.swap(text);
}

void FenroSQLizer::HandleInsertFunction(AEScalarFn* in_node, std::string& out_text)
{
    FENRO_FUNCTIONS_ENTRANCE("HandleInsertFunction");
    // INSERT(s, start, length, s2): s2 in place of the length characters of s from start.
    const std::vector<std::string> texts = GenerateArgumentTexts(in_node, 4, "FenroSQLizer::HandleInsertFunction");
    std::string text;
    // INSERT('abcdef', 2, 3, 'X') takes 1 character from the front, then X, then the rest from
    // position 2 + 3 = 5, giving aXef. The text and the start are each written twice.
    AppendPieces(text, "CONCAT(SUBSTRING(", texts[0], ", 1, ", texts[1], " - 1), ", texts[3], ", SUBSTRING(", texts[0],
                 ", ", texts[1], " + ", texts[2], "))");
    out_text.swap(text);
}

void FenroSQLizer::HandleUser(AEScalarFn* in_node, std::string& out_text)
{
    FENRO_FUNCTIONS_ENTRANCE("HandleUser");
    // Spark has CURRENT_USER from 3.2 on; older servers get an error that names the function.
    if (!IsSparkVersionAtLeast(GetSettings(), 3, 2))
    {
        ThrowUnsupportedFunction(in_node);
    }
    out_text = "CURRENT_USER()";
}

void FenroSQLizer::HandleDateName(AEScalarFn* in_node, const char* in_pattern, std::string& out_text)
{
    FENRO_FUNCTIONS_ENTRANCE("HandleDateName");
    const std::vector<std::string> texts = GenerateArgumentTexts(in_node, 1, "FenroSQLizer::HandleDateName");
    std::string text;
    AppendPieces(text, "date_format(", texts[0], ", ", in_pattern, ")");
    out_text.swap(text);
}

void FenroSQLizer::HandleDatabase(std::string& out_text)
{
    FENRO_FUNCTIONS_ENTRANCE("HandleDatabase");
    // The connection's current catalog, the name SQLGetInfo(SQL_DATABASE_NAME) gives: the
    // server's CURRENT_DATABASE() is its current schema.
    const Support::AttributeData* catalog =
        GetDataEngine()->GetContext()->GetProperty(DSI::DSI_CONN_CURRENT_CATALOG);
    // Without a catalog the result is NULL, cast so that the column still has a string type; a
    // bare NULL would have none.
    if ((nullptr == catalog) || catalog->GetWStringValue().IsNull())
    {
        out_text = "CAST(NULL AS STRING)";
        return;
    }
    const std::string name = SQLizer::SQLizerText(catalog->GetWStringValue());
    out_text = SQLizer::SQLizerStringConstant(GetSettings(), name);
}

void FenroSQLizer::HandleAtan2(AEScalarFn* in_node, std::string& out_text)
{
    FENRO_FUNCTIONS_ENTRANCE("HandleAtan2");
    // A setting, not a version test, says whether the server's own function can be used; the CASE
    // below rebuilds it from ATAN otherwise.
    if (GetSettings().m_isSupportsAtan2ScalarFuncNatively)
    {
        SQLizerBase::HandleAtan2(in_node, out_text);
        return;
    }
    const std::vector<std::string> texts = GenerateArgumentTexts(in_node, 2, "FenroSQLizer::HandleAtan2");
    const std::string& a = texts[0];
    const std::string& b = texts[1];
    // ATAN gives angles between -pi/2 and pi/2 alone, so the sign of b decides on a correction by
    // pi. For a = 1 and b = -1, ATAN(-1) + pi is 3pi/4; for a = -1 and b = -1, ATAN(1) - pi is
    // -3pi/4.
    AppendPieces(out_text, "( CASE WHEN (", b, " > 0) THEN ", " (ATAN(", a, "/", b, ")) ");
    AppendPieces(out_text, "WHEN ((", b, " < 0) and (", a, " >= 0)) THEN ", " (ATAN(", a, "/", b, ") + pi()) ");
    AppendPieces(out_text, "WHEN ((", b, " < 0) and (", a, " < 0)) THEN ", " (ATAN(", a, "/", b, ") - pi()) ");
    // The three branches for b = 0 avoid the quotient, which has no value there, and return the
    // angle directly.
    AppendPieces(out_text, "WHEN ((", b, " = 0) and (", a, " > 0)) THEN ", " (pi()/2) ");
    AppendPieces(out_text, "WHEN ((", b, " = 0) and (", a, " < 0)) THEN ", " (-pi()/2) ");
    // A NULL b meets none of the conditions and ends in ELSE. A NULL a gives NULL as well, through
    // ATAN when b is positive and through ELSE otherwise.
    AppendPieces(out_text, "WHEN ((", b, " = 0) and (", a, " = 0)) THEN ", " 0 ", "ELSE NULL END)");
}

void FenroSQLizer::HandleChar(AEScalarFn* in_node, std::string& out_text)
{
    FENRO_FUNCTIONS_ENTRANCE("HandleChar");
    if (GetSettings().m_isSupportsCharScalarFuncNatively)
    {
        SQLizerBase::HandleChar(in_node, out_text);
        return;
    }
    const std::vector<std::string> texts = GenerateArgumentTexts(in_node, 1, "FenroSQLizer::HandleChar");
    // 65 becomes the hexadecimal text 41, then the single byte 41, then the string A. The inner
    // cast is needed because HEX of a string would encode its characters instead of the number.
    AppendPieces(out_text, "CAST(UNHEX(HEX(CAST(", texts[0], " AS INT))) AS STRING)");
}

void FenroSQLizer::HandleLeft(AEScalarFn* in_node, std::string& out_text)
{
    FENRO_FUNCTIONS_ENTRANCE("HandleLeft");
    if (GetSettings().m_isSupportsLeftScalarFuncNatively)
    {
        SQLizerBase::HandleLeft(in_node, out_text);
        return;
    }
    const std::vector<std::string> texts = GenerateArgumentTexts(in_node, 2, "FenroSQLizer::HandleLeft");
    // Positions count from 1, so the second argument serves directly as the length.
    AppendPieces(out_text, "SUBSTRING(", texts[0], ", 1, ", texts[1], ")");
}

void FenroSQLizer::HandleRight(AEScalarFn* in_node, std::string& out_text)
{
    FENRO_FUNCTIONS_ENTRANCE("HandleRight");
    if (GetSettings().m_isSupportsRightScalarFuncNatively)
    {
        SQLizerBase::HandleRight(in_node, out_text);
        return;
    }
    // For 'hello' and 2 the start is 5 - 2 + 1 = 4, which gives lo. For 9 it would be -3 and is
    // raised to 1, so the whole text comes back. The text is written twice, once to be cut and
    // once to be measured.
    const std::vector<std::string> texts = GenerateArgumentTexts(in_node, 2, "FenroSQLizer::HandleRight");
    // A count past the length would give a start below 1, which the server counts from the end.
    AppendPieces(out_text, "SUBSTRING(", texts[0], ", CAST(GREATEST(LENGTH(", texts[0], ") - ", texts[1],
              " + 1, 1) AS INT))");
}

void FenroSQLizer::HandleWeek(AEScalarFn* in_node, std::string& out_text)
{
    FENRO_FUNCTIONS_ENTRANCE("HandleWeek");
    const std::vector<std::string> texts = GenerateArgumentTexts(in_node, 1, "FenroSQLizer::HandleWeek");
    std::string text;
    AppendPieces(text, "WEEKOFYEAR(", texts[0], ")");
    out_text.swap(text);
}

void FenroSQLizer::HandleCast(AEScalarFn* in_node, std::string& out_text)
{
    FENRO_FUNCTIONS_ENTRANCE("HandleCast");
    // CONVERT nodes come through here as well; the node type is tested first because the format
    // string is read from the CAST node.
    if ((AE_NT_VX_CAST_FN == in_node->GetNodeType()) && !in_node->GetAsCastFn()->GetFormatString().IsNull())
    {
        // The server's CAST has no FORMAT: dropping it would convert the value another way.
        ThrowFunctionError("FenroUnsupportSQLType");
    }
    // Just the value is written as an expression. The type name and the length are further
    // arguments, read as literals by the character type helpers.
    const std::vector<std::string> texts = GenerateArgumentTexts(in_node, 1, "FenroSQLizer::HandleCast");
    std::string text;
    AppendPieces(text, "CAST(", texts[0], " AS ");
    const Support::SqlTypeMetadata* metadata = in_node->GetMetadata();
    // Missing metadata is read as an unknown type and so ends in the default branch. The cases for
    // known types may therefore use metadata without a test, as DECIMAL does.
    switch ((nullptr == metadata) ? SQL_UNKNOWN_TYPE : metadata->GetSqlType())
    {
        case SQL_CHAR:
        // This branch returns at once because its result is not a single cast that the closing
        // parenthesis below would complete; the text begun above is dropped.
        case SQL_WCHAR: GenerateCastFixedCharacterType(in_node, texts[0], out_text); return;
        case SQL_VARCHAR:
        case SQL_WVARCHAR: GenerateCastCharacterType(in_node, text); break;
        // The server's strings and bytes have no length; FLOAT is double precision in ODBC and
        // SQL, and NUMERIC the server's DECIMAL.
        case SQL_LONGVARCHAR:
        case SQL_WLONGVARCHAR: text += "STRING"; break;
        case SQL_BINARY:
        case SQL_VARBINARY: text += "BINARY"; break;
        case SQL_FLOAT: text += "DOUBLE"; break;
        case SQL_NUMERIC:
        case SQL_DECIMAL:
            text += "DECIMAL";
            // From this level on precision and scale are written, as in DECIMAL(10,2). A bare
            // DECIMAL has scale 0 on the server and would lose the fraction.
            if (4 <= GetSettings().m_hiveTypeLevel)
            {
                text += "(" + std::to_string(metadata->GetPrecision()) + "," + std::to_string(metadata->GetScale()) +
                        ")";
            }
            break;
        case SQL_INTEGER: text += "INT"; break;
        case SQL_SMALLINT: text += "SMALLINT"; break;
        case SQL_REAL: text += "FLOAT"; break;
        case SQL_DOUBLE: text += "DOUBLE"; break;
        case SQL_DATE:
        case SQL_TYPE_DATE: text += "DATE"; break;
        case SQL_TIMESTAMP:
        case SQL_TYPE_TIMESTAMP: text += "TIMESTAMP"; break;
        case SQL_BIT: text += "BOOLEAN"; break;
        case SQL_TINYINT: text += "TINYINT"; break;
        case SQL_BIGINT: text += "BIGINT"; break;
        // The call does not return, so the closing parenthesis below is reached just by types that
        // have a name.
        default: ThrowUnsupportedCastTarget(in_node);
    }
    AppendPiece(text, ")");
    out_text.swap(text);
}

void FenroSQLizer::GenerateCastFixedCharacterType(AEScalarFn* in_node, const std::string& in_value,
                                                  std::string& out_text)
{
    // The server's CHAR(n) in a cast is a string of the value's own length: the value is padded
    // with blanks to n here, and a longer one is kept whole rather than cut.
    std::string cast;
    // The value becomes a string first, so that the padding and the measuring below both work on
    // its text, also when it is a number or a date.
    AppendPieces(cast, "CAST(", in_value, " AS STRING)");
    const std::string length = CastCharacterLength(in_node);
    std::string text;
    // Without a length there is nothing to pad to, and the plain string is the result.
    if (length.empty())
    {
        text.swap(cast);
    }
    else
    {
        // For a length of 5, 'ab' gets three blanks. For 'abcdefg' GREATEST picks 7, its own
        // length, so rpad neither pads nor cuts it. The value appears twice in the text.
        AppendPieces(text, "rpad(", cast, ", GREATEST(", length, ", char_length(", cast, ")), ' ')");
    }
    out_text.swap(text);
}

std::string FenroSQLizer::CastCharacterLength(AEScalarFn* in_node)
{
    // The list is used without a null test because HandleCast has already had
    // GenerateArgumentTexts refuse a missing one.
    AEValueList* arguments = in_node->GetArguments();
    const size_t count = arguments->GetChildCount();
    if (count < 2)
    {
        ThrowFunctionError("CastArgumentsWrongNumber", {Support::talvo_wstring(std::to_string(count))});
    }
    // The type name is checked here although the length does not need it:
    // GenerateCastCharacterType calls this method first and then dereferences the literal without
    // a test of its own.
    if (nullptr == LiteralOrNull(arguments->GetChild(1)))
    {
        ThrowFunctionError("CastArgumentTypeMismatch");
    }
    // An explicit length counts when it is the third of exactly three arguments and an unsigned
    // integer literal. Otherwise the configured default is used, from Spark 2.2 on and if it is
    // above 0. An empty string tells the callers that there is no length.
    AELiteral* length = (3 == count) ? LiteralOrNull(arguments->GetChild(2)) : nullptr;
    if ((nullptr != length) && (PS_LITERAL_USINT == length->GetLiteralType()))
    {
        return SQLizer::SQLizerText(length->GetLiteralValue());
    }
    const FenroSettings& settings = GetSettings();
    if (IsSparkVersionAtLeast(settings, 2, 2) && (0 < settings.m_defaultStringColumnLength))
    {
        return std::to_string(settings.m_defaultStringColumnLength);
    }
    return std::string();
}

void FenroSQLizer::GenerateCastCharacterType(AEScalarFn* in_node, std::string& out_text)
{
    // This call has to stay first: it throws when the type name is absent or not a literal, and
    // the next statement depends on that.
    const std::string length = CastCharacterLength(in_node);
    std::string name = SQLizer::SQLizerText(LiteralOrNull(in_node->GetArguments()->GetChild(1))->GetLiteralValue());
    // A name without an entry, such as a plain VARCHAR, is written as it came.
    const auto mapped = FENRO_CAST_CHAR_VARCHAR_MAP.find(name);
    if (FENRO_CAST_CHAR_VARCHAR_MAP.end() != mapped)
    {
        name = mapped->second;
    }
    out_text += name;
    std::string upper = name;
    Support::StrToUpper(upper);
    // Just CHAR and VARCHAR take a length, since one after a type such as STRING would not parse.
    // SQL_VARCHAR with the length 20 ends as VARCHAR(20).
    if ((("CHAR" == upper) || ("VARCHAR" == upper)) && !length.empty())
    {
        out_text += "(" + length + ")";
    }
}

void FenroSQLizer::HandleTimestampAdd(AEScalarFn* in_node, std::string& out_text)
{
    FENRO_FUNCTIONS_ENTRANCE("HandleTimestampAdd");
    // The list is not const because two entries are replaced in place: the unit by its upper case
    // form, and the timestamp by a cast where one is needed.
    std::vector<std::string> texts = GenerateArgumentTexts(in_node, 3, "FenroSQLizer::HandleTimestampAdd");
    std::string& unit = texts[0];
    Support::StrToUpper(unit);
    const FenroSettings& settings = GetSettings();
    const bool isSeconds = (SQL_TSI_SECOND == unit) || (SQL_TSI_FRAC_SECOND == unit);
    // Seconds and their fractions need a server past 3.0.0, while the other units use
    // make_interval from 3.0.0 on. On 3.0.0 itself seconds therefore take the legacy form, and
    // fractions are refused there.
    const bool isMakeInterval = isSeconds ? IsSparkVersionAbove300(settings) : (3 <= settings.m_serverMajorVersion);
    if ((isSeconds || (SQL_TSI_MINUTE == unit) || (SQL_TSI_HOUR == unit)) &&
        !IsTimestampOperand(in_node->GetArguments()->GetChild(2)))
    {
        // A date plus hours stays a date on the server, and the date parts of the legacy form
        // would read no time: the operand becomes the timestamp of its midnight first. A
        // marker's value may be a date whatever the marker's type.
        std::string timestamp;
        // With the cast, 5 hours added to the date 2024-05-01 give 2024-05-01 05:00:00.
        AppendPieces(timestamp, "CAST(", texts[2], " AS TIMESTAMP)");
        texts[2].swap(timestamp);
    }
    if (!isMakeInterval)
    {
        GenerateLegacyTimestampAdd(unit, texts[1], texts[2], out_text);
        return;
    }
    AppendPieces(out_text, texts[2], " + ");
    GenerateMakeIntervalFunction(unit, texts[1], out_text);
}

void FenroSQLizer::GenerateMakeIntervalFunction(const std::string& in_unit, const std::string& in_count,
                                                std::string& out_text)
{
    FENRO_FUNCTIONS_ENTRANCE("GenerateMakeIntervalFunction");
    const auto found = s_intervalToMakeIntervalMap.find(in_unit);
    // The position is the number of zeros to write before the count. A unit without an entry gets
    // position 0 and the factor 0, which makes an interval of no length.
    const talvo_int32 position = (s_intervalToMakeIntervalMap.end() == found) ? 0 : found->second.first;
    const std::string factor = (s_intervalToMakeIntervalMap.end() == found) ? "0" : found->second.second;
    AppendPiece(out_text, "make_interval(");
    // Five minutes become make_interval(0, 0, 0, 0, 0, 5) and two quarters make_interval(0, 3 *
    // 2). Places after the count are left out and default to 0 on the server.
    for (talvo_int32 i = 0; i < position; ++i)
    {
        AppendPiece(out_text, "0, ");
    }
    if (!factor.empty())
    {
        AppendPieces(out_text, factor, " * ");
    }
    AppendPieces(out_text, in_count, ")");
}

void FenroSQLizer::GenerateLegacyTimestampAdd(const std::string& in_unit, std::string in_count,
                                              const std::string& in_timestamp, std::string& out_text)
{
    FENRO_FUNCTIONS_ENTRANCE("GenerateLegacyTimestampAdd");
    const auto found = s_intervalMap.find(in_unit);
    const std::string baseUnit = (s_intervalMap.end() == found) ? std::string() : found->second.first;
    const talvo_int32 multiplier = (s_intervalMap.end() == found) ? 0 : found->second.second;
    // The position where the unchanged tail of the timestamp's text begins. The new front is
    // computed without the tail and joined to it: 11 follows the 10 characters of a date, and 20
    // follows the 19 characters of a date and time in whole seconds.
    int cut = 0;
    if ((SQL_TSI_DAY == baseUnit) || (SQL_TSI_MONTH == baseUnit))
    {
        cut = 11;
    }
    else if (SQL_TSI_SECOND == baseUnit)
    {
        if (!IsSparkVersionAtLeast(GetSettings(), 1, 5))
        {
            ThrowUnsupportedInterval(in_unit);
        }
        std::string count;
        // The count is widened before it is multiplied: 600000 hours times 3600 is 2160000000,
        // which an INT cannot hold.
        AppendPieces(count, "CAST(", in_count, " AS BIGINT)");
        in_count.swap(count);
        cut = 20;
    }
    else if (SQL_TSI_FRAC_SECOND == baseUnit)
    {
        // The functions used below work in whole days, months or seconds, so a fraction of a
        // second cannot be added with them.
        ThrowUnsupportedInterval(in_unit);
    }
    // The parentheses keep the count whole: a + 1 weeks become 7 * (a + 1) days, not 7 * a + 1.
    if (1 != multiplier)
    {
        std::string count;
        AppendPieces(count, std::to_string(multiplier), " * (", in_count, ")");
        in_count.swap(count);
    }
    AppendPiece(out_text, "CAST(concat(");
    if (SQL_TSI_MONTH == baseUnit)
    {
        // add_months returns a date and keeps to the end of a shorter month: 2020-01-31 10:00:00
        // plus one month is 2020-02-29, to which the tail adds the 10:00:00 again.
        AppendPieces(out_text, "add_months(", in_timestamp, ", ", in_count, "), ");
    }
    else if (SQL_TSI_DAY == baseUnit)
    {
        // date_add returns a date too, so the time of day again has to come from the tail at
        // position 11.
        AppendPieces(out_text, "date_add(", in_timestamp, ", ", in_count, "), ");
    }
    else if (SQL_TSI_SECOND == baseUnit)
    {
        // Just the first 19 characters go through unix_timestamp, which counts whole seconds; the
        // fraction comes back with the tail. 10:00:00.25 plus 90 minutes adds 60 * 90 = 5400
        // seconds, giving 11:30:00 and then .25.
        AppendPieces(out_text, "from_unixtime(unix_timestamp(substring(", in_timestamp, ", 1, ", std::to_string(cut - 1),
                  ")) + (", in_count, ")), ");
    }
    // This closes the concat opened above: the joined text is cast back, so the result is a
    // timestamp and not a string.
    AppendPieces(out_text, "substring(", in_timestamp, ", ", std::to_string(cut), ")) AS TIMESTAMP)");
}

void FenroSQLizer::HandleTimestampDiff(AEScalarFn* in_node, std::string& out_text)
{
    FENRO_FUNCTIONS_ENTRANCE("HandleTimestampDiff");
    std::vector<std::string> texts = GenerateArgumentTexts(in_node, 3, "FenroSQLizer::HandleTimestampDiff");
    // The keyword may come in any letter case; read as it came, sql_tsi_day would count seconds.
    std::string& unit = texts[0];
    Support::StrToUpper(unit);
    // The two ways of counting differ. months_between measures elapsed time, while the legacy form
    // subtracts calendar fields: from 2019-12-31 to 2020-01-01 is 0 years here and 1 year there.
    if ((2 <= GetSettings().m_serverMajorVersion) &&
        ((SQL_TSI_YEAR == unit) || (SQL_TSI_QUARTER == unit) || (SQL_TSI_MONTH == unit)))
    {
        GenerateMonthsBetween(unit, texts[1], texts[2], out_text);
        return;
    }
    // Half a second is 500000 microseconds and gives 500000000. Servers before 3.1 lack
    // unix_micros, and for them the legacy form refuses this unit.
    if ((SQL_TSI_FRAC_SECOND == unit) && IsSparkVersionAtLeast(GetSettings(), 3, 1))
    {
        // Billionths of a second from the server's microseconds, which is all its timestamps hold.
        AppendPieces(out_text, "((unix_micros(CAST(", texts[2], " AS TIMESTAMP)) - unix_micros(CAST(", texts[1],
                     " AS TIMESTAMP))) * 1000)");
        return;
    }
    GenerateLegacyTimestampDiff(unit, texts[1], texts[2], out_text);
}

void FenroSQLizer::GenerateMonthsBetween(const std::string& in_unit, const std::string& in_timestamp1,
                                         const std::string& in_timestamp2, std::string& out_text)
{
    FENRO_FUNCTIONS_ENTRANCE("GenerateMonthsBetween");
    // The second timestamp goes first because months_between subtracts its second argument from
    // its first. The cast cuts toward zero: 2020-01-15 to 2021-07-15 is 18 months, hence 1 year or
    // 6 quarters.
    AppendPieces(out_text, "CAST((months_between(", in_timestamp2, " ,", in_timestamp1, ")");
    if (SQL_TSI_YEAR == in_unit)
    {
        AppendPiece(out_text, " / 12");
    }
    else if (SQL_TSI_QUARTER == in_unit)
    {
        AppendPiece(out_text, " / 3");
    }
    AppendPiece(out_text, ") AS INT)");
}

void FenroSQLizer::GenerateLegacyTimestampDiff(const std::string& in_unit, const std::string& in_timestamp1,
                                               const std::string& in_timestamp2, std::string& out_text)
{
    FENRO_FUNCTIONS_ENTRANCE("GenerateLegacyTimestampDiff");
    const std::string& t1 = in_timestamp1;
    const std::string& t2 = in_timestamp2;
    if (SQL_TSI_YEAR == in_unit)
    {
        // The year numbers alone are subtracted, so month and day play no part.
        AppendPieces(out_text, "(YEAR(", t2, ") - YEAR(", t1, "))");
    }
    else if (SQL_TSI_QUARTER == in_unit)
    {
        // Whole quarters of the month count; the server's / divides without truncating.
        AppendPieces(out_text, "CAST(((((YEAR(", t2, ") - YEAR(", t1, ")) * 12) + (MONTH(", t2, ") - MONTH(", t1,
                     "))) / 3) AS INT)");
    }
    else if (SQL_TSI_MONTH == in_unit)
    {
        // From 2019-11-30 to 2020-03-01 the sum is 12 + (3 - 11) = 4 months, days ignored. The
        // quarter branch above divides the same sum by 3 and gets 1.
        AppendPieces(out_text, "(((YEAR(", t2, ") - YEAR(", t1, ")) * 12) + (", "MONTH(", t2, ") - MONTH(", t1, ")))");
    }
    else if (SQL_TSI_WEEK == in_unit)
    {
        // Ten days divided by 7 are about 1.43, cut to 1 whole week; minus ten days give -1.
        AppendPieces(out_text, "CAST((DATEDIFF(CAST(", t2, " AS STRING), CAST(", t1, " AS STRING)) / 7) AS INT)");
    }
    else if (SQL_TSI_DAY == in_unit)
    {
        // DATEDIFF looks at the dates alone: from 23:00 to 01:00 of the next day counts as 1 day.
        AppendPieces(out_text, "(DATEDIFF(CAST(", t2, " AS STRING), CAST(", t1, " AS STRING)))");
    }
    else
    {
        // What remains rests on UNIX_TIMESTAMP in whole seconds, so fractions of a second are
        // refused, and so are servers before 1.5.
        if (!IsSparkVersionAtLeast(GetSettings(), 1, 5) || (SQL_TSI_FRAC_SECOND == in_unit))
        {
            ThrowUnsupportedInterval(in_unit);
        }
        // No divisor means that the difference in seconds is already the answer; a unit that none
        // of the branches knows is counted the same way. With 3600, a difference of 5400 seconds
        // is 1.5, cut to 1 hour.
        const char* divisor = (SQL_TSI_HOUR == in_unit) ? "3600" : ((SQL_TSI_MINUTE == in_unit) ? "60" : nullptr);
        if (nullptr == divisor)
        {
            AppendPieces(out_text, "((UNIX_TIMESTAMP(", t2, ") - UNIX_TIMESTAMP(", t1, ")))");
        }
        else
        {
            // The server's / divides without truncating: the whole hours or minutes are cast out.
            AppendPieces(out_text, "CAST(((UNIX_TIMESTAMP(", t2, ") - UNIX_TIMESTAMP(", t1, ")) / ", divisor,
                         ") AS BIGINT)");
        }
    }
}

}
}

#include "testserver/dialect/SparkFunctions.h"

#include "testserver/dialect/AnsiErrors.h"
#include "testserver/dialect/SparkTokens.h"

#include "testserver/storage/StoredValues.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include <locale.h>
#include <wctype.h>

namespace Talvo
{
namespace TestServer
{
namespace SparkFunctionBodies
{
namespace
{
    const int64_t SECONDS_PER_DAY = 86400;

    // Days since 1970-01-01 of a civil date (proleptic Gregorian).
    int64_t DaysFromCivil(int64_t in_year, int64_t in_month, int64_t in_day)
    {
        in_year -= (in_month <= 2) ? 1 : 0;
        const int64_t era = ((0 <= in_year) ? in_year : in_year - 399) / 400;
        const int64_t yearOfEra = in_year - era * 400;
        const int64_t dayOfYear = (153 * (in_month + ((2 < in_month) ? -3 : 9)) + 2) / 5 + in_day - 1;
        const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
        return era * 146097 + dayOfEra - 719468;
    }

    void CivilFromDays(int64_t in_days, int64_t& out_year, int64_t& out_month, int64_t& out_day)
    {
        in_days += 719468;
        const int64_t era = ((0 <= in_days) ? in_days : in_days - 146096) / 146097;
        const int64_t dayOfEra = in_days - era * 146097;
        const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
        const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
        const int64_t monthIndex = (5 * dayOfYear + 2) / 153;
        out_day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
        out_month = monthIndex + ((monthIndex < 10) ? 3 : -9);
        out_year = yearOfEra + era * 400 + ((out_month <= 2) ? 1 : 0);
    }

    int64_t DaysInMonth(int64_t in_year, int64_t in_month)
    {
        return DaysFromCivil(in_year + ((12 == in_month) ? 1 : 0), (12 == in_month) ? 1 : in_month + 1, 1) -
               DaysFromCivil(in_year, in_month, 1);
    }

    /// A date or timestamp value: the day, the second of that day and the fraction's digits.
    struct Moment
    {
        int64_t m_days = 0;
        int64_t m_seconds = 0;
        std::string m_fraction;
    };

    // Digits at io_at, from in_min to in_max of them.
    bool ReadNumber(const std::string& in_text, std::size_t& io_at, std::size_t in_min, std::size_t in_max, int64_t& out_value)
    {
        std::size_t count = 0;
        out_value = 0;
        while ((io_at < in_text.size()) && std::isdigit(static_cast<unsigned char>(in_text[io_at])) && (count < in_max))
        {
            out_value = out_value * 10 + (in_text[io_at++] - '0');
            ++count;
        }
        return count >= in_min;
    }

    // "yyyy-m[m]-d[d]" optionally followed by " " or "T", "h[h]:m[m]:s[s]" and a fraction of up
    // to nine digits, blanks around it allowed; the value must be a real date and time.
    bool ParseMoment(std::string in_text, Moment& out_moment)
    {
        const std::size_t first = in_text.find_first_not_of(" \t\r\n");
        const std::size_t last = in_text.find_last_not_of(" \t\r\n");
        in_text = (std::string::npos == first) ? std::string() : in_text.substr(first, last - first + 1);
        std::size_t at = 0;
        int64_t year = 0, month = 0, day = 0;
        if (!ReadNumber(in_text, at, 4, 4, year) || (at >= in_text.size()) || ('-' != in_text[at++]) ||
            !ReadNumber(in_text, at, 1, 2, month) || (at >= in_text.size()) || ('-' != in_text[at++]) ||
            !ReadNumber(in_text, at, 1, 2, day) || (month < 1) || (12 < month) || (day < 1) ||
            (DaysInMonth(year, month) < day))
        {
            return false;
        }
        out_moment = Moment();
        out_moment.m_days = DaysFromCivil(year, month, day);
        if (at == in_text.size())
        {
            return true;
        }
        int64_t hour = 0, minute = 0, second = 0;
        if ((' ' != in_text[at] && 'T' != in_text[at]) || !ReadNumber(in_text, ++at, 1, 2, hour) ||
            (at >= in_text.size()) || (':' != in_text[at++]) || !ReadNumber(in_text, at, 1, 2, minute) ||
            (at >= in_text.size()) || (':' != in_text[at++]) || !ReadNumber(in_text, at, 1, 2, second) || (23 < hour) ||
            (59 < minute) || (59 < second))
        {
            return false;
        }
        out_moment.m_seconds = hour * 3600 + minute * 60 + second;
        if (at == in_text.size())
        {
            return true;
        }
        if ('.' != in_text[at++])
        {
            return false;
        }
        const std::size_t digits = in_text.size() - at;
        if ((digits < 1) || (9 < digits) ||
            (std::string::npos != in_text.find_first_not_of("0123456789", at)))
        {
            return false;
        }
        out_moment.m_fraction = in_text.substr(at);
        out_moment.m_fraction.erase(out_moment.m_fraction.find_last_not_of('0') + 1);
        return true;
    }

    std::string TwoDigits(int64_t in_value)
    {
        return std::string(1, static_cast<char>('0' + in_value / 10)) + static_cast<char>('0' + in_value % 10);
    }

    std::string DateText(int64_t in_days)
    {
        int64_t year = 0, month = 0, day = 0;
        CivilFromDays(in_days, year, month, day);
        std::string yearText = std::to_string(year);
        yearText.insert(0, (yearText.size() < 4) ? 4 - yearText.size() : 0, '0');
        return yearText + "-" + TwoDigits(month) + "-" + TwoDigits(day);
    }

    // The server's form: "yyyy-mm-dd hh:mm:ss" and the fraction without trailing zeros.
    std::string TimestampText(int64_t in_epochSeconds, const std::string& in_fraction)
    {
        const int64_t days = (in_epochSeconds >= 0) ? in_epochSeconds / SECONDS_PER_DAY
                                                    : -((-in_epochSeconds + SECONDS_PER_DAY - 1) / SECONDS_PER_DAY);
        const int64_t seconds = in_epochSeconds - days * SECONDS_PER_DAY;
        return DateText(days) + " " + TwoDigits(seconds / 3600) + ":" + TwoDigits(seconds / 60 % 60) + ":" +
               TwoDigits(seconds % 60) + (in_fraction.empty() ? "" : "." + in_fraction);
    }

    std::string TextOf(sqlite3_value* in_value)
    {
        const unsigned char* text = sqlite3_value_text(in_value);
        return text ? std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(sqlite3_value_bytes(in_value)))
                    : std::string();
    }

    std::string BytesOf(sqlite3_value* in_value)
    {
        const void* bytes = sqlite3_value_blob(in_value);
        return bytes ? std::string(static_cast<const char*>(bytes), static_cast<std::size_t>(sqlite3_value_bytes(in_value)))
                     : std::string();
    }

    bool AnyNull(int in_count, sqlite3_value** in_values)
    {
        for (int i = 0; i < in_count; ++i)
        {
            if (SQLITE_NULL == sqlite3_value_type(in_values[i]))
            {
                return true;
            }
        }
        return false;
    }

    void ResultText(sqlite3_context* io_context, const std::string& in_text)
    {
        sqlite3_result_text(io_context, in_text.data(), static_cast<int>(in_text.size()), SQLITE_TRANSIENT);
    }

    void ResultBytes(sqlite3_context* io_context, const std::string& in_bytes)
    {
        sqlite3_result_blob(io_context, in_bytes.data(), static_cast<int>(in_bytes.size()), SQLITE_TRANSIENT);
    }

    // A function's body: the context, the argument count and the arguments. Every function
    // answers NULL when an argument is NULL, as Spark's do.
    using Body = void (*)(sqlite3_context*, int, sqlite3_value**);

    template <Body BODY>
    void NullSafe(sqlite3_context* io_context, int in_count, sqlite3_value** in_values)
    {
        if (AnyNull(in_count, in_values))
        {
            sqlite3_result_null(io_context);
            return;
        }
        BODY(io_context, in_count, in_values);
    }

    // The release whose errors a function raises, when its connection runs in ANSI mode.
    std::optional<SparkRelease> AnsiRelease(sqlite3_context* in_context)
    {
        const auto* mode = static_cast<const EvaluationMode*>(sqlite3_user_data(in_context));
        return ((nullptr != mode) && mode->m_isAnsi) ? std::optional<SparkRelease>(mode->m_release) : std::nullopt;
    }

    // Fails the statement with a text of AnsiErrors, which the server reads back as its error.
    void RaiseError(sqlite3_context* io_context, const std::string& in_text)
    {
        sqlite3_result_error(io_context, in_text.c_str(), static_cast<int>(in_text.size()));
    }

    // A double as Java writes it (Spark's values of type DOUBLE in its errors): "300.5", "1.5E10".
    std::string JavaDoubleText(double in_value)
    {
        char text[40];
        for (int digits = 1; digits <= 17; ++digits)
        {
            std::snprintf(text, sizeof(text), "%.*e", digits - 1, in_value);
            if (std::strtod(text, nullptr) == in_value)
            {
                break;
            }
        }
        std::string mantissa(text, std::strchr(text, 'e'));
        const int exponent = std::atoi(std::strchr(text, 'e') + 1);
        const bool negative = ('-' == mantissa[0]);
        mantissa.erase(std::remove(mantissa.begin(), mantissa.end(), '-'), mantissa.end());
        mantissa.erase(std::remove(mantissa.begin(), mantissa.end(), '.'), mantissa.end());
        std::string out;
        if ((-3 <= exponent) && (exponent < 7))
        {
            std::string digits = mantissa;
            if (exponent < 0)
            {
                digits.insert(0, static_cast<std::size_t>(-exponent), '0');
            }
            const std::size_t point = static_cast<std::size_t>(std::max(exponent, 0)) + 1;
            digits.resize(std::max(digits.size(), point + 1), '0');
            out = digits.substr(0, point) + "." + digits.substr(point);
        }
        else
        {
            out = mantissa.substr(0, 1) + "." + ((1 < mantissa.size()) ? mantissa.substr(1) : std::string("0")) + "E" +
                std::to_string(exponent);
        }
        return (negative ? "-" : "") + out;
    }

    // The character offsets of a UTF-8 text: entry i is the byte where character i starts, the
    // last entry the text's size.
    std::vector<std::size_t> CharacterStarts(const std::string& in_text)
    {
        std::vector<std::size_t> starts;
        for (std::size_t i = 0; i < in_text.size(); ++i)
        {
            if (0x80 != (static_cast<unsigned char>(in_text[i]) & 0xC0))
            {
                starts.push_back(i);
            }
        }
        starts.push_back(in_text.size());
        return starts;
    }

    // Spark's substring: a position above 0 counts from 1, 0 is 1, one below 0 counts from the
    // end; a start before the first character is moved to it and the length still counts from
    // where it was.
    void SubstringOf(sqlite3_context* io_context, sqlite3_value* in_value, int64_t in_position, int64_t in_length)
    {
        const bool isBinary = (SQLITE_BLOB == sqlite3_value_type(in_value));
        const std::string text = isBinary ? BytesOf(in_value) : TextOf(in_value);
        std::vector<std::size_t> starts;
        if (!isBinary)
        {
            starts = CharacterStarts(text);
        }
        const int64_t count = isBinary ? static_cast<int64_t>(text.size()) : static_cast<int64_t>(starts.size()) - 1;
        int64_t start = (0 < in_position) ? in_position - 1 : ((in_position < 0) ? count + in_position : 0);
        // A length below 0 takes nothing, as 0 does.
        int64_t end = (in_length <= 0) ? start
                      : (std::numeric_limits<int64_t>::max() - in_length < start) ? count : start + in_length;
        start = std::max<int64_t>(start, 0);
        end = std::min(end, count);
        std::string piece;
        if (start < end)
        {
            piece = isBinary ? text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start))
                             : text.substr(starts[static_cast<std::size_t>(start)],
                                           starts[static_cast<std::size_t>(end)] - starts[static_cast<std::size_t>(start)]);
        }
        if (isBinary)
        {
            ResultBytes(io_context, piece);
        }
        else
        {
            ResultText(io_context, piece);
        }
    }

    void Substring(sqlite3_context* io_context, int in_count, sqlite3_value** in_values)
    {
        SubstringOf(io_context, in_values[0], sqlite3_value_int64(in_values[1]),
                    (3 == in_count) ? sqlite3_value_int64(in_values[2]) : std::numeric_limits<int64_t>::max());
    }

    void Left(sqlite3_context* io_context, int, sqlite3_value** in_values)
    {
        SubstringOf(io_context, in_values[0], 1, std::max<int64_t>(0, sqlite3_value_int64(in_values[1])));
    }

    void Right(sqlite3_context* io_context, int, sqlite3_value** in_values)
    {
        const int64_t length = sqlite3_value_int64(in_values[1]);
        if (length <= 0)
        {
            ResultText(io_context, std::string());
            return;
        }
        SubstringOf(io_context, in_values[0], -length, std::numeric_limits<int64_t>::max());
    }

    // locate(substring, text[, position]): the 1-based character position of the first match at
    // or after the position, 0 when none or when the position is below 1.
    void Locate(sqlite3_context* io_context, int in_count, sqlite3_value** in_values)
    {
        const std::string needle = TextOf(in_values[0]);
        const std::string text = TextOf(in_values[1]);
        const int64_t position = (3 == in_count) ? sqlite3_value_int64(in_values[2]) : 1;
        const std::vector<std::size_t> starts = CharacterStarts(text);
        if ((position < 1) || (static_cast<int64_t>(starts.size()) < position))
        {
            sqlite3_result_int64(io_context, 0);
            return;
        }
        const std::size_t found = text.find(needle, starts[static_cast<std::size_t>(position - 1)]);
        int64_t result = 0;
        for (std::size_t i = 0; (std::string::npos != found) && (i < starts.size()); ++i)
        {
            if (starts[i] == found)
            {
                result = static_cast<int64_t>(i) + 1;
            }
        }
        sqlite3_result_int64(io_context, result);
    }

    // concat: texts joined; bytes when every argument is binary.
    void Concat(sqlite3_context* io_context, int in_count, sqlite3_value** in_values)
    {
        bool isBinary = (0 < in_count);
        std::string joined;
        for (int i = 0; i < in_count; ++i)
        {
            isBinary = isBinary && (SQLITE_BLOB == sqlite3_value_type(in_values[i]));
        }
        for (int i = 0; i < in_count; ++i)
        {
            joined += isBinary ? BytesOf(in_values[i]) : TextOf(in_values[i]);
        }
        if (isBinary)
        {
            ResultBytes(io_context, joined);
        }
        else
        {
            ResultText(io_context, joined);
        }
    }

    // hex: an integer's two's complement digits without leading zeros; a text's or binary's bytes.
    void Hex(sqlite3_context* io_context, int, sqlite3_value** in_values)
    {
        static const char DIGITS[] = "0123456789ABCDEF";
        std::string digits;
        const int type = sqlite3_value_type(in_values[0]);
        if ((SQLITE_INTEGER == type) || (SQLITE_FLOAT == type))
        {
            uint64_t value = static_cast<uint64_t>(sqlite3_value_int64(in_values[0]));
            do
            {
                digits.insert(digits.begin(), DIGITS[value & 15]);
                value >>= 4;
            } while (0 != value);
        }
        else
        {
            for (const unsigned char c : (SQLITE_BLOB == type) ? BytesOf(in_values[0]) : TextOf(in_values[0]))
            {
                digits += DIGITS[c >> 4];
                digits += DIGITS[c & 15];
            }
        }
        ResultText(io_context, digits);
    }

    int HexValue(char in_c)
    {
        if (std::isdigit(static_cast<unsigned char>(in_c)))
        {
            return in_c - '0';
        }
        const int lower = std::tolower(static_cast<unsigned char>(in_c));
        return (('a' <= lower) && (lower <= 'f')) ? lower - 'a' + 10 : -1;
    }

    // unhex: the bytes of hexadecimal digits, an odd count read with a leading 0; NULL for any
    // other character.
    void Unhex(sqlite3_context* io_context, int, sqlite3_value** in_values)
    {
        std::string digits = TextOf(in_values[0]);
        if (0 != digits.size() % 2)
        {
            digits.insert(digits.begin(), '0');
        }
        std::string bytes;
        for (std::size_t i = 0; i < digits.size(); i += 2)
        {
            const int high = HexValue(digits[i]);
            const int low = HexValue(digits[i + 1]);
            if ((high < 0) || (low < 0))
            {
                sqlite3_result_null(io_context);
                return;
            }
            bytes += static_cast<char>(high * 16 + low);
        }
        ResultBytes(io_context, bytes);
    }

    // char (chr): the character of the code modulo 256; empty below 0.
    void Chr(sqlite3_context* io_context, int, sqlite3_value** in_values)
    {
        const int64_t code = sqlite3_value_int64(in_values[0]);
        std::string text;
        if (0 <= code)
        {
            const unsigned value = static_cast<unsigned>(code % 256);
            if (value < 0x80)
            {
                text += static_cast<char>(value);
            }
            else
            {
                text += static_cast<char>(0xC0 | (value >> 6));
                text += static_cast<char>(0x80 | (value & 0x3F));
            }
        }
        ResultText(io_context, text);
    }

    // The code point of the UTF-8 sequence at io_at, moving past it; false, moving one byte, where
    // the bytes are no well-formed sequence.
    bool ReadCodePoint(const std::string& in_text, std::size_t& io_at, uint32_t& out_code)
    {
        const unsigned char lead = static_cast<unsigned char>(in_text[io_at]);
        const std::size_t length = (lead < 0x80) ? 1 : ((lead >> 5) == 0x6) ? 2 : ((lead >> 4) == 0xE) ? 3
                                                                              : ((lead >> 3) == 0x1E) ? 4 : 0;
        if ((0 == length) || (in_text.size() - io_at < length))
        {
            ++io_at;
            return false;
        }
        out_code = (1 == length) ? lead : (lead & (0x7F >> length));
        for (std::size_t i = 1; i < length; ++i)
        {
            const unsigned char next = static_cast<unsigned char>(in_text[io_at + i]);
            if (0x80 != (next & 0xC0))
            {
                ++io_at;
                return false;
            }
            out_code = (out_code << 6) | (next & 0x3F);
        }
        io_at += length;
        return true;
    }

    void AppendCodePoint(uint32_t in_code, std::string& io_text)
    {
        if (in_code < 0x80)
        {
            io_text += static_cast<char>(in_code);
        }
        else if (in_code < 0x800)
        {
            io_text += static_cast<char>(0xC0 | (in_code >> 6));
            io_text += static_cast<char>(0x80 | (in_code & 0x3F));
        }
        else if (in_code < 0x10000)
        {
            io_text += static_cast<char>(0xE0 | (in_code >> 12));
            io_text += static_cast<char>(0x80 | ((in_code >> 6) & 0x3F));
            io_text += static_cast<char>(0x80 | (in_code & 0x3F));
        }
        else
        {
            io_text += static_cast<char>(0xF0 | (in_code >> 18));
            io_text += static_cast<char>(0x80 | ((in_code >> 12) & 0x3F));
            io_text += static_cast<char>(0x80 | ((in_code >> 6) & 0x3F));
            io_text += static_cast<char>(0x80 | (in_code & 0x3F));
        }
    }

    // The characters whose case Java maps to several (String.toUpperCase, toLowerCase).
    struct SpecialCase
    {
        uint32_t m_code;
        const char* m_mapped;
    };
    constexpr SpecialCase SPECIAL_UPPER[] = {
        {0x00DF, "SS"}, {0x0149, "\u02BCN"}, {0xFB00, "FF"}, {0xFB01, "FI"}, {0xFB02, "FL"},
        {0xFB03, "FFI"}, {0xFB04, "FFL"}, {0xFB05, "ST"}, {0xFB06, "ST"},
    };
    constexpr SpecialCase SPECIAL_LOWER[] = {{0x0130, "i\u0307"}};

    // upper, lower, ucase and lcase: the text with each character's case mapped as Unicode maps
    // it, with Java's mappings to several characters ("ß" to "SS"); ASCII only where the machine
    // lacks the C.UTF-8 locale. Bytes that are no UTF-8 stay as they are.
    template <bool IS_UPPER>
    void ChangeCase(sqlite3_context* io_context, int, sqlite3_value** in_values)
    {
        static const locale_t s_utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
        const std::string text = TextOf(in_values[0]);
        std::string changed;
        changed.reserve(text.size());
        const auto isLetter = [](uint32_t in_code) {
            return (static_cast<locale_t>(0) != s_utf8) && (0 != iswalpha_l(static_cast<wint_t>(in_code), s_utf8));
        };
        const auto mapped = [](uint32_t in_code, const auto& in_table) {
            const char* found = nullptr;
            for (const SpecialCase& c : in_table)
            {
                found = (c.m_code == in_code) ? c.m_mapped : found;
            }
            return found;
        };
        uint32_t previous = 0;
        for (std::size_t at = 0; at < text.size();)
        {
            const std::size_t start = at;
            uint32_t code = 0;
            if (!ReadCodePoint(text, at, code))
            {
                changed += text[start];
                previous = 0;
                continue;
            }
            const uint32_t read = code;
            if (!IS_UPPER && (0x03A3 == code) && isLetter(previous))
            {
                // A capital sigma that ends a word is a final sigma.
                std::size_t after = at;
                uint32_t next = 0;
                if (!ReadCodePoint(text, after, next) || !isLetter(next))
                {
                    AppendCodePoint(0x03C2, changed);
                    previous = read;
                    continue;
                }
            }
            previous = read;
            const char* special = IS_UPPER ? mapped(code, SPECIAL_UPPER) : mapped(code, SPECIAL_LOWER);
            if (special)
            {
                changed += special;
                continue;
            }
            if (static_cast<locale_t>(0) != s_utf8)
            {
                code = static_cast<uint32_t>(IS_UPPER ? towupper_l(static_cast<wint_t>(code), s_utf8)
                                                      : towlower_l(static_cast<wint_t>(code), s_utf8));
            }
            else if (code < 0x80)
            {
                code = static_cast<uint32_t>(IS_UPPER ? std::toupper(static_cast<int>(code))
                                                      : std::tolower(static_cast<int>(code)));
            }
            AppendCodePoint(code, changed);
        }
        ResultText(io_context, changed);
    }

    // The moment an argument stands for: a date or timestamp text, or seconds since the epoch.
    bool MomentOf(sqlite3_value* in_value, Moment& out_moment)
    {
        const int type = sqlite3_value_type(in_value);
        if ((SQLITE_INTEGER == type) || (SQLITE_FLOAT == type))
        {
            const int64_t seconds = sqlite3_value_int64(in_value);
            out_moment = Moment();
            out_moment.m_days = (seconds >= 0) ? seconds / SECONDS_PER_DAY : -((-seconds + SECONDS_PER_DAY - 1) / SECONDS_PER_DAY);
            out_moment.m_seconds = seconds - out_moment.m_days * SECONDS_PER_DAY;
            return true;
        }
        return ParseMoment(TextOf(in_value), out_moment);
    }

    // The moment, or false with a NULL result when the value is none.
    bool MomentOrNull(sqlite3_context* io_context, sqlite3_value* in_value, Moment& out_moment)
    {
        if (MomentOf(in_value, out_moment))
        {
            return true;
        }
        sqlite3_result_null(io_context);
        return false;
    }

    int64_t EpochSeconds(const Moment& in_moment)
    {
        return in_moment.m_days * SECONDS_PER_DAY + in_moment.m_seconds;
    }

    // The patterns the date functions take besides their default.
    bool IsDefaultPattern(int in_count, sqlite3_value** in_values, int in_patternAt)
    {
        return (in_count <= in_patternAt) || ("yyyy-MM-dd HH:mm:ss" == TextOf(in_values[in_patternAt]));
    }

    void UnixTimestamp(sqlite3_context* io_context, int in_count, sqlite3_value** in_values)
    {
        if (0 == in_count)
        {
            sqlite3_result_int64(io_context, static_cast<int64_t>(std::time(nullptr)));
            return;
        }
        Moment moment;
        const bool isDatePattern = (2 == in_count) && ("yyyy-MM-dd" == TextOf(in_values[1]));
        if (!IsDefaultPattern(in_count, in_values, 1) && !isDatePattern)
        {
            sqlite3_result_error(io_context, "the test server reads unix_timestamp with its default pattern only", -1);
            return;
        }
        if (!MomentOf(in_values[0], moment))
        {
            sqlite3_result_null(io_context);
            return;
        }
        sqlite3_result_int64(io_context, EpochSeconds(moment));
    }

    // unix_micros(timestamp): the microseconds since 1970-01-01 00:00:00 UTC.
    void UnixMicros(sqlite3_context* io_context, int, sqlite3_value** in_values)
    {
        Moment moment;
        if (!MomentOf(in_values[0], moment))
        {
            sqlite3_result_null(io_context);
            return;
        }
        std::string micros = moment.m_fraction.substr(0, 6);
        micros.append(6 - micros.size(), '0');
        sqlite3_result_int64(io_context, EpochSeconds(moment) * 1000000 + std::atoll(micros.c_str()));
    }

    void FromUnixtime(sqlite3_context* io_context, int in_count, sqlite3_value** in_values)
    {
        if (!IsDefaultPattern(in_count, in_values, 1))
        {
            sqlite3_result_error(io_context, "the test server writes from_unixtime with its default pattern only", -1);
            return;
        }
        ResultText(io_context, TimestampText(sqlite3_value_int64(in_values[0]), std::string()));
    }

    // A zone of a fixed offset: UTC, GMT or Z, alone or followed by +hh[:mm] or -hh[:mm], or
    // the offset alone. Region names are not known here.
    bool ZoneOffset(const std::string& in_zone, int64_t& out_seconds)
    {
        std::string rest = in_zone;
        for (const char* prefix : {"UTC", "GMT", "Z"})
        {
            if (0 == rest.compare(0, std::char_traits<char>::length(prefix), prefix))
            {
                rest.erase(0, std::char_traits<char>::length(prefix));
                break;
            }
        }
        out_seconds = 0;
        if (rest.empty())
        {
            return true;
        }
        const int64_t sign = ('-' == rest[0]) ? -1 : 1;
        std::size_t at = 1;
        int64_t hours = 0, minutes = 0;
        if ((('+' != rest[0]) && ('-' != rest[0])) || !ReadNumber(rest, at, 1, 2, hours))
        {
            return false;
        }
        if ((at < rest.size()) && ((':' != rest[at++]) || !ReadNumber(rest, at, 2, 2, minutes)))
        {
            return false;
        }
        out_seconds = sign * (hours * 3600 + minutes * 60);
        return (at == rest.size()) && (hours <= 18) && (minutes < 60);
    }

    void FromUtcTimestamp(sqlite3_context* io_context, int, sqlite3_value** in_values)
    {
        Moment moment;
        int64_t offset = 0;
        if (!ZoneOffset(TextOf(in_values[1]), offset))
        {
            sqlite3_result_error(io_context, "the test server knows time zones of a fixed offset only", -1);
            return;
        }
        if (!MomentOf(in_values[0], moment))
        {
            sqlite3_result_null(io_context);
            return;
        }
        ResultText(io_context, TimestampText(EpochSeconds(moment) + offset, moment.m_fraction));
    }

    // date_add and date_sub: the date so many days on or back.
    template <int SIGN>
    void DateShift(sqlite3_context* io_context, int, sqlite3_value** in_values)
    {
        Moment moment;
        if (!MomentOrNull(io_context, in_values[0], moment))
        {
            return;
        }
        ResultText(io_context, DateText(moment.m_days + SIGN * sqlite3_value_int64(in_values[1])));
    }

    // The day in_months months on from in_days: the same day of the month, or that month's last
    // day when it is shorter.
    int64_t MonthsOn(int64_t in_days, int64_t in_months)
    {
        int64_t year = 0, month = 0, day = 0;
        CivilFromDays(in_days, year, month, day);
        const int64_t months = year * 12 + (month - 1) + in_months;
        const int64_t newYear = (months >= 0) ? months / 12 : -((-months + 11) / 12);
        const int64_t newMonth = months - newYear * 12 + 1;
        return DaysFromCivil(newYear, newMonth, std::min(day, DaysInMonth(newYear, newMonth)));
    }

    // add_months: the same day of the month so many months on, or that month's last day when it
    // is shorter.
    void AddMonths(sqlite3_context* io_context, int, sqlite3_value** in_values)
    {
        Moment moment;
        if (!MomentOrNull(io_context, in_values[0], moment))
        {
            return;
        }
        ResultText(io_context, DateText(MonthsOn(moment.m_days, sqlite3_value_int64(in_values[1]))));
    }

    void DateDiff(sqlite3_context* io_context, int, sqlite3_value** in_values)
    {
        Moment end, start;
        if (!MomentOf(in_values[0], end) || !MomentOf(in_values[1], start))
        {
            sqlite3_result_null(io_context);
            return;
        }
        sqlite3_result_int64(io_context, end.m_days - start.m_days);
    }

    // months_between(t1, t2): whole months when both fall on the same day of the month or both
    // on a month's last day, else the months plus the rest counted in months of 31 days, rounded
    // to 8 digits unless the third argument is false.
    void MonthsBetween(sqlite3_context* io_context, int in_count, sqlite3_value** in_values)
    {
        Moment first, second;
        if (!MomentOf(in_values[0], first) || !MomentOf(in_values[1], second))
        {
            sqlite3_result_null(io_context);
            return;
        }
        int64_t year1 = 0, month1 = 0, day1 = 0, year2 = 0, month2 = 0, day2 = 0;
        CivilFromDays(first.m_days, year1, month1, day1);
        CivilFromDays(second.m_days, year2, month2, day2);
        const double months = static_cast<double>((year1 * 12 + month1) - (year2 * 12 + month2));
        const bool isLast1 = (DaysInMonth(year1, month1) == day1);
        const bool isLast2 = (DaysInMonth(year2, month2) == day2);
        if ((day1 == day2) || (isLast1 && isLast2))
        {
            sqlite3_result_double(io_context, months);
            return;
        }
        const double rest = static_cast<double>((day1 - day2) * SECONDS_PER_DAY + first.m_seconds - second.m_seconds);
        double result = months + rest / static_cast<double>(31 * SECONDS_PER_DAY);
        if ((in_count < 3) || (0 != sqlite3_value_int(in_values[2])))
        {
            result = std::round(result * 1e8) / 1e8;
        }
        sqlite3_result_double(io_context, result);
    }

    /// The fields of a date or timestamp that year(), month() and the like answer.
    enum class DatePart
    {
        YEAR,
        QUARTER,
        MONTH,
        DAY,
        DAY_OF_YEAR,
        DAY_OF_WEEK, // 1 for Sunday, as Spark's dayofweek
        HOUR,
        MINUTE,
        SECOND
    };

    template <DatePart PART>
    void DateField(sqlite3_context* io_context, int, sqlite3_value** in_values)
    {
        Moment moment;
        if (!MomentOrNull(io_context, in_values[0], moment))
        {
            return;
        }
        int64_t year = 0, month = 0, day = 0;
        CivilFromDays(moment.m_days, year, month, day);
        const int64_t parts[] = {year,
                                 (month + 2) / 3,
                                 month,
                                 day,
                                 moment.m_days - DaysFromCivil(year, 1, 1) + 1,
                                 ((moment.m_days % 7) + 7 + 4) % 7 + 1, // 1970-01-01 was a Thursday
                                 moment.m_seconds / 3600,
                                 moment.m_seconds / 60 % 60,
                                 moment.m_seconds % 60};
        sqlite3_result_int64(io_context, parts[static_cast<int>(PART)]);
    }

    // weekofyear: the ISO week, Monday its first day; week 1 holds the year's first Thursday.
    void WeekOfYear(sqlite3_context* io_context, int, sqlite3_value** in_values)
    {
        Moment moment;
        if (!MomentOrNull(io_context, in_values[0], moment))
        {
            return;
        }
        const int64_t weekday = ((moment.m_days % 7) + 7 + 3) % 7; // 0 for Monday; 1970-01-01 was a Thursday
        const int64_t thursday = moment.m_days - weekday + 3;
        int64_t year = 0, month = 0, day = 0;
        CivilFromDays(thursday, year, month, day);
        sqlite3_result_int64(io_context, (thursday - DaysFromCivil(year, 1, 1)) / 7 + 1);
    }

    // EXTRACT's fields: the date's parts, the time's (SECOND with its fraction, six digits), and
    // the ISO week.
    void Extract(sqlite3_context* io_context, int, sqlite3_value** in_values)
    {
        Moment moment;
        if (!MomentOrNull(io_context, in_values[1], moment))
        {
            return;
        }
        std::string field = TextOf(in_values[0]);
        for (char& c : field)
        {
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        int64_t year = 0, month = 0, day = 0;
        CivilFromDays(moment.m_days, year, month, day);
        const int64_t parts[] = {year, (month + 2) / 3, month, day, moment.m_seconds / 3600, moment.m_seconds / 60 % 60};
        const char* const names[] = {"YEAR", "QUARTER", "MONTH", "DAY", "HOUR", "MINUTE"};
        for (std::size_t i = 0; i < sizeof(parts) / sizeof(parts[0]); ++i)
        {
            if (field == names[i])
            {
                sqlite3_result_int64(io_context, parts[i]);
                return;
            }
        }
        if ("SECOND" == field)
        {
            std::string fraction = moment.m_fraction.substr(0, 6);
            fraction.append(6 - fraction.size(), '0');
            ResultText(io_context, std::to_string(moment.m_seconds % 60) + "." + fraction);
            return;
        }
        if ("WEEK" == field)
        {
            WeekOfYear(io_context, 1, in_values + 1);
            return;
        }
        sqlite3_result_error(io_context, ("the test server does not extract " + field).c_str(), -1);
    }

    void TypedLiteral(sqlite3_context* io_context, sqlite3_value* in_value, bool in_isDate)
    {
        Moment moment;
        const std::string text = TextOf(in_value);
        if (!ParseMoment(text, moment))
        {
            const std::string message = std::string("[INVALID_TYPED_LITERAL] The value of the typed literal \"") +
                                        (in_isDate ? "DATE" : "TIMESTAMP") + "\" is invalid: '" + text + "'.";
            sqlite3_result_error(io_context, message.c_str(), -1);
            return;
        }
        ResultText(io_context, in_isDate ? DateText(moment.m_days) : TimestampText(EpochSeconds(moment), moment.m_fraction));
    }

    void DateLiteral(sqlite3_context* io_context, int, sqlite3_value** in_values)
    {
        TypedLiteral(io_context, in_values[0], true);
    }

    void TimestampLiteral(sqlite3_context* io_context, int, sqlite3_value** in_values)
    {
        TypedLiteral(io_context, in_values[0], false);
    }

    void CastDate(sqlite3_context* io_context, int, sqlite3_value** in_values)
    {
        Moment moment;
        if ((SQLITE_TEXT != sqlite3_value_type(in_values[0])) || !ParseMoment(TextOf(in_values[0]), moment))
        {
            const std::optional<SparkRelease> release = AnsiRelease(io_context);
            if (release && (SQLITE_TEXT == sqlite3_value_type(in_values[0])))
            {
                RaiseError(io_context, CastInvalidInputText(*release, TextOf(in_values[0]), "DATE"));
                return;
            }
            sqlite3_result_null(io_context);
            return;
        }
        ResultText(io_context, DateText(moment.m_days));
    }

    void CastTimestamp(sqlite3_context* io_context, int, sqlite3_value** in_values)
    {
        Moment moment;
        const std::optional<SparkRelease> release = AnsiRelease(io_context);
        if (release && (SQLITE_TEXT == sqlite3_value_type(in_values[0])) && !MomentOf(in_values[0], moment))
        {
            RaiseError(io_context, CastInvalidInputText(*release, TextOf(in_values[0]), "TIMESTAMP"));
            return;
        }
        if (!MomentOrNull(io_context, in_values[0], moment))
        {
            return;
        }
        ResultText(io_context, TimestampText(EpochSeconds(moment), moment.m_fraction));
    }

    std::string Trimmed(const std::string& in_text)
    {
        const std::size_t first = in_text.find_first_not_of(" \t\r\n");
        return (std::string::npos == first) ? std::string()
                                            : in_text.substr(first, in_text.find_last_not_of(" \t\r\n") - first + 1);
    }

    // A decimal number's text: a sign, digits with at most one point, and an optional exponent.
    bool IsNumberText(const std::string& in_text)
    {
        if (in_text.empty())
        {
            return false;
        }
        char* end = nullptr;
        std::strtod(in_text.c_str(), &end);
        return (end == in_text.c_str() + in_text.size()) &&
               (std::string::npos == in_text.find_first_not_of("0123456789+-.eE"));
    }

    bool WholeNumberOf(const std::string& in_text, bool in_isFractionCut, int64_t& out_value);

    // An integer of in_bits: numbers are cut toward zero and wrap as Spark's casts of numbers
    // do; a text must read as a number within the range, else NULL.
    void CastInteger(sqlite3_context* io_context, int, sqlite3_value** in_values)
    {
        const int bits = sqlite3_value_int(in_values[1]);
        const int64_t highest = (64 == bits) ? std::numeric_limits<int64_t>::max() : (int64_t(1) << (bits - 1)) - 1;
        const int type = sqlite3_value_type(in_values[0]);
        if (const std::optional<SparkRelease> release = AnsiRelease(io_context))
        {
            // ANSI mode: a text must be a whole number within the range, and any value must fit.
            const char* const target = (8 == bits) ? "TINYINT" : (16 == bits) ? "SMALLINT" : (32 == bits) ? "INT" : "BIGINT";
            if (SQLITE_TEXT == type)
            {
                const std::string text = Trimmed(TextOf(in_values[0]));
                const std::size_t digitsAt = (!text.empty() && (('-' == text[0]) || ('+' == text[0]))) ? 1 : 0;
                errno = 0;
                const long long value = std::strtoll(text.c_str(), nullptr, 10);
                if ((digitsAt == text.size()) || (std::string::npos != text.find_first_not_of("0123456789", digitsAt)) ||
                    (ERANGE == errno) || (value > highest) || (value < -highest - 1))
                {
                    RaiseError(io_context, CastInvalidInputText(*release, TextOf(in_values[0]), target));
                    return;
                }
            }
            if (SQLITE_INTEGER == type)
            {
                const int64_t value = sqlite3_value_int64(in_values[0]);
                if ((value > highest) || (value < -highest - 1))
                {
                    const bool isInt = (INT32_MIN <= value) && (value <= INT32_MAX);
                    RaiseError(io_context, CastOverflowText(*release, std::to_string(value) + (isInt ? "" : "L"),
                                                            isInt ? "INT" : "BIGINT", target));
                    return;
                }
            }
            if (SQLITE_FLOAT == type)
            {
                const double value = std::trunc(sqlite3_value_double(in_values[0]));
                if (!((-static_cast<double>(highest) - 1 <= value) && (value < static_cast<double>(highest) + 1)))
                {
                    RaiseError(io_context, CastOverflowText(*release, JavaDoubleText(sqlite3_value_double(in_values[0])) + "D",
                                                            "DOUBLE", target));
                    return;
                }
            }
        }
        if (SQLITE_INTEGER == type)
        {
            const int64_t value = sqlite3_value_int64(in_values[0]);
            const uint64_t mask = (64 == bits) ? ~uint64_t(0) : (uint64_t(1) << bits) - 1;
            uint64_t cut = static_cast<uint64_t>(value) & mask;
            if ((64 != bits) && (0 != (cut >> (bits - 1))))
            {
                cut |= ~mask;
            }
            sqlite3_result_int64(io_context, static_cast<int64_t>(cut));
            return;
        }
        const std::string text = Trimmed(TextOf(in_values[0]));
        // Digits with a fraction are read exactly: a double holds 53 bits only.
        int64_t whole = 0;
        if ((SQLITE_TEXT == type) && WholeNumberOf(text, true, whole))
        {
            if ((whole > highest) || (whole < -highest - 1))
            {
                sqlite3_result_null(io_context);
                return;
            }
            sqlite3_result_int64(io_context, whole);
            return;
        }
        // Spark reads a text as digits with a fraction it cuts, never with an exponent.
        if ((SQLITE_BLOB == type) ||
            ((SQLITE_TEXT == type) && (!IsNumberText(text) || (std::string::npos != text.find_first_of("eE")))))
        {
            sqlite3_result_null(io_context);
            return;
        }
        const double value = std::trunc((SQLITE_FLOAT == type) ? sqlite3_value_double(in_values[0]) : std::strtod(text.c_str(), nullptr));
        // 2^(bits-1), exact as a double (the highest value itself is not, at 64 bits).
        const double upper = static_cast<double>(highest) + 1;
        const bool isInRange = (-upper <= value) && (value < upper);
        if ((SQLITE_TEXT == type) && !isInRange)
        {
            sqlite3_result_null(io_context);
            return;
        }
        sqlite3_result_int64(io_context, std::isnan(value) ? 0
                                         : (value >= upper) ? highest
                                         : (value < -upper) ? -highest - 1
                                                            : static_cast<int64_t>(value));
    }

    // A float as Java writes it: the fewest digits that read back as the same float ("1.2345679E7").
    std::string JavaFloatText(float in_value)
    {
        char text[40];
        for (int digits = 1; digits <= 9; ++digits)
        {
            std::snprintf(text, sizeof(text), "%.*e", digits - 1, static_cast<double>(in_value));
            if (std::strtof(text, nullptr) == in_value)
            {
                break;
            }
        }
        return JavaDoubleText(std::strtod(text, nullptr));
    }

    // hs2_cast_string(x, type): CAST(x AS STRING) of a value of that Spark type, as Spark writes
    // it: a DOUBLE or FLOAT as Java does ("1.0E10"), a BOOLEAN as true or false, a DECIMAL(p,s)
    // with its s digits ("-0.50"). Any other value as SQLite casts it.
    void CastString(sqlite3_context* io_context, int, sqlite3_value** in_values)
    {
        const int type = sqlite3_value_type(in_values[0]);
        const std::string target = TextOf(in_values[1]);
        const bool isNumber = (SQLITE_INTEGER == type) || (SQLITE_FLOAT == type);
        std::string out;
        if (isNumber && ("DOUBLE" == target))
        {
            out = JavaDoubleText(sqlite3_value_double(in_values[0]));
        }
        else if (isNumber && ("FLOAT" == target))
        {
            out = JavaFloatText(static_cast<float>(sqlite3_value_double(in_values[0])));
        }
        else if (isNumber && ("BOOLEAN" == target))
        {
            out = (0 != sqlite3_value_double(in_values[0])) ? "true" : "false";
        }
        else if ((isNumber || (SQLITE_TEXT == type)) && (0 == target.rfind("DECIMAL(", 0)))
        {
            const std::size_t comma = target.find(',');
            const int scale = (std::string::npos == comma) ? 0 : std::atoi(target.c_str() + comma + 1);
            if (SQLITE_INTEGER == type)
            {
                out = std::to_string(sqlite3_value_int64(in_values[0])) +
                    ((0 < scale) ? "." + std::string(static_cast<std::size_t>(scale), '0') : std::string());
            }
            else if (SQLITE_FLOAT == type)
            {
                char text[400];
                std::snprintf(text, sizeof(text), "%.*f", scale, sqlite3_value_double(in_values[0]));
                out = text;
            }
            else
            {
                // A decimal kept as text: its fraction filled to the scale.
                out = Trimmed(TextOf(in_values[0]));
                const std::size_t point = out.find('.');
                const int digits = (std::string::npos == point) ? 0 : static_cast<int>(out.size() - point - 1);
                if ((0 < scale) && (digits < scale) && IsNumberText(out) && (std::string::npos == out.find_first_of("eE")))
                {
                    out += ((std::string::npos == point) ? "." : "") + std::string(static_cast<std::size_t>(scale - digits), '0');
                }
            }
        }
        else
        {
            sqlite3_result_text(io_context, reinterpret_cast<const char*>(sqlite3_value_text(in_values[0])),
                                sqlite3_value_bytes(in_values[0]), SQLITE_TRANSIENT);
            return;
        }
        sqlite3_result_text(io_context, out.c_str(), static_cast<int>(out.size()), SQLITE_TRANSIENT);
    }

    // nvl2(x, a, b): a where x is not NULL, else b.
    void Nvl2(sqlite3_context* io_context, int, sqlite3_value** in_values)
    {
        sqlite3_result_value(io_context, in_values[(SQLITE_NULL != sqlite3_value_type(in_values[0])) ? 1 : 2]);
    }

    // Argument 2, when given, names the type cast to in an error of ANSI mode (FLOAT).
    void CastDouble(sqlite3_context* io_context, int in_count, sqlite3_value** in_values)
    {
        const int type = sqlite3_value_type(in_values[0]);
        // A FLOAT keeps 32 bits.
        const bool isFloat = (1 < in_count) && ("FLOAT" == TextOf(in_values[1]));
        const auto result = [&](double in_value) {
            sqlite3_result_double(io_context, isFloat ? static_cast<double>(static_cast<float>(in_value)) : in_value);
        };
        if ((SQLITE_INTEGER == type) || (SQLITE_FLOAT == type))
        {
            result(sqlite3_value_double(in_values[0]));
            return;
        }
        const std::string text = Trimmed(TextOf(in_values[0]));
        if ((SQLITE_TEXT == type) && (("Infinity" == text) || ("+Infinity" == text) || ("-Infinity" == text)))
        {
            sqlite3_result_double(io_context, (('-' == text[0]) ? -1 : 1) * std::numeric_limits<double>::infinity());
            return;
        }
        if ((SQLITE_TEXT != type) || !IsNumberText(text))
        {
            const std::optional<SparkRelease> release = AnsiRelease(io_context);
            if (release && (SQLITE_TEXT == type))
            {
                RaiseError(io_context, CastInvalidInputText(*release, TextOf(in_values[0]),
                                                            (1 < in_count) ? TextOf(in_values[1]) : "DOUBLE"));
                return;
            }
            sqlite3_result_null(io_context);
            return;
        }
        result(std::strtod(text.c_str(), nullptr));
    }

    // A decimal of precision p and scale s, rounded half away from zero; NULL when its digits
    // before the point are more than p - s allows.
    void CastDecimal(sqlite3_context* io_context, int, sqlite3_value** in_values)
    {
        const int precision = sqlite3_value_int(in_values[1]);
        const int scale = sqlite3_value_int(in_values[2]);
        std::string text;
        const std::optional<SparkRelease> release = AnsiRelease(io_context);
        if ((SQLITE_BLOB == sqlite3_value_type(in_values[0])) ||
            !DecimalAtScale(Trimmed(TextOf(in_values[0])), scale, text))
        {
            if (release && (SQLITE_TEXT == sqlite3_value_type(in_values[0])))
            {
                RaiseError(io_context, CastInvalidInputText(*release, TextOf(in_values[0]),
                                                            "DECIMAL(" + std::to_string(precision) + "," +
                                                                std::to_string(scale) + ")"));
                return;
            }
            sqlite3_result_null(io_context);
            return;
        }
        const std::size_t digitsStart = ('-' == text[0]) ? 1 : 0;
        const std::size_t point = text.find('.');
        std::string whole = text.substr(digitsStart, ((std::string::npos == point) ? text.size() : point) - digitsStart);
        whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size()));
        if (static_cast<int>(whole.size()) > precision - scale)
        {
            if (release)
            {
                RaiseError(io_context, DecimalOutOfRangeText(*release, Trimmed(TextOf(in_values[0])), precision, scale));
                return;
            }
            sqlite3_result_null(io_context);
            return;
        }
        ResultText(io_context, text);
    }

    // Spark's boolean reading of a text (t, true, y, yes, 1 and f, false, n, no, 0, in any
    // letter case); a number is true unless it is 0.
    void CastBoolean(sqlite3_context* io_context, int, sqlite3_value** in_values)
    {
        const int type = sqlite3_value_type(in_values[0]);
        if ((SQLITE_INTEGER == type) || (SQLITE_FLOAT == type))
        {
            sqlite3_result_int(io_context, (0.0 != sqlite3_value_double(in_values[0])) ? 1 : 0);
            return;
        }
        std::string text = Trimmed(TextOf(in_values[0]));
        for (char& c : text)
        {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        if ((SQLITE_TEXT == type) && (("t" == text) || ("true" == text) || ("y" == text) || ("yes" == text) || ("1" == text)))
        {
            sqlite3_result_int(io_context, 1);
        }
        else if ((SQLITE_TEXT == type) && (("f" == text) || ("false" == text) || ("n" == text) || ("no" == text) || ("0" == text)))
        {
            sqlite3_result_int(io_context, 0);
        }
        else if (const std::optional<SparkRelease> release = AnsiRelease(io_context); release && (SQLITE_TEXT == type))
        {
            RaiseError(io_context, CastInvalidInputText(*release, TextOf(in_values[0]), "BOOLEAN"));
        }
        else
        {
            sqlite3_result_null(io_context);
        }
    }

    // A whole number's text (blanks around it, a sign) within BIGINT's range; in_isFractionCut: a
    // point and digits after it may follow, cut off, as Spark's casts without ANSI mode read them.
    bool WholeNumberOf(const std::string& in_text, bool in_isFractionCut, int64_t& out_value)
    {
        const std::string text = Trimmed(in_text);
        const std::size_t digitsAt = (!text.empty() && (('-' == text[0]) || ('+' == text[0]))) ? 1 : 0;
        std::size_t end = text.find_first_not_of("0123456789", digitsAt);
        if (in_isFractionCut && (std::string::npos != end) && ('.' == text[end]) && (digitsAt < end))
        {
            end = text.find_first_not_of("0123456789", end + 1);
        }
        errno = 0;
        out_value = std::strtoll(text.c_str(), nullptr, 10);
        return (digitsAt < text.size()) && (std::string::npos == end) && (ERANGE != errno);
    }

    // A text as Spark's cast to DOUBLE reads it: blanks around it, Java's number grammar with an
    // optional d or f suffix, and inf, infinity and nan in any letter case.
    bool SparkDoubleOf(const std::string& in_text, double& out_value)
    {
        const std::string text = Trimmed(in_text);
        std::string lower = text;
        for (char& c : lower)
        {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        const std::size_t signs = (!lower.empty() && (('+' == lower[0]) || ('-' == lower[0]))) ? 1 : 0;
        const std::string word = lower.substr(signs);
        if (("inf" == word) || ("infinity" == word) || (("nan" == word) && (0 == signs)))
        {
            out_value = ("nan" == word) ? std::numeric_limits<double>::quiet_NaN()
                                        : (('-' == lower[0]) ? -1 : 1) * std::numeric_limits<double>::infinity();
            return true;
        }
        std::string number = text;
        if (!number.empty() && (std::string::npos != std::string("dDfF").find(number.back())))
        {
            number.pop_back();
        }
        if (!IsNumberText(number) || (std::string::npos == number.find_first_of("0123456789")))
        {
            return false;
        }
        out_value = std::strtod(number.c_str(), nullptr);
        return true;
    }

    // A text that does not read as in_type: ANSI mode fails the statement, without it the value is
    // NULL.
    void InvalidCast(sqlite3_context* io_context, const std::string& in_text, const char* in_type)
    {
        if (const std::optional<SparkRelease> release = AnsiRelease(io_context))
        {
            RaiseError(io_context, CastInvalidInputText(*release, in_text, in_type));
            return;
        }
        sqlite3_result_null(io_context);
    }

    // An operand of Spark's arithmetic as a number: integers stay whole; a text that reads as a
    // number is that number (Spark casts it), any other text none.
    bool NumericOperand(sqlite3_value* in_value, bool& out_isInteger, int64_t& out_integer, double& out_real)
    {
        const int type = sqlite3_value_type(in_value);
        out_isInteger = (SQLITE_INTEGER == type);
        out_integer = sqlite3_value_int64(in_value);
        out_real = sqlite3_value_double(in_value);
        if (SQLITE_TEXT == type)
        {
            return SparkDoubleOf(TextOf(in_value), out_real);
        }
        return SQLITE_BLOB != type;
    }

    /// The two operands of a division or a remainder.
    struct Operands
    {
        bool m_isInteger[2] = {false, false};
        int64_t m_integers[2] = {0, 0};
        double m_reals[2] = {0, 0};
    };

    // False, with a NULL result, when an operand is no number or the divisor is 0; in ANSI mode a
    // zero divisor fails the statement (in_isRemainder: of a remainder).
    bool ReadOperands(sqlite3_context* io_context, sqlite3_value** in_values, bool in_isRemainder, Operands& out_operands)
    {
        for (int i = 0; i < 2; ++i)
        {
            if (!NumericOperand(in_values[i], out_operands.m_isInteger[i], out_operands.m_integers[i], out_operands.m_reals[i]))
            {
                sqlite3_result_null(io_context);
                return false;
            }
        }
        if (0.0 == out_operands.m_reals[1])
        {
            if (const std::optional<SparkRelease> release = AnsiRelease(io_context))
            {
                RaiseError(io_context, DivideByZeroText(*release, in_isRemainder));
                return false;
            }
            sqlite3_result_null(io_context);
            return false;
        }
        return true;
    }

    // a / b: always fractional (the server keeps decimals in double precision here; the column
    // type says how they are shown); NULL for a zero divisor.
    void Divide(sqlite3_context* io_context, int, sqlite3_value** in_values)
    {
        Operands operands;
        if (!ReadOperands(io_context, in_values, false, operands))
        {
            return;
        }
        sqlite3_result_double(io_context, operands.m_reals[0] / operands.m_reals[1]);
    }

    // a div b: the quotient cut toward zero, a whole number; NULL for a zero divisor.
    void IntegralDivide(sqlite3_context* io_context, int, sqlite3_value** in_values)
    {
        Operands operands;
        if (!ReadOperands(io_context, in_values, false, operands))
        {
            return;
        }
        if (operands.m_isInteger[0] && operands.m_isInteger[1])
        {
            // The lowest value divided by -1 wraps, as a long does, or overflows in ANSI mode.
            const int64_t dividend = operands.m_integers[0];
            const int64_t divisor = operands.m_integers[1];
            const std::optional<SparkRelease> release = AnsiRelease(io_context);
            if (release && (-1 == divisor) && (std::numeric_limits<int64_t>::min() == dividend))
            {
                RaiseError(io_context, ArithmeticOverflowText(*release, 64, "try_divide"));
                return;
            }
            sqlite3_result_int64(io_context, (-1 == divisor) ? static_cast<int64_t>(0 - static_cast<uint64_t>(dividend))
                                                             : dividend / divisor);
            return;
        }
        sqlite3_result_int64(io_context, static_cast<int64_t>(std::trunc(operands.m_reals[0] / operands.m_reals[1])));
    }

    // The remainder with the dividend's sign, of floating values too; pmod's is never below 0
    // for a positive divisor. NULL for a zero divisor.
    template <bool IS_POSITIVE>
    void Remainder(sqlite3_context* io_context, int, sqlite3_value** in_values)
    {
        Operands operands;
        if (!ReadOperands(io_context, in_values, true, operands))
        {
            return;
        }
        if (operands.m_isInteger[0] && operands.m_isInteger[1])
        {
            int64_t rest = (-1 == operands.m_integers[1]) ? 0 : operands.m_integers[0] % operands.m_integers[1];
            rest = (IS_POSITIVE && (rest < 0)) ? (rest + operands.m_integers[1]) % operands.m_integers[1] : rest;
            sqlite3_result_int64(io_context, rest);
            return;
        }
        double rest = std::fmod(operands.m_reals[0], operands.m_reals[1]);
        rest = (IS_POSITIVE && (rest < 0)) ? std::fmod(rest + operands.m_reals[1], operands.m_reals[1]) : rest;
        sqlite3_result_double(io_context, rest);
    }

    // The code points of a UTF-8 text (a byte that starts no sequence stands for itself).
    std::vector<uint32_t> CodePoints(const std::string& in_text)
    {
        std::vector<uint32_t> codes;
        for (std::size_t at = 0; at < in_text.size();)
        {
            const std::size_t start = at;
            uint32_t code = 0;
            codes.push_back(ReadCodePoint(in_text, at, code) ? code : static_cast<unsigned char>(in_text[start]));
        }
        return codes;
    }

    /// A LIKE pattern read as Spark reads it: "_" one character, "%" any run, the escape
    /// character before "_", "%" or itself for that character; before anything else, or at the
    /// end, it is an error.
    struct LikePattern
    {
        std::vector<uint32_t> m_codes;
        std::vector<bool> m_isLiteral;
    };

    bool ReadLikePattern(const std::string& in_pattern, uint32_t in_escape, bool in_hasEscape, bool in_isStrict,
                         LikePattern& out_pattern, std::string& out_error)
    {
        const std::vector<uint32_t> codes = CodePoints(in_pattern);
        for (std::size_t i = 0; i < codes.size(); ++i)
        {
            if (!in_hasEscape || (codes[i] != in_escape))
            {
                out_pattern.m_codes.push_back(codes[i]);
                out_pattern.m_isLiteral.push_back(('_' != codes[i]) && ('%' != codes[i]));
                continue;
            }
            if ((i + 1 == codes.size()) && !in_isStrict)
            {
                out_pattern.m_codes.push_back(codes[i]);
                out_pattern.m_isLiteral.push_back(true);
                continue;
            }
            if (i + 1 == codes.size())
            {
                out_error = "the pattern '" + in_pattern + "' is invalid, it is not allowed to end with the escape character";
                return false;
            }
            const uint32_t next = codes[++i];
            if (in_isStrict && ('_' != next) && ('%' != next) && (next != in_escape))
            {
                std::string shown;
                AppendCodePoint(next, shown);
                out_error = "the pattern '" + in_pattern + "' is invalid, the escape character is not allowed to precede '" +
                            shown + "'";
                return false;
            }
            out_pattern.m_codes.push_back(next);
            out_pattern.m_isLiteral.push_back(true);
        }
        return true;
    }

    uint32_t FoldAscii(uint32_t in_code, bool in_ignoreCase)
    {
        return (in_ignoreCase && (in_code < 0x80)) ? static_cast<uint32_t>(std::tolower(static_cast<int>(in_code))) : in_code;
    }

    // Wildcard matching that goes back only to the last "%": time stays within value length ×
    // pattern length.
    bool MatchLike(const std::vector<uint32_t>& in_value, const LikePattern& in_pattern, bool in_ignoreCase)
    {
        std::size_t v = 0, p = 0;
        std::size_t starP = std::string::npos, starV = 0;
        const std::size_t size = in_pattern.m_codes.size();
        while (v < in_value.size())
        {
            if ((p < size) && !in_pattern.m_isLiteral[p] && ('%' == in_pattern.m_codes[p]))
            {
                starP = p++;
                starV = v;
            }
            else if ((p < size) && ((!in_pattern.m_isLiteral[p] && ('_' == in_pattern.m_codes[p])) ||
                                    (in_pattern.m_isLiteral[p] && (FoldAscii(in_pattern.m_codes[p], in_ignoreCase) ==
                                                                   FoldAscii(in_value[v], in_ignoreCase)))))
            {
                ++p;
                ++v;
            }
            else if (std::string::npos != starP)
            {
                p = starP + 1;
                v = ++starV;
            }
            else
            {
                return false;
            }
        }
        while ((p < size) && !in_pattern.m_isLiteral[p] && ('%' == in_pattern.m_codes[p]))
        {
            ++p;
        }
        return p == size;
    }

    // like(pattern, value[, escape]), which SQLite calls for "value LIKE pattern [ESCAPE e]":
    // Spark's LIKE, case-sensitive, "\" the escape character unless ESCAPE names another. The
    // server's own catalog patterns use hs2_like_nocase(value, pattern[, escape]), without case, and
    // with an escape character only when one is given, as SQLite's own LIKE reads them.
    template <bool IS_SPARK>
    void Like(sqlite3_context* io_context, int in_count, sqlite3_value** in_values)
    {
        const std::string pattern = TextOf(in_values[IS_SPARK ? 0 : 1]);
        const std::string value = TextOf(in_values[IS_SPARK ? 1 : 0]);
        uint32_t escape = '\\';
        bool hasEscape = IS_SPARK;
        if (3 == in_count)
        {
            const std::vector<uint32_t> codes = CodePoints(TextOf(in_values[2]));
            if (1 != codes.size())
            {
                sqlite3_result_error(io_context, "the escape character of LIKE must be one character", -1);
                return;
            }
            escape = codes[0];
            hasEscape = true;
        }
        LikePattern read;
        std::string error;
        if (!ReadLikePattern(pattern, escape, hasEscape, IS_SPARK, read, error))
        {
            sqlite3_result_error(io_context, error.c_str(), -1);
            return;
        }
        sqlite3_result_int(io_context, MatchLike(CodePoints(value), read, !IS_SPARK) ? 1 : 0);
    }

    // hs2_catalog_pattern(value, pattern, is_column): a catalog call's pattern as Spark reads it,
    // after Hive: "%" and "_" not after a backslash become "*" (".*" in a column pattern) and
    // ".", "\%" and "\_" the characters themselves; a schema or table pattern's parts between "|"
    // are then regular expressions with "*" read as ".*", matched whole without letter case, and a
    // column pattern is one, with letter case. An empty pattern is "%". A part that is no regular
    // expression fails the call, as the server's metastore fails it ("Illegal repetition" for a
    // lone "{"), where a LIKE pattern would have matched the brace.
    void CatalogPattern(sqlite3_context* io_context, int, sqlite3_value** in_values)
    {
        const std::string value = TextOf(in_values[0]);
        const std::string pattern = TextOf(in_values[1]);
        const bool isColumn = 0 != sqlite3_value_int(in_values[2]);
        // One call reads one pattern for every row.
        thread_local std::string readPattern;
        thread_local bool readIsColumn = false;
        thread_local std::vector<std::regex> parts;
        thread_local std::string readError;
        if ((pattern != readPattern) || (isColumn != readIsColumn) || (parts.empty() && readError.empty()))
        {
            readPattern = pattern;
            readIsColumn = isColumn;
            parts.clear();
            readError.clear();
            static const std::regex PERCENT(R"(([^\\])%)"), ESCAPED_PERCENT(R"(\\%)"), LEADING_PERCENT("^%"),
                UNDERSCORE(R"(([^\\])_)"), ESCAPED_UNDERSCORE(R"(\\_)"), LEADING_UNDERSCORE("^_");
            const std::string any = isColumn ? ".*" : "*";
            std::string converted = std::regex_replace(pattern.empty() ? std::string("%") : pattern, PERCENT, "$1" + any);
            converted = std::regex_replace(converted, ESCAPED_PERCENT, "%");
            converted = std::regex_replace(converted, LEADING_PERCENT, any);
            converted = std::regex_replace(converted, UNDERSCORE, "$1.");
            converted = std::regex_replace(converted, ESCAPED_UNDERSCORE, "_");
            converted = std::regex_replace(converted, LEADING_UNDERSCORE, ".");
            std::vector<std::string> texts;
            if (isColumn)
            {
                texts.push_back(converted);
            }
            else
            {
                static const std::regex STAR(R"(\*)");
                for (size_t from = 0;;)
                {
                    const size_t bar = converted.find('|', from);
                    texts.push_back(std::regex_replace(converted.substr(from, bar - from), STAR, ".*"));
                    if (std::string::npos == bar)
                    {
                        break;
                    }
                    from = bar + 1;
                }
            }
            try
            {
                for (const std::string& text : texts)
                {
                    parts.emplace_back(text, isColumn ? std::regex::ECMAScript : (std::regex::ECMAScript | std::regex::icase));
                }
            }
            catch (const std::regex_error& e)
            {
                parts.clear();
                readError = "the pattern '" + pattern + "' is no regular expression: " + e.what();
            }
        }
        if (!readError.empty())
        {
            sqlite3_result_error(io_context, readError.c_str(), -1);
            return;
        }
        bool isMatch = false;
        for (const std::regex& part : parts)
        {
            isMatch = isMatch || std::regex_match(value, part);
        }
        sqlite3_result_int(io_context, isMatch ? 1 : 0);
    }

    // repeat(text, n): the text n times; none for n below 1. Spark counts the result's bytes in
    // 32 bits and fails past them; a result past SQLite's own limit fails before it is made.
    void Repeat(sqlite3_context* io_context, int, sqlite3_value** in_values)
    {
        const std::string text = TextOf(in_values[0]);
        const int64_t count = sqlite3_value_int64(in_values[1]);
        const int64_t bytes = static_cast<int64_t>(text.size()) * std::max<int64_t>(count, 0);
        if (!text.empty() && (count > INT32_MAX / static_cast<int64_t>(text.size())))
        {
            RaiseError(io_context, JavaIntegerOverflowText());
            return;
        }
        if (bytes > sqlite3_limit(sqlite3_context_db_handle(io_context), SQLITE_LIMIT_LENGTH, -1))
        {
            sqlite3_result_error_toobig(io_context);
            return;
        }
        std::string result;
        result.reserve(static_cast<std::size_t>(bytes));
        for (int64_t i = 0; i < count; ++i)
        {
            result += text;
        }
        ResultText(io_context, result);
    }

    // greatest(a, b, ...): the largest of the values that are not NULL (NULL when all are), numbers
    // compared as numbers and anything else as text.
    void Greatest(sqlite3_context* io_context, int in_count, sqlite3_value** in_values)
    {
        sqlite3_value* best = nullptr;
        for (int i = 0; i < in_count; ++i)
        {
            sqlite3_value* value = in_values[i];
            const int type = sqlite3_value_type(value);
            if (SQLITE_NULL == type)
            {
                continue;
            }
            if (nullptr == best)
            {
                best = value;
                continue;
            }
            const int bestType = sqlite3_value_type(best);
            const bool isNumeric = ((SQLITE_INTEGER == type) || (SQLITE_FLOAT == type)) &&
                                   ((SQLITE_INTEGER == bestType) || (SQLITE_FLOAT == bestType));
            const bool isGreater = isNumeric ? (sqlite3_value_double(value) > sqlite3_value_double(best))
                                             : (TextOf(value) > TextOf(best));
            if (isGreater)
            {
                best = value;
            }
        }
        if (nullptr == best)
        {
            sqlite3_result_null(io_context);
            return;
        }
        sqlite3_result_value(io_context, best);
    }

    // rpad(text, n[, pad]): the text cut to n characters, or filled on the right to n with pad (a
    // blank by default) repeated and cut; an empty pad fills nothing, as Spark's.
    void RPad(sqlite3_context* io_context, int in_count, sqlite3_value** in_values)
    {
        const std::string text = TextOf(in_values[0]);
        const int64_t length = std::max<int64_t>(0, sqlite3_value_int64(in_values[1]));
        const std::string pad = (3 == in_count) ? TextOf(in_values[2]) : std::string(" ");
        const std::vector<std::size_t> starts = CharacterStarts(text);
        const int64_t count = static_cast<int64_t>(starts.size()) - 1;
        if ((length <= count) || pad.empty())
        {
            ResultText(io_context, text.substr(0, starts[static_cast<std::size_t>(std::min(length, count))]));
            return;
        }
        if (length > sqlite3_limit(sqlite3_context_db_handle(io_context), SQLITE_LIMIT_LENGTH, -1))
        {
            sqlite3_result_error_toobig(io_context);
            return;
        }
        const std::vector<std::size_t> padStarts = CharacterStarts(pad);
        const std::size_t padCount = padStarts.size() - 1;
        std::string result = text;
        for (int64_t i = 0; i < length - count; ++i)
        {
            const std::size_t at = static_cast<std::size_t>(i) % padCount;
            result.append(pad, padStarts[at], padStarts[at + 1] - padStarts[at]);
        }
        ResultText(io_context, result);
    }

    // space(n): n blanks; none for n below 1.
    void Space(sqlite3_context* io_context, int, sqlite3_value** in_values)
    {
        const int64_t count = sqlite3_value_int64(in_values[0]);
        ResultText(io_context, std::string(static_cast<std::size_t>(std::max<int64_t>(0, count)), ' '));
    }

    // char_length(text): its characters, not its bytes.
    void CharLength(sqlite3_context* io_context, int, sqlite3_value** in_values)
    {
        sqlite3_result_int64(io_context, static_cast<int64_t>(CodePoints(TextOf(in_values[0])).size()));
    }

    // ascii(text): the code of the first character (0 for the empty text), as Spark gives it.
    void Ascii(sqlite3_context* io_context, int, sqlite3_value** in_values)
    {
        const std::string text = TextOf(in_values[0]);
        const std::vector<uint32_t> codes = CodePoints(text);
        sqlite3_result_int64(io_context, codes.empty() ? 0 : static_cast<int64_t>(codes[0]));
    }

    // rand() and rand(seed): a DOUBLE in [0, 1).
    void Rand(sqlite3_context* io_context, int, sqlite3_value**)
    {
        sqlite3_result_double(io_context, static_cast<double>(std::rand()) / (static_cast<double>(RAND_MAX) + 1.0));
    }

    // log(x) is Spark's natural logarithm (SQLite's is base 10); NULL at or below 0.
    void NaturalLog(sqlite3_context* io_context, int, sqlite3_value** in_values)
    {
        const double value = sqlite3_value_double(in_values[0]);
        if (value <= 0)
        {
            sqlite3_result_null(io_context);
            return;
        }
        sqlite3_result_double(io_context, std::log(value));
    }

    // round(x[, d]): half away from zero at d digits after the point, d below 0 rounding to tens,
    // hundreds and so on; a whole number stays one, a double is rounded as its shortest decimal text.
    void Round(sqlite3_context* io_context, int in_count, sqlite3_value** in_values)
    {
        const int64_t digits = (2 == in_count) ? sqlite3_value_int64(in_values[1]) : 0;
        if (SQLITE_INTEGER == sqlite3_value_type(in_values[0]))
        {
            const int64_t value = sqlite3_value_int64(in_values[0]);
            if ((0 <= digits) || (digits < -18))
            {
                sqlite3_result_int64(io_context, (0 <= digits) ? value : 0);
                return;
            }
            int64_t unit = 1;
            for (int64_t i = 0; i < -digits; ++i)
            {
                unit *= 10;
            }
            const int64_t rest = value % unit;
            __int128 rounded = static_cast<__int128>(value) - rest;
            if ((2 * static_cast<__int128>(rest < 0 ? -rest : rest)) >= unit)
            {
                rounded += (value < 0) ? -unit : unit;
            }
            // Past the type's range the result wraps, as Spark's does, or overflows in ANSI mode.
            const std::optional<SparkRelease> release = AnsiRelease(io_context);
            if (release && ((rounded > std::numeric_limits<int64_t>::max()) || (rounded < std::numeric_limits<int64_t>::min())))
            {
                RaiseError(io_context, RoundingOverflowText(*release));
                return;
            }
            sqlite3_result_int64(io_context, static_cast<int64_t>(static_cast<uint64_t>(rounded)));
            return;
        }
        const double value = sqlite3_value_double(in_values[0]);
        if (!std::isfinite(value) || (digits > 300) || (digits < -300))
        {
            sqlite3_result_double(io_context, (digits < -300) ? 0.0 : value);
            return;
        }
        char text[64];
        for (int precision = 1; precision <= 17; ++precision)
        {
            std::snprintf(text, sizeof(text), "%.*e", precision - 1, value);
            if (std::strtod(text, nullptr) == value)
            {
                break;
            }
        }
        // The shortest text's digits and exponent, rounded at the wanted digit.
        const std::string shortest = text;
        const std::size_t e = shortest.find('e');
        const bool negative = ('-' == shortest[0]);
        std::string mantissa = shortest.substr(negative ? 1 : 0, e - (negative ? 1 : 0));
        mantissa.erase(std::remove(mantissa.begin(), mantissa.end(), '.'), mantissa.end());
        const int64_t exponent = std::strtoll(shortest.c_str() + e + 1, nullptr, 10);
        // Digits kept: those whose place is at least 10^-digits.
        const int64_t kept = exponent + 1 + digits;
        double rounded = 0.0;
        if (kept >= static_cast<int64_t>(mantissa.size()))
        {
            rounded = value;
        }
        else if (kept >= 0)
        {
            std::string head = mantissa.substr(0, static_cast<std::size_t>(kept));
            const bool up = mantissa[static_cast<std::size_t>(kept)] >= '5';
            const std::string scaled = (head.empty() ? std::string("0") : head) + "e" + std::to_string(-digits);
            rounded = std::strtod(scaled.c_str(), nullptr);
            if (up)
            {
                rounded += std::pow(10.0, static_cast<double>(-digits));
                // The sum is read back as the nearest double of its decimal text.
                std::snprintf(text, sizeof(text), "%.*f", static_cast<int>(std::max<int64_t>(digits, 0)), rounded);
                rounded = std::strtod(text, nullptr);
            }
            rounded = negative ? -rounded : rounded;
        }
        sqlite3_result_double(io_context, rounded);
    }

    // hs2_number(x, target): an operand of + - * or of a sign as Spark reads it. Numbers pass;
    // a text is cast to DOUBLE (NULL when it is no number); in ANSI mode a whole number's text
    // beside a whole number (target BIGINT) stays whole, and a text that is no number fails with
    // the target type. A date or timestamp text passes, as its arithmetic is another reading, but
    // for hs2_number(x, target, 'text'), a string literal's.
    void TextNumber(sqlite3_context* io_context, int in_count, sqlite3_value** in_values)
    {
        if (SQLITE_TEXT != sqlite3_value_type(in_values[0]))
        {
            sqlite3_result_value(io_context, in_values[0]);
            return;
        }
        const std::string text = TextOf(in_values[0]);
        Moment moment;
        if ((in_count < 3) && ParseMoment(text, moment))
        {
            sqlite3_result_value(io_context, in_values[0]);
            return;
        }
        const std::optional<SparkRelease> release = AnsiRelease(io_context);
        const std::string target = TextOf(in_values[1]);
        int64_t integer = 0;
        if (release && ("BIGINT" == target) && WholeNumberOf(text, false, integer))
        {
            sqlite3_result_int64(io_context, integer);
            return;
        }
        // A fraction beside a whole number stays one: the server keeps DECIMAL values as text.
        double value = 0;
        if (!SparkDoubleOf(text, value))
        {
            InvalidCast(io_context, text, target.c_str());
            return;
        }
        sqlite3_result_double(io_context, value);
    }

    // abs(x): a text is cast to DOUBLE as Spark casts it (NULL, or in ANSI mode an error, when it is
    // no number); the lowest BIGINT stays itself, as Spark's wraps, or overflows in ANSI mode
    // (SQLite's abs fails on it in any mode).
    void Abs(sqlite3_context* io_context, int, sqlite3_value** in_values)
    {
        const int type = sqlite3_value_type(in_values[0]);
        const std::optional<SparkRelease> release = AnsiRelease(io_context);
        if (SQLITE_INTEGER == type)
        {
            const int64_t value = sqlite3_value_int64(in_values[0]);
            if ((std::numeric_limits<int64_t>::min() == value) && release)
            {
                RaiseError(io_context, ArithmeticOverflowText(*release, 64, std::string()));
                return;
            }
            sqlite3_result_int64(io_context, (value < 0) ? static_cast<int64_t>(0 - static_cast<uint64_t>(value)) : value);
            return;
        }
        double value = sqlite3_value_double(in_values[0]);
        if ((SQLITE_TEXT == type) && !SparkDoubleOf(TextOf(in_values[0]), value))
        {
            InvalidCast(io_context, TextOf(in_values[0]), "DOUBLE");
            return;
        }
        if (SQLITE_BLOB == type)
        {
            sqlite3_result_null(io_context);
            return;
        }
        sqlite3_result_double(io_context, std::fabs(value));
    }

    // hs2_compare_number(x, bits): a side of a comparison with a number literal, as Spark casts a
    // text there: to the whole number of in_bits (32 or 64) when the literal is one, a fraction
    // cut, else to a DOUBLE; NULL when it is none. ANSI mode casts to BIGINT (a whole number's
    // text only) or DOUBLE and fails on a text that is none. Other values, and date or timestamp
    // texts, pass.
    void CompareNumber(sqlite3_context* io_context, int, sqlite3_value** in_values)
    {
        const std::string text = TextOf(in_values[0]);
        Moment moment;
        if ((SQLITE_TEXT != sqlite3_value_type(in_values[0])) || ParseMoment(text, moment))
        {
            sqlite3_result_value(io_context, in_values[0]);
            return;
        }
        const int64_t bits = sqlite3_value_int64(in_values[1]);
        const std::optional<SparkRelease> release = AnsiRelease(io_context);
        const std::string trimmed = Trimmed(text);
        if (0 == bits)
        {
            double value = 0;
            if (SparkDoubleOf(trimmed, value))
            {
                sqlite3_result_double(io_context, value);
                return;
            }
            InvalidCast(io_context, text, "DOUBLE");
            return;
        }
        int64_t value = 0;
        const int64_t highest = (64 == bits) ? std::numeric_limits<int64_t>::max() : (int64_t(1) << (bits - 1)) - 1;
        if (!WholeNumberOf(trimmed, !release, value) || (!release && ((value > highest) || (value < -highest - 1))))
        {
            InvalidCast(io_context, text, "BIGINT");
            return;
        }
        sqlite3_result_int64(io_context, value);
    }

    // hs2_add_interval(value, sign, years, months, weeks, days, hours, minutes, seconds): a date
    // or timestamp plus (sign 1) or minus (-1) make_interval(...) of those fields, as Spark adds
    // them: the months first (on the month's last day when it is shorter), then the days, then
    // the time. A date stays a date: without ANSI mode the time of the interval is dropped, with
    // it a time other than 0 fails.
    void AddInterval(sqlite3_context* io_context, int, sqlite3_value** in_values)
    {
        Moment moment;
        const std::string text = TextOf(in_values[0]);
        if ((SQLITE_TEXT != sqlite3_value_type(in_values[0])) || !ParseMoment(text, moment))
        {
            // Spark casts a text there to a timestamp.
            if (SQLITE_TEXT == sqlite3_value_type(in_values[0]))
            {
                InvalidCast(io_context, text, "TIMESTAMP");
                return;
            }
            sqlite3_result_null(io_context);
            return;
        }
        const bool isDate = (std::string::npos == Trimmed(text).find_first_of(" T"));
        const int64_t sign = sqlite3_value_int64(in_values[1]);
        const int64_t months = sign * (sqlite3_value_int64(in_values[2]) * 12 + sqlite3_value_int64(in_values[3]));
        const int64_t days = sign * (sqlite3_value_int64(in_values[4]) * 7 + sqlite3_value_int64(in_values[5]));
        // Microseconds of the time part; the seconds are a DECIMAL(18,6) on Spark.
        const double secondsValue = sqlite3_value_double(in_values[8]);
        const int64_t micros = sign * (sqlite3_value_int64(in_values[6]) * 3600000000LL +
                                       sqlite3_value_int64(in_values[7]) * 60000000LL +
                                       static_cast<int64_t>(std::llround(secondsValue * 1e6)));
        if (isDate && (0 != micros))
        {
            if (const std::optional<SparkRelease> release = AnsiRelease(io_context))
            {
                RaiseError(io_context, DateIntervalMicrosecondsText(*release));
                return;
            }
        }
        const int64_t newDays = MonthsOn(moment.m_days, months) + days;
        if (isDate)
        {
            ResultText(io_context, DateText(newDays));
            return;
        }
        std::string fraction = moment.m_fraction;
        fraction.resize(6, '0');
        const int64_t total = (newDays * SECONDS_PER_DAY + moment.m_seconds) * 1000000 + std::atoll(fraction.c_str()) + micros;
        const int64_t seconds = (total >= 0) ? total / 1000000 : -((-total + 999999) / 1000000);
        std::string digits = std::to_string(total - seconds * 1000000);
        digits.insert(0, 6 - digits.size(), '0');
        digits.erase(digits.find_last_not_of('0') + 1);
        ResultText(io_context, TimestampText(seconds, digits));
    }

    // hs2_null_in_subquery(x): x, the value of "NULL [NOT] IN (subquery)"; Spark 3.5 answers NULL
    // even when the subquery has no rows, where 4.x (and SQLite) answer false (true for NOT IN).
    void NullInSubquery(sqlite3_context* io_context, int, sqlite3_value** in_values)
    {
        const auto* mode = static_cast<const EvaluationMode*>(sqlite3_user_data(io_context));
        if ((nullptr != mode) && (SparkRelease::SPARK_4_3 == mode->m_release))
        {
            sqlite3_result_value(io_context, in_values[0]);
            return;
        }
        sqlite3_result_null(io_context);
    }

    // hs2_typeof(x): Spark's name of the type of a bound value, a literal of its value: a whole
    // number an int (a bigint past 32 bits), a fraction a double, text a string, bytes binary.
    void TypeOfValue(sqlite3_context* io_context, int, sqlite3_value** in_values)
    {
        const char* name = "void";
        switch (sqlite3_value_type(in_values[0]))
        {
            case SQLITE_INTEGER:
            {
                const sqlite3_int64 value = sqlite3_value_int64(in_values[0]);
                name = ((INT32_MIN <= value) && (value <= INT32_MAX)) ? "int" : "bigint";
                break;
            }
            case SQLITE_FLOAT: name = "double"; break;
            case SQLITE_TEXT: name = "string"; break;
            case SQLITE_BLOB: name = "binary"; break;
            default: break;
        }
        sqlite3_result_text(io_context, name, -1, SQLITE_STATIC);
    }

    // cot(x): the cotangent, 1 / tan(x).
    void Cot(sqlite3_context* io_context, int, sqlite3_value** in_values)
    {
        sqlite3_result_double(io_context, 1.0 / std::tan(sqlite3_value_double(in_values[0])));
    }

    // hs2_float(x): x as a 32-bit float holds it, as a FLOAT column stores it.
    void ToFloat(sqlite3_context* io_context, int, sqlite3_value** in_values)
    {
        sqlite3_result_double(io_context, static_cast<double>(static_cast<float>(sqlite3_value_double(in_values[0]))));
    }

    // sec(x) and csc(x): 1 / cos(x) and 1 / sin(x).
    template <bool IS_SECANT>
    void Reciprocal(sqlite3_context* io_context, int, sqlite3_value** in_values)
    {
        const double x = sqlite3_value_double(in_values[0]);
        sqlite3_result_double(io_context, 1.0 / (IS_SECANT ? std::cos(x) : std::sin(x)));
    }

    // lpad and rpad(text, length[, pad]): the text cut or padded to length characters with the
    // pad repeated (a space by default) before or after it; no length, or no pad to fill with,
    // as Spark gives them.
    template <bool IS_LEFT>
    void Pad(sqlite3_context* io_context, int in_count, sqlite3_value** in_values)
    {
        const std::string text = TextOf(in_values[0]);
        const int64_t length = sqlite3_value_int64(in_values[1]);
        const std::string pad = (3 == in_count) ? TextOf(in_values[2]) : std::string(" ");
        // Each character's start, and the end after them.
        const std::vector<std::size_t> starts = CharacterStarts(text);
        const int64_t count = static_cast<int64_t>(starts.size()) - 1;
        if (length <= 0)
        {
            ResultText(io_context, std::string());
            return;
        }
        if (length <= count)
        {
            ResultText(io_context, text.substr(0, starts[static_cast<std::size_t>(length)]));
            return;
        }
        const std::vector<std::size_t> padStarts = CharacterStarts(pad);
        const std::size_t padCount = padStarts.size() - 1;
        std::string fill;
        for (int64_t i = 0; (0 < padCount) && (i < length - count); ++i)
        {
            const std::size_t at = static_cast<std::size_t>(i) % padCount;
            fill += pad.substr(padStarts[at], padStarts[at + 1] - padStarts[at]);
        }
        ResultText(io_context, IS_LEFT ? fill + text : text + fill);
    }

    // last_day(date): the last day of its month.
    void LastDay(sqlite3_context* io_context, int, sqlite3_value** in_values)
    {
        Moment moment;
        if (!MomentOrNull(io_context, in_values[0], moment))
        {
            return;
        }
        int64_t year = 0, month = 0, day = 0;
        CivilFromDays(moment.m_days, year, month, day);
        ResultText(io_context, DateText(DaysFromCivil(year, month, DaysInMonth(year, month))));
    }

    // trunc(date, unit): the first day of the date's year, quarter, month or week (a Monday), the
    // unit in any letter case; NULL for another unit, as Spark gives it.
    void TruncDate(sqlite3_context* io_context, int, sqlite3_value** in_values)
    {
        Moment moment;
        if (!MomentOrNull(io_context, in_values[0], moment))
        {
            return;
        }
        const std::string unit = SparkTokens::LowerCase(TextOf(in_values[1]));
        int64_t year = 0, month = 0, day = 0;
        CivilFromDays(moment.m_days, year, month, day);
        if (("year" == unit) || ("yyyy" == unit) || ("yy" == unit))
        {
            ResultText(io_context, DateText(DaysFromCivil(year, 1, 1)));
        }
        else if ("quarter" == unit)
        {
            ResultText(io_context, DateText(DaysFromCivil(year, (month - 1) / 3 * 3 + 1, 1)));
        }
        else if (("month" == unit) || ("mm" == unit) || ("mon" == unit))
        {
            ResultText(io_context, DateText(DaysFromCivil(year, month, 1)));
        }
        else if ("week" == unit)
        {
            // 1970-01-01 was a Thursday: the days since the Monday before it, modulo 7.
            ResultText(io_context, DateText(moment.m_days - (((moment.m_days + 3) % 7) + 7) % 7));
        }
        else
        {
            sqlite3_result_null(io_context);
        }
    }

    // Spark's trunc takes a unit; SQLite's own trunc of one number would answer.
    void TruncOfOne(sqlite3_context* io_context, int, sqlite3_value**)
    {
        sqlite3_result_error(io_context, "wrong number of arguments to function trunc()", -1);
    }

    const char* const DAY_NAMES[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    const char* const MONTH_NAMES[] = {"January", "February", "March",     "April",   "May",      "June",
                                       "July",    "August",   "September", "October", "November", "December"};

    // dayname(date) and monthname(date): the day's or month's English name in three letters.
    template <bool IS_DAY>
    void ShortName(sqlite3_context* io_context, int, sqlite3_value** in_values)
    {
        Moment moment;
        if (!MomentOrNull(io_context, in_values[0], moment))
        {
            return;
        }
        int64_t year = 0, month = 0, day = 0;
        CivilFromDays(moment.m_days, year, month, day);
        const std::string name = IS_DAY ? DAY_NAMES[((moment.m_days % 7) + 7 + 4) % 7] : MONTH_NAMES[month - 1];
        ResultText(io_context, name.substr(0, 3));
    }

    // date_format(moment, pattern): the moment in Java's pattern letters (y M d E H h m s S a, text
    // in single quotes); NULL for a value that is no moment.
    void DateFormat(sqlite3_context* io_context, int, sqlite3_value** in_values)
    {
        Moment moment;
        if (!MomentOrNull(io_context, in_values[0], moment))
        {
            return;
        }
        const std::string pattern = TextOf(in_values[1]);
        int64_t year = 0, month = 0, day = 0;
        CivilFromDays(moment.m_days, year, month, day);
        const int64_t hour = moment.m_seconds / 3600;
        const auto padded = [](int64_t in_value, std::size_t in_width) {
            std::string digits = std::to_string(in_value);
            return (digits.size() < in_width) ? std::string(in_width - digits.size(), '0') + digits : digits;
        };
        std::string out;
        for (std::size_t i = 0; i < pattern.size();)
        {
            const char letter = pattern[i];
            std::size_t run = 1;
            while ((i + run < pattern.size()) && (pattern[i + run] == letter))
            {
                ++run;
            }
            if ('\'' == letter)
            {
                const std::size_t close = pattern.find('\'', i + 1);
                out += (1 == close - i) ? std::string("'") : pattern.substr(i + 1, close - i - 1);
                i = (std::string::npos == close) ? pattern.size() : close + 1;
                continue;
            }
            const std::string dayName = DAY_NAMES[((moment.m_days % 7) + 7 + 4) % 7];
            const std::string monthName = MONTH_NAMES[month - 1];
            switch (letter)
            {
                case 'y': out += (2 == run) ? padded(year % 100, 2) : padded(year, run); break;
                case 'M': out += (run <= 2) ? padded(month, run) : (3 == run) ? monthName.substr(0, 3) : monthName; break;
                case 'd': out += padded(day, run); break;
                case 'D': out += padded(moment.m_days - DaysFromCivil(year, 1, 1) + 1, run); break;
                case 'E': out += (run <= 3) ? dayName.substr(0, 3) : dayName; break;
                case 'H': out += padded(hour, run); break;
                case 'h': out += padded((0 == hour % 12) ? 12 : hour % 12, run); break;
                case 'm': out += padded(moment.m_seconds / 60 % 60, run); break;
                case 's': out += padded(moment.m_seconds % 60, run); break;
                case 'S': out += (moment.m_fraction + std::string(run, '0')).substr(0, run); break;
                case 'a': out += (hour < 12) ? "AM" : "PM"; break;
                default:
                    if (std::isalpha(static_cast<unsigned char>(letter)))
                    {
                        sqlite3_result_error(io_context, "hs2: a date pattern letter the test server does not read", -1);
                        return;
                    }
                    out += pattern.substr(i, run);
                    break;
            }
            i += run;
        }
        ResultText(io_context, out);
    }

    // The variances and standard deviations, over the numbers of a group (Welford's sums).
    struct Spread
    {
        int64_t m_count = 0;
        double m_mean = 0;
        double m_squares = 0;
    };

    void SpreadStep(sqlite3_context* io_context, int, sqlite3_value** in_values)
    {
        auto* spread = static_cast<Spread*>(sqlite3_aggregate_context(io_context, sizeof(Spread)));
        if ((nullptr == spread) || (SQLITE_NULL == sqlite3_value_type(in_values[0])))
        {
            return;
        }
        const double value = sqlite3_value_double(in_values[0]);
        ++spread->m_count;
        const double delta = value - spread->m_mean;
        spread->m_mean += delta / static_cast<double>(spread->m_count);
        spread->m_squares += delta * (value - spread->m_mean);
    }

    // IS_SAMPLE: over n - 1 (NULL for one value), else n; IS_ROOT: the standard deviation.
    template <bool IS_SAMPLE, bool IS_ROOT>
    void SpreadFinal(sqlite3_context* io_context)
    {
        const auto* spread = static_cast<Spread*>(sqlite3_aggregate_context(io_context, 0));
        const int64_t count = spread ? spread->m_count : 0;
        if ((0 == count) || (IS_SAMPLE && (1 == count)))
        {
            sqlite3_result_null(io_context);
            return;
        }
        const double variance = spread->m_squares / static_cast<double>(IS_SAMPLE ? count - 1 : count);
        sqlite3_result_double(io_context, IS_ROOT ? std::sqrt(variance) : variance);
    }

    struct Aggregate
    {
        const char* m_name;
        void (*m_final)(sqlite3_context*);
    };

    const Aggregate AGGREGATES[] = {
        {"stddev", &SpreadFinal<true, true>},     {"std", &SpreadFinal<true, true>},
        {"stddev_samp", &SpreadFinal<true, true>}, {"stddev_pop", &SpreadFinal<false, true>},
        {"variance", &SpreadFinal<true, false>},  {"var_samp", &SpreadFinal<true, false>},
        {"var_pop", &SpreadFinal<false, false>},
    };

    struct Registration
    {
        const char* m_name;
        int m_arguments; // -1: any number
        Body m_body;
        bool m_isDeterministic;
    };

    const Registration REGISTRATIONS[] = {
        {"concat", -1, &NullSafe<Concat>, true},
        {"hex", 1, &NullSafe<Hex>, true},
        {"unhex", 1, &NullSafe<Unhex>, true},
        {"substring", 2, &NullSafe<Substring>, true},
        {"substring", 3, &NullSafe<Substring>, true},
        {"substr", 2, &NullSafe<Substring>, true},
        {"substr", 3, &NullSafe<Substring>, true},
        {"hs2_left", 2, &NullSafe<Left>, true},
        {"hs2_right", 2, &NullSafe<Right>, true},
        {"locate", 2, &NullSafe<Locate>, true},
        {"locate", 3, &NullSafe<Locate>, true},
        {"position", 2, &NullSafe<Locate>, true},
        {"position", 3, &NullSafe<Locate>, true},
        {"char", 1, &NullSafe<Chr>, true},
        {"repeat", 2, &NullSafe<Repeat>, true},
        {"ascii", 1, &NullSafe<Ascii>, true},
        {"space", 1, &NullSafe<Space>, true},
        {"greatest", -1, &Greatest, true},
        {"rpad", 2, &NullSafe<RPad>, true},
        {"rpad", 3, &NullSafe<RPad>, true},
        {"char_length", 1, &NullSafe<CharLength>, true},
        {"character_length", 1, &NullSafe<CharLength>, true},
        {"abs", 1, &NullSafe<Abs>, true},
        {"rand", 0, &Rand, false},
        {"rand", 1, &Rand, false},
        {"log", 1, &NullSafe<NaturalLog>, true},
        {"round", 1, &NullSafe<Round>, true},
        {"round", 2, &NullSafe<Round>, true},
        {"chr", 1, &NullSafe<Chr>, true},
        {"ucase", 1, &NullSafe<ChangeCase<true>>, true},
        {"lcase", 1, &NullSafe<ChangeCase<false>>, true},
        {"upper", 1, &NullSafe<ChangeCase<true>>, true},
        {"nvl2", 3, &Nvl2, true},
        {"lower", 1, &NullSafe<ChangeCase<false>>, true},
        {"unix_timestamp", 0, &UnixTimestamp, false},
        {"unix_timestamp", 1, &NullSafe<UnixTimestamp>, true},
        {"unix_timestamp", 2, &NullSafe<UnixTimestamp>, true},
        {"unix_micros", 1, &NullSafe<UnixMicros>, true},
        {"from_unixtime", 1, &NullSafe<FromUnixtime>, true},
        {"from_unixtime", 2, &NullSafe<FromUnixtime>, true},
        {"from_utc_timestamp", 2, &NullSafe<FromUtcTimestamp>, true},
        {"date_add", 2, &NullSafe<DateShift<1>>, true},
        {"date_sub", 2, &NullSafe<DateShift<-1>>, true},
        {"add_months", 2, &NullSafe<AddMonths>, true},
        {"datediff", 2, &NullSafe<DateDiff>, true},
        {"months_between", 2, &NullSafe<MonthsBetween>, true},
        {"months_between", 3, &NullSafe<MonthsBetween>, true},
        {"year", 1, &NullSafe<DateField<DatePart::YEAR>>, true},
        {"quarter", 1, &NullSafe<DateField<DatePart::QUARTER>>, true},
        {"month", 1, &NullSafe<DateField<DatePart::MONTH>>, true},
        {"day", 1, &NullSafe<DateField<DatePart::DAY>>, true},
        {"dayofmonth", 1, &NullSafe<DateField<DatePart::DAY>>, true},
        {"dayofyear", 1, &NullSafe<DateField<DatePart::DAY_OF_YEAR>>, true},
        {"dayofweek", 1, &NullSafe<DateField<DatePart::DAY_OF_WEEK>>, true},
        {"hour", 1, &NullSafe<DateField<DatePart::HOUR>>, true},
        {"minute", 1, &NullSafe<DateField<DatePart::MINUTE>>, true},
        {"second", 1, &NullSafe<DateField<DatePart::SECOND>>, true},
        {"weekofyear", 1, &NullSafe<WeekOfYear>, true},
        {"hs2_extract", 2, &NullSafe<Extract>, true},
        {"hs2_date_literal", 1, &NullSafe<DateLiteral>, true},
        {"hs2_timestamp_literal", 1, &NullSafe<TimestampLiteral>, true},
        {"hs2_cast_integer", 2, &NullSafe<CastInteger>, true},
        {"hs2_cast_double", 1, &NullSafe<CastDouble>, true},
        {"hs2_cast_double", 2, &NullSafe<CastDouble>, true},
        {"hs2_cast_string", 2, &NullSafe<CastString>, true},
        {"hs2_cast_decimal", 3, &NullSafe<CastDecimal>, true},
        {"hs2_cast_date", 1, &NullSafe<CastDate>, true},
        {"hs2_cast_timestamp", 1, &NullSafe<CastTimestamp>, true},
        {"hs2_cast_boolean", 1, &NullSafe<CastBoolean>, true},
        {"hs2_mod", 2, &NullSafe<Remainder<false>>, true},
        {"mod", 2, &NullSafe<Remainder<false>>, true},
        {"pmod", 2, &NullSafe<Remainder<true>>, true},
        {"hs2_divide", 2, &NullSafe<Divide>, true},
        {"hs2_div", 2, &NullSafe<IntegralDivide>, true},
        {"hs2_number", 2, &NullSafe<TextNumber>, true},
        {"hs2_number", 3, &NullSafe<TextNumber>, true},
        {"hs2_compare_number", 2, &NullSafe<CompareNumber>, true},
        {"hs2_add_interval", 9, &NullSafe<AddInterval>, true},
        {"hs2_null_in_subquery", 1, &NullInSubquery, true},
        {"hs2_typeof", 1, &TypeOfValue, true},
        {"cot", 1, &NullSafe<Cot>, true},
        {"lpad", 2, &NullSafe<Pad<true>>, true},
        {"lpad", 3, &NullSafe<Pad<true>>, true},
        {"rpad", 2, &NullSafe<Pad<false>>, true},
        {"rpad", 3, &NullSafe<Pad<false>>, true},
        {"last_day", 1, &NullSafe<LastDay>, true},
        {"trunc", 1, &TruncOfOne, true},
        {"trunc", 2, &NullSafe<TruncDate>, true},
        {"hs2_float", 1, &NullSafe<ToFloat>, true},
        {"sec", 1, &NullSafe<Reciprocal<true>>, true},
        {"csc", 1, &NullSafe<Reciprocal<false>>, true},
        {"date_format", 2, &NullSafe<DateFormat>, true},
        {"like", 2, &NullSafe<Like<true>>, true},
        {"like", 3, &NullSafe<Like<true>>, true},
        {"hs2_like_nocase", 2, &NullSafe<Like<false>>, true},
        {"hs2_like_nocase", 3, &NullSafe<Like<false>>, true},
        {"hs2_catalog_pattern", 3, &NullSafe<CatalogPattern>, true},
    };
}
}

namespace SparkFunctionBodies
{
namespace
{
    // The first (or last) value of a group, first(x, true) the first that is not NULL.
    struct KeptValue
    {
        sqlite3_value* m_value;
        bool m_isSet;
    };

    template <bool IS_FIRST>
    void KeepValueStep(sqlite3_context* io_context, int in_count, sqlite3_value** in_values)
    {
        KeptValue* kept = static_cast<KeptValue*>(sqlite3_aggregate_context(io_context, sizeof(KeptValue)));
        const bool isIgnoringNulls = (2 == in_count) && (0 != sqlite3_value_int(in_values[1]));
        if ((nullptr == kept) || (IS_FIRST && kept->m_isSet) ||
            (isIgnoringNulls && (SQLITE_NULL == sqlite3_value_type(in_values[0]))))
        {
            return;
        }
        sqlite3_value_free(kept->m_value);
        kept->m_value = sqlite3_value_dup(in_values[0]);
        kept->m_isSet = true;
    }

    void KeptValueFinal(sqlite3_context* io_context)
    {
        KeptValue* kept = static_cast<KeptValue*>(sqlite3_aggregate_context(io_context, 0));
        if ((nullptr == kept) || (nullptr == kept->m_value))
        {
            sqlite3_result_null(io_context);
            return;
        }
        sqlite3_result_value(io_context, kept->m_value);
        sqlite3_value_free(kept->m_value);
    }
}
}

    void RegisterSparkFunctions(sqlite3* io_db, const EvaluationMode* in_mode)
    {
        for (const SparkFunctionBodies::Registration& r : SparkFunctionBodies::REGISTRATIONS)
        {
            sqlite3_create_function(io_db, r.m_name, r.m_arguments,
                                    SQLITE_UTF8 | (r.m_isDeterministic ? SQLITE_DETERMINISTIC : 0),
                                    const_cast<EvaluationMode*>(in_mode), r.m_body,
                                    nullptr, nullptr);
        }
        for (const SparkFunctionBodies::Aggregate& a : SparkFunctionBodies::AGGREGATES)
        {
            sqlite3_create_function(io_db, a.m_name, 1, SQLITE_UTF8, nullptr, nullptr, &SparkFunctionBodies::SpreadStep,
                                    a.m_final);
        }
        for (const int arguments : {1, 2})
        {
            sqlite3_create_function(io_db, "first", arguments, SQLITE_UTF8, nullptr, nullptr,
                                    &SparkFunctionBodies::KeepValueStep<true>, &SparkFunctionBodies::KeptValueFinal);
            sqlite3_create_function(io_db, "last", arguments, SQLITE_UTF8, nullptr, nullptr,
                                    &SparkFunctionBodies::KeepValueStep<false>, &SparkFunctionBodies::KeptValueFinal);
        }
        // Spark 4's dayname and monthname; 3.5 has neither.
        if (in_mode && (SparkRelease::SPARK_4_3 == in_mode->m_release))
        {
            sqlite3_create_function(io_db, "dayname", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                    &SparkFunctionBodies::NullSafe<SparkFunctionBodies::ShortName<true>>, nullptr, nullptr);
            sqlite3_create_function(io_db, "monthname", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                    &SparkFunctionBodies::NullSafe<SparkFunctionBodies::ShortName<false>>, nullptr, nullptr);
        }
    }

    bool IsAnsiNumberText(const std::string& in_text, bool in_isWhole)
    {
        int64_t whole = 0;
        double value = 0;
        return in_isWhole ? SparkFunctionBodies::WholeNumberOf(SparkFunctionBodies::Trimmed(in_text), false, whole)
                          : SparkFunctionBodies::SparkDoubleOf(SparkFunctionBodies::Trimmed(in_text), value);
    }
}
}

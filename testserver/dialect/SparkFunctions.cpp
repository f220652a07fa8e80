#include "testserver/dialect/SparkFunctions.h"

#include "testserver/dialect/AnsiErrors.h"
#include "testserver/dialect/SparkTokens.h"

#include "testserver/storage/StoredValues.h"

#include <openssl/evp.h>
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
#include <deque>
#include <limits>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include <locale.h>
#include <strings.h>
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
    std::string CaseChanged(const std::string& in_text)
    {
        const std::string& text = in_text;
        static const locale_t s_utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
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
        return changed;
    }

    template <bool IS_UPPER>
    void ChangeCase(sqlite3_context* io_context, int, sqlite3_value** in_values)
    {
        ResultText(io_context, CaseChanged<IS_UPPER>(TextOf(in_values[0])));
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
    // The text Spark writes for a value of in_target (DOUBLE, FLOAT, BOOLEAN or DECIMAL(p,s)) where
    // SQLite's text of it differs; nullopt where SQLite's text is Spark's.
    std::optional<std::string> SparkTextOf(sqlite3_value* in_value, const std::string& in_target)
    {
        const int type = sqlite3_value_type(in_value);
        const bool isNumber = (SQLITE_INTEGER == type) || (SQLITE_FLOAT == type);
        std::string out;
        if (isNumber && ("DOUBLE" == in_target))
        {
            out = JavaDoubleText(sqlite3_value_double(in_value));
        }
        else if (isNumber && ("FLOAT" == in_target))
        {
            out = JavaFloatText(static_cast<float>(sqlite3_value_double(in_value)));
        }
        else if (isNumber && ("BOOLEAN" == in_target))
        {
            out = (0 != sqlite3_value_double(in_value)) ? "true" : "false";
        }
        else if ((isNumber || (SQLITE_TEXT == type)) && (0 == in_target.rfind("DECIMAL(", 0)))
        {
            const std::size_t comma = in_target.find(',');
            const int scale = (std::string::npos == comma) ? 0 : std::atoi(in_target.c_str() + comma + 1);
            if (SQLITE_INTEGER == type)
            {
                out = std::to_string(sqlite3_value_int64(in_value)) +
                    ((0 < scale) ? "." + std::string(static_cast<std::size_t>(scale), '0') : std::string());
            }
            else if (SQLITE_FLOAT == type)
            {
                char text[400];
                std::snprintf(text, sizeof(text), "%.*f", scale, sqlite3_value_double(in_value));
                out = text;
            }
            else
            {
                // A decimal kept as text: its fraction filled to the scale.
                out = Trimmed(TextOf(in_value));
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
            return std::nullopt;
        }
        return out;
    }

    void CastString(sqlite3_context* io_context, int, sqlite3_value** in_values)
    {
        const std::optional<std::string> out = SparkTextOf(in_values[0], TextOf(in_values[1]));
        if (!out)
        {
            sqlite3_result_text(io_context, reinterpret_cast<const char*>(sqlite3_value_text(in_values[0])),
                                sqlite3_value_bytes(in_values[0]), SQLITE_TRANSIENT);
            return;
        }
        ResultText(io_context, *out);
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

    // The result is the argument that is not NULL and orders before every other one by
    // in_isBefore (NULL when all are).
    template <typename IsBefore>
    void ResultBest(sqlite3_context* io_context, int in_count, sqlite3_value** in_values, IsBefore in_isBefore)
    {
        sqlite3_value* best = nullptr;
        for (int i = 0; i < in_count; ++i)
        {
            if ((SQLITE_NULL != sqlite3_value_type(in_values[i])) && ((nullptr == best) || in_isBefore(in_values[i], best)))
            {
                best = in_values[i];
            }
        }
        if (nullptr == best)
        {
            sqlite3_result_null(io_context);
            return;
        }
        sqlite3_result_value(io_context, best);
    }

    // greatest(a, b, ...) and least: the largest (smallest) of the values that are not NULL (NULL
    // when all are), numbers compared as numbers and anything else as text; two at least.
    template <bool IS_GREATEST>
    void Greatest(sqlite3_context* io_context, int in_count, sqlite3_value** in_values)
    {
        if (in_count < 2)
        {
            RaiseError(io_context, IS_GREATEST ? "wrong number of arguments to function greatest()"
                                               : "wrong number of arguments to function least()");
            return;
        }
        ResultBest(io_context, in_count, in_values, [](sqlite3_value* in_value, sqlite3_value* in_best) {
            const int type = sqlite3_value_type(in_value);
            const int bestType = sqlite3_value_type(in_best);
            const bool isNumeric = ((SQLITE_INTEGER == type) || (SQLITE_FLOAT == type)) &&
                                   ((SQLITE_INTEGER == bestType) || (SQLITE_FLOAT == bestType));
            if (isNumeric)
            {
                return IS_GREATEST ? (sqlite3_value_double(in_value) > sqlite3_value_double(in_best))
                                   : (sqlite3_value_double(in_value) < sqlite3_value_double(in_best));
            }
            return IS_GREATEST ? (TextOf(in_value) > TextOf(in_best)) : (TextOf(in_value) < TextOf(in_best));
        });
    }

    // hs2_greatest_decimal and hs2_least_decimal: greatest and least of DECIMAL values, which
    // SQLite holds as texts, compared by value.
    template <bool IS_GREATEST>
    void GreatestDecimal(sqlite3_context* io_context, int in_count, sqlite3_value** in_values)
    {
        ResultBest(io_context, in_count, in_values, [](sqlite3_value* in_value, sqlite3_value* in_best) {
            const int order = CompareDecimalTexts(TextOf(in_value), TextOf(in_best));
            return IS_GREATEST ? (0 < order) : (order < 0);
        });
    }

    // Spark's string and number functions: initcap, concat_ws, translate, octet_length,
    // substring_index, rlike, regexp_replace, regexp_extract, reverse, split_part, md5, sha1,
    // crc32, levenshtein, format_string, base64, startswith, endswith, contains, cbrt, bround,
    // conv, bin, factorial and width_bucket.

    // Java's title case of a character where it is not its upper case (the digraphs), and from
    // Spark 4 the characters whose title case is several ("ß" to "Ss").
    void AppendTitleCase(uint32_t in_code, bool in_isFullMapping, std::string& io_text)
    {
        constexpr SpecialCase FULL_TITLE[] = {
            {0x00DF, "Ss"}, {0x0149, "\u02BCN"}, {0xFB00, "Ff"}, {0xFB01, "Fi"}, {0xFB02, "Fl"},
            {0xFB03, "Ffi"}, {0xFB04, "Ffl"}, {0xFB05, "St"}, {0xFB06, "St"},
        };
        for (const SpecialCase& c : FULL_TITLE)
        {
            if (in_isFullMapping && (c.m_code == in_code))
            {
                io_text += c.m_mapped;
                return;
            }
        }
        if (((0x01C4 <= in_code) && (in_code <= 0x01CC)) || ((0x01F1 <= in_code) && (in_code <= 0x01F3)))
        {
            // DŽ, Dž, dž and their kin: the middle one of each three.
            const uint32_t first = (in_code >= 0x01F1) ? 0x01F1 : 0x01C4 + (in_code - 0x01C4) / 3 * 3;
            AppendCodePoint(first + 1, io_text);
            return;
        }
        std::string one;
        AppendCodePoint(in_code, one);
        const std::string upper = CaseChanged<true>(one);
        // A character whose upper case is several keeps itself, as Java's title case of one character.
        io_text += (CodePoints(upper).size() == 1) ? upper : one;
    }

    // initcap(text): the text in lower case, each character at the start or after a blank in
    // title case.
    void InitCap(sqlite3_context* io_context, int, sqlite3_value** in_values)
    {
        const auto* mode = static_cast<const EvaluationMode*>(sqlite3_user_data(io_context));
        const bool isFullMapping = (nullptr != mode) && (SparkRelease::SPARK_4_3 == mode->m_release);
        const std::string lower = CaseChanged<false>(TextOf(in_values[0]));
        std::string result;
        result.reserve(lower.size());
        bool isWordStart = true;
        for (std::size_t at = 0; at < lower.size();)
        {
            const std::size_t start = at;
            uint32_t code = 0;
            if (!ReadCodePoint(lower, at, code))
            {
                result += lower[start];
                isWordStart = false;
                continue;
            }
            if (isWordStart)
            {
                AppendTitleCase(code, isFullMapping, result);
            }
            else
            {
                result.append(lower, start, at - start);
            }
            isWordStart = (' ' == code);
        }
        ResultText(io_context, result);
    }

    // concat_ws(separator, ...): the values that are not NULL joined by the separator; NULL for
    // a NULL separator.
    void ConcatWs(sqlite3_context* io_context, int in_count, sqlite3_value** in_values)
    {
        if (0 == in_count)
        {
            RaiseError(io_context, "wrong number of arguments to function concat_ws()");
            return;
        }
        if (SQLITE_NULL == sqlite3_value_type(in_values[0]))
        {
            sqlite3_result_null(io_context);
            return;
        }
        const std::string separator = TextOf(in_values[0]);
        std::string joined;
        bool isFirst = true;
        for (int i = 1; i < in_count; ++i)
        {
            if (SQLITE_NULL != sqlite3_value_type(in_values[i]))
            {
                joined += (isFirst ? "" : separator) + TextOf(in_values[i]);
                isFirst = false;
            }
        }
        ResultText(io_context, joined);
    }

    // translate(text, from, to): each character of from replaced by the one at its place in to,
    // or removed where to is shorter; the first place of a character repeated in from counts.
    void Translate(sqlite3_context* io_context, int, sqlite3_value** in_values)
    {
        const std::vector<uint32_t> from = CodePoints(TextOf(in_values[1]));
        const std::vector<uint32_t> to = CodePoints(TextOf(in_values[2]));
        std::string result;
        for (const uint32_t code : CodePoints(TextOf(in_values[0])))
        {
            const auto found = std::find(from.begin(), from.end(), code);
            if (from.end() == found)
            {
                AppendCodePoint(code, result);
            }
            else if (static_cast<std::size_t>(found - from.begin()) < to.size())
            {
                AppendCodePoint(to[static_cast<std::size_t>(found - from.begin())], result);
            }
        }
        ResultText(io_context, result);
    }

    // octet_length(x): the bytes of a text's UTF-8 or of a binary.
    void OctetLength(sqlite3_context* io_context, int, sqlite3_value** in_values)
    {
        sqlite3_result_int64(io_context, static_cast<int64_t>(SQLITE_BLOB == sqlite3_value_type(in_values[0])
                                                                  ? BytesOf(in_values[0]).size()
                                                                  : TextOf(in_values[0]).size()));
    }

    // substring_index(text, delimiter, n): the text before the n-th delimiter from the left, or
    // for n below 0 after the n-th from the right (occurrences may overlap, as Spark finds
    // them); all of it when there are fewer, nothing for an empty delimiter or n = 0.
    void SubstringIndex(sqlite3_context* io_context, int, sqlite3_value** in_values)
    {
        const std::string text = TextOf(in_values[0]);
        const std::string delimiter = TextOf(in_values[1]);
        int64_t count = sqlite3_value_int64(in_values[2]);
        if (delimiter.empty() || (0 == count))
        {
            ResultText(io_context, std::string());
            return;
        }
        if (0 < count)
        {
            std::size_t at = std::string::npos;
            for (; 0 < count; --count)
            {
                at = text.find(delimiter, (std::string::npos == at) ? 0 : at + 1);
                if (std::string::npos == at)
                {
                    ResultText(io_context, text);
                    return;
                }
            }
            ResultText(io_context, text.substr(0, at));
            return;
        }
        int64_t at = static_cast<int64_t>(text.size());
        for (; count < 0; ++count)
        {
            // The last occurrence that starts before at.
            const std::size_t found = (0 == at) ? std::string::npos : text.rfind(delimiter, static_cast<std::size_t>(at - 1));
            if (std::string::npos == found)
            {
                ResultText(io_context, text);
                return;
            }
            at = static_cast<int64_t>(found);
        }
        ResultText(io_context, text.substr(static_cast<std::size_t>(at) + delimiter.size()));
    }

    // A Java regular expression as ECMAScript's over code points: a leading (?i) is the case
    // flag, \A and \z (\Z) the text's start and end, \Q...\E quoted text.
    struct CompiledPattern
    {
        std::wregex m_regex;
    };

    void DeletePattern(void* in_pattern)
    {
        delete static_cast<CompiledPattern*>(in_pattern);
    }

    std::wstring WideOf(const std::string& in_text)
    {
        std::wstring wide;
        for (const uint32_t code : CodePoints(in_text))
        {
            wide += static_cast<wchar_t>(code);
        }
        return wide;
    }

    std::wregex CompileJavaPattern(const std::string& in_pattern)
    {
        std::wstring java = WideOf(in_pattern);
        auto flags = std::regex_constants::ECMAScript;
        if (0 == java.compare(0, 4, L"(?i)"))
        {
            flags |= std::regex_constants::icase;
            java.erase(0, 4);
        }
        std::wstring pattern;
        for (std::size_t i = 0; i < java.size(); ++i)
        {
            if ((L'\\' != java[i]) || (i + 1 == java.size()))
            {
                pattern += java[i];
                continue;
            }
            const wchar_t next = java[++i];
            if (L'Q' == next)
            {
                const std::size_t end = java.find(L"\\E", i + 1);
                for (std::size_t q = i + 1; q < std::min(end, java.size()); ++q)
                {
                    pattern += (std::wstring(L"\\^$.|?*+()[]{}/").find(java[q]) != std::wstring::npos) ? L"\\" : L"";
                    pattern += java[q];
                }
                i = (std::wstring::npos == end) ? java.size() : end + 1;
                continue;
            }
            pattern += (L'A' == next) ? L"^" : ((L'z' == next) || (L'Z' == next)) ? L"$" : std::wstring{L'\\', next};
        }
        return std::wregex(pattern, flags);
    }

    // The compiled pattern of argument in_at, once per statement; nullptr after raising the
    // error of a pattern that does not compile (in in_function's words).
    const std::wregex* PatternOf(sqlite3_context* io_context, sqlite3_value** in_values, int in_at, const char* in_function)
    {
        auto* compiled = static_cast<CompiledPattern*>(sqlite3_get_auxdata(io_context, in_at));
        if (nullptr != compiled)
        {
            return &compiled->m_regex;
        }
        const std::string pattern = TextOf(in_values[in_at]);
        try
        {
            compiled = new CompiledPattern{CompileJavaPattern(pattern)};
        }
        catch (const std::regex_error&)
        {
            const auto* mode = static_cast<const EvaluationMode*>(sqlite3_user_data(io_context));
            RaiseError(io_context, InvalidPatternText(mode ? mode->m_release : SparkRelease::SPARK_3_5, in_function, pattern));
            return nullptr;
        }
        sqlite3_set_auxdata(io_context, in_at, compiled, &DeletePattern);
        compiled = static_cast<CompiledPattern*>(sqlite3_get_auxdata(io_context, in_at));
        if (nullptr == compiled)
        {
            sqlite3_result_error_nomem(io_context);
            return nullptr;
        }
        return &compiled->m_regex;
    }

    std::string Utf8Of(const std::wstring& in_wide)
    {
        std::string text;
        for (const wchar_t code : in_wide)
        {
            AppendCodePoint(static_cast<uint32_t>(code), text);
        }
        return text;
    }

    // rlike(text, pattern) and regexp_like; regexp(pattern, text) is SQLite's for the REGEXP
    // operator, which RLIKE becomes: whether the pattern is found in the text.
    template <int PATTERN_AT>
    void RegexpLike(sqlite3_context* io_context, int, sqlite3_value** in_values)
    {
        const std::wregex* pattern = PatternOf(io_context, in_values, PATTERN_AT, "rlike");
        if (nullptr != pattern)
        {
            const std::wstring text = WideOf(TextOf(in_values[1 - PATTERN_AT]));
            sqlite3_result_int(io_context, std::regex_search(text, *pattern) ? 1 : 0);
        }
    }

    // regexp_replace(text, pattern, replacement[, position]): every match from the position (a
    // character, from 1) on replaced; $n in the replacement is group n, a backslash quotes the
    // character after it, as Java's replaceAll reads them.
    void RegexpReplace(sqlite3_context* io_context, int in_count, sqlite3_value** in_values)
    {
        const std::wregex* pattern = PatternOf(io_context, in_values, 1, "regexp_replace");
        if (nullptr == pattern)
        {
            return;
        }
        const int64_t position = (4 == in_count) ? sqlite3_value_int64(in_values[3]) : 1;
        const std::wstring text = WideOf(TextOf(in_values[0]));
        const std::wstring java = WideOf(TextOf(in_values[2]));
        std::wstring replacement;
        for (std::size_t i = 0; i < java.size(); ++i)
        {
            if ((L'\\' == java[i]) && (i + 1 < java.size()))
            {
                ++i;
                replacement += (L'$' == java[i]) ? L"$$" : std::wstring(1, java[i]);
            }
            else
            {
                replacement += java[i];
            }
        }
        const std::size_t skipped = std::min<std::size_t>(text.size(), static_cast<std::size_t>(std::max<int64_t>(position, 1) - 1));
        const std::wstring replaced = text.substr(0, skipped) + std::regex_replace(text.substr(skipped), *pattern, replacement);
        ResultText(io_context, Utf8Of(replaced));
    }

    // regexp_extract(text, pattern[, group]): group (1 by default, 0 the whole match) of the
    // first match; empty without a match or where the group took no part.
    void RegexpExtract(sqlite3_context* io_context, int in_count, sqlite3_value** in_values)
    {
        const std::wregex* pattern = PatternOf(io_context, in_values, 1, "regexp_extract");
        if (nullptr == pattern)
        {
            return;
        }
        const int64_t group = (3 == in_count) ? sqlite3_value_int64(in_values[2]) : 1;
        const std::wstring text = WideOf(TextOf(in_values[0]));
        std::wsmatch match;
        if ((group < 0) || (static_cast<std::size_t>(group) > pattern->mark_count()))
        {
            const auto* mode = static_cast<const EvaluationMode*>(sqlite3_user_data(io_context));
            RaiseError(io_context, RegexGroupIndexText(mode ? mode->m_release : SparkRelease::SPARK_3_5, "regexp_extract",
                                                       pattern->mark_count(), group));
            return;
        }
        const bool isFound = std::regex_search(text, match, *pattern);
        ResultText(io_context, (isFound && match[static_cast<std::size_t>(group)].matched)
                                   ? Utf8Of(match[static_cast<std::size_t>(group)].str())
                                   : std::string());
    }

    // reverse(text): its characters in the other order.
    void Reverse(sqlite3_context* io_context, int, sqlite3_value** in_values)
    {
        std::vector<uint32_t> codes = CodePoints(TextOf(in_values[0]));
        std::reverse(codes.begin(), codes.end());
        std::string reversed;
        for (const uint32_t code : codes)
        {
            AppendCodePoint(code, reversed);
        }
        ResultText(io_context, reversed);
    }

    // split_part(text, delimiter, n): the n-th piece between delimiters (from the end for n below
    // 0), empty past the last; an empty delimiter splits nothing; n = 0 is an error.
    void SplitPart(sqlite3_context* io_context, int, sqlite3_value** in_values)
    {
        const std::string text = TextOf(in_values[0]);
        const std::string delimiter = TextOf(in_values[1]);
        const int64_t n = sqlite3_value_int64(in_values[2]);
        if (0 == n)
        {
            const auto* mode = static_cast<const EvaluationMode*>(sqlite3_user_data(io_context));
            RaiseError(io_context, IndexOfZeroText(mode ? mode->m_release : SparkRelease::SPARK_3_5));
            return;
        }
        std::vector<std::string> pieces;
        if (delimiter.empty())
        {
            pieces.push_back(text);
        }
        else
        {
            std::size_t from = 0;
            for (std::size_t at = text.find(delimiter); std::string::npos != at; at = text.find(delimiter, from))
            {
                pieces.push_back(text.substr(from, at - from));
                from = at + delimiter.size();
            }
            pieces.push_back(text.substr(from));
        }
        const int64_t count = static_cast<int64_t>(pieces.size());
        const int64_t index = (0 < n) ? n - 1 : count + n;
        ResultText(io_context, ((0 <= index) && (index < count)) ? pieces[static_cast<std::size_t>(index)] : std::string());
    }

    // md5 and sha1 of a text's or binary's bytes, in lower-case hexadecimal.
    template <bool IS_MD5>
    void Digest(sqlite3_context* io_context, int, sqlite3_value** in_values)
    {
        const std::string bytes = (SQLITE_BLOB == sqlite3_value_type(in_values[0])) ? BytesOf(in_values[0]) : TextOf(in_values[0]);
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int size = 0;
        if (1 != EVP_Digest(bytes.data(), bytes.size(), digest, &size, IS_MD5 ? EVP_md5() : EVP_sha1(), nullptr))
        {
            sqlite3_result_error_nomem(io_context);
            return;
        }
        static const char DIGITS[] = "0123456789abcdef";
        std::string text;
        for (unsigned int i = 0; i < size; ++i)
        {
            text += DIGITS[digest[i] >> 4];
            text += DIGITS[digest[i] & 0xF];
        }
        ResultText(io_context, text);
    }

    // crc32 of a text's or binary's bytes (the zlib polynomial), a BIGINT.
    void Crc32(sqlite3_context* io_context, int, sqlite3_value** in_values)
    {
        const std::string bytes = (SQLITE_BLOB == sqlite3_value_type(in_values[0])) ? BytesOf(in_values[0]) : TextOf(in_values[0]);
        uint32_t crc = 0xFFFFFFFFu;
        for (const char byte : bytes)
        {
            crc ^= static_cast<unsigned char>(byte);
            for (int bit = 0; bit < 8; ++bit)
            {
                crc = (crc >> 1) ^ ((0 != (crc & 1)) ? 0xEDB88320u : 0u);
            }
        }
        sqlite3_result_int64(io_context, static_cast<int64_t>(crc ^ 0xFFFFFFFFu));
    }

    // levenshtein(a, b[, threshold]): the edit distance of the characters; -1 past the threshold.
    void Levenshtein(sqlite3_context* io_context, int in_count, sqlite3_value** in_values)
    {
        const std::vector<uint32_t> a = CodePoints(TextOf(in_values[0]));
        const std::vector<uint32_t> b = CodePoints(TextOf(in_values[1]));
        std::vector<int64_t> row(b.size() + 1);
        for (std::size_t j = 0; j <= b.size(); ++j)
        {
            row[j] = static_cast<int64_t>(j);
        }
        for (std::size_t i = 1; i <= a.size(); ++i)
        {
            int64_t diagonal = row[0];
            row[0] = static_cast<int64_t>(i);
            for (std::size_t j = 1; j <= b.size(); ++j)
            {
                const int64_t above = row[j];
                row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + ((a[i - 1] == b[j - 1]) ? 0 : 1)});
                diagonal = above;
            }
        }
        const int64_t distance = row[b.size()];
        sqlite3_result_int64(io_context, ((3 == in_count) && (distance > sqlite3_value_int64(in_values[2]))) ? -1 : distance);
    }

    // A number's decimal digits as Java's Double.toString finds them (the shortest that read back
    // as it) and the power of ten of the first: 2.675 is "2675" and 0.
    void ShortestDigits(double in_value, std::string& out_digits, int& out_exponent)
    {
        char text[40];
        const double magnitude = std::fabs(in_value);
        for (int digits = 1; digits <= 17; ++digits)
        {
            std::snprintf(text, sizeof(text), "%.*e", digits - 1, magnitude);
            if (std::strtod(text, nullptr) == magnitude)
            {
                break;
            }
        }
        const char* e = std::strchr(text, 'e');
        out_digits.assign(static_cast<const char*>(text), e);
        out_digits.erase(std::remove(out_digits.begin(), out_digits.end(), '.'), out_digits.end());
        out_exponent = std::atoi(e + 1);
    }

    // The digits of a number at or above 0 (out of ShortestDigits) rounded to in_scale places
    // after the point (before it when below 0), half up or half to even, as a fixed-point text
    // with max(in_scale, 0) fraction digits.
    std::string RoundedText(const std::string& in_digits, int in_exponent, int in_scale, bool in_isHalfEven)
    {
        const int64_t kept = static_cast<int64_t>(in_exponent) + 1 + in_scale;
        std::string units;
        if (kept >= static_cast<int64_t>(in_digits.size()))
        {
            units = in_digits + std::string(static_cast<std::size_t>(kept) - in_digits.size(), '0');
        }
        else if (kept >= 0)
        {
            units = in_digits.substr(0, static_cast<std::size_t>(kept));
            const char next = in_digits[static_cast<std::size_t>(kept)];
            const bool isRestZero = std::string::npos == in_digits.find_first_not_of('0', static_cast<std::size_t>(kept) + 1);
            const bool isOdd = !units.empty() && (0 != ((units.back() - '0') % 2));
            if ((next > '5') || (('5' == next) && (!in_isHalfEven || !isRestZero || isOdd)))
            {
                std::size_t i = units.size();
                while ((0 < i) && ('9' == units[i - 1]))
                {
                    units[--i] = '0';
                }
                if (0 == i)
                {
                    units.insert(0, 1, '1');
                }
                else
                {
                    ++units[i - 1];
                }
            }
        }
        units = units.empty() ? "0" : units;
        if (in_scale < 0)
        {
            return ("0" == units) ? units : units + std::string(static_cast<std::size_t>(-in_scale), '0');
        }
        const std::size_t scale = static_cast<std::size_t>(in_scale);
        units.insert(0, (units.size() <= scale) ? scale + 1 - units.size() : 0, '0');
        return (0 == scale) ? units : units.substr(0, units.size() - scale) + "." + units.substr(units.size() - scale);
    }

    // A number argument as Spark's implicit cast to DOUBLE reads it: a text that is no number is
    // NULL, in ANSI mode an error; false when that settled the call's result.
    bool DoubleArgument(sqlite3_context* io_context, sqlite3_value* in_value, double& out_value)
    {
        if ((SQLITE_TEXT != sqlite3_value_type(in_value)) || SparkDoubleOf(TextOf(in_value), out_value))
        {
            out_value = (SQLITE_TEXT != sqlite3_value_type(in_value)) ? sqlite3_value_double(in_value) : out_value;
            return true;
        }
        if (const std::optional<SparkRelease> release = AnsiRelease(io_context))
        {
            RaiseError(io_context, CastInvalidInputText(*release, TextOf(in_value), "DOUBLE"));
        }
        else
        {
            sqlite3_result_null(io_context);
        }
        return false;
    }

    // cbrt(x): the cube root, the double nearest it (the C library's may be one off: 27 gives
    // 3.0000000000000004).
    void Cbrt(sqlite3_context* io_context, int, sqlite3_value** in_values)
    {
        double value = 0.0;
        if (!DoubleArgument(io_context, in_values[0], value))
        {
            return;
        }
        double root = std::cbrt(value);
        if (std::isfinite(root) && (0.0 != root))
        {
            const auto error = [value](double in_root) {
                return std::fabs(static_cast<long double>(in_root) * in_root * in_root - value);
            };
            for (const double neighbour : {std::nextafter(root, 0.0), std::nextafter(root, 2 * root)})
            {
                root = (error(neighbour) < error(root)) ? neighbour : root;
            }
        }
        sqlite3_result_double(io_context, root);
    }

    // Digits grouped by threes with commas, as Java's "," flag writes them.
    std::string Grouped(const std::string& in_digits)
    {
        std::string grouped;
        for (std::size_t i = 0; i < in_digits.size(); ++i)
        {
            grouped += ((0 < i) && (0 == (in_digits.size() - i) % 3)) ? "," : "";
            grouped += in_digits[i];
        }
        return grouped;
    }

    // The class Java's Formatter names for an argument it cannot convert.
    std::string JavaClassOf(sqlite3_value* in_value)
    {
        switch (sqlite3_value_type(in_value))
        {
            case SQLITE_INTEGER: return "java.lang.Long";
            case SQLITE_FLOAT: return "java.lang.Double";
            case SQLITE_BLOB: return "[B";
            default: return "org.apache.spark.unsafe.types.UTF8String";
        }
    }

    // A floating value as Java's %f, %e or %g writes it (half up on its decimal digits), without
    // its sign.
    std::string JavaFloatText(double in_value, char in_conversion, int in_precision)
    {
        if (std::isnan(in_value))
        {
            return "NaN";
        }
        if (std::isinf(in_value))
        {
            return "Infinity";
        }
        std::string digits;
        int exponent = 0;
        ShortestDigits(in_value, digits, exponent);
        if (0.0 == in_value)
        {
            exponent = 0;
        }
        const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(in_conversion)));
        if ('g' == lower)
        {
            const int precision = (0 == in_precision) ? 1 : in_precision;
            // The exponent after rounding to the precision's digits decides the form.
            const std::string rounded = RoundedText(digits, exponent, precision - 1 - exponent, false);
            int roundedExponent = exponent;
            std::string plain = rounded;
            plain.erase(std::remove(plain.begin(), plain.end(), '.'), plain.end());
            const std::size_t firstDigit = plain.find_first_not_of('0');
            if ((std::string::npos != firstDigit) && (0.0 != in_value))
            {
                const std::size_t point = rounded.find('.');
                const std::size_t whole = (std::string::npos == point) ? rounded.size() : point;
                roundedExponent = static_cast<int>(whole) - 1 - static_cast<int>(firstDigit);
            }
            const double magnitude = std::fabs(in_value);
            if ((0.0 == in_value) || ((1e-4 <= magnitude) && (roundedExponent < precision)))
            {
                return RoundedText(digits, exponent, precision - 1 - roundedExponent, false);
            }
            return JavaFloatText(in_value, ('G' == in_conversion) ? 'E' : 'e', precision - 1);
        }
        if ('f' == lower)
        {
            return RoundedText(digits, exponent, in_precision, false);
        }
        // %e: one digit before the point; rounding may carry into another power of ten.
        std::string mantissa = RoundedText(digits, 0, in_precision, false);
        if ('1' == mantissa[0] && (mantissa.size() > 1) && ('.' != mantissa[1]) && (0.0 != in_value))
        {
            ++exponent;
            mantissa = RoundedText("1", 0, in_precision, false);
        }
        const int shown = (0.0 == in_value) ? 0 : exponent;
        const std::string power = std::to_string(std::abs(shown));
        return mantissa + (('E' == in_conversion) ? "E" : "e") + ((shown < 0) ? "-" : "+") +
               ((power.size() < 2) ? "0" : "") + power;
    }

    // format_string(format, ...) and printf: the arguments written as Java's Formatter writes
    // them (%s %S %b %c %d %x %X %o %f %e %E %g %G %% %n, with flags, width, precision and
    // n$ indexes); NULL for a NULL format; a format the arguments do not fit fails as Java's.
    void FormatString(sqlite3_context* io_context, int in_count, sqlite3_value** in_values)
    {
        if (0 == in_count)
        {
            RaiseError(io_context, "wrong number of arguments to function format_string()");
            return;
        }
        if (SQLITE_NULL == sqlite3_value_type(in_values[0]))
        {
            sqlite3_result_null(io_context);
            return;
        }
        const std::string format = TextOf(in_values[0]);
        std::string out;
        int ordinary = 0;
        int last = -1;
        for (std::size_t i = 0; i < format.size();)
        {
            if ('%' != format[i])
            {
                out += format[i++];
                continue;
            }
            std::size_t at = i + 1;
            int index = -1;
            const std::size_t digitsEnd = format.find_first_not_of("0123456789", at);
            if ((std::string::npos != digitsEnd) && (digitsEnd > at) && ('$' == format[digitsEnd]))
            {
                index = std::atoi(format.c_str() + at) - 1;
                at = digitsEnd + 1;
            }
            else if ((at < format.size()) && ('<' == format[at]))
            {
                index = last;
                ++at;
            }
            std::string flags;
            while ((at < format.size()) && (std::string::npos != std::string("-#+ 0,(").find(format[at])))
            {
                flags += format[at++];
            }
            const int width = std::atoi(format.c_str() + at);
            at = format.find_first_not_of("0123456789", at);
            int precision = -1;
            if ((std::string::npos != at) && ('.' == format[at]))
            {
                precision = std::atoi(format.c_str() + at + 1);
                at = format.find_first_not_of("0123456789", at + 1);
            }
            if (std::string::npos == at)
            {
                RaiseError(io_context, JavaUtilErrorText("UnknownFormatConversionException: Conversion = '%'"));
                return;
            }
            const char conversion = format[at];
            const std::string specifier = format.substr(i, at + 1 - i);
            i = at + 1;
            const auto has = [&flags](char in_flag) { return std::string::npos != flags.find(in_flag); };
            std::string sign;
            std::string body;
            bool isNumeric = false;
            if (('%' == conversion) || ('n' == conversion))
            {
                body = ('%' == conversion) ? "%" : "\n";
            }
            else if (std::string::npos == std::string("sSbBcCdxXofeEgG").find(conversion))
            {
                RaiseError(io_context, JavaUtilErrorText(std::string("UnknownFormatConversionException: Conversion = '") +
                                                         conversion + "'"));
                return;
            }
            else
            {
                index = (index < 0) ? ordinary++ : index;
                if ((index < 0) || (index + 1 >= in_count))
                {
                    RaiseError(io_context, JavaUtilErrorText("MissingFormatArgumentException: Format specifier '" + specifier + "'"));
                    return;
                }
                last = index;
                sqlite3_value* value = in_values[index + 1];
                const int type = sqlite3_value_type(value);
                const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(conversion)));
                const bool isIntegral = ('d' == lower) || ('x' == lower) || ('o' == lower) || ('c' == lower);
                const bool isFloating = ('f' == lower) || ('e' == lower) || ('g' == lower);
                if (SQLITE_NULL == type)
                {
                    body = ('b' == lower) ? "false" : "null";
                }
                else if (('b' == lower))
                {
                    body = "true";
                }
                else if ('s' == lower)
                {
                    body = (SQLITE_FLOAT == type) ? JavaDoubleText(sqlite3_value_double(value)) : TextOf(value);
                    if (0 <= precision)
                    {
                        const std::vector<std::size_t> starts = CharacterStarts(body);
                        body = body.substr(0, starts[std::min<std::size_t>(static_cast<std::size_t>(precision), starts.size() - 1)]);
                    }
                }
                else if ((isIntegral && (SQLITE_INTEGER != type)) || (isFloating && (SQLITE_FLOAT != type)))
                {
                    RaiseError(io_context, JavaUtilErrorText(std::string("IllegalFormatConversionException: ") + lower +
                                                             " != " + JavaClassOf(value)));
                    return;
                }
                else if ('c' == lower)
                {
                    AppendCodePoint(static_cast<uint32_t>(sqlite3_value_int64(value)), body);
                }
                else if (isIntegral)
                {
                    isNumeric = true;
                    const int64_t number = sqlite3_value_int64(value);
                    if ('d' == lower)
                    {
                        const uint64_t magnitude = (number < 0) ? 0 - static_cast<uint64_t>(number) : static_cast<uint64_t>(number);
                        body = has(',') ? Grouped(std::to_string(magnitude)) : std::to_string(magnitude);
                        sign = (number < 0) ? (has('(') ? "(" : "-") : has('+') ? "+" : has(' ') ? " " : "";
                        body += ((number < 0) && has('(')) ? ")" : "";
                    }
                    else
                    {
                        char text[32];
                        std::snprintf(text, sizeof(text), ('o' == lower) ? "%llo" : "%llx",
                                      static_cast<unsigned long long>(number));
                        body = text;
                        sign = has('#') ? (('o' == lower) ? "0" : "0x") : "";
                    }
                }
                else
                {
                    isNumeric = true;
                    const double number = sqlite3_value_double(value);
                    body = JavaFloatText(number, conversion, (precision < 0) ? 6 : precision);
                    if (has(',') && ('f' == lower))
                    {
                        const std::size_t point = body.find('.');
                        body = Grouped(body.substr(0, point)) + ((std::string::npos == point) ? "" : body.substr(point));
                    }
                    sign = std::signbit(number) ? (has('(') ? "(" : "-") : has('+') ? "+" : has(' ') ? " " : "";
                    body += (std::signbit(number) && has('(')) ? ")" : "";
                }
                if (std::isupper(static_cast<unsigned char>(conversion)))
                {
                    body = CaseChanged<true>(body);
                    sign = CaseChanged<true>(sign);
                }
            }
            const std::size_t length = CharacterStarts(sign + body).size() - 1;
            const std::size_t fill = (static_cast<std::size_t>(std::max(width, 0)) > length) ? static_cast<std::size_t>(width) - length : 0;
            if (has('-'))
            {
                out += sign + body + std::string(fill, ' ');
            }
            else if (has('0') && isNumeric)
            {
                out += sign + std::string(fill, '0') + body;
            }
            else
            {
                out += std::string(fill, ' ') + sign + body;
            }
        }
        ResultText(io_context, out);
    }

    // base64(bytes): the standard alphabet with "=" padding, a CR LF after every 76 characters
    // (not at the end), as Spark writes it.
    void Base64(sqlite3_context* io_context, int, sqlite3_value** in_values)
    {
        static const char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        const std::string bytes = (SQLITE_BLOB == sqlite3_value_type(in_values[0])) ? BytesOf(in_values[0]) : TextOf(in_values[0]);
        std::string out;
        for (std::size_t i = 0; i < bytes.size(); i += 3)
        {
            if ((0 < i) && (0 == i % 57))
            {
                out += "\r\n";
            }
            const std::size_t taken = std::min<std::size_t>(3, bytes.size() - i);
            uint32_t group = 0;
            for (std::size_t j = 0; j < 3; ++j)
            {
                group = (group << 8) | ((j < taken) ? static_cast<unsigned char>(bytes[i + j]) : 0u);
            }
            for (std::size_t j = 0; j < 4; ++j)
            {
                out += (j <= taken) ? ALPHABET[(group >> (18 - 6 * j)) & 0x3F] : '=';
            }
        }
        ResultText(io_context, out);
    }

    // startswith, endswith and contains of two texts (or binaries): by their bytes.
    enum class Containment
    {
        STARTS,
        ENDS,
        CONTAINS
    };

    template <Containment WHICH>
    void Contains(sqlite3_context* io_context, int, sqlite3_value** in_values)
    {
        const std::string text = (SQLITE_BLOB == sqlite3_value_type(in_values[0])) ? BytesOf(in_values[0]) : TextOf(in_values[0]);
        const std::string part = (SQLITE_BLOB == sqlite3_value_type(in_values[1])) ? BytesOf(in_values[1]) : TextOf(in_values[1]);
        const bool isFound = (Containment::CONTAINS == WHICH) ? (std::string::npos != text.find(part))
                             : (part.size() > text.size())    ? false
                             : (Containment::STARTS == WHICH) ? (0 == text.compare(0, part.size(), part))
                                                              : (0 == text.compare(text.size() - part.size(), part.size(), part));
        sqlite3_result_int(io_context, isFound ? 1 : 0);
    }

    // A text or number as Spark's implicit cast to an integral type reads it: numbers cut toward
    // zero, a text that is no number NULL (in ANSI mode an error of in_target); false when the
    // result is NULL or an error was raised.
    bool IntegralArgument(sqlite3_context* io_context, sqlite3_value* in_value, const char* in_target, int64_t& out_value)
    {
        if (SQLITE_TEXT != sqlite3_value_type(in_value))
        {
            out_value = (SQLITE_FLOAT == sqlite3_value_type(in_value))
                            ? static_cast<int64_t>(std::trunc(sqlite3_value_double(in_value)))
                            : sqlite3_value_int64(in_value);
            return true;
        }
        const std::optional<SparkRelease> release = AnsiRelease(io_context);
        if (WholeNumberOf(TextOf(in_value), !release, out_value))
        {
            return true;
        }
        if (release)
        {
            RaiseError(io_context, CastInvalidInputText(*release, TextOf(in_value), in_target));
        }
        else
        {
            sqlite3_result_null(io_context);
        }
        return false;
    }

    // conv(number, from, to): the number's digits in base from (2 to 36; the text after blanks,
    // up to its first digit that is none, 64 bits unsigned, all ones past them) written in base
    // |to|, a negative to writing a negative value with "-"; NULL for a base out of range or no
    // digits. In ANSI mode a value past 64 bits fails.
    void Conv(sqlite3_context* io_context, int, sqlite3_value** in_values)
    {
        const int64_t fromBase = sqlite3_value_int64(in_values[1]);
        const int64_t toBase = sqlite3_value_int64(in_values[2]);
        std::string text = TextOf(in_values[0]);
        text.erase(0, text.find_first_not_of(' '));
        text.erase(text.find_last_not_of(' ') + 1);
        if ((fromBase < 2) || (36 < fromBase) || (std::abs(toBase) < 2) || (36 < std::abs(toBase)) || text.empty())
        {
            sqlite3_result_null(io_context);
            return;
        }
        bool isNegative = ('-' == text[0]);
        uint64_t value = 0;
        for (std::size_t i = isNegative ? 1 : 0; i < text.size(); ++i)
        {
            const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
            const int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : ((('a' <= c) && (c <= 'z')) ? c - 'a' + 10 : 99);
            if (digit >= fromBase)
            {
                break;
            }
            if (value > (std::numeric_limits<uint64_t>::max() - static_cast<uint64_t>(digit)) / static_cast<uint64_t>(fromBase))
            {
                if (const std::optional<SparkRelease> release = AnsiRelease(io_context))
                {
                    RaiseError(io_context, ConvOverflowText(*release));
                    return;
                }
                value = std::numeric_limits<uint64_t>::max();
                break;
            }
            value = value * static_cast<uint64_t>(fromBase) + static_cast<uint64_t>(digit);
        }
        if (isNegative && (0 < toBase))
        {
            value = (static_cast<int64_t>(value) < 0) ? std::numeric_limits<uint64_t>::max() : 0 - value;
        }
        if ((toBase < 0) && (static_cast<int64_t>(value) < 0))
        {
            value = 0 - value;
            isNegative = true;
        }
        static const char DIGITS[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
        std::string digits;
        do
        {
            digits.insert(0, 1, DIGITS[value % static_cast<uint64_t>(std::abs(toBase))]);
            value /= static_cast<uint64_t>(std::abs(toBase));
        } while (0 != value);
        ResultText(io_context, ((isNegative && (toBase < 0)) ? "-" : "") + digits);
    }

    // bin(x): x as a BIGINT in base 2, 64 bits of two's complement below 0.
    void Bin(sqlite3_context* io_context, int, sqlite3_value** in_values)
    {
        int64_t value = 0;
        if (!IntegralArgument(io_context, in_values[0], "BIGINT", value))
        {
            return;
        }
        uint64_t bits = static_cast<uint64_t>(value);
        std::string digits;
        do
        {
            digits.insert(0, 1, static_cast<char>('0' + (bits & 1)));
            bits >>= 1;
        } while (0 != bits);
        ResultText(io_context, digits);
    }

    // factorial(n): n! for n from 0 to 20, else NULL.
    void Factorial(sqlite3_context* io_context, int, sqlite3_value** in_values)
    {
        int64_t n = 0;
        if (!IntegralArgument(io_context, in_values[0], "INT", n))
        {
            return;
        }
        if ((n < 0) || (20 < n))
        {
            sqlite3_result_null(io_context);
            return;
        }
        int64_t product = 1;
        for (int64_t i = 2; i <= n; ++i)
        {
            product *= i;
        }
        sqlite3_result_int64(io_context, product);
    }

    // width_bucket(value, min, max, n): the bucket of n equal ones between min and max (either
    // order) the value falls in, 0 before the first and n + 1 after the last; NULL for n below
    // 1 or at BIGINT's highest, or min = max.
    void WidthBucket(sqlite3_context* io_context, int, sqlite3_value** in_values)
    {
        double value = 0.0;
        double low = 0.0;
        double high = 0.0;
        int64_t buckets = 0;
        if (!DoubleArgument(io_context, in_values[0], value) || !DoubleArgument(io_context, in_values[1], low) ||
            !DoubleArgument(io_context, in_values[2], high) || !IntegralArgument(io_context, in_values[3], "BIGINT", buckets))
        {
            return;
        }
        if ((buckets <= 0) || (std::numeric_limits<int64_t>::max() == buckets) || (low == high) || std::isnan(value) ||
            !std::isfinite(low) || !std::isfinite(high))
        {
            sqlite3_result_null(io_context);
            return;
        }
        const double lower = std::min(low, high);
        const double upper = std::max(low, high);
        int64_t bucket = 0;
        if (low < high)
        {
            bucket = (value < lower)    ? 0
                     : (value >= upper) ? buckets + 1
                                        : static_cast<int64_t>(static_cast<double>(buckets) * (value - lower) / (upper - lower)) + 1;
        }
        else
        {
            bucket = (value > upper)     ? 0
                     : (value <= lower) ? buckets + 1
                                        : static_cast<int64_t>(static_cast<double>(buckets) * (upper - value) / (upper - lower)) + 1;
        }
        sqlite3_result_int64(io_context, bucket);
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
    // hundreds and so on; bround half to even. A whole number stays one, a decimal or double is
    // rounded as its shortest decimal text, as Spark rounds its digits.
    template <bool IS_HALF_EVEN>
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
            const __int128 twice = 2 * static_cast<__int128>((rest < 0) ? -static_cast<__int128>(rest) : rest);
            __int128 rounded = static_cast<__int128>(value) - rest;
            const bool isOdd = 0 != ((rounded / unit) % 2);
            if ((twice > unit) || ((twice == unit) && (!IS_HALF_EVEN || isOdd)))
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
        double value = 0.0;
        if (!DoubleArgument(io_context, in_values[0], value))
        {
            return;
        }
        if (!std::isfinite(value) || (0.0 == value) || (digits > 300) || (digits < -300))
        {
            sqlite3_result_double(io_context, (digits < -300) ? 0.0 : value);
            return;
        }
        std::string mantissa;
        int exponent = 0;
        ShortestDigits(value, mantissa, exponent);
        const double rounded =
            std::strtod(RoundedText(mantissa, exponent, static_cast<int>(digits), IS_HALF_EVEN).c_str(), nullptr);
        // A zero has no sign, as Spark's rounded decimal has none.
        sqlite3_result_double(io_context, ((value < 0) && (0.0 != rounded)) ? -rounded : rounded);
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

    // The length of the run of one pattern letter that starts at in_at.
    std::size_t RunAt(const std::string& in_pattern, std::size_t in_at)
    {
        std::size_t run = 1;
        while ((in_at + run < in_pattern.size()) && (in_pattern[in_at + run] == in_pattern[in_at]))
        {
            ++run;
        }
        return run;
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
            const std::size_t run = RunAt(pattern, i);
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

    // ---- to_date and to_timestamp with a pattern, date_trunc, next_day, make_date ----

    // Why Java makes no date or time of these fields, in its words ("Invalid value for MonthOfYear
    // (valid values 1 - 12): 13"); empty where they make one.
    std::string FieldRangeText(int64_t in_year, int64_t in_month, int64_t in_day, int64_t in_hour = 0, int64_t in_minute = 0,
                               int64_t in_second = 0)
    {
        const auto invalid = [](const char* in_field, const char* in_range, int64_t in_value) {
            return std::string("Invalid value for ") + in_field + " (valid values " + in_range + "): " + std::to_string(in_value);
        };
        if ((in_year < -999999999) || (999999999 < in_year))
        {
            return invalid("Year", "-999999999 - 999999999", in_year);
        }
        if ((in_month < 1) || (12 < in_month))
        {
            return invalid("MonthOfYear", "1 - 12", in_month);
        }
        if ((in_day < 1) || (31 < in_day))
        {
            return invalid("DayOfMonth", "1 - 28/31", in_day);
        }
        if ((in_hour < 0) || (23 < in_hour))
        {
            return invalid("HourOfDay", "0 - 23", in_hour);
        }
        if ((in_minute < 0) || (59 < in_minute))
        {
            return invalid("MinuteOfHour", "0 - 59", in_minute);
        }
        if ((in_second < 0) || (59 < in_second))
        {
            return invalid("SecondOfMinute", "0 - 59", in_second);
        }
        if ((2 == in_month) && (29 == in_day) && (DaysInMonth(in_year, in_month) < in_day))
        {
            return "Invalid date 'February 29' as '" + std::to_string(in_year) + "' is not a leap year";
        }
        if (DaysInMonth(in_year, in_month) < in_day)
        {
            std::string monthName = MONTH_NAMES[in_month - 1];
            std::transform(monthName.begin(), monthName.end(), monthName.begin(),
                           [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
            return "Invalid date '" + monthName + " " + std::to_string(in_day) + "'";
        }
        return std::string();
    }

    /// Why a text did not read by a date pattern.
    struct PatternFailure
    {
        /// Where the reading stopped, or where text was left after it (m_isUnparsed).
        std::size_t m_index = 0;
        bool m_isUnparsed = false;
        /// The fields read make no date or time: Java's words for it (FieldRangeText).
        std::string m_range;
    };

    // Reads in_text by a Java date pattern (y M d H h m s S a and quoted text) into out_moment;
    // false with why it did not. in_isLenient reads as Spark's parser before 3.0 did: numbers
    // of any width (but beside another number) and text left after the pattern.
    bool ReadByPattern(const std::string& in_text, const std::string& in_pattern, bool in_isLenient, Moment& out_moment,
                       PatternFailure& out_failure)
    {
        std::size_t& out_index = out_failure.m_index;
        bool& out_isUnparsed = out_failure.m_isUnparsed;
        int64_t year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;
        bool isAfternoon = false;
        bool isTwelveHour = false;
        std::string fraction;
        std::size_t at = 0;
        out_isUnparsed = false;
        for (std::size_t i = 0; i < in_pattern.size();)
        {
            out_index = at;
            const char letter = in_pattern[i];
            const std::size_t run = RunAt(in_pattern, i);
            if ('\'' == letter)
            {
                const std::size_t close = in_pattern.find('\'', i + 1);
                const std::string literal = (1 == close - i) ? std::string("'") : in_pattern.substr(i + 1, close - i - 1);
                if (0 != in_text.compare(at, literal.size(), literal))
                {
                    return false;
                }
                at += literal.size();
                i = (std::string::npos == close) ? in_pattern.size() : close + 1;
                continue;
            }
            // Leniently, a number beside another takes the pattern's width, any other one digits.
            const bool isAbutting = (i + run < in_pattern.size()) && (nullptr != std::strchr("yMdHhmsS", in_pattern[i + run]));
            const auto number = [&](std::size_t in_min, std::size_t in_max, int64_t& out_value) {
                return in_isLenient ? ReadNumber(in_text, at, 1, isAbutting ? std::max(in_max, run) : 9, out_value)
                                    : ReadNumber(in_text, at, in_min, in_max, out_value);
            };
            bool isRead = true;
            switch (letter)
            {
                case 'y':
                    isRead = (2 == run) ? number(2, 2, year) : number(run, std::max<std::size_t>(run, 4), year);
                    year += ((2 == run) && isRead) ? 2000 : 0;
                    break;
                case 'M':
                    if (run <= 2)
                    {
                        isRead = number(run, 2, month);
                        break;
                    }
                    isRead = false;
                    for (int64_t m = 0; (m < 12) && !isRead; ++m)
                    {
                        const std::string name = (3 == run) ? std::string(MONTH_NAMES[m]).substr(0, 3) : MONTH_NAMES[m];
                        if (0 == strncasecmp(in_text.c_str() + at, name.c_str(), name.size()))
                        {
                            month = m + 1;
                            at += name.size();
                            isRead = true;
                        }
                    }
                    break;
                case 'd': isRead = number(run, 2, day); break;
                case 'H': isRead = number(run, 2, hour); break;
                case 'h':
                    isRead = number(run, 2, hour);
                    isTwelveHour = true;
                    break;
                case 'm': isRead = number(run, 2, minute); break;
                case 's': isRead = number(run, 2, second); break;
                case 'S':
                {
                    int64_t digits = 0;
                    const std::size_t from = at;
                    isRead = number(run, run, digits);
                    fraction = in_text.substr(from, at - from);
                    break;
                }
                case 'a':
                    isRead = (0 == strncasecmp(in_text.c_str() + at, "AM", 2)) || (0 == strncasecmp(in_text.c_str() + at, "PM", 2));
                    isAfternoon = isRead && (('P' == in_text[at]) || ('p' == in_text[at]));
                    at += isRead ? 2 : 0;
                    break;
                default:
                    if (std::isalpha(static_cast<unsigned char>(letter)))
                    {
                        return false;
                    }
                    isRead = (0 == in_text.compare(at, run, in_pattern, i, run));
                    at += isRead ? run : 0;
                    break;
            }
            if (!isRead)
            {
                return false;
            }
            i += run;
        }
        out_index = at;
        if ((at < in_text.size()) && !in_isLenient)
        {
            out_isUnparsed = true;
            return false;
        }
        if (isTwelveHour)
        {
            hour = (hour % 12) + (isAfternoon ? 12 : 0);
        }
        out_failure.m_range = FieldRangeText(year, month, day, hour, minute, second);
        if (!out_failure.m_range.empty())
        {
            return false;
        }
        fraction.erase(fraction.find_last_not_of('0') + 1);
        out_moment = Moment();
        out_moment.m_days = DaysFromCivil(year, month, day);
        out_moment.m_seconds = hour * 3600 + minute * 60 + second;
        out_moment.m_fraction = fraction;
        return true;
    }

    // to_date(text, pattern) and to_timestamp(text, pattern): NULL for a text the pattern does
    // not read, in ANSI mode CANNOT_PARSE_TIMESTAMP; on 3.5 PARSE_DATETIME_BY_NEW_PARSER where
    // the parser before 3.0 would read it.
    template <bool IS_DATE>
    void ToMomentByPattern(sqlite3_context* io_context, int, sqlite3_value** in_values)
    {
        const std::string text = TextOf(in_values[0]);
        const std::string pattern = TextOf(in_values[1]);
        Moment moment;
        PatternFailure failure;
        if (!ReadByPattern(text, pattern, false, moment, failure))
        {
            // Spark 3.5 fails where its parser before 3.0 would have read the text, in every mode.
            const auto* mode = static_cast<const EvaluationMode*>(sqlite3_user_data(io_context));
            Moment lenient;
            PatternFailure ignored;
            if (mode && (SparkRelease::SPARK_3_5 == mode->m_release) && failure.m_range.empty() &&
                ReadByPattern(text, pattern, true, lenient, ignored))
            {
                RaiseError(io_context, ParsedByNewParserText(mode->m_release, text));
                return;
            }
            if (const std::optional<SparkRelease> release = AnsiRelease(io_context))
            {
                RaiseError(io_context, CannotParseTimestampText(*release, text, failure.m_index, failure.m_isUnparsed,
                                                                failure.m_range, IS_DATE ? "try_to_date" : "try_to_timestamp"));
                return;
            }
            sqlite3_result_null(io_context);
            return;
        }
        ResultText(io_context, IS_DATE ? DateText(moment.m_days) : TimestampText(EpochSeconds(moment), moment.m_fraction));
    }

    // to_date(value): a cast to DATE, where in ANSI mode a number fails as its text would.
    void ToDate(sqlite3_context* io_context, int in_count, sqlite3_value** in_values)
    {
        const int type = sqlite3_value_type(in_values[0]);
        const std::optional<SparkRelease> release = AnsiRelease(io_context);
        if (release && ((SQLITE_INTEGER == type) || (SQLITE_FLOAT == type)))
        {
            RaiseError(io_context, CastInvalidInputText(*release, TextOf(in_values[0]), "DATE"));
            return;
        }
        CastDate(io_context, in_count, in_values);
    }

    // The moment of a date function's argument: NULL for a value that is none, in ANSI mode a
    // text that is none fails as its cast to in_type (DATE or TIMESTAMP) fails.
    bool MomentOrFailure(sqlite3_context* io_context, sqlite3_value* in_value, const char* in_type, Moment& out_moment)
    {
        if (MomentOf(in_value, out_moment))
        {
            return true;
        }
        const std::optional<SparkRelease> release = AnsiRelease(io_context);
        if (release && (SQLITE_TEXT == sqlite3_value_type(in_value)))
        {
            RaiseError(io_context, CastInvalidInputText(*release, TextOf(in_value), in_type));
            return false;
        }
        sqlite3_result_null(io_context);
        return false;
    }

    // date_trunc(unit, moment): the timestamp at the start of its year, quarter, month, week
    // (Monday), day, hour, minute, second, millisecond or microsecond; NULL for another unit.
    void DateTrunc(sqlite3_context* io_context, int, sqlite3_value** in_values)
    {
        Moment moment;
        if (!MomentOrFailure(io_context, in_values[1], "TIMESTAMP", moment))
        {
            return;
        }
        std::string unit = TextOf(in_values[0]);
        std::transform(unit.begin(), unit.end(), unit.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        int64_t year = 0, month = 0, day = 0;
        CivilFromDays(moment.m_days, year, month, day);
        int64_t days = moment.m_days;
        int64_t seconds = 0;
        std::string fraction;
        if (("YEAR" == unit) || ("YYYY" == unit) || ("YY" == unit))
        {
            days = DaysFromCivil(year, 1, 1);
        }
        else if ("QUARTER" == unit)
        {
            days = DaysFromCivil(year, (month - 1) / 3 * 3 + 1, 1);
        }
        else if (("MONTH" == unit) || ("MM" == unit) || ("MON" == unit))
        {
            days = DaysFromCivil(year, month, 1);
        }
        else if ("WEEK" == unit)
        {
            // 1970-01-01 was a Thursday.
            days -= ((moment.m_days % 7) + 7 + 3) % 7;
        }
        else if (("DAY" == unit) || ("DD" == unit))
        {
        }
        else if ("HOUR" == unit)
        {
            seconds = moment.m_seconds / 3600 * 3600;
        }
        else if ("MINUTE" == unit)
        {
            seconds = moment.m_seconds / 60 * 60;
        }
        else if (("SECOND" == unit) || ("MILLISECOND" == unit) || ("MICROSECOND" == unit))
        {
            seconds = moment.m_seconds;
            fraction = ("SECOND" == unit) ? std::string() : moment.m_fraction.substr(0, ("MILLISECOND" == unit) ? 3 : 6);
            fraction.erase(fraction.find_last_not_of('0') + 1);
        }
        else
        {
            sqlite3_result_null(io_context);
            return;
        }
        ResultText(io_context, TimestampText(days * SECONDS_PER_DAY + seconds, fraction));
    }

    // next_day(date, day of week): the first such day after the date; the day by its name, its
    // first three letters or its first two, in any letter case.
    void NextDay(sqlite3_context* io_context, int, sqlite3_value** in_values)
    {
        Moment moment;
        if (!MomentOrFailure(io_context, in_values[0], "DATE", moment))
        {
            return;
        }
        const std::string name = TextOf(in_values[1]);
        int weekday = -1;
        for (int d = 0; (d < 7) && (weekday < 0); ++d)
        {
            const std::string full = DAY_NAMES[d];
            for (std::size_t length : {std::size_t(2), std::size_t(3), full.size()})
            {
                weekday = ((name.size() == length) && (0 == strncasecmp(name.c_str(), full.c_str(), length))) ? d : weekday;
            }
        }
        if (weekday < 0)
        {
            if (const std::optional<SparkRelease> release = AnsiRelease(io_context))
            {
                RaiseError(io_context, IllegalDayOfWeekText(*release, name));
                return;
            }
            sqlite3_result_null(io_context);
            return;
        }
        // Sunday is 0; 1970-01-01 was a Thursday.
        const int64_t today = ((moment.m_days % 7) + 7 + 4) % 7;
        const int64_t ahead = ((weekday - today) + 7) % 7;
        ResultText(io_context, DateText(moment.m_days + ((0 == ahead) ? 7 : ahead)));
    }

    // make_date(year, month, day): NULL for fields that make no date, in ANSI mode Java's
    // DateTimeException; the fields are cast to INT.
    void MakeDate(sqlite3_context* io_context, int, sqlite3_value** in_values)
    {
        const std::optional<SparkRelease> release = AnsiRelease(io_context);
        int64_t fields[3] = {0, 0, 0};
        for (int i = 0; i < 3; ++i)
        {
            const std::string text = Trimmed(TextOf(in_values[i]));
            if ((SQLITE_TEXT == sqlite3_value_type(in_values[i])) && !IsNumberText(text))
            {
                if (release)
                {
                    RaiseError(io_context, CastInvalidInputText(*release, TextOf(in_values[i]), "INT"));
                    return;
                }
                sqlite3_result_null(io_context);
                return;
            }
            fields[i] = (SQLITE_TEXT == sqlite3_value_type(in_values[i])) ? static_cast<int64_t>(std::strtod(text.c_str(), nullptr))
                                                                          : sqlite3_value_int64(in_values[i]);
        }
        const int64_t year = fields[0], month = fields[1], day = fields[2];
        const std::string range = FieldRangeText(year, month, day);
        if (range.empty())
        {
            ResultText(io_context, DateText(DaysFromCivil(year, month, day)));
        }
        else if (release)
        {
            RaiseError(io_context, DatetimeFieldOutOfBoundsText(*release, range));
        }
        else
        {
            sqlite3_result_null(io_context);
        }
    }

    // ---- the statistics aggregates, collect_list, collect_set and sort_array ----

    /// The rows an aggregate of this block gathered, in the order they came (a window's frame
    /// takes the first off again); its context holds a pointer to it, which the final call frees
    /// (SQLite calls it also for a statement reset half-way).
    struct Gathered
    {
        std::deque<double> m_x;
        std::deque<double> m_y;
        std::deque<std::pair<double, sqlite3_value*>> m_kept;
        std::deque<std::string> m_texts;
        /// For each row, whether it added to the above (a NULL adds nothing).
        std::deque<bool> m_isTaken;
        double m_percentage = 0;

        Gathered() = default;
        Gathered(const Gathered&) = delete;
        Gathered& operator=(const Gathered&) = delete;

        ~Gathered()
        {
            for (std::pair<double, sqlite3_value*>& kept : m_kept)
            {
                sqlite3_value_free(kept.second);
            }
        }
    };

    Gathered* GatheredOf(sqlite3_context* io_context)
    {
        auto** held = static_cast<Gathered**>(sqlite3_aggregate_context(io_context, sizeof(Gathered*)));
        if ((nullptr != held) && (nullptr == *held))
        {
            *held = new Gathered();
        }
        return held ? *held : nullptr;
    }

    /// Adds a row to the gathered ones; true when it took the row.
    using Take = bool (*)(sqlite3_context*, Gathered&, int, sqlite3_value**);

    /// The aggregate's result of the gathered rows.
    using Answer = void (*)(sqlite3_context*, const Gathered&);

    template <Take TAKE>
    void GatherStep(sqlite3_context* io_context, int in_count, sqlite3_value** in_values)
    {
        if (Gathered* gathered = GatheredOf(io_context))
        {
            gathered->m_isTaken.push_back(TAKE(io_context, *gathered, in_count, in_values));
        }
    }

    // A window's frame leaves its first row: what that row added goes.
    void GatherInverse(sqlite3_context* io_context, int, sqlite3_value**)
    {
        Gathered* gathered = GatheredOf(io_context);
        if (!gathered || gathered->m_isTaken.empty())
        {
            return;
        }
        const bool isTaken = gathered->m_isTaken.front();
        gathered->m_isTaken.pop_front();
        if (!isTaken)
        {
            return;
        }
        for (std::deque<double>* numbers : {&gathered->m_x, &gathered->m_y})
        {
            if (!numbers->empty())
            {
                numbers->pop_front();
            }
        }
        if (!gathered->m_kept.empty())
        {
            sqlite3_value_free(gathered->m_kept.front().second);
            gathered->m_kept.pop_front();
        }
        if (!gathered->m_texts.empty())
        {
            gathered->m_texts.pop_front();
        }
    }

    // The result at the end of a group, which frees the gathered rows.
    template <Answer ANSWER>
    void GatherFinal(sqlite3_context* io_context)
    {
        auto** held = static_cast<Gathered**>(sqlite3_aggregate_context(io_context, 0));
        const std::unique_ptr<Gathered> gathered((held && *held) ? *held : new Gathered());
        if (held)
        {
            *held = nullptr;
        }
        ANSWER(io_context, *gathered);
    }

    // The result over a window's frame, which keeps the rows.
    template <Answer ANSWER>
    void GatherValue(sqlite3_context* io_context)
    {
        auto** held = static_cast<Gathered**>(sqlite3_aggregate_context(io_context, 0));
        const Gathered none;
        ANSWER(io_context, (held && *held) ? **held : none);
    }

    // An aggregate's value as Spark casts it to DOUBLE: false for NULL and for a text that is no
    // number, which in ANSI mode fails the statement.
    bool StatisticOf(sqlite3_context* io_context, sqlite3_value* in_value, double& out_value)
    {
        const int type = sqlite3_value_type(in_value);
        if ((SQLITE_INTEGER == type) || (SQLITE_FLOAT == type))
        {
            out_value = sqlite3_value_double(in_value);
            return true;
        }
        const std::string text = Trimmed(TextOf(in_value));
        if ((SQLITE_TEXT == type) && IsNumberText(text))
        {
            out_value = std::strtod(text.c_str(), nullptr);
            return true;
        }
        const std::optional<SparkRelease> release = AnsiRelease(io_context);
        if (release && (SQLITE_TEXT == type))
        {
            RaiseError(io_context, CastInvalidInputText(*release, TextOf(in_value), "DOUBLE"));
        }
        return false;
    }

    // corr, covar_pop, covar_samp: the pairs where neither value is NULL.
    bool TakePair(sqlite3_context* io_context, Gathered& io_gathered, int, sqlite3_value** in_values)
    {
        double x = 0, y = 0;
        if (!StatisticOf(io_context, in_values[0], x) || !StatisticOf(io_context, in_values[1], y))
        {
            return false;
        }
        io_gathered.m_x.push_back(x);
        io_gathered.m_y.push_back(y);
        return true;
    }

    // skewness and kurtosis: the values that are not NULL.
    bool TakeValue(sqlite3_context* io_context, Gathered& io_gathered, int, sqlite3_value** in_values)
    {
        double x = 0;
        if (!StatisticOf(io_context, in_values[0], x))
        {
            return false;
        }
        io_gathered.m_x.push_back(x);
        return true;
    }

    double MeanOf(const std::deque<double>& in_values)
    {
        double sum = 0;
        for (double value : in_values)
        {
            sum += value;
        }
        return sum / static_cast<double>(in_values.size());
    }

    // The sum of (x - mean x)^in_xPower * (y - mean y)^in_yPower.
    double CentralSum(const std::deque<double>& in_x, const std::deque<double>& in_y, int in_xPower, int in_yPower)
    {
        const double xMean = MeanOf(in_x);
        const double yMean = in_y.empty() ? 0 : MeanOf(in_y);
        double sum = 0;
        for (std::size_t i = 0; i < in_x.size(); ++i)
        {
            sum += std::pow(in_x[i] - xMean, in_xPower) * (in_y.empty() ? 1.0 : std::pow(in_y[i] - yMean, in_yPower));
        }
        return sum;
    }

    enum class Statistic
    {
        CORR,
        COVAR_POP,
        COVAR_SAMP,
        SKEWNESS,
        KURTOSIS
    };

    // NULL without rows, and where Spark's formula divides by zero (one row, no spread).
    template <Statistic STATISTIC>
    void StatisticAnswer(sqlite3_context* io_context, const Gathered& in_gathered)
    {
        const std::deque<double>& x = in_gathered.m_x;
        const std::deque<double>& y = in_gathered.m_y;
        const double n = static_cast<double>(x.size());
        std::optional<double> result;
        if (x.empty())
        {
        }
        else if (Statistic::CORR == STATISTIC)
        {
            const double spread = std::sqrt(CentralSum(x, {}, 2, 0) * CentralSum(y, {}, 2, 0));
            result = (0 == spread) ? std::nullopt : std::optional<double>(CentralSum(x, y, 1, 1) / spread);
        }
        else if (Statistic::COVAR_POP == STATISTIC)
        {
            result = CentralSum(x, y, 1, 1) / n;
        }
        else if (Statistic::COVAR_SAMP == STATISTIC)
        {
            result = (1 == x.size()) ? std::nullopt : std::optional<double>(CentralSum(x, y, 1, 1) / (n - 1));
        }
        else
        {
            const double m2 = CentralSum(x, {}, 2, 0);
            if (0 != m2)
            {
                result = (Statistic::SKEWNESS == STATISTIC) ? std::sqrt(n) * CentralSum(x, {}, 3, 0) / std::pow(m2, 1.5)
                                                            : n * CentralSum(x, {}, 4, 0) / (m2 * m2) - 3.0;
            }
        }
        if (result)
        {
            sqlite3_result_double(io_context, *result);
        }
        else
        {
            sqlite3_result_null(io_context);
        }
    }

    // percentile(x, p[, frequency]) and median(x): the values with their frequencies (m_y).
    bool TakePercentile(sqlite3_context* io_context, Gathered& io_gathered, int in_count, sqlite3_value** in_values)
    {
        double x = 0;
        double frequency = 1;
        if (!StatisticOf(io_context, in_values[0], x) ||
            ((2 < in_count) && !StatisticOf(io_context, in_values[2], frequency)))
        {
            return false;
        }
        io_gathered.m_percentage = (1 < in_count) ? sqlite3_value_double(in_values[1]) : 0.5;
        io_gathered.m_x.push_back(x);
        io_gathered.m_y.push_back(std::floor(frequency));
        return true;
    }

    // Spark's exact percentile: between the values at the ranks around p * (count - 1).
    void PercentileAnswer(sqlite3_context* io_context, const Gathered& in_gathered)
    {
        std::vector<std::pair<double, double>> counted;
        double total = 0;
        for (std::size_t i = 0; i < in_gathered.m_x.size(); ++i)
        {
            if (0 < in_gathered.m_y[i])
            {
                counted.emplace_back(in_gathered.m_x[i], in_gathered.m_y[i]);
                total += in_gathered.m_y[i];
            }
        }
        if (counted.empty())
        {
            sqlite3_result_null(io_context);
            return;
        }
        std::sort(counted.begin(), counted.end());
        const double position = (total - 1) * in_gathered.m_percentage;
        const auto valueAt = [&](double in_rank) {
            double seen = 0;
            for (const std::pair<double, double>& value : counted)
            {
                seen += value.second;
                if (in_rank < seen)
                {
                    return value.first;
                }
            }
            return counted.back().first;
        };
        const double lower = std::floor(position);
        const double higher = std::ceil(position);
        const double lowerValue = valueAt(lower);
        const double higherValue = valueAt(higher);
        sqlite3_result_double(io_context, (lower == higher) ? lowerValue
                                                            : (higher - position) * lowerValue + (position - lower) * higherValue);
    }

    // percentile_approx(x, p[, accuracy]): the values themselves, which its result keeps.
    bool TakeApproximatePercentile(sqlite3_context* io_context, Gathered& io_gathered, int in_count, sqlite3_value** in_values)
    {
        double x = 0;
        if (!StatisticOf(io_context, in_values[0], x))
        {
            return false;
        }
        io_gathered.m_percentage = (1 < in_count) ? sqlite3_value_double(in_values[1]) : 0.5;
        io_gathered.m_kept.emplace_back(x, sqlite3_value_dup(in_values[0]));
        return true;
    }

    // Spark's approximate percentile, exact over the few rows a test holds: the value of rank
    // ceil(p * count), as it came.
    void ApproximatePercentileAnswer(sqlite3_context* io_context, const Gathered& in_gathered)
    {
        std::vector<std::pair<double, sqlite3_value*>> kept(in_gathered.m_kept.begin(), in_gathered.m_kept.end());
        if (kept.empty())
        {
            sqlite3_result_null(io_context);
            return;
        }
        std::stable_sort(kept.begin(), kept.end(), [](const std::pair<double, sqlite3_value*>& in_a,
                                                      const std::pair<double, sqlite3_value*>& in_b) {
            return in_a.first < in_b.first;
        });
        const double rank = std::ceil(in_gathered.m_percentage * static_cast<double>(kept.size()));
        const std::size_t at = (rank < 1) ? 0 : std::min(kept.size(), static_cast<std::size_t>(rank)) - 1;
        sqlite3_result_value(io_context, kept[at].second);
    }

    // approx_count_distinct(x[, relative error]): the values that are not NULL, whose distinct
    // ones it counts exactly.
    bool TakeDistinct(sqlite3_context*, Gathered& io_gathered, int, sqlite3_value** in_values)
    {
        const int type = sqlite3_value_type(in_values[0]);
        if (SQLITE_NULL == type)
        {
            return false;
        }
        const bool isText = (SQLITE_TEXT == type) || (SQLITE_BLOB == type);
        io_gathered.m_texts.push_back((isText ? "t" : "n") +
                                      (isText ? BytesOf(in_values[0]) : JavaDoubleText(sqlite3_value_double(in_values[0]))));
        return true;
    }

    void DistinctAnswer(sqlite3_context* io_context, const Gathered& in_gathered)
    {
        std::vector<std::string> texts(in_gathered.m_texts.begin(), in_gathered.m_texts.end());
        std::sort(texts.begin(), texts.end());
        sqlite3_result_int64(io_context, static_cast<int64_t>(std::unique(texts.begin(), texts.end()) - texts.begin()));
    }

    // count_if(condition): the rows where it holds.
    bool TakeHolding(sqlite3_context*, Gathered& io_gathered, int, sqlite3_value** in_values)
    {
        if ((SQLITE_NULL == sqlite3_value_type(in_values[0])) || (0 == sqlite3_value_double(in_values[0])))
        {
            return false;
        }
        io_gathered.m_x.push_back(1);
        return true;
    }

    void CountAnswer(sqlite3_context* io_context, const Gathered& in_gathered)
    {
        sqlite3_result_int64(io_context, static_cast<int64_t>(in_gathered.m_x.size()));
    }

    // An array's element as Spark writes it in the array's text, by Spark's name of its type
    // (the typing's mark: "string", "decimal(18,4)"; empty where unknown, read from the value).
    std::string ElementText(sqlite3_value* in_value, const std::string& in_type)
    {
        const int type = sqlite3_value_type(in_value);
        const bool isText = in_type.empty() ? (SQLITE_TEXT == type) : ("string" == in_type);
        if (isText)
        {
            return "\"" + TextOf(in_value) + "\"";
        }
        std::string target = in_type.empty() ? std::string((SQLITE_FLOAT == type) ? "DOUBLE" : "") : in_type;
        std::transform(target.begin(), target.end(), target.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        const std::optional<std::string> text = SparkTextOf(in_value, target);
        return text ? *text : TextOf(in_value);
    }

    // hs2_collect_list(x, type) and hs2_collect_set(x, type), which collect_list and
    // collect_set become: the values that are not NULL, as Spark writes them in an array.
    bool TakeElement(sqlite3_context*, Gathered& io_gathered, int, sqlite3_value** in_values)
    {
        if (SQLITE_NULL == sqlite3_value_type(in_values[0]))
        {
            return false;
        }
        io_gathered.m_texts.push_back(ElementText(in_values[0], TextOf(in_values[1])));
        return true;
    }

    std::string ArrayText(const std::vector<std::string>& in_elements)
    {
        std::string text = "[";
        for (std::size_t i = 0; i < in_elements.size(); ++i)
        {
            text += ((0 == i) ? "" : ",") + in_elements[i];
        }
        return text + "]";
    }

    // The array's text; a set keeps the first of equal values.
    template <bool IS_SET>
    void CollectAnswer(sqlite3_context* io_context, const Gathered& in_gathered)
    {
        std::vector<std::string> elements;
        for (const std::string& element : in_gathered.m_texts)
        {
            if (!IS_SET || (std::find(elements.begin(), elements.end(), element) == elements.end()))
            {
                elements.push_back(element);
            }
        }
        ResultText(io_context, ArrayText(elements));
    }

    // The elements of an array's text: quoted texts (a quote ends one before "," and a quote, or
    // before the closing bracket), or items between commas.
    std::vector<std::string> ArrayElements(const std::string& in_text)
    {
        std::vector<std::string> elements;
        if ((in_text.size() < 3) || ('[' != in_text.front()) || (']' != in_text.back()))
        {
            return elements;
        }
        const std::string inside = in_text.substr(1, in_text.size() - 2);
        std::size_t at = 0;
        while (at <= inside.size())
        {
            std::size_t end = inside.find(',', at);
            if ('"' == inside[at])
            {
                end = inside.find("\",\"", at + 1);
                end = (std::string::npos == end) ? std::string::npos : end + 1;
            }
            elements.push_back(inside.substr(at, (std::string::npos == end) ? std::string::npos : end - at));
            if (std::string::npos == end)
            {
                break;
            }
            at = end + 1;
        }
        return elements;
    }

    // sort_array(array[, ascending]): NULL elements first ascending, last descending; numbers by
    // their value, anything else by its text.
    void SortArray(sqlite3_context* io_context, int in_count, sqlite3_value** in_values)
    {
        const bool isAscending = (1 == in_count) || (0 != sqlite3_value_int(in_values[1]));
        std::vector<std::string> elements = ArrayElements(TextOf(in_values[0]));
        const bool isNumbers = std::all_of(elements.begin(), elements.end(), [](const std::string& in_element) {
            return ("null" == in_element) || IsNumberText(in_element);
        });
        std::stable_sort(elements.begin(), elements.end(), [&](const std::string& in_a, const std::string& in_b) {
            if (("null" == in_a) || ("null" == in_b))
            {
                return (("null" == in_a) && ("null" != in_b)) == isAscending;
            }
            const bool isBefore = isNumbers ? (std::strtold(in_a.c_str(), nullptr) < std::strtold(in_b.c_str(), nullptr)) : (in_a < in_b);
            const bool isAfter = isNumbers ? (std::strtold(in_b.c_str(), nullptr) < std::strtold(in_a.c_str(), nullptr)) : (in_b < in_a);
            return isAscending ? isBefore : isAfter;
        });
        ResultText(io_context, ArrayText(elements));
    }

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
        {"greatest", -1, &Greatest<true>, true},
        {"rpad", 2, &NullSafe<RPad>, true},
        {"rpad", 3, &NullSafe<RPad>, true},
        {"char_length", 1, &NullSafe<CharLength>, true},
        {"character_length", 1, &NullSafe<CharLength>, true},
        {"abs", 1, &NullSafe<Abs>, true},
        {"rand", 0, &Rand, false},
        {"rand", 1, &Rand, false},
        {"log", 1, &NullSafe<NaturalLog>, true},
        {"round", 1, &NullSafe<Round<false>>, true},
        {"round", 2, &NullSafe<Round<false>>, true},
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

    // to_date, to_timestamp, date_trunc, next_day, make_date and sort_array.
    const Registration DATE_AND_ARRAY_REGISTRATIONS[] = {
        {"to_date", 1, &NullSafe<ToDate>, true},
        {"to_date", 2, &NullSafe<ToMomentByPattern<true>>, true},
        {"to_timestamp", 1, &NullSafe<CastTimestamp>, true},
        {"to_timestamp", 2, &NullSafe<ToMomentByPattern<false>>, true},
        {"date_trunc", 2, &NullSafe<DateTrunc>, true},
        {"next_day", 2, &NullSafe<NextDay>, true},
        {"make_date", 3, &NullSafe<MakeDate>, true},
        {"sort_array", 1, &NullSafe<SortArray>, true},
        {"sort_array", 2, &NullSafe<SortArray>, true},
    };

    /// An aggregate that gathers its rows (Gathered) and reads them at the end, or over each
    /// frame of a window.
    struct GatheringAggregate
    {
        const char* m_name;
        int m_arguments;
        Body m_step;
        void (*m_final)(sqlite3_context*);
        void (*m_value)(sqlite3_context*);
    };

    template <Take TAKE, Answer ANSWER>
    constexpr GatheringAggregate Gathering(const char* in_name, int in_arguments)
    {
        return GatheringAggregate{in_name, in_arguments, &GatherStep<TAKE>, &GatherFinal<ANSWER>, &GatherValue<ANSWER>};
    }

    // collect_list and collect_set are called as hs2_collect_list(x, type) and
    // hs2_collect_set(x, type), with the type the typing marked.
    const GatheringAggregate GATHERING_AGGREGATES[] = {
        Gathering<&TakePair, &StatisticAnswer<Statistic::CORR>>("corr", 2),
        Gathering<&TakePair, &StatisticAnswer<Statistic::COVAR_POP>>("covar_pop", 2),
        Gathering<&TakePair, &StatisticAnswer<Statistic::COVAR_SAMP>>("covar_samp", 2),
        Gathering<&TakeValue, &StatisticAnswer<Statistic::SKEWNESS>>("skewness", 1),
        Gathering<&TakeValue, &StatisticAnswer<Statistic::KURTOSIS>>("kurtosis", 1),
        Gathering<&TakePercentile, &PercentileAnswer>("percentile", 2),
        Gathering<&TakePercentile, &PercentileAnswer>("percentile", 3),
        Gathering<&TakePercentile, &PercentileAnswer>("median", 1),
        Gathering<&TakeApproximatePercentile, &ApproximatePercentileAnswer>("percentile_approx", 2),
        Gathering<&TakeApproximatePercentile, &ApproximatePercentileAnswer>("percentile_approx", 3),
        Gathering<&TakeDistinct, &DistinctAnswer>("approx_count_distinct", 1),
        Gathering<&TakeDistinct, &DistinctAnswer>("approx_count_distinct", 2),
        Gathering<&TakeHolding, &CountAnswer>("count_if", 1),
        Gathering<&TakeElement, &CollectAnswer<false>>("hs2_collect_list", 2),
        Gathering<&TakeElement, &CollectAnswer<true>>("hs2_collect_set", 2),
    };

    // Spark's string and number functions (see their block above).
    const Registration STRING_AND_NUMBER_REGISTRATIONS[] = {
        {"least", -1, &Greatest<false>, true},
        {"hs2_greatest_decimal", -1, &GreatestDecimal<true>, true},
        {"hs2_least_decimal", -1, &GreatestDecimal<false>, true},
        {"initcap", 1, &NullSafe<InitCap>, true},
        {"concat_ws", -1, &ConcatWs, true},
        {"translate", 3, &NullSafe<Translate>, true},
        {"octet_length", 1, &NullSafe<OctetLength>, true},
        {"substring_index", 3, &NullSafe<SubstringIndex>, true},
        {"regexp", 2, &NullSafe<RegexpLike<0>>, true},
        {"rlike", 2, &NullSafe<RegexpLike<1>>, true},
        {"regexp_like", 2, &NullSafe<RegexpLike<1>>, true},
        {"format_string", -1, &FormatString, true},
        {"printf", -1, &FormatString, true},
        {"base64", 1, &NullSafe<Base64>, true},
        {"startswith", 2, &NullSafe<Contains<Containment::STARTS>>, true},
        {"endswith", 2, &NullSafe<Contains<Containment::ENDS>>, true},
        {"contains", 2, &NullSafe<Contains<Containment::CONTAINS>>, true},
        {"cbrt", 1, &NullSafe<Cbrt>, true},
        {"bround", 1, &NullSafe<Round<true>>, true},
        {"bround", 2, &NullSafe<Round<true>>, true},
        {"conv", 3, &NullSafe<Conv>, true},
        {"bin", 1, &NullSafe<Bin>, true},
        {"factorial", 1, &NullSafe<Factorial>, true},
        {"width_bucket", 4, &NullSafe<WidthBucket>, true},
        {"reverse", 1, &NullSafe<Reverse>, true},
        {"split_part", 3, &NullSafe<SplitPart>, true},
        {"regexp_replace", 3, &NullSafe<RegexpReplace>, true},
        {"regexp_replace", 4, &NullSafe<RegexpReplace>, true},
        {"regexp_extract", 2, &NullSafe<RegexpExtract>, true},
        {"regexp_extract", 3, &NullSafe<RegexpExtract>, true},
        {"md5", 1, &NullSafe<Digest<true>>, true},
        {"sha1", 1, &NullSafe<Digest<false>>, true},
        {"sha", 1, &NullSafe<Digest<false>>, true},
        {"crc32", 1, &NullSafe<Crc32>, true},
        {"levenshtein", 2, &NullSafe<Levenshtein>, true},
        {"levenshtein", 3, &NullSafe<Levenshtein>, true},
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
        const auto registerEach = [io_db, in_mode](const auto& in_table) {
            for (const SparkFunctionBodies::Registration& r : in_table)
            {
                sqlite3_create_function(io_db, r.m_name, r.m_arguments,
                                        SQLITE_UTF8 | (r.m_isDeterministic ? SQLITE_DETERMINISTIC : 0),
                                        const_cast<EvaluationMode*>(in_mode), r.m_body, nullptr, nullptr);
            }
        };
        registerEach(SparkFunctionBodies::REGISTRATIONS);
        registerEach(SparkFunctionBodies::STRING_AND_NUMBER_REGISTRATIONS);
        for (const SparkFunctionBodies::Aggregate& a : SparkFunctionBodies::AGGREGATES)
        {
            sqlite3_create_function(io_db, a.m_name, 1, SQLITE_UTF8, nullptr, nullptr, &SparkFunctionBodies::SpreadStep,
                                    a.m_final);
        }
        registerEach(SparkFunctionBodies::DATE_AND_ARRAY_REGISTRATIONS);
        for (const SparkFunctionBodies::GatheringAggregate& a : SparkFunctionBodies::GATHERING_AGGREGATES)
        {
            sqlite3_create_window_function(io_db, a.m_name, a.m_arguments, SQLITE_UTF8, const_cast<EvaluationMode*>(in_mode),
                                           a.m_step, a.m_final, a.m_value, &SparkFunctionBodies::GatherInverse, nullptr);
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

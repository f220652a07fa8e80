/*
 * Scans statement text for blanks and keywords and turns an error into English text; the functions
 * keep no state.
 */
#include "Fenro/Utils/FenroText.h"

#include "DriverSupport/Logging/DSLogger.h"
#include "Support/Exceptions/ErrorException.h"


namespace Talvo
{
namespace Fenro
{
size_t SkipLeadingBlanks(const std::string& in_text, size_t in_from)
{
    for (; in_from < in_text.size(); ++in_from)
    {
        const char c = in_text[in_from];
        // A UTF-8 byte above 127 ends the scan whether char is signed or not: it is then either
        // below 9 or above 13.
        if ((' ' != c) && ((c < 9) || (c > 13)))
        {
            break;
        }
    }
    return in_from;
}

bool MatchesKeywordAt(const std::string& in_text, size_t in_from, const char* in_upperKeyword)
{
    // A start equal to the size passes, so an empty keyword matches at the very end.
    if (in_from > in_text.size())
    {
        return false;
    }
    // Walked to the keyword's end without measuring it first: most calls fail at the first letter.
    for (size_t i = 0; '\0' != in_upperKeyword[i]; ++i)
    {
        if (in_from + i >= in_text.size())
        {
            return false;
        }
        const char upper = in_upperKeyword[i];
        const char c = in_text[in_from + i];
        // Only letters get a second form; a digit or blank in the keyword matches just itself.
        const char lower = ((upper >= 'A') && (upper <= 'Z')) ? static_cast<char>(upper - 'A' + 'a') : upper;
        if ((c != upper) && (c != lower))
        {
            return false;
        }
    }
    return true;
}

std::string EnglishText(const Support::ErrorException& in_error)
{
    const Support::talvo_wstring text = DriverSupport::DSLoggerFactory::GetErrorMessageEnUS(in_error);
    // A missing message becomes the empty string, on which EnglishTextOrKey falls back to the key.
    return text.IsNull() ? std::string() : text.GetAsAnsiString(Support::ENC_UTF8);
}

std::string EnglishTextOrKey(const Support::ErrorException& in_error)
{
    const std::string text = EnglishText(in_error);
    return text.empty() ? std::string(in_error.what()) : text;
}
}
}

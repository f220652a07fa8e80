/*
 * Turns a word into its first letter and three digits. RetrieveData brings the argument to bytes,
 * upper-cases a to z, maps each letter through a constant table while collapsing repeats, then
 * drops the zeros and pads. Narrow and wide arguments differ only in how the bytes are obtained.
 */
#include "SQLEngine/ETree/Value/ScalarFunctions/ETSoundExFn.h"

#include "SQLEngine/ETree/ETSatisfyWith.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "Support/PlatformAbstraction/EncodingType.h"

namespace Talvo
{
namespace SQLEngine
{
template <typename S>
Support::talvo_wstring ETSoundExFn<S>::GetLogString() const
{
    return Support::talvo_wstring(L"ETSoundExFn");
}

namespace
{
    // The code of each ASCII byte: the letters of a sound group share a digit, H and W are
    // themselves, everything else is '0'.
    struct TransformLookup
    {
        char m_codes[128];

        TransformLookup() : m_codes()
        {
            for (char& code : m_codes)
            {
                code = '0';
            }
            const char* const groups[] = {"BFPV", "CGJKQSXZ", "DT", "L", "MN", "R"};
            // The digit is the group's index plus one: "DT" at index 2 gives '3'.
            for (char digit = '1'; digit <= '6'; ++digit)
            {
                for (const char* letter = groups[digit - '1']; '\0' != *letter; ++letter)
                {
                    m_codes[static_cast<unsigned char>(*letter)] = digit;
                }
            }
            // Only a leading H or W is looked up, since later ones are skipped; its code equals no
            // digit, so the next letter's code is kept.
            m_codes[static_cast<unsigned char>('H')] = 'H';
            m_codes[static_cast<unsigned char>('W')] = 'W';
        }
    };
    const TransformLookup g_transformLookup;

    const size_t SOUNDEX_LENGTH = 4;
}

template <typename S>
bool ETSoundExFn<S>::RetrieveData(Support::DataRequest& io_data)
{
    if (!RetrieveArguments(io_data))
    {
        return false;
    }
    std::string word;
    if constexpr (std::is_same<S, std::string>::value)
    {
        Support::SqlData& data = *m_argData.GetSqlData();
        word.assign(static_cast<const char*>(data.GetBuffer()), data.GetLength());
    }
    else
    {
        // In UTF-8 every character outside ASCII becomes bytes of 0x80 or more, which the check
        // below rejects.
        word = Support::talvo_wstring(*m_argData.GetSqlData()).GetAsAnsiString(Support::ENC_UTF8);
    }
    if (word.empty())
    {
        return SatisfyWith(io_data, word.data(), 0);
    }
    for (char& letter : word)
    {
        if (('a' <= letter) && (letter <= 'z'))
        {
            letter = static_cast<char>(letter - 'a' + 'A');
        }
    }
    std::string codes;
    for (size_t i = 0; i < word.size(); ++i)
    {
        const unsigned char letter = static_cast<unsigned char>(word[i]);
        // Skipping H and W lets equal codes on both sides merge: in "Ashcraft" S and C give one 2,
        // and the result is A261.
        if ((i > 0) && (('H' == letter) || ('W' == letter)))
        {
            continue;
        }
        if (letter >= 0x80)
        {
            TALVO_THROW(SESqlErrorException(SESqlError(SE_ERR_INVALID_ARG_FOR_SOUNDEX)));
        }
        const char code = g_transformLookup.m_codes[letter];
        // Vowels add a '0' that parts equal codes, so "Tymczak" merges C and Z but keeps K: T522.
        if (codes.empty() || (codes.back() != code))
        {
            codes += code;
        }
    }
    std::string result(1, word[0]);
    // Starts at 1 because the first code belongs to the letter already in result; in "Pfister" the
    // F has merged into it, giving P236.
    for (size_t i = 1; (i < codes.size()) && (result.size() < SOUNDEX_LENGTH); ++i)
    {
        if ('0' != codes[i])
        {
            result += codes[i];
        }
    }
    result.resize(SOUNDEX_LENGTH, '0');
    return SatisfyWith(io_data, result.data(), static_cast<unsigned>(result.size()));
}

template class ETSoundExFn<std::string>;
template class ETSoundExFn<Support::talvo_wstring>;
}
}

#pragma once
// The SQL engine's keywords and their token codes.

#include <cstddef>

namespace Talvo
{
namespace SQLEngine
{
    /// One keyword: its upper-case text, its token code, and whether it is reserved. A
    /// non-reserved keyword carries its text, so that the grammar may also take it as a name.
    struct PSKeyword
    {
        const char* m_text;
        int m_token;
        bool m_isReserved;
    };

    /// The keyword in_text (in_length bytes, any ASCII case) stands for; null for a name.
    const PSKeyword* PSLookUpKeyword(const char* in_text, size_t in_length);

    /// True when in_token is the token of a reserved keyword.
    bool PSIsReservedKeywordToken(int in_token);

    /// The table, in alphabetical order, and its length.
    const PSKeyword* PSGetKeywords();
    size_t PSGetKeywordCount();

    /// Refuses an SQL_TSI_ word that names no interval (SE_ERR_INVALID_SQL_TYPE_SPECIFIED, with
    /// the word as parameter).
    void PSCheckTsiDataType(const char* in_word);
}
}

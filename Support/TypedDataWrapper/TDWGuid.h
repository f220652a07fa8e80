#pragma once
// Value of SQL_GUID data: the 36-character GUID text, comparison, sort key and hash.

#include "Tools/TalvoTypes.h"

#include <cstddef>
#include <string>

namespace Talvo
{
namespace Support
{
class talvo_wstring;

/// The first 16 bytes are laid out like SQLGUID.
class TDWGuid
{
public:
    static constexpr size_t SORTKEY_LENGTH = 16;

    /// All bytes 0, not valid.
    TDWGuid();

    /// Copies the 16 bytes; the copy is valid.
    TDWGuid(const TDWGuid& in_other);

    /// Copies the 16 bytes and the valid flag.
    TDWGuid& operator=(const TDWGuid& in_other);

    /// Parses NUL-terminated text; a null text is parsed as empty text.
    TDWGuid(const char* in_value, bool in_throwOnError);

    TDWGuid(const talvo_wstring& in_value, bool in_throwOnError);

    /// Rebuilds a GUID from its sort key; the result is valid.
    TDWGuid(const unsigned char* in_sortkeyBuffer, size_t in_length, bool in_validate);

    /// Parses "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX", optionally in braces and blanks.
    void Set(const char* in_value, size_t in_length, bool in_throwOnError);

    size_t GetSortKey(unsigned char* io_buffer, size_t in_length) const;

    /// Writes the 36 characters (upper-case digits) and, when asked, a NUL.
    void ToCharArray(char* io_buffer, bool in_nulTerminate) const;
    std::string ToString() const;

    /// Hash of the 16 bytes at in_data (the address of a stored GUID).
    static talvo_uint64 Hash(const unsigned char* in_data, unsigned int in_seed);

    bool IsValid() const { return m_isValid; }

    bool operator==(const TDWGuid& in_other) const;
    bool operator!=(const TDWGuid& in_other) const { return !(*this == in_other); }
    bool operator<(const TDWGuid& in_other) const;
    bool operator>(const TDWGuid& in_other) const { return in_other < *this; }
    bool operator<=(const TDWGuid& in_other) const
    {
        return (*this == in_other) || (*this < in_other);
    }
    bool operator>=(const TDWGuid& in_other) const
    {
        return (*this == in_other) || (*this > in_other);
    }

    talvo_uint32 GetData1() const { return m_data1; }
    talvo_uint16 GetData2() const { return m_data2; }
    talvo_uint16 GetData3() const { return m_data3; }
    const unsigned char* GetData4() const { return m_data4; }

private:
    talvo_uint32 m_data1;
    talvo_uint16 m_data2;
    talvo_uint16 m_data3;
    unsigned char m_data4[8];
    bool m_isValid;
};
}  // namespace Support
}  // namespace Talvo

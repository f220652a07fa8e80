#pragma once
// What a SQL-to-SQL conversion reported, as one comparable text.

#include "../ConversionTestSupport.h"

namespace ConvTest
{
    /// "" for no result; else the SQLSTATE and the specifier ("01S07 up", "22003 large",
    /// "22015 invalid") or, for results without one, the message key.
    inline std::string Describe(const ConversionResult* in_result)
    {
        if (nullptr == in_result)
        {
            return "";
        }
        const std::string state = StateOf(in_result);
        const std::string key = Narrow(in_result->GetMessageKey());
        if (CONV_FRACTIONAL_TRUNCATION == in_result->GetConversionState())
        {
            return state + ((CONV_FRAC_TRUNC_ROUNDED_UP == in_result->GetFractionalTruncationSpecifier()) ? " up" : " down");
        }
        if (("NumericValOutOfRange" == key) || ("IntervalFieldOverflow" == key))
        {
            const TypeConversionOverflowSpecifier s = in_result->GetOverflowSpecifier();
            return state + ((CONV_OVERFLOW_TOO_LARGE == s) ? " large" : ((CONV_OVERFLOW_TOO_SMALL == s) ? " small" : " invalid"));
        }
        return (CONV_INVALID_CHAR_VAL_FOR_CAST == in_result->GetConversionState()) ? state : state + " " + key;
    }
}

namespace ConvTest
{
    /// A text or binary value that never grants more than in_room bytes, however much a
    /// converter asks for: the target of the cut-text paths. Bytes beyond the room are guarded
    /// so that a write past it shows.
    class CappedSqlData : public SqlData
    {
    public:
        CappedSqlData(const SqlTypeMetadata& in_metadata, talvo_uint32 in_room) :
            SqlData(in_metadata, in_room),
            m_room(in_room),
            m_bytes(in_room + 8, ConversionFixture::GUARD)
        {
        }

        void* GetBuffer() override { return m_bytes.data(); }

        void SetLength(talvo_uint32 in_length) override { StoreLength((in_length < m_room) ? in_length : m_room); }

        std::string Bytes() const { return std::string(m_bytes.begin(), m_bytes.begin() + GetLength()); }

        bool GuardIntact() const
        {
            for (size_t i = m_room; i < m_bytes.size(); ++i)
            {
                if (ConversionFixture::GUARD != m_bytes[i])
                {
                    return false;
                }
            }
            return true;
        }

    private:
        talvo_uint32 m_room;
        std::vector<unsigned char> m_bytes;
    };
}
